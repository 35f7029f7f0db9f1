#pragma once
// The names shown for keyboard keys, by scan code.

#include "engine/util/Types.h"

#include <cstddef>

namespace Engine {

struct sKeyName {
    UInt code;
    const char* name;
};

extern const sKeyName kKeyNames[];
extern const std::size_t kKeyNameCount;

} // namespace Engine
