#pragma once
// The read-only game constants of "sys/constants.xml": text values in named
// sections, converted on every read.

#include "engine/util/DXColor.h"
#include "engine/util/Types.h"
#include "engine/util/Vector.h"
#include "engine/util/cSingleton.h"

#include <map>

namespace Engine {

// Section name -> value name -> value text; byte order, case-sensitive.
using PROPERTY_SECTIONS = std::map<String, std::map<String, WString>>;

// The loader and getters that the constants and the settings share.
class cPropertyStore {
public:
    virtual ~cPropertyStore() = default;

    // True when the value exists (`_res` is then written when its text converts).
    // A missing section or name is created with empty text and false is returned.
    // Int stands for Long and UInt for ULong: they are one type each here.
    virtual Bool getPropertyT(const String& _section, const String& _name, Bool& _res);
    virtual Bool getPropertyT(const String& _section, const String& _name, Int& _res);
    virtual Bool getPropertyT(const String& _section, const String& _name, UInt& _res);
    virtual Bool getPropertyT(const String& _section, const String& _name, Float& _res);
    virtual Bool getPropertyT(const String& _section, const String& _name, Vector3& _res);
    virtual Bool getPropertyT(const String& _section, const String& _name, String& _res);
    virtual Bool getPropertyT(const String& _section, const String& _name, WString& _res);
    virtual Bool getPropertyT(const String& _section, const String& _name, DXColor& _res);

protected:
    // Adds every attribute of every child of the document's root (nothing is cleared).
    void loadSections(const String& _filename);
    // The stored text, or null after creating the missing entry.
    const WString* lookup(const String& _section, const String& _name);

    PROPERTY_SECTIONS sections;
    String fileName;
};

class cConstants : public cPropertyStore, public cSingleton<cConstants> {
public:
    explicit cConstants(const String& _filename);
    ~cConstants() override;

    void load(const String& _filename);
};

} // namespace Engine
