#pragma once
// The touches currently on a touch surface.

#include "engine/util/Types.h"

namespace Engine {

class iTouchSource {
public:
    virtual ~iTouchSource() = default;
    virtual Int getTouchCount() = 0;
    virtual Long getTouchId(Int _index) = 0;
    virtual void getTouchPosition(Long _id, Float& _x, Float& _y) = 0;
};

} // namespace Engine
