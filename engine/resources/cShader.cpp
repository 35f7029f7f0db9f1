#include "engine/resources/cShader.h"

#include "engine/files/ReadWholeFile.h"
#include "engine/util/ErrorCallStack.h"

#include <cstring>

namespace Engine {

cShader::cShader(const String& _name) : cResource(_name)
{
    ENGINE_TRY
        const std::vector<Byte> bytes = readWholeFile(_name);
        // Whole tokens only; a trailing part of one can never be a valid function.
        source.resize(bytes.size() / sizeof(ULong));
        if (!source.empty())
            std::memcpy(source.data(), bytes.data(), source.size() * sizeof(ULong));
        update();
    ENGINE_CATCH("cShader::cShader(const String& _name )")
}

cShader::~cShader()
{
    try {
        preUpdate();
    } catch (...) {
        // A destructor must not throw; the handle is forgotten either way.
    }
}

void cShader::update()
{
    ENGINE_TRY
        if (handle != 0 || source.empty() || !iDeviceResources::exists())
            return;
        const ULong size = ULong(source.size() * sizeof(ULong));
        SHADER made = 0;
        if (iDeviceResources::getInstance()->getResource(source.data(), size, made) == 0)
            handle = made;
    ENGINE_CATCH("void cShader::update()")
}

void cShader::preUpdate()
{
    ENGINE_TRY
        if (handle != 0 && iDeviceResources::exists())
            iDeviceResources::getInstance()->releaseResource(handle);
        handle = 0;
    ENGINE_CATCH("void cShader::preUpdate()")
}

} // namespace Engine
