/*
 * Carries out the bounds policy for document numbers: one function logs a refused value, another
 * throws, and the `parse` overloads let `readWithin` pick a reader by type.
 */
#include "engine/xml/DocumentNumbers.h"

#include "engine/util/Conversions.h"
#include "engine/util/SysLog.h"
#include "engine/xml/ValueParsers.h"

#include <sstream>

namespace Engine {
namespace DocumentNumbers {

namespace {

String text(Double _value)
{
    std::ostringstream out;
    // Bounds print with a decimal point and no grouping under any global locale, at the stream's
    // six significant digits: 1234567 shows as 1.23457e+06.
    out.imbue(std::locale::classic());
    out << _value;
    return out.str();
}

} // namespace

String numbered(const String& _stem, LongLong _number) { return _stem + std::to_string(_number); }

void logRefused(const String& _where, const wchar_t* _name, const WString& _text, Double _min, Double _max,
                Double _default)
{
    sysLog(_where + ": " + wideToNarrow(_name) + " " + wideToNarrow(_text) + " refused (outside " + text(_min) + ".."
           + text(_max) + "), " + text(_default) + " kept");
}

void refuseOutside(Double _value, Double _min, Double _max, const String& _what)
{
    if (_value > _max)
        throw String(_what + " is above " + text(_max) + "!");
    // The negated test also catches a NaN, which passes the check above and is reported as below
    // the minimum.
    if (!(_value >= _min))
        throw String(_what + " is below " + text(_min) + "!");
}

void parse(const WString& _text, UInt& _value) { parseUInt(_text, _value); }
void parse(const WString& _text, Int& _value) { fromString(_text, _value); }
void parse(const WString& _text, Float& _value) { fromString(_text, _value); }

} // namespace DocumentNumbers
} // namespace Engine
