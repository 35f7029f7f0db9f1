/*
 * Passes typed reads and writes of configuration values on to a property store, with reads going
 * through one pointer and writes through the other. Either pointer may be null, and the call then
 * does nothing.
 */
#include "engine/graphics/cStoreConfigValues.h"

#include "engine/config/cSettings.h"

namespace Engine {

cStoreConfigValues::cStoreConfigValues(cPropertyStore* _store) : store(_store), settings(nullptr) {}

// Both pointers name the same object, so reads look in the store that set writes to. The
// conversion to the base pointer needs the full cSettings type, hence its include.
cStoreConfigValues::cStoreConfigValues(cSettings* _settings) : store(_settings), settings(_settings) {}

Bool cStoreConfigValues::get(const String& _section, const String& _name, Bool& _value)
{
    // With a null store the result is false and _value keeps what the caller put there.
    return store && store->getPropertyT(_section, _name, _value);
}

Bool cStoreConfigValues::get(const String& _section, const String& _name, Int& _value)
{
    return store && store->getPropertyT(_section, _name, _value);
}

Bool cStoreConfigValues::get(const String& _section, const String& _name, UInt& _value)
{
    return store && store->getPropertyT(_section, _name, _value);
}

Bool cStoreConfigValues::get(const String& _section, const String& _name, Float& _value)
{
    return store && store->getPropertyT(_section, _name, _value);
}

Bool cStoreConfigValues::get(const String& _section, const String& _name, Vector3& _value)
{
    return store && store->getPropertyT(_section, _name, _value);
}

Bool cStoreConfigValues::get(const String& _section, const String& _name, DXColor& _value)
{
    return store && store->getPropertyT(_section, _name, _value);
}

void cStoreConfigValues::set(const String& _section, const String& _name, Bool _value)
{
    // A read-only object drops the write silently; the caller gets no sign of it.
    if (settings)
        settings->setPropertyT(_section, _name, _value);
}

void cStoreConfigValues::set(const String& _section, const String& _name, Int _value)
{
    if (settings)
        settings->setPropertyT(_section, _name, _value);
}

void cStoreConfigValues::set(const String& _section, const String& _name, UInt _value)
{
    if (settings)
        settings->setPropertyT(_section, _name, _value);
}

} // namespace Engine
