/*
 * Turns typed text into map entries, and the maps back into XML elements. A type name picks the
 * map on reading and is written beside each value on saving. Numbers and Bools pass one gate that
 * leaves the map untouched when it refuses; the other types are stored as they parse.
 */
#include "engine/config/ProfileProperties.h"

#include "engine/config/ValueText.h"
#include "engine/util/Conversions.h"
#include "engine/util/MathUtils.h"
#include "engine/xml/TextEncoding.h"
#include "engine/xml/ValueParsers.h"

namespace Engine {

namespace {

// Overloads give each map its formatter. Long and ULong share those of Int and UInt, being the
// same types; a second overload for them would not compile.
WString valueText(Float v) { return floatText(v); }
WString valueText(Double v) { return floatText(v); }
WString valueText(Int v) { return integerText(v); }
WString valueText(UInt v) { return unsignedText(v); }
WString valueText(LongLong v) { return integerText(v); }
WString valueText(const DXColor& v) { return colorText(v); }
WString valueText(Bool v) { return boolText(v); }
WString valueText(UInt16 v) { return unsignedText(v); }
WString valueText(const Vector2& v) { return vectorText(v); }
WString valueText(const String& v) { return narrowToWide(v); }
WString valueText(const WString& v) { return v; }

// The type name goes in unescaped, so it must hold no character special to XML. Elements come out
// in name order, whatever order the values were set in.
template <class T>
void appendElements(WString& out, const PROPERTY_MAP<T>& map, const wchar_t* type_name)
{
    for (const auto& property : map) {
        out += L"<prop Name=\"" + escapeXml(narrowToWide(property.first)) + L"\" Val=\""
             + escapeXml(valueText(property.second)) + L"\" Type=\"" + type_name + L"\" />";
    }
}

// A number read whole and within the bounds of its name, else nothing.
template <class T, class Read>
ePropertyRead takeNumber(PROPERTY_MAP<T>& map, fPropertyBounds bounds, const String& name, const WString& text, Read read)
{
    T value{};
    Double low = 0.0;
    Double high = 0.0;
    // The order matters: the bounds test needs the value just read. A null hook, or one that
    // answers false, skips the range. With bounds 0 to 10, the text 12 reads well but is refused,
    // and an earlier 5 stays.
    if (!read(text, value) || (bounds && bounds(name, low, high) && !isWithin(Double(value), low, high)))
        return ePropertyRead::REFUSED;
    // A name met twice keeps the last accepted value.
    map[name] = value;
    return ePropertyRead::TAKEN;
}

template <class T>
ePropertyRead takeNumber(PROPERTY_MAP<T>& map, fPropertyBounds bounds, const String& name, const WString& text)
{
    return takeNumber(map, bounds, name, text, [](const WString& _text, T& _value) { return readsWhole(_text, _value); });
}

// A colour or a vector starts from zero and takes what reads of it.
template <class T>
T parsedValue(const WString& text)
{
    // No failure is reported from here: whatever was parsed replaces the old entry, unlike a
    // refused number.
    T value{};
    fromString(text, value);
    return value;
}

} // namespace

sProfileProperties& profileProperties()
{
    // Built on the first call, so it is ready even for code that runs during static
    // initialization.
    static sProfileProperties properties;
    return properties;
}

void sProfileProperties::clear()
{
    // Raised, not reset: whoever remembered 7 finds 8 and knows its results are stale. A map added
    // to the struct must be emptied below too.
    ++changes;
    floatProps.clear();
    doubleProps.clear();
    intProps.clear();
    uintProps.clear();
    longProps.clear();
    ulongProps.clear();
    longLongProps.clear();
    colorProps.clear();
    boolProps.clear();
    uint16Props.clear();
    vector2Props.clear();
    stringProps.clear();
    wstringProps.clear();
}

WString sProfileProperties::toXmlElements() const
{
    // Each type name here must match one tested in set, letter for letter, or the saved values
    // come back as UNKNOWN_TYPE.
    WString out;
    appendElements(out, floatProps, L"Float");
    appendElements(out, doubleProps, L"Double");
    appendElements(out, intProps, L"Int");
    appendElements(out, uintProps, L"UInt");
    appendElements(out, longProps, L"Long");
    appendElements(out, ulongProps, L"ULong");
    appendElements(out, longLongProps, L"LongLong");
    appendElements(out, colorProps, L"DXColor");
    appendElements(out, boolProps, L"Bool");
    appendElements(out, uint16Props, L"UInt16");
    appendElements(out, vector2Props, L"Vector2");
    appendElements(out, stringProps, L"String");
    appendElements(out, wstringProps, L"WString");
    return out;
}

ePropertyRead sProfileProperties::set(const String& _type_name, const String& _name, const WString& _val)
{
    // Counted before the text is looked at, so a refused or unknown entry moves it too; that costs
    // a needless recalculation but never hides a change.
    ++changes;
    if (_type_name == "Float")
        return takeNumber(floatProps, bounds, _name, _val);
    if (_type_name == "Double")
        return takeNumber(doubleProps, bounds, _name, _val);
    if (_type_name == "Int")
        return takeNumber(intProps, bounds, _name, _val);
    if (_type_name == "UInt")
        return takeNumber(uintProps, bounds, _name, _val,
                          [](const WString& _text, UInt& _value) { return readsWholeDecimal(_text, _value); });
    if (_type_name == "Long")
        return takeNumber(longProps, bounds, _name, _val);
    if (_type_name == "ULong")
        return takeNumber(ulongProps, bounds, _name, _val);
    if (_type_name == "LongLong")
        return takeNumber(longLongProps, bounds, _name, _val);
    if (_type_name == "Bool")
        return takeNumber(boolProps, bounds, _name, _val);
    if (_type_name == "UInt16")
        return takeNumber(uint16Props, bounds, _name, _val);
    // From here on nothing is refused and the bounds are not consulted. A type name such as int,
    // in the wrong case, falls through to UNKNOWN_TYPE with every map as it was.
    if (_type_name == "DXColor")
        colorProps[_name] = parsedValue<DXColor>(_val);
    else if (_type_name == "Vector2")
        vector2Props[_name] = parsedValue<Vector2>(_val);
    else if (_type_name == "String")
        stringProps[_name] = wideToNarrow(_val);
    else if (_type_name == "WString")
        wstringProps[_name] = _val;
    else
        return ePropertyRead::UNKNOWN_TYPE;
    return ePropertyRead::TAKEN;
}

} // namespace Engine
