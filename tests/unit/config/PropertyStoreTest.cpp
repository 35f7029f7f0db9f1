/*
 * Tests two property stores loaded from XML documents of sections and attributes: cConstants,
 * which is only read here, and cSettings, which is also changed and written back. Each test starts
 * with open(), which puts the document in place, starts the managers and only then builds the
 * store from its path. getPropertyT() converts the entry's text to the type of the variable passed
 * in, whose prior value acts as the default. Its result tells whether the entry existed, not
 * whether the text could be converted. A lookup that misses adds an empty entry, so the order of
 * lookups within a test matters.
 */
#include "unit/config/ConfigFixture.h"

#include "engine/config/cConstants.h"
#include "engine/config/cSettings.h"
#include "engine/xml/cXML.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace Engine;
using ConfigTest::utf16;

namespace {

// One attribute per conversion case, all in a single section. The character references in Name are
// resolved by the XML reader, so its text is three characters long: 1046 is 0x416, the Cyrillic
// letter expected below.
const std::string kTimeSection =
    "  <Time MinFps=\"15\" Bad=\"abc\" Neg=\"-5\" Spaced=\"  42\" Tail=\"12px\" Big=\"99999999999\""
    " One=\"1\" Zero=\"0\" Word=\"true\" Two=\"2\" Half=\"2.5e-1\" Vec=\"1,2.5,-3\""
    " Color=\"80102030\" Short=\"102030\" Name=\"&lt;&#1046;&gt;\"/>\n";

class ConstantsTest : public ConfigTest::ConfigFixture {
protected:
    // The returned reference stays valid until TearDown(), as the fixture object owns the store.
    cConstants& open(const std::string& moreSections)
    {
        useConstants("profiles=\"p\"", moreSections);
        startManagers();
        constants = std::make_unique<cConstants>("sys/constants.xml");
        return *constants;
    }
    void TearDown() override
    {
        // The store goes first so that its destructor runs while the base fixture is still set up.
        constants.reset();
        ConfigFixture::TearDown();
    }
    std::unique_ptr<cConstants> constants;
};

class SettingsTest : public ConfigTest::ConfigFixture {
protected:
    cSettings& open(const std::string& document)
    {
        putData("sys/settings.xml", document);
        startManagers();
        settings = std::make_unique<cSettings>("sys/settings.xml");
        return *settings;
    }
    // Drops the store (which saves) and reads the saved file into a new one.
    cSettings& reopen()
    {
        // Assigning the new store without this reset would build it before the old one is
        // destroyed, so it would read the file as it was before the save. Any reference from an
        // earlier open() dangles from here on; callers must use the returned one.
        settings.reset();
        settings = std::make_unique<cSettings>("sys/settings.xml");
        return *settings;
    }
    void TearDown() override
    {
        // Destroying the store writes its file, so this has to happen before the base class tears
        // down its environment.
        settings.reset();
        ConfigFixture::TearDown();
    }
    std::unique_ptr<cSettings> settings;
};

// Sections and attributes are deliberately not in sorted order here (graphics before Sound, width
// before height), which lets the save test see the sorting.
const std::string kDefaults = "<?xml version=\"1.0\"?>\n<main>\n"
                              "  <graphics width=\"800\" height=\"600\" fullscreen=\"0\"/>\n"
                              "  <Sound Sound=\"1\" Music=\"1\"/>\n</main>\n";

} // namespace

TEST_F(ConstantsTest, ScalarTextsConvertOnEveryReadAndBadTextKeepsTheDefault)
{
    cConstants& c = open(kTimeSection);
    struct Case {
        const char* name;
        Int prior;
        bool found;
        Int expected;
    };
    // Number parsing skips leading blanks and stops at the first character that doesn't fit, so
    // "12px" gives 12. Text without a number and a number too large for Int both count as found
    // but leave the 7 alone. Names are case-sensitive, so "minfps" misses. Each name is looked up
    // once, because a second try at a missing one would report true.
    const std::vector<Case> ints = {
        {"MinFps", 7, true, 15},  {"Neg", 7, true, -5},    {"Spaced", 7, true, 42},
        {"Tail", 7, true, 12},    {"Bad", 7, true, 7},     {"Big", 7, true, 7},
        {"minfps", 7, false, 7},  {"Absent", 7, false, 7},
    };
    for (const Case& k : ints) {
        Int value = k.prior;
        EXPECT_EQ(c.getPropertyT("Time", k.name, value), k.found) << k.name;
        EXPECT_EQ(value, k.expected) << k.name;
    }

    struct BoolCase {
        const char* name;
        bool prior;
        bool expected;
    };
    // "true" is tried from both priors to show that the variable is left untouched rather than set
    // to false. "2" does not turn a false into true.
    for (const BoolCase& k : std::vector<BoolCase>{
             {"One", false, true}, {"Zero", true, false}, {"Word", false, false},
             {"Word", true, true}, {"Two", false, false}}) {
        Bool value = k.prior;
        EXPECT_TRUE(c.getPropertyT("Time", k.name, value)) << k.name;
        EXPECT_EQ(value, k.expected) << k.name << " from " << k.prior;
    }

    Float half = 0;
    EXPECT_TRUE(c.getPropertyT("Time", "Half", half));
    EXPECT_FLOAT_EQ(half, 0.25f);
    UInt unsignedValue = 3;
    EXPECT_TRUE(c.getPropertyT("Time", "MinFps", unsignedValue));
    EXPECT_EQ(unsignedValue, 15u);
    Vector3 vec;
    EXPECT_TRUE(c.getPropertyT("Time", "Vec", vec));
    EXPECT_EQ(vec, Vector3(1.0f, 2.5f, -3.0f));
    // Eight hex digits are read as alpha, red, green, blue.
    DXColor color(0, 0, 0, 0.5f);
    EXPECT_TRUE(c.getPropertyT("Time", "Color", color));
    EXPECT_EQ(color.toARGB(), 0x80102030u);
    DXColor rgbOnly(0, 0, 0, 1.0f);
    EXPECT_TRUE(c.getPropertyT("Time", "Short", rgbOnly));
    EXPECT_EQ(rgbOnly.toARGB(), 0xFF102030u) << "six digits keep the caller's alpha";
    WString wide;
    EXPECT_TRUE(c.getPropertyT("Time", "Bad", wide));
    EXPECT_EQ(wide, L"abc");
    EXPECT_TRUE(c.getPropertyT("Time", "Name", wide));
    EXPECT_EQ(wide, L"<\u0416>");
    // The narrow string can't hold the Cyrillic letter and gets a question mark in its place.
    String narrow;
    EXPECT_TRUE(c.getPropertyT("Time", "Name", narrow));
    EXPECT_EQ(narrow, "<?>");
}

TEST_F(ConstantsTest, MissingValueIsFalseOnceThenFoundWithEmptyText)
{
    cConstants& c = open("");
    // The first lookup misses and creates the entry with empty text; the second finds it, but
    // empty text holds no number, so the 9 survives both.
    UInt count = 9;
    EXPECT_FALSE(c.getPropertyT("Time", "MaxFps", count));
    EXPECT_TRUE(c.getPropertyT("Time", "MaxFps", count));
    EXPECT_EQ(count, 9u);

    Vector3 vec(1, 2, 3);
    DXColor color(1, 0, 0, 1);
    EXPECT_FALSE(c.getPropertyT("Nowhere", "v", vec));
    EXPECT_TRUE(c.getPropertyT("Nowhere", "v", vec));
    // The entry was created by the Vector3 lookup above, yet it is found as a color too: an entry
    // isn't tied to the type that first asked for it.
    EXPECT_TRUE(c.getPropertyT("Nowhere", "v", color));
    EXPECT_EQ(vec, Vector3(1, 2, 3));
    EXPECT_EQ(color, DXColor(1, 0, 0, 1));

    WString wide = L"default";
    String narrow = "default";
    EXPECT_FALSE(c.getPropertyT("game", "title", wide));
    EXPECT_EQ(wide, L"default");
    EXPECT_TRUE(c.getPropertyT("game", "title", wide));
    EXPECT_TRUE(c.getPropertyT("game", "title", narrow));
    // Strings differ from the other types: empty text is a valid string, so the second lookup
    // replaces the default with it.
    EXPECT_EQ(wide, L"");
    EXPECT_EQ(narrow, "");
}

TEST_F(ConstantsTest, SectionsOfOneTagMergeAndTheLaterValueWins)
{
    // MinFps stands only in the first Time section and must survive the merge; MaxFps stands in
    // both, and 200 replaces 100.
    cConstants& c = open("  <Time MinFps=\"15\" MaxFps=\"100\"/>\n  <Other a=\"1\"/>\n"
                         "  <Time MaxFps=\"200\"/>\n");
    Int minFps = 0;
    Int maxFps = 0;
    EXPECT_TRUE(c.getPropertyT("Time", "MinFps", minFps));
    EXPECT_TRUE(c.getPropertyT("Time", "MaxFps", maxFps));
    EXPECT_EQ(minFps, 15);
    EXPECT_EQ(maxFps, 200);
}

TEST_F(SettingsTest, SavedAsOneUtf16LineInByteOrderOfNames)
{
    cSettings& s = open(kDefaults);
    s.setPropertyT("graphics", "width", Int(1024));
    s.setPropertyT("Sound", "Music", false);
    s.setPropertyT("Sound", "Volume", 0.75f);
    s.save();
    // Upper-case letters sort before lower-case ones in byte order, so Sound (S is 0x53) precedes
    // graphics (g is 0x67). Volume had no entry before and is added by its setter.
    EXPECT_EQ(userFile("sys/settings.xml"),
              utf16(L"<?xml version=\"1.0\" encoding=\"UTF-16\"?><main>"
                    L"<Sound Music=\"0\" Sound=\"1\" Volume=\"0.75\" />"
                    L"<graphics fullscreen=\"0\" height=\"600\" width=\"1024\" />"
                    L"</main>"));

    Int width = 0;
    EXPECT_TRUE(reopen().getPropertyT("graphics", "width", width));
    EXPECT_EQ(width, 1024);
}

TEST_F(SettingsTest, EmptyStoreAndEmptySectionKeepTheirShape)
{
    open("<main><Empty/></main>").save();
    // A section without values is kept and written as a self-closing tag, whereas the root gets a
    // separate end tag even when it is empty, as the next test shows.
    EXPECT_EQ(userFile("sys/settings.xml"),
              utf16(L"<?xml version=\"1.0\" encoding=\"UTF-16\"?><main><Empty /></main>"));
}

TEST_F(SettingsTest, NoSectionsGiveDeclarationAndRootOnly)
{
    open("<main/>").save();
    EXPECT_EQ(userFile("sys/settings.xml"),
              utf16(L"<?xml version=\"1.0\" encoding=\"UTF-16\"?><main></main>"));
}

TEST_F(SettingsTest, EachSetterWritesItsTextAndReadsBack)
{
    cSettings& s = open(kDefaults);
    s.setPropertyT("v", "bool", true);
    s.setPropertyT("v", "int", Int(-5));
    s.setPropertyT("v", "uint", UInt(4000000000u));
    s.setPropertyT("v", "tenth", 0.1f);
    // Floats are written with six significant digits, so 1234567 becomes 1.23457e+06 and the last
    // digit is lost; 0.1 stays short.
    s.setPropertyT("v", "big", 1234567.0f);
    s.setPropertyT("v", "tiny", 0.00001234f);
    s.setPropertyT("v", "vec", Vector3(1, 2.5f, -3));
    s.setPropertyT("v", "white", DXColor(1, 1, 1, 1));
    // A channel above 1 is clamped, so red is written as ff.
    s.setPropertyT("v", "red", DXColor(2.0f, 0, 0, 1));
    // Zero alpha and zero red make the value 0x00001234, which is written without leading zeros as
    // "0x1234".
    s.setPropertyT("v", "smallColor", DXColor(0, 0x12 / 255.0f, 0x34 / 255.0f, 0));
    s.setPropertyT("v", "narrow", String("a b"));
    s.setPropertyT("v", "wide", WString(L"\u0416\u0438\u0442\u044c"));

    // Reading as WString returns the stored text itself, which exposes the exact format each
    // setter chose.
    const std::vector<std::pair<const char*, const wchar_t*>> texts = {
        {"bool", L"1"},           {"int", L"-5"},          {"uint", L"4000000000"},
        {"tenth", L"0.1"},        {"big", L"1.23457e+06"}, {"tiny", L"1.234e-05"},
        {"vec", L"1 2.5 -3"},     {"white", L"0xffffffff"}, {"red", L"0xffff0000"},
        {"smallColor", L"0x1234"}, {"narrow", L"a b"},      {"wide", L"\u0416\u0438\u0442\u044c"},
    };
    for (const auto& [name, text] : texts) {
        WString stored;
        EXPECT_TRUE(s.getPropertyT("v", name, stored)) << name;
        EXPECT_EQ(stored, text) << name;
    }

    cSettings& again = reopen();
    Bool flag = false;
    Int number = 0;
    UInt big = 0;
    Float tenth = 0;
    Vector3 vec;
    DXColor white;
    // The alpha of 0.5 is a marker: it comes back as 0x80 (127.5 rounded up), which shows that the
    // alpha of 0 set earlier is not restored from the short text.
    DXColor small(0, 0, 0, 0.5f);
    EXPECT_TRUE(again.getPropertyT("v", "bool", flag));
    EXPECT_TRUE(again.getPropertyT("v", "int", number));
    EXPECT_TRUE(again.getPropertyT("v", "uint", big));
    EXPECT_TRUE(again.getPropertyT("v", "tenth", tenth));
    EXPECT_TRUE(again.getPropertyT("v", "vec", vec));
    EXPECT_TRUE(again.getPropertyT("v", "white", white));
    EXPECT_TRUE(again.getPropertyT("v", "smallColor", small));
    EXPECT_TRUE(flag);
    EXPECT_EQ(number, -5);
    EXPECT_EQ(big, 4000000000u);
    EXPECT_FLOAT_EQ(tenth, 0.1f);
    EXPECT_EQ(vec, Vector3(1, 2.5f, -3));
    EXPECT_EQ(white.toARGB(), 0xFFFFFFFFu);
    EXPECT_EQ(small.toARGB(), 0x80001234u) << "six characters read as RGB keep the alpha";
}

// The entry created by a miss is part of the store and is saved with it. After the restart the
// lookup succeeds, the Int keeps its 70 because the text is empty, and the WString is emptied.
TEST_F(SettingsTest, MissingLookupIsSavedAndFoundEmptyAfterRestart)
{
    cSettings& s = open(kDefaults);
    Int volume = 70;
    EXPECT_FALSE(s.getPropertyT("Sound", "Volume", volume));
    cSettings& again = reopen();
    EXPECT_NE(userFile("sys/settings.xml").find(utf16(L" Volume=\"\" ", false)), std::string::npos);
    EXPECT_TRUE(again.getPropertyT("Sound", "Volume", volume));
    EXPECT_EQ(volume, 70);
    WString text = L"x";
    EXPECT_TRUE(again.getPropertyT("Sound", "Volume", text));
    EXPECT_EQ(text, L"");
}

TEST_F(SettingsTest, EightyThousandValuesLoadInStepsInProportionToTheirNumber)
{
    // Many sections and one section of many values: both were walked from their
    // start for each entry. Eight times the values take eight times the steps
    // through the document's lookups by position; walked from the start, 64 times.
    const auto document = [](int n) {
        // Gives n sections of one value each plus one section of n values, 2n values in all: 10000
        // for n = 5000 and 80000 for n = 40000.
        std::string text = "<main>";
        for (int i = 0; i < n; ++i)
            text += "<s" + std::to_string(i) + " v=\"" + std::to_string(i) + "\"/>";
        text += "<big";
        for (int i = 0; i < n; ++i)
            text += " v" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
        return text + "/></main>";
    };
    putData("sys/large.xml", document(40000));
    // The counter keeps running across documents, so each load is measured as the difference
    // between two readings.
    ULongLong before = cXML::getPositionSteps();
    open(document(5000));
    const ULongLong small = cXML::getPositionSteps() - before;
    // The small store is destroyed before the next reading, which keeps any steps its save takes
    // out of the large count.
    settings.reset();
    before = cXML::getPositionSteps();
    settings = std::make_unique<cSettings>("sys/large.xml");
    const ULongLong large = cXML::getPositionSteps() - before;
    // Allows twice the expected eightfold growth, while quadratic growth of 64 times would still
    // fail. The added 16 leaves room if the small count is close to zero. The next check caps the
    // load at four steps per value, 320000 in total.
    EXPECT_LE(large, 16 * small + 16);
    EXPECT_LE(large, 4u * 80000u);

    // The last section and a value inside the big one confirm that the low step count does not
    // come from entries being dropped.
    Int value = 0;
    EXPECT_TRUE(settings->getPropertyT("s39999", "v", value));
    EXPECT_EQ(value, 39999);
    EXPECT_TRUE(settings->getPropertyT("big", "v12345", value));
    EXPECT_EQ(value, 12345);
}

TEST_F(SettingsTest, MarkupCharactersAreEscapedAndReadBackUnchanged)
{
    // Holds all five characters that XML has predefined entities for, plus one non-ASCII letter.
    // Written raw, the quote would end the attribute early and the document would no longer parse,
    // taking the other sections with it.
    const WString tricky = L"a\"b<c>&d'e \u0416";
    open(kDefaults).setPropertyT("Player", "name", tricky);
    cSettings& again = reopen();
    EXPECT_NE(userFile("sys/settings.xml")
                  .find(utf16(L"name=\"a&quot;b&lt;c&gt;&amp;d&apos;e \u0416\"", false)),
              std::string::npos);
    WString read;
    EXPECT_TRUE(again.getPropertyT("Player", "name", read));
    EXPECT_EQ(read, tricky);
    Int width = 0;
    EXPECT_TRUE(again.getPropertyT("graphics", "width", width)) << "the rest of the file survives";
    EXPECT_EQ(width, 800);
}
