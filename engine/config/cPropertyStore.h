#pragma once
// Text values in named sections, loaded from the attributes of an XML document
// and converted to the asked-for type on every read. The constants and the
// settings share this store.

#include "engine/util/DXColor.h"
#include "engine/util/Types.h"
#include "engine/util/Vector.h"

#include <map>

namespace Engine {

class iXML;

// Section name -> value name -> value text; byte order, case-sensitive.
using PROPERTY_SECTIONS = std::map<String, std::map<String, WString>>;

class cPropertyStore {
public:
    virtual ~cPropertyStore() = default;

    // True when the value exists (`_res` is then written when its text converts).
    // A missing section or name is created with empty text and false is returned,
    // so the next lookup of it finds that empty text.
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
    void addSections(iXML* _document);
    // The stored text, or null after creating the missing entry.
    const WString* lookup(const String& _section, const String& _name);

    PROPERTY_SECTIONS sections;
    String fileName;

private:
    // The common step of the getters: look up, then convert the text as its type says.
    template <class T>
    Bool readValue(const String& _section, const String& _name, T& _res);
};

} // namespace Engine
