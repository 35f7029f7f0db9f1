#include "engine/config/ProfileProperties.h"

#include "engine/config/ValueText.h"
#include "engine/util/Conversions.h"
#include "engine/xml/TextEncoding.h"
#include "engine/xml/ValueParsers.h"

#include <locale>
#include <sstream>

namespace Engine {

namespace {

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

template <class T>
void appendElements(WString& out, const PROPERTY_MAP<T>& map, const wchar_t* type_name)
{
    for (const auto& property : map) {
        out += L"<prop Name=\"" + escapeXml(narrowToWide(property.first)) + L"\" Val=\""
             + escapeXml(valueText(property.second)) + L"\" Type=\"" + type_name + L"\" />";
    }
}

// Every value starts from zero, so what does not parse is stored as zero.
template <class T>
T parsedValue(const WString& text)
{
    T value{};
    fromString(text, value);
    return value;
}

Double parsedDouble(const WString& text)
{
    if (text.empty())
        return 0.0;
    std::wistringstream in(text);
    in.imbue(std::locale::classic());
    Double value = 0.0;
    in >> value;
    return value;
}

} // namespace

sProfileProperties& profileProperties()
{
    static sProfileProperties properties;
    return properties;
}

void sProfileProperties::clear()
{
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

Bool sProfileProperties::set(const String& _type_name, const String& _name, const WString& _val)
{
    ++changes;
    if (_type_name == "Float")
        floatProps[_name] = parsedValue<Float>(_val);
    else if (_type_name == "Double")
        doubleProps[_name] = parsedDouble(_val);
    else if (_type_name == "Int")
        intProps[_name] = parsedValue<Int>(_val);
    else if (_type_name == "UInt")
    {
        UInt value = 0;
        uintProps[_name] = parseUInt(_val, value);
    }
    else if (_type_name == "Long")
        longProps[_name] = parsedValue<Long>(_val);
    else if (_type_name == "ULong")
        ulongProps[_name] = parsedValue<ULong>(_val);
    else if (_type_name == "LongLong")
        longLongProps[_name] = parsedValue<LongLong>(_val);
    else if (_type_name == "DXColor")
        colorProps[_name] = parsedValue<DXColor>(_val);
    else if (_type_name == "Bool")
        boolProps[_name] = parsedValue<Bool>(_val);
    else if (_type_name == "UInt16")
        uint16Props[_name] = parsedValue<UInt16>(_val);
    else if (_type_name == "Vector2")
        vector2Props[_name] = parsedValue<Vector2>(_val);
    else if (_type_name == "String")
        stringProps[_name] = wideToNarrow(_val);
    else if (_type_name == "WString")
        wstringProps[_name] = _val;
    else
        return false;
    return true;
}

} // namespace Engine
