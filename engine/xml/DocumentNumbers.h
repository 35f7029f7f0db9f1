#pragma once
// Numbers read from documents within bounds. A count, size, time or
// speed sets how long a screen waits or how much is made, and every document
// may come from the user folder: a value outside its bounds (or one that is no
// number) must neither stall a screen nor allocate without end.
//
// `readWithin` keeps the caller's default for such a value and says so in
// "syslog"; `refuseOutside` is for a value that has no sound default (the size
// of the grid) and ends the load with a message.

#include "engine/util/Types.h"
#include "engine/xml/iXML.h"

namespace Engine {
namespace DocumentNumbers {

// The name of a numbered tag or file of the documents: "Scene" and 2 give "Scene2".
Engine::String numbered(const Engine::String& _stem, Engine::LongLong _number);

// Writes "<where>: <name> <text> refused (outside <min>..<max>), <default> kept" to "syslog".
void logRefused(const String& _where, const wchar_t* _name, const WString& _text, Double _min, Double _max,
                Double _default);

// Throws "<what> is above <max>!" or "<what> is below <min>!".
void refuseOutside(Double _value, Double _min, Double _max, const String& _what);

void parse(const WString& _text, UInt& _value);
void parse(const WString& _text, Int& _value);
void parse(const WString& _text, Float& _value);

// Reads the attribute into `_value` when it holds a number within [_min, _max].
// An absent or unreadable attribute keeps the value silently, as every reader
// of the documents does; a number outside keeps it with a line in "syslog".
template <class T>
T& readWithin(iXML* _node, const wchar_t* _name, T& _value, T _min, T _max, const String& _where)
{
    const WString& text = (*_node)[_name];
    if (text.empty())
        return _value;
    T read = _value;
    parse(text, read);
    // Written so that a NaN fails it.
    if (read >= _min && read <= _max)
        _value = read;
    else
        logRefused(_where, _name, text, Double(_min), Double(_max), Double(_value));
    return _value;
}

} // namespace DocumentNumbers
} // namespace Engine
