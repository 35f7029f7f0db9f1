/*
 * Adapts a property store to the iConfigValues interface, where the constructor used decides
 * whether set has any effect.
 */
#pragma once
// The renderer's configuration values over the engine's property stores: the
// constants (read-only) or the settings (read and written).

#include "engine/graphics/iConfigValues.h"

namespace Engine {

class cPropertyStore;
class cSettings;

class cStoreConfigValues final : public iConfigValues {
public:
    // The pointer's declared type picks the constructor: a cSettings passed as a cPropertyStore*
    // gives a read-only object.
    explicit cStoreConfigValues(cPropertyStore* _store);
    explicit cStoreConfigValues(cSettings* _settings);

    Bool get(const String& _section, const String& _name, Bool& _value) override;
    Bool get(const String& _section, const String& _name, Int& _value) override;
    Bool get(const String& _section, const String& _name, UInt& _value) override;
    Bool get(const String& _section, const String& _name, Float& _value) override;
    Bool get(const String& _section, const String& _name, Vector3& _value) override;
    Bool get(const String& _section, const String& _name, DXColor& _value) override;

    void set(const String& _section, const String& _name, Bool _value) override;
    void set(const String& _section, const String& _name, Int _value) override;
    void set(const String& _section, const String& _name, UInt _value) override;

private:
    // Borrowed and not freed here, so the store must outlive this object.
    cPropertyStore* store;
    // Null when built from a plain store, otherwise the same object as store.
    cSettings* settings;
};

} // namespace Engine
