#pragma once
// The player's progress as named properties of thirteen value types, one map per
// type, shared by the whole process. The player object reads and writes them by
// name; cProfile loads, saves and empties them.

#include "engine/util/DXColor.h"
#include "engine/util/Types.h"
#include "engine/util/Vector.h"

#include <functional>
#include <map>

namespace Engine {

// Property name -> value; byte order, case-sensitive. Looked up by any text
// without making a String of it.
template <class T>
using PROPERTY_MAP = std::map<String, T, std::less<>>;

// The range a number of the named property must lie in to be taken from a
// file; false when the name has none (the type's own range holds).
using fPropertyBounds = Bool (*)(const String& _name, Double& _low, Double& _high);

enum class ePropertyRead {
    TAKEN,
    // A number that can't be right: what the map held (the default) stays.
    REFUSED,
    UNKNOWN_TYPE,
};

// Int and Long (and UInt and ULong) are one type here but stay separate maps:
// the property file names the type of every value.
struct sProfileProperties {
    PROPERTY_MAP<Float> floatProps;
    PROPERTY_MAP<Double> doubleProps;
    PROPERTY_MAP<Int> intProps;
    PROPERTY_MAP<UInt> uintProps;
    PROPERTY_MAP<Long> longProps;
    PROPERTY_MAP<ULong> ulongProps;
    PROPERTY_MAP<LongLong> longLongProps;
    PROPERTY_MAP<DXColor> colorProps;
    PROPERTY_MAP<Bool> boolProps;
    PROPERTY_MAP<UInt16> uint16Props;
    PROPERTY_MAP<Vector2> vector2Props;
    PROPERTY_MAP<String> stringProps;
    PROPERTY_MAP<WString> wstringProps;
    // Counts the changes of any value (loads and clears too): what is worked out
    // from the values is worked out again only once this moved.
    UInt changes = 0;

    void clear();
    // The `<prop Name=".." Val=".." Type=".." />` elements of every property, map
    // after map in the order above, names and values escaped.
    WString toXmlElements() const;
    // What the player's numbers may be; kept by clear(). Set by the player object.
    fPropertyBounds bounds = nullptr;

    // Reads the value text into the map of the type name (exact case). A
    // number must be the whole text and lie within its bounds: any other
    // number is refused and the value the map held stays, the default the
    // player object wrote. A colour or a vector is read from zero as far as it
    // reads. An unknown type name changes nothing.
    ePropertyRead set(const String& _type_name, const String& _name, const WString& _val);
};

sProfileProperties& profileProperties();

} // namespace Engine
