#pragma once
// A node of an XML document. The document object is itself the root element;
// no node keeps its own tag (a child's tag is its key in the parent's children).
// Children are ordered by tag (byte order), then in document order within a tag.

#include "engine/util/DXColor.h"
#include "engine/util/PoolAllocator.h"
#include "engine/util/Types.h"
#include "engine/util/Vector.h"

#include <list>
#include <map>

namespace Engine {

class iXML;

using TAG_LIST = std::list<iXML*>;
// The map nodes come from fixed pools: a large document holds hundreds of
// thousands of them, and freeing them one by one through the heap cost more
// than reading the document.
using ATTRIBUTE_MAP = std::map<WString, WString, std::less<WString>, PoolAllocator<std::pair<const WString, WString>>>;
using CHILD_MAP = std::multimap<String, iXML*, std::less<String>, PoolAllocator<std::pair<const String, iXML*>>>;

class iXML {
public:
    virtual Bool isValid() const = 0;
    virtual ~iXML() = default;

    // Appends every child with the tag (child order) and returns how many.
    virtual UInt get(const String& _tag, TAG_LIST& _list) = 0;
    // First child with the tag; false (and `_node` untouched) when there is none.
    virtual Bool get(const String& _tag, iXML*& _node) = 0;
    // Child number `_index` in child order, with its tag when `_name` is given.
    virtual Bool get(UInt _index, iXML*& _node, String* _name = nullptr) = 0;

    // The text of the first child with the tag, parsed; false and the value
    // untouched when there is no such child. Attributes are never consulted.
    virtual Bool getNode(const String& _tag, Bool& _value) = 0;
    virtual Bool getNode(const String& _tag, DXColor& _value) = 0;
    virtual Bool getNode(const String& _tag, Vector2& _value) = 0;
    virtual Bool getNode(const String& _tag, LongLong& _value) = 0;
    virtual Bool getNode(const String& _tag, Double& _value) = 0;
    virtual Bool getNode(const String& _tag, Float& _value) = 0;
    virtual Bool getNode(const String& _tag, ULong& _value) = 0;
    // Long is Int on this platform, so one overload serves both.
    virtual Bool getNode(const String& _tag, Int& _value) = 0;
    virtual Bool getNode(const String& _tag, WString& _value) = 0;
    virtual Bool getNode(const String& _tag, String& _value) = 0;

    // Own children with the tag, then every child's getAll recursively; returns the list's size.
    virtual UInt getAll(const String& _tag, TAG_LIST& _list) = 0;
    virtual CHILD_MAP::const_iterator getFirst() const = 0;

    virtual String getString() const = 0;
    virtual const WString& getWString() const = 0;
    virtual Float getFloat() const = 0;
    virtual Double getDouble() const = 0;
    virtual Int getInt() const = 0;
    virtual UInt getUInt() const = 0;
    virtual Long getLong() const = 0;
    virtual ULong getULong() const = 0;
    virtual LongLong getLongLong() const = 0;
    virtual Vector2 getVector2() const = 0;
    virtual DXColor getDXColor() const = 0;
    virtual Bool getBool() const = 0;

    // Attribute number `_index`: a pointer to one shared iterator that the next call overwrites.
    virtual const ATTRIBUTE_MAP::const_iterator* operator[](UInt _index) const = 0;
    // The attribute's value, or a shared empty text when the node has no such attribute.
    virtual const WString& operator[](const wchar_t* _name) const = 0;
    virtual const WString& operator[](const WString& _name) const = 0;
    virtual ATTRIBUTE_MAP::const_iterator getFirstAttribute() const = 0;

    virtual UInt getNodeCount() const = 0;
    virtual UInt getNodeCount(const String& _tag) const = 0;
    virtual UInt getAttributeCount() const = 0;
    virtual UInt getChildCount() const = 0;
};

} // namespace Engine
