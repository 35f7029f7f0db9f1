/*
 * Serves a fixed set of attributes through the iXML interface, so that a test can load a view
 * without parsing a document. The attributes are moved in at construction and read by name, or by
 * iterating from the first one with the count as the bound. Questions about child nodes or the
 * node's own value get an empty answer: false, zero or an empty string. The getters that fail
 * leave their output arguments untouched, so a caller must go by the returned value.
 */
#pragma once
// An XML node that only has attributes: all a view's loadXML reads.

#include "engine/xml/iXML.h"

namespace UiTest {

using namespace Engine;

class FakeXML : public iXML {
public:
    explicit FakeXML(ATTRIBUTE_MAP _attributes) : attributes(std::move(_attributes)) {}

    // Both branches name a stored string, so the reference returned stays valid as long as the
    // node does. A missing name and an attribute with an empty value can't be told apart.
    const WString& operator[](const WString& _name) const override
    {
        auto found = attributes.find(_name);
        return found == attributes.end() ? empty : found->second;
    }
    const WString& operator[](const wchar_t* _name) const override { return (*this)[WString(_name)]; }
    ATTRIBUTE_MAP::const_iterator getFirstAttribute() const override { return attributes.begin(); }
    UInt getAttributeCount() const override { return static_cast<UInt>(attributes.size()); }
    // Access by index has nothing to offer, even for an index below the attribute count.
    const ATTRIBUTE_MAP::const_iterator* operator[](UInt) const override { return nullptr; }

    Bool isValid() const override { return true; }
    UInt get(const String&, TAG_LIST&) override { return 0; }
    Bool get(const String&, iXML*&) override { return false; }
    Bool get(UInt, iXML*&, String*) override { return false; }
    Bool getNode(const String&, Bool&) override { return false; }
    Bool getNode(const String&, DXColor&) override { return false; }
    Bool getNode(const String&, Vector2&) override { return false; }
    Bool getNode(const String&, LongLong&) override { return false; }
    Bool getNode(const String&, Double&) override { return false; }
    Bool getNode(const String&, Float&) override { return false; }
    Bool getNode(const String&, ULong&) override { return false; }
    Bool getNode(const String&, Int&) override { return false; }
    Bool getNode(const String&, WString&) override { return false; }
    Bool getNode(const String&, String&) override { return false; }
    UInt getAll(const String&, TAG_LIST&) override { return 0; }
    // This map stays empty, so the iterator is also its end and must not be dereferenced.
    CHILD_MAP::const_iterator getFirst() const override { return children.begin(); }
    String getString() const override { return {}; }
    const WString& getWString() const override { return empty; }
    Float getFloat() const override { return 0; }
    Double getDouble() const override { return 0; }
    Int getInt() const override { return 0; }
    UInt getUInt() const override { return 0; }
    Long getLong() const override { return 0; }
    ULong getULong() const override { return 0; }
    LongLong getLongLong() const override { return 0; }
    Vector2 getVector2() const override { return {}; }
    DXColor getDXColor() const override { return {}; }
    Bool getBool() const override { return false; }
    UInt getNodeCount() const override { return 0; }
    UInt getNodeCount(const String&) const override { return 0; }
    UInt getChildCount() const override { return 0; }

private:
    ATTRIBUTE_MAP attributes;
    CHILD_MAP children;
    // Held as a member because callers receive references to it.
    WString empty;
};

} // namespace UiTest
