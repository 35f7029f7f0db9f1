#pragma once
// A vertex shader resource: the compiled token stream of a shader file, kept for
// the resource's life, and the device shader made from it. The device shader is
// dropped before a device reset and made again after it.

#include "engine/graphics/iDeviceResources.h"
#include "engine/resources/cResource.h"

#include <vector>

namespace Engine {

class cShader : public cResource {
public:
    explicit cShader(const String& _name);
    // Deletes the device shader too, so that no shader outlives its resource.
    ~cShader() override;

    Int getType() const override { return RESOURCE_SHADER; }
    void preUpdate() override;
    void update() override;

    // 0 while there is no device shader (also when the device refused the file).
    SHADER handle = 0;
    std::vector<ULong> source;
};

} // namespace Engine
