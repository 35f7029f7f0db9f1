#pragma once
// Typed configuration values by section and name, as the renderer reads and
// writes them. In the program they are the constants and the settings stores
// (cStoreConfigValues); tests hand in plain maps.

#include "engine/util/DXColor.h"
#include "engine/util/Types.h"
#include "engine/util/Vector.h"

namespace Engine {

class iConfigValues {
public:
    virtual ~iConfigValues() = default;

    // False for a missing value, leaving `_value` as it was.
    virtual Bool get(const String& _section, const String& _name, Bool& _value) = 0;
    virtual Bool get(const String& _section, const String& _name, Int& _value) = 0;
    virtual Bool get(const String& _section, const String& _name, UInt& _value) = 0;
    virtual Bool get(const String& _section, const String& _name, Float& _value) = 0;
    virtual Bool get(const String& _section, const String& _name, Vector3& _value) = 0;
    virtual Bool get(const String& _section, const String& _name, DXColor& _value) = 0;

    // Read-only stores ignore these.
    virtual void set(const String& _section, const String& _name, Bool _value) = 0;
    virtual void set(const String& _section, const String& _name, Int _value) = 0;
    virtual void set(const String& _section, const String& _name, UInt _value) = 0;
};

} // namespace Engine
