#pragma once
// An XML document and its nodes. The document object is itself the root
// element; every nested element is a child node owned by its parent. A document
// is read from a file of the file manager, either as XML text or in the
// engine's binary form (first byte '>').
//
// Text documents may use two attributes of their own: `copy` ("file|a/b" or
// "a/b") takes over the attributes and children of another element, which the
// element's own attributes and children then override; `remove` on an element
// under such a copied parent erases the copied children of that tag.

#include "engine/files/iFile.h"
#include "engine/resources/cResource.h"
#include "engine/xml/iXML.h"

#include <cstddef>
#include <exception>
#include <memory>
#include <utility>
#include <vector>

struct XML_ParserStruct;

namespace Engine {

class cXML : public iXML, public cResource {
public:
    using PARSER = XML_ParserStruct*;

    // Reads the document; a name may end in ">xml_atlas" to register the same
    // file under a second name. A damaged copy in the user folder is set aside
    // (cFileManager::setDamagedUserCopyAside) and the data folder's copy read
    // instead; "syslog" says which file, why, and whether there was a data copy.
    explicit cXML(const String& _filename);
    // An empty child node.
    explicit cXML(PARSER _parser);
    ~cXML() override;

    // Nodes come from a fixed pool (see ATTRIBUTE_MAP).
    static void* operator new(std::size_t _size);
    static void operator delete(void* _node, std::size_t _size) noexcept;

    // Takes over the other node's attributes and children (deeply), never its
    // text, and marks this node as copied.
    cXML& operator=(const cXML& _other);
    cXML(const cXML&) = delete;

    // iResource: a document is never freed by releasing it.
    Int getType() const override { return RESOURCE_XML; }
    Bool release() override { return true; }
    void destroy() override { delete this; }

    Bool isValid() const override { return true; }

    UInt get(const String& _tag, TAG_LIST& _list) override;
    Bool get(const String& _tag, iXML*& _node) override;
    Bool get(UInt _index, iXML*& _node, String* _name = nullptr) override;

    Bool getNode(const String& _tag, Bool& _value) override;
    Bool getNode(const String& _tag, DXColor& _value) override;
    Bool getNode(const String& _tag, Vector2& _value) override;
    Bool getNode(const String& _tag, LongLong& _value) override;
    Bool getNode(const String& _tag, Double& _value) override;
    Bool getNode(const String& _tag, Float& _value) override;
    Bool getNode(const String& _tag, ULong& _value) override;
    Bool getNode(const String& _tag, Int& _value) override;
    Bool getNode(const String& _tag, WString& _value) override;
    Bool getNode(const String& _tag, String& _value) override;

    UInt getAll(const String& _tag, TAG_LIST& _list) override;
    CHILD_MAP::const_iterator getFirst() const override;

    // Characters up to 255 byte for byte; the first one above 255 ends the result.
    String getString() const override;
    const WString& getWString() const override;
    Float getFloat() const override;
    Double getDouble() const override;
    Int getInt() const override;
    UInt getUInt() const override;
    Long getLong() const override;
    ULong getULong() const override;
    LongLong getLongLong() const override;
    Vector2 getVector2() const override;
    DXColor getDXColor() const override;
    Bool getBool() const override;

    const ATTRIBUTE_MAP::const_iterator* operator[](UInt _index) const override;
    const WString& operator[](const wchar_t* _name) const override;
    const WString& operator[](const WString& _name) const override;
    ATTRIBUTE_MAP::const_iterator getFirstAttribute() const override;

    UInt getNodeCount() const override;
    UInt getNodeCount(const String& _tag) const override;
    UInt getAttributeCount() const override;
    UInt getChildCount() const override;

    const ATTRIBUTE_MAP& getAttributes() const;

    // Reads the whole file into `_document`; false with `_error` set when it does
    // not parse. A failure of the document's own rules (a `copy` that cannot be
    // served) is thrown instead.
    static Bool readFromFile(String& _error, iFile* _file, cXML* _document);
    static Bool readFromMemory(String& _error, cXML* _document, const Byte* _data, Int _length);
    // The bytes the read buffer shared by all documents holds between reads.
    static ULong getSharedReadBufferSize();
    // The steps that lookups by position (children and attributes) have taken
    // through their maps since the start; tests check that walking a whole
    // node by position stays in proportion to its size.
    static ULongLong getPositionSteps();

    // The binary form: reads this node from `_s`, which holds `_left` bytes.
    // Returns the bytes consumed, or 0 when a count runs past the end.
    ULong readBinary(const Byte* _s, ULong _left, Bool _root_tag);
    // Counted strings: 4-byte count, then the units or bytes. Return the bytes
    // consumed, or 0 when the string runs past the end.
    static ULong readWStringAsPascal(const Byte* _s, ULong _left, WString& _text);
    static ULong readStringAsPascal(const Byte* _s, ULong _left, String& _text);

private:
    struct sSiblingRun {
        String tag;
        UInt run = 0;
    };

    static void onStartElement(void* _user_data, const UInt16* _name,
                               const UInt16** _atts);
    static void onEndElement(void* _user_data, const UInt16* _name);
    static void onDataElement(void* _user_data, const UInt16* _s, int _len);

    void startElement(const String& _tag, const UInt16** _atts);
    // Hands the text gathered for the open element at `_depth` (0: outside
    // every element) to its node.
    void storeText(std::size_t _depth);
    void load(const String& _path);
    void insertChild(const String& _tag, cXML* _child);
    cXML* findChild(const String& _tag) const;
    void deleteChildren();
    // Deep copy without recursion. Each copied node and attribute is charged
    // to `_budget` (estimated bytes) when one is given; false, with nothing
    // changed, when the budget runs out or the copy would nest deeper than
    // `_depth_left` levels below this node.
    Bool copyFrom(const cXML& _other, ULongLong* _budget, UInt _depth_left);
    ULong readBinaryNode(const Byte* _s, ULong _left, Bool _root_tag, UInt _depth, Bool& _too_deep);

    // Attributes as the parser read them, packed in one block, until something
    // asks for the map: most of a large document's attributes are read once by
    // name or never, and building the map for each cost more than the parse.
    struct sPackedAttributes;
    struct sPackedRelease {
        void operator()(sPackedAttributes* _block) const noexcept;
    };
    using PACKED_ATTRIBUTES = std::unique_ptr<sPackedAttributes, sPackedRelease>;
    void packAttributes(const UInt16** _atts);
    // Moves packed attributes into the map; every use of the map comes after.
    void unpackAttributes() const;
    void clearAttributes();
    // On a node without attributes.
    void copyAttributesFrom(const cXML& _other);
    // What the attributes weigh against the copy budget.
    ULongLong attributeCost() const;

    mutable PACKED_ATTRIBUTES packed;
    mutable ATTRIBUTE_MAP attributes;
    CHILD_MAP children;
    // The children in child order, built by the first lookup by index and
    // dropped by every change of the children.
    std::vector<CHILD_MAP::const_iterator> childOrder;
    WString text;
    PARSER parser = nullptr;
    Bool copied = false;
    // What only the document being read needs, apart so that every node
    // stays small (a large document has hundreds of thousands).
    struct sParseState;
    std::unique_ptr<sParseState> parsing;
};

} // namespace Engine
