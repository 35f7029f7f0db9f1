/*
 * Loads XML documents from files in scratch data and user folders and checks what can be read from
 * them. A test first writes its files, then calls start() and builds documents by name. Lookups,
 * text and attributes come first, followed by user copies that can't be read and must be set aside
 * in favour of the data copy. Later tests count steps and buffer sizes, assemble the binary form
 * by hand, and check the copy and remove attributes, which need a resource manager when they reach
 * into another file.
 */
#include "engine/xml/cXML.h"
#include "unit/support/LittleEndian.h"

#include "unit/support/FileManagerScratch.h"
#include "unit/support/HonouredModes.h"

#include "engine/resources/cResourceManager.h"

#include "engine/util/Conversions.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <vector>

using namespace Engine;
using TestSupport::FileManagerTest;
using TestSupport::failureOf;
namespace fs = std::filesystem;

namespace {

using Document = std::unique_ptr<cXML, void (*)(cXML*)>;

// Documents are given up through destroy() and not by delete, so the pointer carries its own
// deleter. The lambda captures nothing and therefore converts to the plain function pointer in the
// Document type.
Document own(cXML* document)
{
    return Document(document, [](cXML* d) { d->destroy(); });
}

// Collects tags by rising index until get() answers false, so the result shows the order in which
// the node numbers its children.
std::vector<String> childTags(iXML* node)
{
    std::vector<String> tags;
    iXML* child = nullptr;
    String tag;
    for (UInt i = 0; node->get(i, child, &tag); ++i)
        tags.push_back(tag);
    return tags;
}

// Gives null when the tag is absent, since a failed get() leaves its output alone. With several
// children of that tag it gives the first in child order.
iXML* child(iXML* node, const String& tag)
{
    iXML* found = nullptr;
    node->get(tag, found);
    return found;
}

// Little-endian pieces of the binary form.
using TestSupport::u32;

// The length in front counts UTF-16 units, not characters or bytes: U+1F600 counts as 2. So u"ab"
// becomes 02 00 00 00 61 00 62 00.
std::string wide(const std::u16string& text)
{
    std::string bytes = u32(static_cast<unsigned>(text.size()));
    for (char16_t unit : text) {
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
    return bytes;
}

// Tags in the binary form use one byte per character, with the length in front and no terminator.
std::string narrow(const std::string& text)
{
    return u32(static_cast<unsigned>(text.size())) + text;
}

// A node without attributes, children or text.
std::string emptyNode()
{
    // The three counts follow the order in which a node is stored: attributes, children, then
    // units of text.
    return u32(0) + u32(0) + u32(0);
}

class XmlDocument : public FileManagerTest {
protected:
    // For tests with a single file. Tests with several files write them all before their own call
    // to start().
    Document load(const std::string& name, const std::string& bytes)
    {
        putData(name, bytes);
        start();
        return own(new cXML(name));
    }
};

} // namespace

TEST_F(XmlDocument, ChildrenAreOrderedByTagThenByDocumentOrder)
{
    auto doc = load("order.xml", "<root a=\"1\"><item n=\"1\"/><group/><item n=\"2\"/></root>");
    EXPECT_EQ((*doc)[L"a"], L"1");
    // Children are sorted by tag, so group moves in front of the items; the two items keep the
    // order they have in the text.
    EXPECT_EQ(childTags(doc.get()), (std::vector<String>{"group", "item", "item"}));

    iXML* node = nullptr;
    ASSERT_TRUE(doc->get(1, node));
    EXPECT_EQ((*node)[L"n"], L"1");
    ASSERT_TRUE(doc->get(2, node));
    EXPECT_EQ((*node)[L"n"], L"2");
    // Remembers the last hit to show that failed lookups, by index or by tag, don't overwrite the
    // pointer.
    iXML* const before = node;
    EXPECT_FALSE(doc->get(3, node));
    EXPECT_FALSE(doc->get("missing", node));
    EXPECT_EQ(node, before);

    ASSERT_TRUE(doc->get("item", node));
    EXPECT_EQ((*node)[L"n"], L"1") << "the first item in child order";
    TAG_LIST items;
    // The list starts with the document itself, so the two numbers can differ: get() answers the 2
    // matches it added, while the list holds 3 entries.
    items.push_back(doc.get());
    EXPECT_EQ(doc->get("item", items), 2u);
    EXPECT_EQ(items.size(), 3u) << "lookups append and never clear";
    EXPECT_EQ(doc->getNodeCount("item"), 2u);
    EXPECT_EQ(doc->getNodeCount(), 3u);
}

TEST_F(XmlDocument, ChildTextIsReadUntrimmedAndNeverFromAttributes)
{
    auto doc = load("values.xml",
                    "<root>\n  <n> 12 </n>\n  <attr v=\"5\"/>\n  <hex>0x1F</hex>\n"
                    "  <flag>1</flag>\n  <pos>1.5,-2</pos>\n  <c>80FF0000</c>\n</root>");
    Int number = -1;
    EXPECT_TRUE(doc->getNode("n", number));
    EXPECT_EQ(number, 12);
    WString text = L"x";
    EXPECT_TRUE(doc->getNode("n", text));
    // The number above was read from this same text; the parser skips the spaces, but the text
    // itself keeps them.
    EXPECT_EQ(text, L" 12 ");
    // The child exists, so the call succeeds and replaces the earlier text with an empty one. Its
    // v="5" is an attribute and doesn't count as text.
    EXPECT_TRUE(doc->getNode("attr", text));
    EXPECT_EQ(text, L"");
    ULong hex = 0;
    EXPECT_TRUE(doc->getNode("hex", hex));
    EXPECT_EQ(hex, 0x1Fu);
    Bool flag = false;
    EXPECT_TRUE(doc->getNode("flag", flag));
    EXPECT_TRUE(flag);
    Vector2 pos;
    EXPECT_TRUE(doc->getNode("pos", pos));
    EXPECT_FLOAT_EQ(pos.x, 1.5f);
    EXPECT_FLOAT_EQ(pos.y, -2.0f);
    DXColor colour;
    EXPECT_TRUE(doc->getNode("c", colour));
    EXPECT_EQ(colour.toARGB(), 0x80FF0000u);

    Int untouched = 7;
    EXPECT_FALSE(doc->getNode("missing", untouched));
    EXPECT_EQ(untouched, 7);
    // Indentation between children belongs to the parent's text.
    EXPECT_EQ(doc->getWString().find_first_not_of(L" \n"), WString::npos);
    EXPECT_FALSE(doc->getWString().empty());
}

TEST_F(XmlDocument, NodesParseTheirOwnTextAndGetAllWalksDepthFirst)
{
    auto doc = load("getters.xml",
                    "<root><n> 42 </n><f>1.5e1</f><e/><bad>px</bad><c>FF0000</c><v>3 4</v>"
                    "<w>\xC3\xA9\xD0\x96x</w><a><item k=\"1\"/><b><item k=\"2\"/></b></a>"
                    "<item k=\"0\"/><hex>0x10</hex></root>");
    struct Case {
        const char* tag;
        Int asInt;
        ULong asULong;
        Float asFloat;
        Bool asBool;
    };
    // Empty and malformed texts read as zero.
    const Case cases[] = {
        {"n", 42, 42, 42.0f, false},
        {"f", 1, 1, 15.0f, true},
        {"e", 0, 0, 0.0f, false},
        {"bad", 0, 0, 0.0f, false},
    };
    for (const Case& c : cases) {
        iXML* node = child(doc.get(), c.tag);
        ASSERT_NE(node, nullptr) << c.tag;
        EXPECT_EQ(node->getInt(), c.asInt) << c.tag;
        EXPECT_EQ(node->getLong(), c.asInt) << c.tag;
        EXPECT_EQ(node->getLongLong(), c.asInt) << c.tag;
        EXPECT_EQ(node->getUInt(), c.asULong) << c.tag;
        EXPECT_EQ(node->getULong(), c.asULong) << c.tag;
        EXPECT_FLOAT_EQ(node->getFloat(), c.asFloat) << c.tag;
        EXPECT_DOUBLE_EQ(node->getDouble(), c.asFloat) << c.tag;
        EXPECT_EQ(node->getBool(), c.asBool) << c.tag;
    }
    EXPECT_EQ(child(doc.get(), "hex")->getULong(), 16u);
    EXPECT_EQ(child(doc.get(), "hex")->getUInt(), 0u) << "a UInt is decimal only";
    const Vector2 none = child(doc.get(), "e")->getVector2();
    EXPECT_EQ(std::make_pair(none.x, none.y), std::make_pair(0.0f, 0.0f));
    const Vector2 v = child(doc.get(), "v")->getVector2();
    EXPECT_EQ(std::make_pair(v.x, v.y), std::make_pair(3.0f, 4.0f));
    EXPECT_EQ(child(doc.get(), "c")->getDXColor().toARGB(), 0x00FF0000u) << "six digits: alpha 0";
    EXPECT_EQ(child(doc.get(), "e")->getDXColor().toARGB(), 0u);
    // The text holds a letter at 0xE9, one at U+0416 and an x. The narrow string stops at the
    // second letter, so the x is lost too; nothing is replaced by a question mark as it is in a
    // tag.
    EXPECT_EQ(child(doc.get(), "w")->getString(), "\xE9") << "ends at the first character above 255";

    TAG_LIST items = {doc.get()};
    // Unlike get() with a list, getAll() answers the size of the list, so the document put in
    // beforehand counts: 1 + 3 items. It is taken off again before the keys are read.
    EXPECT_EQ(doc->getAll("item", items), 4u) << "the list's whole size";
    items.pop_front();
    std::vector<std::string> keys;
    for (iXML* item : items)
        keys.push_back(wideToNarrow((*item)[L"k"]));
    EXPECT_EQ(keys, (std::vector<std::string>{"0", "1", "2"}))
        << "own children first, then each child's subtree in child order";

    EXPECT_EQ(doc->getFirst()->first, "a");
    EXPECT_EQ(doc->getChildCount(), doc->getNodeCount());
}

TEST_F(XmlDocument, AttributeLookups)
{
    auto doc = load("attrs.xml", "<root b=\"2\" a=\"1\"><none/></root>");
    EXPECT_EQ((*doc)[L"missing"], L"");
    EXPECT_EQ((*child(doc.get(), "none"))[0u], nullptr);

    const ATTRIBUTE_MAP::const_iterator* first = (*doc)[0u];
    ASSERT_NE(first, nullptr);
    // Attributes are ordered by name, so index 0 is a although b comes first in the text.
    EXPECT_EQ((*first)->first, L"a");
    const ATTRIBUTE_MAP::const_iterator* second = (*doc)[1u];
    // The indexed lookup hands out a pointer to one place that the next lookup overwrites, so
    // first now shows b. Code that needs two attributes at once must copy the iterator.
    EXPECT_EQ(first, second) << "one shared result";
    EXPECT_EQ((*first)->first, L"b");
    EXPECT_EQ((*doc)[2u], nullptr);
}

TEST_F(XmlDocument, AttributesAnswerAlikeWhicheverAccessComesFirst)
{
    // Every node is reached first in another way; afterwards all of them must
    // answer the same, and a value reference taken early must stay valid.
    const WString longValue(300, L'v'); // more than a small block holds
    // Listed in name order, with the entity already decoded and U+1F600 as a single character.
    const std::vector<std::pair<WString, WString>> expected = {
        {L"a", L"1"}, {L"b", L"2"}, {L"e", L"<" + WString(1, wchar_t(0x1F600))}, {L"long", longValue}};
    // Each entry touches a fresh node in a different way. It must be the node's first access, so
    // nothing may read the node's attributes before the entry has run.
    const std::vector<std::pair<const char*, std::function<void(iXML*)>>> firstAccesses = {
        {"name present", [](iXML* n) { EXPECT_EQ((*n)[L"a"], L"1"); }},
        {"name absent", [](iXML* n) { EXPECT_EQ((*n)[L"zz"], L""); }},
        {"count", [](iXML* n) { EXPECT_EQ(n->getAttributeCount(), 4u); }},
        {"index", [](iXML* n) { EXPECT_EQ((*(*n)[3u])->first, L"long"); }},
        {"first attribute", [](iXML* n) { EXPECT_EQ(n->getFirstAttribute()->first, L"a"); }},
        {"copied away", [](iXML* n) {
             // A null PARSER gives a document that reads no file; the assignment then fills it
             // from a node whose attributes have not been asked for yet.
             cXML copy(static_cast<cXML::PARSER>(nullptr));
             copy = *static_cast<cXML*>(n);
             EXPECT_EQ(copy[L"b"], L"2");
         }},
    };
    std::string body;
    // The nodes share the tag n, so child order is document order and index i reaches the node
    // meant for access i.
    for (std::size_t i = 0; i < firstAccesses.size(); ++i)
        body += "<n b=\"2\" a=\"1\" long=\"" + std::string(300, 'v') + "\" e=\"&lt;\xF0\x9F\x98\x80\"/>";
    auto doc = load("lazy.xml", "<root>" + body + "</root>");
    for (std::size_t i = 0; i < firstAccesses.size(); ++i) {
        SCOPED_TRACE(firstAccesses[i].first);
        iXML* node = nullptr;
        ASSERT_TRUE(doc->get(static_cast<UInt>(i), node));
        firstAccesses[i].second(node);
        // Taken right after the first access and compared by address at the end: neither the copy,
        // the count nor the walk in between may move the stored value.
        const WString& b = (*node)[L"b"];
        cXML copy(static_cast<cXML::PARSER>(nullptr));
        copy = *static_cast<cXML*>(node);
        EXPECT_EQ(node->getAttributeCount(), expected.size());
        std::vector<std::pair<WString, WString>> seen;
        auto it = node->getFirstAttribute();
        for (UInt k = 0; k < node->getAttributeCount(); ++k, ++it)
            seen.emplace_back(it->first, (*node)[it->first]);
        EXPECT_EQ(seen, expected);
        EXPECT_EQ(&b, &(*node)[L"b"]);
        // The copy was made before the walk over the node, yet both must hold the same attributes.
        EXPECT_EQ(copy.getAttributes(), static_cast<cXML*>(node)->getAttributes());
    }
}

TEST_F(XmlDocument, CharactersBeyondSixteenBitsArriveWhole)
{
    // U+1F600 as UTF-8 and as UTF-16 with its byte-order mark.
    const std::string utf8 = "<r t=\"\xF0\x9F\x98\x80\">\xF0\x9F\x98\x80</r>";
    std::string utf16 = "\xFF\xFE";
    // Written low byte first to match the FF FE mark. The string holds U+1F600 as two units, which
    // the reader must join to one character again.
    for (char16_t unit : std::u16string(u"<r t=\"\U0001F600\">\U0001F600</r>")) {
        utf16.push_back(static_cast<char>(unit & 0xFF));
        utf16.push_back(static_cast<char>(unit >> 8));
    }
    putData("utf8.xml", utf8);
    putData("utf16.xml", utf16);
    start();
    for (const char* name : {"utf8.xml", "utf16.xml"}) {
        auto doc = own(new cXML(name));
        EXPECT_EQ(doc->getWString(), WString(1, wchar_t(0x1F600))) << name;
        EXPECT_EQ((*doc)[L"t"], WString(1, wchar_t(0x1F600))) << name;
    }
}

TEST_F(XmlDocument, TextAroundChildrenJoinsInOrderAndTagsKeepOneBytePerCharacter)
{
    // Text reaches an element in pieces (line ends, entities, runs between
    // children); a tag keeps characters up to 255 and turns any other into '?'.
    auto doc = load("mixed.xml", "<r>a<b>x\ny</b>b&amp;c<c/>\n d<\xC3\xA9\xC5\x82\xC5\x82>"
                                 "z</\xC3\xA9\xC5\x82\xC5\x82></r>");
    // The pieces "a", "b&c" and "\n d" are joined in document order; the text inside b belongs to
    // b alone.
    EXPECT_EQ(doc->getWString(), L"ab&c\n d");
    WString text;
    EXPECT_TRUE(doc->getNode("b", text));
    EXPECT_EQ(text, L"x\ny");
    // The tag has three characters: the first fits in a byte and stays E9, the other two are above
    // 255 and become one question mark each, whatever number of UTF-8 bytes they took.
    EXPECT_TRUE(doc->getNode("\xE9??", text));
    EXPECT_EQ(text, L"z");
    EXPECT_EQ(childTags(doc.get()), (std::vector<String>{"b", "c", "\xE9??"}));
}

TEST_F(XmlDocument, ParseFailuresNameTheLineTheColumnAndTheFile)
{
    putData("bad.xml", "<root>\n  <a></b>\n</root>");
    putData("empty.xml", "");
    start();
    const std::string bad = failureOf([] { cXML("bad.xml"); });
    EXPECT_NE(bad.find("cXML::cXML(const String &_filename)\n"), std::string::npos) << bad;
    // Lines count from one and columns from zero: in "  <a></b>" column 7 is the b of the closing
    // tag.
    EXPECT_NE(bad.find("mismatched tag line 2 char 7 filename: bad.xml"), std::string::npos) << bad;

    const std::string empty = failureOf([] { cXML("empty.xml"); });
    // Only the end of the message is compared, so the wording of the parser's own reason is left
    // open.
    EXPECT_EQ(empty.substr(empty.size() - std::string("\n filename: empty.xml").size()),
              "\n filename: empty.xml");

    const std::string missing = failureOf([] { cXML("none.xml"); });
    EXPECT_NE(missing.find("File \"none.xml\" not found."), std::string::npos);
}

TEST_F(XmlDocument, DamagedUserCopyIsKeptAsideTheDataCopyReadAndBothAreLogged)
{
    putData("sys/settings.xml", "<s><graphics width=\"800\"/></s>");
    // The four user copies fail in different ways: cut off inside a tag, a binary string length of
    // 1000 with no data behind it, an empty file, and an element that is not closed. The last has
    // no data copy to fall back on.
    putUser("sys/settings.xml", "<s><graphics width=");
    putData("binary.xml", ">" + emptyNode());
    putUser("binary.xml", ">" + u32(1) + u32(1000));
    putData("effects/effects.xml", "<e/>");
    putUser("effects/effects.xml", "");
    putUser("own.xml", "<o>");
    // A copy kept aside by an earlier run stays as it is.
    putUser("own.xml.damaged", "older");
    start();
    auto doc = own(new cXML("sys/settings.xml"));
    EXPECT_EQ((*child(doc.get(), "graphics"))[L"width"], L"800");
    // The copy is moved, not duplicated: it is gone from its old place, the manager no longer
    // lists it, and its bytes are found unchanged under the new name.
    EXPECT_FALSE(fs::exists(user / "sys/settings.xml"));
    EXPECT_FALSE(files->isCommonExist("sys/settings.xml"));
    EXPECT_EQ(userFile("sys/settings.xml.damaged"), "<s><graphics width=");

    auto binary = own(new cXML("binary.xml"));
    EXPECT_EQ(binary->getAttributeCount(), 0u);
    EXPECT_FALSE(fs::exists(user / "binary.xml"));
    EXPECT_EQ(userFile("binary.xml.damaged"), ">" + u32(1) + u32(1000));
    // The document is dropped at once; that the constructor doesn't throw shows that the data copy
    // was read.
    own(new cXML("effects/effects.xml"));
    EXPECT_TRUE(fs::exists(user / "effects/effects.xml.damaged"));
    // Without a data copy the document fails after all.
    EXPECT_NE(failureOf([] { cXML("own.xml"); }).find("File \"own.xml\" not found."), std::string::npos);
    EXPECT_EQ(userFile("own.xml.damaged"), "older");
    // The plain name was taken by the older copy, so the next one gets a number, starting at 2.
    EXPECT_EQ(userFile("own.xml.damaged.2"), "<o>");

    const std::string log = syslog();
    for (const char* line : {
             "The user folder's copy of \"sys/settings.xml\" can't be read (unclosed token line 1 char 3): it is "
             "kept as \"sys/settings.xml.damaged\" and the data copy is used.",
             "The user folder's copy of \"binary.xml\" can't be read (Binary document is damaged: a count runs past "
             "the end of the data.): it is kept as \"binary.xml.damaged\" and the data copy is used.",
             "The user folder's copy of \"effects/effects.xml\" can't be read (the file is empty): it is kept as "
             "\"effects/effects.xml.damaged\" and the data copy is used.",
             "The user folder's copy of \"own.xml\" can't be read (no element found line 1 char 3): it is kept as "
             "\"own.xml.damaged.2\" and there is no data copy.",
         })
        EXPECT_NE(log.find(line), std::string::npos) << line << "\nin\n" << log;
}

TEST_F(XmlDocument, ADamagedUserCopyThatCannotBeKeptAsideIsLeftUntouchedAndTheDataCopyRead)
{
    // A read-only disk, and a folder that holds every kept copy it may.
    struct Case {
        const char* what;
        std::function<void()> block;
        std::function<std::string(const std::string&)> why;
        // The fault passes within the session: the disk is made writable again.
        bool passes;
    };
    // Declared outside the table because the first row's block stores the fault here; it lasts as
    // long as this object does and ends with the reset further down.
    std::unique_ptr<TestSupport::FailingFolder> readOnly;
    const Case cases[] = {
        {"read-only", [&] { readOnly = std::make_unique<TestSupport::FailingFolder>(user, Platform::eFolderFault::READ_ONLY); },
         [](const std::string&) { return std::string("Read-only file system"); }, true},
        {"99 copies kept",
         [this] {
             putUser("sys/settings.xml.damaged", "1");
             putUser("own.xml.damaged", "1");
             // The unnumbered copy and the numbers 2 to 99 make 99 copies, the most that may be
             // kept.
             for (int n = 2; n <= 99; ++n) {
                 putUser("sys/settings.xml.damaged." + std::to_string(n), std::to_string(n));
                 putUser("own.xml.damaged." + std::to_string(n), std::to_string(n));
             }
         },
         [](const std::string& path) { return "File \"" + path + "\" can't be kept aside: 99 copies are kept already."; },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        putData("sys/settings.xml", "<s><graphics width=\"800\"/></s>");
        putUser("sys/settings.xml", "<s><graphics width=");
        putUser("own.xml", "<o>");
        // The damaged copies must be written before this call, since a read-only folder would
        // refuse them. The manager starts only after it.
        c.block();
        files.reset();
        start();
        auto doc = own(new cXML("sys/settings.xml"));
        EXPECT_EQ((*child(doc.get(), "graphics"))[L"width"], L"800") << "the data copy is read";
        // The file still lies in the user folder, but as it can't be read and no data copy exists,
        // it is reported as not found.
        EXPECT_NE(failureOf([] { cXML("own.xml"); }).find("File \"own.xml\" not found."), std::string::npos);

        // While the fault lasts nothing of this manager writes over, deletes or moves the user copies.
        for (const char* path : {"sys/settings.xml", "own.xml"}) {
            EXPECT_TRUE(files->isLeftUntouched(path)) << path;
            EXPECT_NE(failureOf([this, path] { files->writeWholeFile(path, "new", 3); })
                          .find("could not be read nor kept aside: it is not written over until it can be kept aside"),
                      std::string::npos)
                << path;
            // The delete only matters if create() returns against expectation; then the file
            // object is freed and the test fails without a leak.
            EXPECT_THROW(delete files->create(path, true), cString) << path;
            EXPECT_FALSE(files->deleteFile(path)) << path;
        }
        EXPECT_EQ(userFile("sys/settings.xml"), "<s><graphics width=");
        EXPECT_EQ(userFile("own.xml"), "<o>");
        // The limit holds at 99: no further number is tried once the names are used up.
        EXPECT_FALSE(userHas("sys/settings.xml.damaged.100"));
        const std::string log = syslog();
        for (const std::string& line : {
                 "The user folder's copy of \"sys/settings.xml\" can't be read (unclosed token line 1 char 3): it "
                 "can't be kept aside (" + c.why("sys/settings.xml") + ") and is not written over until it can be; "
                 "the data copy is used.",
                 "The user folder's copy of \"own.xml\" can't be read (no element found line 1 char 3): it can't be "
                 "kept aside (" + c.why("own.xml") + ") and is not written over until it can be; there is no data "
                 "copy.",
             })
            EXPECT_NE(log.find(line), std::string::npos) << line << "\nin\n" << log;

        // Once the fault has passed, a write keeps the copy aside first: a
        // brief fault does not cost the rest of the session.
        readOnly.reset();
        // In the read-only row the fault is over and the write goes through. In the other row the
        // 99 copies are still there, so the same write must be refused again.
        for (const char* path : {"sys/settings.xml", "own.xml"}) {
            const std::string refusal = failureOf([this, path] { files->writeWholeFile(path, "new", 3); });
            if (c.passes) {
                EXPECT_EQ(refusal, "<no failure>") << path;
                EXPECT_EQ(userFile(path), "new") << path;
                EXPECT_FALSE(files->isLeftUntouched(path)) << path;
            } else {
                EXPECT_NE(refusal.find("could not be read nor kept aside"), std::string::npos) << path;
            }
        }
        if (c.passes) {
            // The write moved the damaged copy aside before replacing it, so the old bytes are
            // still to be found.
            EXPECT_EQ(userFile("sys/settings.xml.damaged"), "<s><graphics width=");
            EXPECT_EQ(userFile("own.xml.damaged"), "<o>");
            EXPECT_NE(syslog().find("The user folder's copy of \"own.xml\" that could not be read is kept as "
                                    "\"own.xml.damaged\" now: it is written again."),
                      std::string::npos);
        }

        // The next session tries again.
        files.reset();
        start();
        // The mark lives in the manager, not on disk: a new manager doesn't know it and will judge
        // the copy afresh when it is read.
        EXPECT_FALSE(files->isLeftUntouched("sys/settings.xml"));
        files.reset();
        // Leaves an empty start for the next row, whose copies must not meet those kept by this
        // one.
        fs::remove_all(user);
    }
}

TEST_F(XmlDocument, UserCopyThatCannotBeOpenedIsKeptAsideLikeADamagedOne)
{
    // Each way leaves the user copy listed by the file manager but unopenable.
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> spoil;
        const char* reason;
    };
    const Case cases[] = {
        {"no permission to read", [](const fs::path& file) { fs::permissions(file, fs::perms::none); },
         "Permission denied"},
        {"a link that leads to itself",
         [](const fs::path& file) {
             fs::remove(file);
             // The target is the link's own name, relative to its folder, so following it leads
             // back to itself.
             fs::create_symlink(file.filename(), file);
         },
         "Too many levels of symbolic links"},
        {"a link that leads nowhere",
         [](const fs::path& file) {
             fs::remove(file);
             fs::create_symlink("gone.xml", file);
         },
         "No such file or directory"},
    };
    TestSupport::HonouredModes modes;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        putData("sys/settings.xml", "<s><graphics width=\"800\"/></s>");
        // A row that was skipped leaves its copy behind, still without permissions, so it has to
        // go before a new one is written.
        fs::remove(user / "sys/settings.xml");
        putUser("sys/settings.xml", "<s><graphics width=\"1\"/></s>");
        files.reset();
        start();
        const fs::path file = user / "sys/settings.xml";
        // Spoiled only after the manager has started: the copy was good when the manager came up
        // and fails first when the document is opened.
        c.spoil(file);
        // Where the mode is not honoured, the copy is usable.
        std::error_code ignored;
        // Modes may not bind the user running the test; if the file can still be opened there is
        // nothing to check in this row. The error code keeps the looping link from throwing here.
        if (fs::is_regular_file(file, ignored) && std::ifstream(file).good())
            continue;
        auto doc = own(new cXML("sys/settings.xml"));
        EXPECT_EQ((*child(doc.get(), "graphics"))[L"width"], L"800");
        // symlink_status looks at the link itself. A plain exists() follows it and would report a
        // broken link as gone even if it had not been moved.
        EXPECT_FALSE(fs::exists(fs::symlink_status(file)));
        EXPECT_TRUE(fs::exists(fs::symlink_status(user / "sys/settings.xml.damaged")));
        // Removed so that the next row gets the unnumbered name again, which its log text expects.
        fs::remove(user / "sys/settings.xml.damaged");
        EXPECT_FALSE(files->isCommonExist("sys/settings.xml"));
        EXPECT_NE(syslog().find(std::string("The user folder's copy of \"sys/settings.xml\" can't be read (") + c.reason
                                + "): it is kept as \"sys/settings.xml.damaged\" and the data copy is used."),
                  std::string::npos)
            << syslog();
    }
}

TEST_F(XmlDocument, AHundredThousandChildrenLoadAndWalkByIndexInLinearSteps)
{
    // A walk by index over all children, at n and 8n children: the steps through
    // the children grow eight times; walked from the first child for each
    // index, 64 times.
    const auto document = [](int count) {
        std::string text = "<main>";
        // The tags s0, s1 and s2 take turns, so neighbours by index are three apart in the text
        // and the index can't simply follow the document.
        for (int i = 0; i < count; ++i)
            text += "<s" + std::to_string(i % 3) + " n=\"" + std::to_string(i) + "\"/>";
        return text + "</main>";
    };
    const int count = 100000;
    putData("small.xml", document(count / 8));
    putData("big.xml", document(count));
    start();
    iXML* node = nullptr;
    String tag;
    const auto walk = [&](const char* _name, int _count) {
        // The counter is shared by all documents and keeps growing, so only the difference counts.
        // It is taken before loading, which puts the building of the tree into the measure as
        // well.
        const ULongLong before = cXML::getPositionSteps();
        auto doc = own(new cXML(_name));
        EXPECT_EQ(doc->getChildCount(), UInt(_count));
        int walked = 0;
        for (UInt i = 0; doc->get(i, node, &tag); ++i)
            ++walked;
        EXPECT_EQ(walked, _count);
        return std::make_pair(cXML::getPositionSteps() - before, std::move(doc));
    };
    // Only the step count is kept and the small document goes away at once. The big one is held in
    // doc, because the lookups below read nodes that belong to it.
    const ULongLong small = walk("small.xml", count / 8).first;
    auto [large, doc] = walk("big.xml", count);
    // With eight times the children, linear work grows by 8 and quadratic work by 64; a factor of
    // 16 lies between them. The extra 16 keeps the bound usable if the small walk counts few steps
    // or none.
    EXPECT_LE(large, 16 * small + 16);
    // Two steps per child are allowed, 200000 in all; starting from the first child each time
    // would need about five thousand million.
    EXPECT_LE(large, 2u * count);

    // Child order: by tag, then document order; the index still follows it.
    ASSERT_TRUE(doc->get(1, node, &tag));
    // Index 1 is the second s0, and the tags repeat every three elements, so its number is 3.
    EXPECT_EQ(tag, "s0");
    EXPECT_EQ((*node)[L"n"], L"3");
    // The s0 elements are 0, 3, ... 99999, which makes 33334 of them. Index 100000 / 3 + 1 = 33334
    // is therefore the first s1, element 1.
    ASSERT_TRUE(doc->get(UInt(count / 3 + 1), node, &tag));
    EXPECT_EQ(tag, "s1");
    EXPECT_EQ((*node)[L"n"], L"1");
}

TEST_F(XmlDocument, WalkingAttributesByIndexCostsTheirPositions)
{
    // Attributes by index walk the map from its first entry: a whole walk of n
    // attributes costs n(n−1)/2 steps, which the counter shows.
    auto doc = load("a.xml", "<main a=\"1\" b=\"2\" c=\"3\" d=\"4\"/>");
    const ULongLong before = cXML::getPositionSteps();
    for (UInt i = 0; i < 4; ++i)
        ASSERT_NE((*doc)[i], nullptr);
    // Reaching index i takes i steps from the first entry: 0 + 1 + 2 + 3 = 6.
    EXPECT_EQ(cXML::getPositionSteps() - before, 6u);
}

TEST_F(XmlDocument, ALargeDocumentDoesNotKeepTheSharedReadBufferLarge)
{
    const ULong before = cXML::getSharedReadBufferSize();
    // The attribute alone has 3145728 characters, three times the 1048576 bytes that the shared
    // buffer is expected to have in the test on the pack entry.
    putData("large.xml", "<main a=\"" + std::string(3 << 20, 'x') + "\"/>");
    start();
    auto doc = own(new cXML("large.xml"));
    EXPECT_EQ((*doc)[L"a"].size(), std::size_t(3 << 20));
    // The size must be back to what it was while the document is still alive, so its attribute
    // can't depend on a buffer that stayed large.
    EXPECT_EQ(cXML::getSharedReadBufferSize(), before);
}

TEST_F(XmlDocument, PackEntryThatClaimsGigabytesFailsAtOnce)
{
    // A stored entry whose headers claim 0xF0000000 bytes: the read must fail
    // quickly, without a buffer of that size.
    packData("big.pack", {{"claim.xml", "<main/>", false}});
    std::string bytes = TestSupport::readFile(data / "big.pack");
    // Only the claimed size is changed and the entry keeps its few real bytes. 0xF0000000 bytes
    // are 3.75 GiB, so allocating first and checking afterwards would be costly.
    FileTest::claimUncompressedSize(bytes, "claim.xml", 0xF0000000u);
    put(data / "big.pack", bytes);
    start();
    const std::string failure = failureOf([] { cXML("claim.xml"); });
    EXPECT_NE(failure.find("claims more bytes than the pack can hold."), std::string::npos) << failure;
    EXPECT_EQ(cXML::getSharedReadBufferSize(), 1048576u);
}

TEST_F(XmlDocument, AtlasSuffixNamesTheSameFile)
{
    auto doc = load("tex/a.atlas", "<atlas w=\"4\"/>");
    auto again = own(new cXML("tex/a.atlas>xml_atlas"));
    EXPECT_EQ((*again)[L"w"], L"4");
    // The part from > on is ignored when the file is looked up but stays in the name, so the two
    // spellings give documents with different names.
    EXPECT_EQ(again->getName(), "tex/a.atlas>xml_atlas");
}

// ---- binary form -------------------------------------------------------------

TEST_F(XmlDocument, BinaryDocuments)
{
    const std::string smallest = ">" + emptyNode();
    // One lead byte and three counts of four bytes: 1 + 12.
    ASSERT_EQ(smallest.size(), 13u);
    const std::string oneAttribute = ">" + u32(1) + wide(u"ab") + wide(u"c") + u32(0) + u32(0);
    // Lead byte 1, attribute count 4, name 4 + 4, value 4 + 2, child count 4 and text length 4
    // make 27.
    ASSERT_EQ(oneAttribute.size(), 27u);
    // Each child is its tag followed by a whole node, and the root's own text comes after all
    // children. The children are stored as b, a, b to show that they are sorted on reading too;
    // the bytes after the text are ignored.
    const std::string children = ">" + u32(0) + u32(3) + narrow("b") + u32(1) + wide(u"n")
                               + wide(u"1") + u32(0) + u32(0) + narrow("a") + emptyNode()
                               + narrow("b") + u32(1) + wide(u"n") + wide(u"2") + u32(0)
                               + u32(0) + wide(u"text \U0001F600") + "trailing bytes";
    // A name that appears twice keeps its first value. Parsed text can't show this, since XML
    // forbids repeated attributes.
    const std::string repeated =
        ">" + u32(2) + wide(u"k") + wide(u"first") + wide(u"k") + wide(u"second") + u32(0) + u32(0);
    putData("smallest.xml", smallest);
    putData("one.xml", oneAttribute);
    putData("children.xml", children);
    putData("repeated.xml", repeated);
    start();

    auto empty = own(new cXML("smallest.xml"));
    EXPECT_EQ(empty->getAttributeCount() + empty->getNodeCount(), 0u);
    EXPECT_EQ(empty->getWString(), L"");

    auto one = own(new cXML("one.xml"));
    EXPECT_EQ((*one)[L"ab"], L"c");
    EXPECT_EQ(one->getAttributeCount(), 1u);

    auto tree = own(new cXML("children.xml"));
    EXPECT_EQ(childTags(tree.get()), (std::vector<String>{"a", "b", "b"}));
    iXML* node = nullptr;
    ASSERT_TRUE(tree->get(1, node));
    EXPECT_EQ((*node)[L"n"], L"1");
    ASSERT_TRUE(tree->get(2, node));
    EXPECT_EQ((*node)[L"n"], L"2");
    EXPECT_EQ(tree->getWString(), L"text " + WString(1, wchar_t(0x1F600)));

    auto keep = own(new cXML("repeated.xml"));
    EXPECT_EQ((*keep)[L"k"], L"first");
}

TEST_F(XmlDocument, DamagedBinaryDocumentsFailLikeParseErrors)
{
    // Counts must be checked against the bytes that are left before they are trusted for a loop or
    // an allocation. In the last row the > selects the binary form, and the next four characters,
    // <roo, are read as the count 0x6F6F723C.
    const std::vector<std::pair<std::string, std::string>> damaged = {
        {"lead byte only", ">"},
        {"count cut short", ">" + u32(0).substr(0, 3)},
        {"attribute count beyond the data", ">" + u32(0x40000000)},
        {"string longer than the data", ">" + u32(1) + u32(0xFFFFFFFF) + "ab"},
        {"child tag longer than the data", ">" + u32(0) + u32(1) + u32(100) + "abc"},
        {"child cut short", ">" + u32(0) + u32(1) + narrow("a") + u32(0) + u32(0)},
        {"text missing", ">" + u32(0) + u32(0)},
        {"text after the lead byte", "><root a=\"1\"/>"},
    };
    for (std::size_t i = 0; i < damaged.size(); ++i)
        putData("d" + std::to_string(i) + ".xml", damaged[i].second);
    start();
    for (std::size_t i = 0; i < damaged.size(); ++i) {
        const std::string name = "d" + std::to_string(i) + ".xml";
        // Braces are needed: cXML(name); would declare a variable called name instead of building
        // a document.
        const std::string failure = failureOf([&] { cXML{name}; });
        EXPECT_NE(failure.find("Binary document is damaged"), std::string::npos) << damaged[i].first;
        EXPECT_NE(failure.find(" filename: " + name), std::string::npos) << damaged[i].first;
    }
}

TEST_F(XmlDocument, NestingIsCappedOnReadingAndEveryWalkSurvivesTheCap)
{
    const auto nested = [](int depth) {
        std::string text;
        for (int i = 0; i < depth; ++i)
            text += "<n k=\"" + std::to_string(i) + "\">";
        for (int i = 0; i < depth; ++i)
            text += "</n>";
        return text;
    };
    // The binary form of a chain of single children, innermost last.
    const auto binaryChain = [](int depth) {
        // Each level writes no attributes, one child and the tag n, then the next level follows. A
        // node's text comes after its children, so the zero text lengths of all levels pile up at
        // the end.
        std::string bytes = ">";
        for (int i = 0; i < depth; ++i)
            bytes += u32(0) + u32(1) + narrow("n");
        bytes += emptyNode();
        for (int i = 0; i < depth; ++i)
            bytes += u32(0);
        return bytes;
    };
    // Both deep documents are well formed, so only the limit can stop them, and it must do so
    // during reading, before the nesting can use up the stack.
    putData("deep.xml", nested(100000));
    putData("deep.bin", binaryChain(100000));
    // The outermost element is the document itself.
    putData("ok.xml", nested(201));
    // One less than in the text form, because the root here has no tag: nested(201) is a root n
    // with 200 below it, and this is a nameless root with 200 below it.
    putData("ok.bin", binaryChain(200));
    start();
    for (const char* name : {"deep.xml", "deep.bin"}) {
        const std::string failure = failureOf([&] { cXML{name}; });
        EXPECT_NE(failure.find("nest deeper than 256 levels"), std::string::npos) << name << ": " << failure;
    }
    for (const char* name : {"ok.xml", "ok.bin"}) {
        auto doc = own(new cXML(name));
        TAG_LIST all;
        // getAll() reaches every level below the root and doesn't count the root itself, hence 200
        // for both.
        EXPECT_EQ(doc->getAll("n", all), 200u) << name;
    }
}

// ---- copy and remove ---------------------------------------------------------

class XmlCopy : public XmlDocument {
protected:
    // The manager and the documents it holds must go before the base class takes down its own
    // set-up.
    void TearDown() override
    {
        resources.reset();
        XmlDocument::TearDown();
    }
    std::unique_ptr<cResourceManager> resources;
};

TEST_F(XmlCopy, CopyWithinTheDocumentTakesAttributesAndChildrenButNoText)
{
    // Copy paths start below the root and accept both slashes. The label in ok meets a copied
    // label of the same tag and is merged into it, while lost names a path that doesn't exist.
    auto doc = load("ui.xml",
                    "<root><templates><button w=\"1\" h=\"2\">button text<label v=\"x\">Label</label>"
                    "<icon/></button></templates>"
                    "<ok copy=\"templates\\button\" h=\"5\"><label>own</label></ok>"
                    "<lost copy=\"templates/nothing\" k=\"1\"/></root>");
    iXML* ok = child(doc.get(), "ok");
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ((*ok)[L"w"], L"1");
    // The element's own attribute wins over the copied h="2". The copy attribute itself is used up
    // and doesn't appear in the result.
    EXPECT_EQ((*ok)[L"h"], L"5");
    EXPECT_EQ((*ok)[L"copy"], L"");
    EXPECT_EQ(ok->getWString(), L"");
    EXPECT_EQ(childTags(ok), (std::vector<String>{"icon", "label"}));
    EXPECT_EQ((*child(ok, "label"))[L"v"], L"x");
    EXPECT_EQ(child(ok, "label")->getWString(), L"own") << "overriding element adds its text";

    iXML* lost = child(doc.get(), "lost");
    // A path that isn't found in the same document is no error: the element keeps its own k, loses
    // copy and gets no children.
    EXPECT_EQ(lost->getAttributeCount(), 1u);
    EXPECT_EQ(lost->getNodeCount(), 0u);
}

TEST_F(XmlCopy, CopyFromAnotherFileReachesAGrandchild)
{
    putData("lib/styles.xml",
            "<styles><dialog><frame border=\"2\" colour=\"red\">frame text"
            "<corner r=\"3\">corner text</corner></frame></dialog></styles>");
    // The part before the bar names the file and the part after it the path inside. Letter case in
    // the file name doesn't matter.
    putData("screen.xml", "<screen><panel copy=\"Lib/Styles.xml|dialog/frame\" colour=\"blue\"/></screen>");
    start();
    // Must exist before the document is read, because the other file is fetched through it in the
    // middle of the parse.
    resources.reset(new cResourceManager);
    iXML* doc = resources->getXML("screen.xml");
    iXML* panel = child(doc, "panel");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ((*panel)[L"border"], L"2");
    EXPECT_EQ((*panel)[L"colour"], L"blue");
    EXPECT_EQ(panel->getWString(), L"");
    ASSERT_NE(child(panel, "corner"), nullptr);
    EXPECT_EQ((*child(panel, "corner"))[L"r"], L"3");
    EXPECT_EQ(child(panel, "corner")->getWString(), L"");
    // The source document stays with the manager under its lower-cased name.
    EXPECT_EQ(resources->getXML("lib/styles.xml"), resources->getXML("LIB/styles.xml"));
}

TEST_F(XmlCopy, ElementsUnderACopiedParentOverrideOrRemoveInRuns)
{
    const std::string source =
        "<src><item n=\"a\"/><item n=\"b\"/><other/></src>";
    // In a run of equal tags the first element goes onto the first copied one, the second onto the
    // second, and any left over are added: a1, b2, c. The attribute remove takes away all children
    // of that tag, also those already overridden, whatever its value; the inner element under it
    // is dropped too.
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
        {"<item remove=\"1\"><inner/></item>", {}},
        {"<item m=\"1\"/><item m=\"2\"/><item n=\"c\"/>", {"a1", "b2", "c"}},
        {"<item m=\"1\"/><item remove=\"\"/><item n=\"c\"/>", {"c"}},
        // A run starts again after another tag; an item added by an earlier
        // run is overridden like a copied one, never entered twice.
        {"<item/><item/><item n=\"c\"/><other/><item m=\"1\"/><item m=\"2\"/><item m=\"3\"/>",
         {"a1", "b2", "c3"}},
    };
    std::string body;
    for (std::size_t i = 0; i < cases.size(); ++i)
        body += "<x" + std::to_string(i) + " copy=\"src\">" + cases[i].first + "</x"
              + std::to_string(i) + ">";
    auto doc = load("runs.xml", "<root>" + source + body + "</root>");
    for (std::size_t i = 0; i < cases.size(); ++i) {
        iXML* x = child(doc.get(), "x" + std::to_string(i));
        ASSERT_NE(x, nullptr);
        TAG_LIST items;
        x->get("item", items);
        std::vector<std::string> seen;
        for (iXML* item : items)
            seen.push_back(wideToNarrow((*item)[L"n"] + (*item)[L"m"]));
        EXPECT_EQ(seen, cases[i].second) << cases[i].first;
        // The fourth row has its own <other/>, which must go onto the copied one and not beside
        // it.
        EXPECT_EQ(x->getNodeCount("other"), 1u) << cases[i].first;
        EXPECT_EQ(x->getNodeCount("inner"), 0u);
    }
}

TEST_F(XmlCopy, CopyFailuresStopTheParseWithoutTheUserFolderRetry)
{
    putData("a.xml", "<a/>");
    // This user copy is well formed; only what it copies from is absent. Such a failure must not
    // count as damage, or a good file would be moved aside.
    putUser("a.xml", "<a><b copy=\"missing.xml|x\"/></a>");
    putData("self.xml", "<s><t copy=\"Self.xml|u\"/><u/></s>");
    start();

    // No resource manager exists yet, so a copy from another file has nowhere to get it from and
    // the parse stops.
    const std::string noManager = failureOf([] { cXML("a.xml"); });
    EXPECT_NE(noManager.find("Can't copy from \"missing.xml\""), std::string::npos) << noManager;
    EXPECT_NE(noManager.find("void cXML::onStartElement(void *_user_data, const XML_Char *_name, "
                             "const XML_Char **_atts)\n"),
              std::string::npos);
    EXPECT_TRUE(fs::exists(user / "a.xml"));

    resources.reset(new cResourceManager);
    const std::string missing = failureOf([this] { resources->getXML("a.xml"); });
    EXPECT_NE(missing.find("File \"missing.xml\" not found."), std::string::npos) << missing;
    EXPECT_TRUE(fs::exists(user / "a.xml"));

    // The copy names the file that is still being read. Its spelling with a capital S must be
    // recognised as the same document.
    const std::string self = failureOf([this] { resources->getXML("self.xml"); });
    EXPECT_NE(self.find("copies from itself"), std::string::npos) << self;
}

TEST_F(XmlCopy, CopiesThatWouldContainThemselvesOrGrowWithoutBoundAreRefused)
{
    // Each level holds two copies of the one before: the tree doubles with
    // every 40 bytes of text.
    std::string doubling = "<r><e0 a=\"x\"/>";
    // With D nodes below one level, the next has 2 + 2D: 0, 2, 6, 14 and so on. Level 39 would
    // hold 2^40 - 2 nodes, from a text of a few kilobytes, and the depth stays far below 256, so
    // it is the size that must be limited.
    for (int i = 1; i < 40; ++i) {
        const std::string tag = "e" + std::to_string(i);
        const std::string before = "e" + std::to_string(i - 1);
        doubling += "<" + tag + "><x copy=\"" + before + "\"/><y copy=\"" + before + "\"/></" + tag + ">";
    }
    doubling += "</r>";
    // An element can't copy one of its own ancestors, since the source would grow while it is
    // being copied. The third row's text leaves out the path, so it doesn't say which of the two
    // copies is refused.
    const std::vector<std::pair<std::string, std::string>> cases = {
        // The empty path names the root, which holds the element being read.
        {"<r><a/><whole copy=\"\"/></r>", "copies \"\", which contains it"},
        {"<r><a><b><c copy=\"a\"/></b></a></r>", "copies \"a\", which contains it"},
        {"<r><a><b copy=\"a/b\"><c copy=\"a\"/></b></a></r>", "which contains it"},
        {doubling, "too large or too deeply nested"},
    };
    for (std::size_t i = 0; i < cases.size(); ++i)
        putData("c" + std::to_string(i) + ".xml", cases[i].first);
    // The counterpart that must pass: d copies a/b while inside c, and c is only a copy of a, so
    // neither source contains the element being read.
    putData("fine.xml", "<r><a k=\"1\"><b/></a><c copy=\"a\"><d copy=\"a/b\"/></c></r>");
    start();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const std::string name = "c" + std::to_string(i) + ".xml";
        const std::string failure = failureOf([&] { cXML{name}; });
        EXPECT_NE(failure.find(cases[i].second), std::string::npos) << name << ": " << failure;
    }
    auto fine = own(new cXML("fine.xml"));
    iXML* c = child(fine.get(), "c");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ((*c)[L"k"], L"1");
    EXPECT_EQ(childTags(c), (std::vector<String>{"b", "d"}));
}

// ---- as a resource -------------------------------------------------------------

TEST_F(XmlCopy, DocumentsAreSharedAndNeverReleased)
{
    putData("a.xml", "<a v=\"1\"/>");
    start();
    resources.reset(new cResourceManager);
    iXML* first = resources->getXML("A.xml");
    iXML* second = resources->getXML("a.XML");
    EXPECT_EQ(first, second);
    // The two interfaces are reached from each other only through the object itself, so a
    // cross-cast is needed.
    iResource* resource = dynamic_cast<iResource*>(first);
    ASSERT_NE(resource, nullptr);
    EXPECT_EQ(resource->getType(), 1);
    EXPECT_EQ(resource->getName(), "a.xml");
    // Three releases against two lookups: if the calls counted references, the document would be
    // gone by now and the check below would read a dead object.
    EXPECT_TRUE(resource->release());
    EXPECT_TRUE(resource->release());
    EXPECT_TRUE(resource->release());
    EXPECT_EQ(resources->getXML("a.xml"), first) << "still registered and alive";
    EXPECT_EQ((*first)[L"v"], L"1");
}
