// cXML's reading of the binary form of a document.

#include "engine/xml/cXML.h"

#include "engine/util/ErrorCallStack.h"
#include "engine/xml/TextEncoding.h"
#include "engine/xml/cXMLShared.h"

#include <memory>

namespace Engine {

namespace {

// Rebuilds a tree of nodes from counted data in memory. A node is stored as its attributes, then
// its children, each a tag followed by a whole node, then its text. Every level returns the bytes
// it used, which tells the caller where to read on. A result of 0 means failure and is passed up
// to the outermost call, whose node keeps what it had taken by then. Numbers are little-endian.
UInt readUInt32(const Byte* s)
{
    return static_cast<UInt>(s[0]) | static_cast<UInt>(s[1]) << 8 | static_cast<UInt>(s[2]) << 16
         | static_cast<UInt>(s[3]) << 24;
}

} // namespace

ULong cXML::readBinary(const Byte* _s, ULong _left, Bool _root_tag)
{
    // Dropped here: this caller gets 0 both for damaged data and for nesting that is too deep.
    Bool tooDeep = false;
    return readBinaryNode(_s, _left, _root_tag, 0, tooDeep);
}

ULong cXML::readBinaryNode(const Byte* _s, ULong _left, Bool _root_tag, UInt _depth, Bool& _too_deep)
{
    ENGINE_TRY
        ULong position = _root_tag ? 1 : 0;
        const auto readCount = [&](UInt& count) {
            if (_left - position < 4)
                return false;
            count = readUInt32(_s + position);
            position += 4;
            return true;
        };
        if (position > _left)
            return 0;

        unpackAttributes();
        UInt attributeCount = 0;
        if (!readCount(attributeCount))
            return 0;
        for (UInt i = 0; i < attributeCount; ++i) {
            WString name;
            WString value;
            // Even an empty string uses 4 bytes, so 0 can stand for failure. It also ends the loop
            // early when a damaged attributeCount is far too large.
            ULong used = readWStringAsPascal(_s + position, _left - position, name);
            if (used == 0)
                return 0;
            position += used;
            used = readWStringAsPascal(_s + position, _left - position, value);
            if (used == 0)
                return 0;
            position += used;
            attributes.insert(std::make_pair(name, value));
        }

        UInt childCount = 0;
        if (!readCount(childCount))
            return 0;
        for (UInt i = 0; i < childCount; ++i) {
            String tag;
            ULong used = readStringAsPascal(_s + position, _left - position, tag);
            if (used == 0)
                return 0;
            position += used;
            // Bounds the recursion: the outermost node has depth 0, the deepest one kMaxDepth - 1.
            if (_depth + 1 >= kMaxDepth) {
                _too_deep = true;
                return 0;
            }
            // Held here until it is read whole, so a child that fails is freed and not added.
            std::unique_ptr<cXML> child(new cXML(static_cast<PARSER>(nullptr)));
            used = child->readBinaryNode(_s + position, _left - position, false, _depth + 1, _too_deep);
            if (used == 0)
                return 0;
            position += used;
            insertChild(tag, child.release());
        }

        const ULong used = readWStringAsPascal(_s + position, _left - position, text);
        if (used == 0)
            return 0;
        return position + used;
    ENGINE_CATCH("Bool cXML::readBinary(const Byte *_s, Bool _root_tag)")
}

ULong cXML::readWStringAsPascal(const Byte* _s, ULong _left, WString& _text)
{
    if (_left < 4)
        return 0;
    const UInt count = readUInt32(_s);
    // Dividing avoids the overflow that count * 2 could have: with 11 bytes left, (11 - 4) / 2
    // allows 3 units.
    if (count > (_left - 4) / 2)
        return 0;
    if (count > 0) {
        std::vector<UInt16> units(count);
        for (UInt i = 0; i < count; ++i)
            units[i] = static_cast<UInt16>(_s[4 + 2 * i] | _s[5 + 2 * i] << 8);
        _text = utf16UnitsToWString(units.data(), count);
    }
    return 4 + static_cast<ULong>(count) * 2;
}

ULong cXML::readStringAsPascal(const Byte* _s, ULong _left, String& _text)
{
    if (_left < 4)
        return 0;
    const UInt count = readUInt32(_s);
    if (count > _left - 4)
        return 0;
    if (count > 0)
        _text.assign(reinterpret_cast<const char*>(_s + 4), count);
    return 4 + static_cast<ULong>(count);
}

} // namespace Engine
