/*
 * Checks how the string manager translates texts and how it writes the texts it could not find to
 * a dump file. A test calls open() to set up the files, managers and stores, asks for texts, and
 * calls close() before it looks at the dump, because the file is written when the manager is
 * destroyed. The expected dumps are compared as whole UTF-16 files, byte for byte.
 */
#include "unit/config/ConfigFixture.h"

#include "engine/config/cConstants.h"
#include "engine/config/cStringManager.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Engine;
using ConfigTest::utf16;

namespace {

// Holds two edge cases beside the plain one: "Play" is listed twice with different translations,
// and "Quit" has no translation element.
const std::string kTable = "<?xml version=\"1.0\"?>\n<Strings>\n"
                           "  <s><text>Play</text><translation>Spielen</translation></s>\n"
                           "  <s><text>Quit</text></s>\n"
                           "  <s><text>Play</text><translation>Los</translation></s>\n"
                           "</Strings>\n";

const std::wstring kDeclaration = L"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<Strings>";

class StringManagerTest : public ConfigTest::ConfigFixture {
protected:
    // The files must be in place before the managers start, and the constants must exist before
    // the string manager that takes its dump switch from them. An empty table means that no
    // strings.xml is written.
    cStringManager& open(bool dump, const std::string& table = kTable)
    {
        useConstants(dump ? "DumpStrings=\"1\"" : "DumpStrings=\"0\"");
        if (!table.empty())
            putData("sys/strings.xml", table);
        startManagers();
        constants = std::make_unique<cConstants>("sys/constants.xml");
        strings = std::make_unique<cStringManager>();
        return *strings;
    }
    // Ends the table as shutdown does, so the dump file is written.
    void close() { strings.reset(); }
    // Ends the stores in the reverse order of open(), before the fixture takes down what they were
    // built on. The reset does nothing if close() came first.
    void TearDown() override
    {
        strings.reset();
        constants.reset();
        ConfigFixture::TearDown();
    }
    std::unique_ptr<cConstants> constants;
    std::unique_ptr<cStringManager> strings;
};

} // namespace

TEST_F(StringManagerTest, TranslatesListedTextsAndPassesOthersThrough)
{
    cStringManager& s = open(false);
    EXPECT_FALSE(s.getDumpStrings());
    EXPECT_EQ(s.getString(L"Play"), L"Los") << "a text given twice keeps the later translation";
    EXPECT_EQ(s.getString(L"Quit"), L"") << "no translation element translates to empty text";
    EXPECT_EQ(s.getString(L"play"), L"play") << "texts are case-sensitive";
    EXPECT_EQ(s.getString(L"Credits"), L"Credits");
    // Comparing addresses shows that empty text comes back as the caller's own object, so the
    // result lives no longer than the argument.
    const WString empty;
    EXPECT_EQ(&s.getString(empty), &empty);
    close();
    EXPECT_FALSE(userHas("strdubp.xml"));
}

TEST_F(StringManagerTest, WithoutTableFileEveryTextPassesThrough)
{
    cStringManager& s = open(false, "");
    EXPECT_EQ(s.getString(L"Play"), L"Play");
}

TEST_F(StringManagerTest, DumpMarksMissingTextsAndListsThemOnceInCodeUnitOrder)
{
    cStringManager& s = open(true);
    EXPECT_TRUE(s.getDumpStrings());
    // Asking twice must still give one entry in the dump below.
    EXPECT_EQ(s.getString(L"Zebra"), L"!!!!!!!Zebra");
    EXPECT_EQ(s.getString(L"Zebra"), L"!!!!!!!Zebra");
    EXPECT_EQ(s.getString(L"Apple"), L"!!!!!!!Apple");
    EXPECT_EQ(s.getString(L"\u0416uk"), L"!!!!!!!\u0416uk");
    // U+FF21 sorts after U+1F600 by UTF-16 units (FF21 > D83D), before it by code point.
    EXPECT_EQ(s.getString(L"\uFF21"), L"!!!!!!!\uFF21");
    EXPECT_EQ(s.getString(L"\U0001F600"), L"!!!!!!!\U0001F600");
    EXPECT_EQ(s.getString(L"Play"), L"Los");
    EXPECT_EQ(s.getString(L""), L"");
    close();
    EXPECT_EQ(userFile("strdubp.xml"),
              utf16(kDeclaration
                        + L"<s>\n<text>Apple</text>\n<translation>Apple</translation>\n</s>"
                          L"<s>\n<text>Zebra</text>\n<translation>Zebra</translation>\n</s>"
                          L"<s>\n<text>\u0416uk</text>\n<translation>\u0416uk</translation>\n</s>"
                          L"<s>\n<text>\U0001F600</text>\n<translation>\U0001F600</translation>\n</s>"
                          L"<s>\n<text>\uFF21</text>\n<translation>\uFF21</translation>\n</s>"
                          L"</Strings>",
                    false));
}

TEST_F(StringManagerTest, DumpWithNothingMissingAndDumpOfMarkup)
{
    open(true);
    close();
    EXPECT_EQ(userFile("strdubp.xml"), utf16(kDeclaration + L"</Strings>", false));

    // A second manager on the same constants starts with no recorded texts, and its dump replaces
    // the first one. The marks in the returned text stay raw, while the file holds them escaped.
    strings = std::make_unique<cStringManager>();
    EXPECT_EQ(strings->getString(L"a<b & \"c\""), L"!!!!!!!a<b & \"c\"");
    close();
    EXPECT_EQ(userFile("strdubp.xml"),
              utf16(kDeclaration
                        + L"<s>\n<text>a&lt;b &amp; &quot;c&quot;</text>\n"
                          L"<translation>a&lt;b &amp; &quot;c&quot;</translation>\n</s></Strings>",
                    false));
}

TEST_F(StringManagerTest, DumpSwitchedOnLaterRecordsFromThenOn)
{
    cStringManager& s = open(false);
    EXPECT_EQ(s.getString(L"Early"), L"Early");
    // "Early" was asked for before the switch, so it came back unmarked and is absent from the
    // dump.
    s.setDumpStrings(true);
    EXPECT_EQ(s.getString(L"Late"), L"!!!!!!!Late");
    close();
    EXPECT_EQ(userFile("strdubp.xml"),
              utf16(kDeclaration + L"<s>\n<text>Late</text>\n<translation>Late</translation>\n</s>"
                                   L"</Strings>",
                    false));
}
