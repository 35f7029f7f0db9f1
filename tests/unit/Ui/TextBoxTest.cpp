// Text boxes: what typing adds under the width limit, the confirm and change
// handlers, backspace, the caret's place and blinking, several boxes at once
// and right-to-left typing on a Hebrew keyboard layout.

#include "unit/Ui/DialogFixture.h"

#include "engine/Ui/cLetter.h"
#include "engine/Ui/cTextBox.h"
#include "engine/platform/input/KeyboardLayout.h"
#include "engine/util/Conversions.h"

using namespace Engine;
using namespace DialogTest;

namespace {

std::vector<std::wstring> changes;

void onChange(cTextBox* _box) { changes.push_back(_box->getText()); }
Bool noDigits(wchar_t* _c) { return !(*_c >= L'0' && *_c <= L'9'); }
Bool upperCase(wchar_t* _c)
{
    if (*_c >= L'a' && *_c <= L'z')
        *_c = wchar_t(*_c - L'a' + L'A');
    return true;
}
UInt16 hebrew() { return Platform::kLanguageHebrew; }

class TextBoxes : public DialogFixture {
protected:
    void SetUp() override
    {
        DialogFixture::SetUp();
        changes.clear();
    }
    void TearDown() override
    {
        cTextBox::layoutLanguage = &Platform::keyboardLayoutLanguage;
        DialogFixture::TearDown();
    }

    // A box at (100, 50) in the box font (glyphs advance 10, the caret 8, spaces 10).
    cTextBox* box(ATTRIBUTE_MAP _attributes = {})
    {
        _attributes.emplace(L"Texture", L"fonts/t.png");
        _attributes.emplace(L"Font", L"fonts/box.fnt");
        _attributes.emplace(L"SpaceWidth", L"10");
        _attributes.emplace(L"position", L"100,50");
        _attributes.emplace(L"Visible", L"1");
        _attributes.emplace(L"Enable", L"1");
        cTextBox* made = new cTextBox(root.get());
        UiTest::FakeXML xml(std::move(_attributes));
        made->loadXML(&xml);
        made->setChangeHandler(&onChange);
        return made;
    }

    // Each character in a frame of its own.
    void typeEach(const std::wstring& _chars)
    {
        for (wchar_t c : _chars)
            type(std::wstring(1, c));
    }
};

} // namespace

TEST_F(TextBoxes, TypedCharactersAreAddedWhileTextCaretAndCharacterStayNarrower)
{
    begin();
    struct Case {
        const wchar_t* maxLength;
        const wchar_t* typed;
        Bool oneFrame;
        const wchar_t* text;
    };
    const Case cases[] = {
        // 8 + 0 + 10 = 18 is not below the default 10.
        {nullptr, L"A", false, L""},
        // A at 18, B at 28, C at 38; D at 48 is too wide.
        {L"40", L"ABCD", false, L"ABC"},
        // 38 is not below 38.
        {L"38", L"ABCD", false, L"AB"},
        // Spaces take the space width; a character the font lacks is dropped.
        {L"40", L"A !B", false, L"A B"},
        // Within one frame each character meets the text as it would be, not
        // the width laid out in the frame before.
        {L"40", L"ABCDE", true, L"ABC"},
        {L"38", L"ABCD", true, L"AB"},
        {L"40", L"A !BC", true, L"A B"},
        // A one-line box takes no line breaks.
        {L"100", L"A\nB\r", false, L"AB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.maxLength ? c.maxLength : L"default") << " " << c.typed);
        ATTRIBUTE_MAP attributes;
        if (c.maxLength)
            attributes.emplace(L"MaxLength", c.maxLength);
        cTextBox* b = box(attributes);
        if (c.oneFrame)
            type(c.typed);
        else
            typeEach(c.typed);
        EXPECT_EQ(b->getText(), c.text);
        delete b;
    }
}

TEST_F(TextBoxes, ALimitThatCannotBeRightIsRefusedAndTheBoxStillTakesAName)
{
    begin();
    // The caret is 8 wide: a box that can't take it and three such letters
    // takes no word, and one wider than any screen lets the text run off it.
    // Refused, the box takes a name of a dozen letters: 8 + 12 * 8.
    const Float refused = 104.0f;
    const struct {
        const wchar_t* maxLength;
        Float kept;
    } cases[] = {
        {L"0", refused},     {L"-7", refused},     {L"NaN", refused},  {L"inf", refused},   {L"-inf", refused},
        {L"1e39", refused},  {L"3e38", refused},   {L"16385", refused}, {L"wide", refused}, {L"32", refused},
        {L"33", 33.0f},      {L"330", 330.0f},     {L"16384", 16384.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.maxLength);
        cTextBox* b = box({{L"MaxLength", c.maxLength}});
        EXPECT_EQ(b->getMaxLength(), c.kept);
        const bool wasRefused = c.kept == refused;
        EXPECT_EQ(b->hasOwnLimit(), !wasRefused);
        EXPECT_EQ(syslog().find("A text box's MaxLength \"" + wideToNarrow(c.maxLength) + "\" can't be a width: it takes 104.")
                      != std::string::npos,
                  wasRefused)
            << syslog();
        if (wasRefused) {
            typeEach(L"Ann");
            EXPECT_EQ(b->getText(), L"Ann") << "a name is typed in the box";
        }
        delete b;
    }
}

TEST_F(TextBoxes, ConfirmHandlerRefusesOrReplacesAndChangeHandlerHearsTheRest)
{
    begin();
    cTextBox* b = box({{L"MaxLength", L"200"}});
    b->setConfirmCharHandler(&noDigits);
    typeEach(L"A1-B!");
    EXPECT_EQ(b->getText(), L"A-B");
    // The digit never reached the box; the missing glyph still did.
    EXPECT_EQ(changes, (std::vector<std::wstring>{L"A", L"A-", L"A-B", L"A-B"}));

    b->setConfirmCharHandler(&upperCase);
    typeEach(L"cd");
    EXPECT_EQ(b->getText(), L"A-BCD");
}

TEST_F(TextBoxes, ACharacterNotTakenTurnsTheCaretUntilItLapsesOrOneIsTaken)
{
    begin();
    struct Case {
        const char* what;
        const wchar_t* typed;
        Bool refused;
    };
    // A at 18, B at 28; C at 38 does not fit below 35.
    const Case cases[] = {
        {"taken", L"AB", false},         {"too wide", L"ABC", true},   {"a space too wide", L"AB ", true},
        {"no glyph", L"A!", true},       {"refused digit", L"A1", true}, {"then taken", L"A!B", false},
        {"control keys", L"A\r\n\t\x1B\b\b", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cTextBox* b = box({{L"MaxLength", L"35"}});
        b->setConfirmCharHandler(&noDigits);
        const ULong color = b->getColor().toARGB();
        typeEach(c.typed);
        EXPECT_EQ(b->getCaret()->getPackedColor() != color, c.refused);
        EXPECT_TRUE(b->getCaret()->isVisible());
        delete b;
    }

    cTextBox* b = box({{L"MaxLength", L"35"}});
    const ULong color = b->getColor().toARGB();
    frame(0.6f);
    type(L"!");
    // The refusal holds the caret shown across its blink, then the blink goes on.
    frame(0.45f);
    EXPECT_NE(b->getCaret()->getPackedColor(), color);
    EXPECT_TRUE(b->getCaret()->isVisible());
    frame(0.1f);
    EXPECT_EQ(b->getCaret()->getPackedColor(), color);
    frame(0.71f);
    EXPECT_FALSE(b->getCaret()->isVisible());
}

TEST_F(TextBoxes, BackspaceShrinksTheTextBeforeTheChangeHandlerRuns)
{
    begin();
    cTextBox* b = box({{L"MaxLength", L"200"}});
    typeEach(L"AB\b\b\b");
    EXPECT_EQ(b->getText(), L"");
    EXPECT_EQ(changes, (std::vector<std::wstring>{L"A", L"AB", L"A", L"", L""}));
}

TEST_F(TextBoxes, CaretStandsAfterTheTextForEachAlignment)
{
    begin();
    struct Case {
        const wchar_t* align;
        Float x;
    };
    // "AB" is 20 wide; the caret 8.
    const Case cases[] = {{L"0", 100 + 10 + 4}, {L"1", 100 + 20 + 4}, {L"2", 100 + 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.align);
        cTextBox* b = box({{L"MaxLength", L"200"}, {L"Align", c.align}, {L"deep", L"3"}, {L"Multiplier", L"1"}});
        typeEach(L"AB");
        ASSERT_NE(b->getCaret(), nullptr);
        EXPECT_EQ(b->getCaretWidth(), 8.0f);
        EXPECT_NEAR(b->getCaret()->getPosition().x, c.x, 1e-4);
        EXPECT_EQ(b->getCaret()->getPosition().y, 50.0f);
        EXPECT_EQ(b->getCaret()->getSize(), Vector2(8, 32));
        EXPECT_EQ(b->getCaret()->getDeep(), 23.0f);
        delete b;
    }
}

TEST_F(TextBoxes, CaretTogglesOnlyAfterMoreThanThePeriodAndOnlyWhileProcessed)
{
    begin();
    cTextBox* b = box();
    cLetter* caret = b->getCaret();
    frame(0.35f);
    frame(0.35f);
    EXPECT_TRUE(caret->isVisible());
    frame(0.01f);
    EXPECT_FALSE(caret->isVisible());
    frame(0.71f);
    EXPECT_TRUE(caret->isVisible());

    b->disable();
    frame(0.8f);
    frame(0.8f);
    EXPECT_TRUE(b->isCaretVisible());
}

TEST_F(TextBoxes, EveryEnabledBoxHearsEveryCharacterAndADisabledOneNone)
{
    begin();
    cTextBox* first = box({{L"MaxLength", L"200"}});
    cTextBox* second = box({{L"MaxLength", L"200"}});
    cTextBox* off = box({{L"MaxLength", L"200"}, {L"Enable", L"0"}});
    typeEach(L"AB");
    EXPECT_EQ(first->getText(), L"AB");
    EXPECT_EQ(second->getText(), L"AB");
    EXPECT_EQ(off->getText(), L"");
    // A deleted box is no longer bound.
    delete first;
    typeEach(L"C");
    EXPECT_EQ(second->getText(), L"ABC");
}

TEST_F(TextBoxes, HebrewTypingPutsTheCaretOnTheOtherSide)
{
    begin("RightToLeftEnable=\"1\"");
    cTextBox* b = box({{L"MaxLength", L"200"}});
    typeEach(L"\x5D0");
    EXPECT_FALSE(b->isRtlTyping()) << "only a Hebrew keyboard layout types right to left";

    cTextBox::layoutLanguage = &hebrew;
    typeEach(L"\x5D1");
    EXPECT_TRUE(b->isRtlTyping());
    // Two letters, 20 wide, centred: the caret half its width before the start.
    EXPECT_NEAR(b->getCaret()->getPosition().x, 100 - 10 - 4, 1e-4);
    typeEach(L"\b");
    EXPECT_TRUE(b->isRtlTyping());
    EXPECT_NEAR(b->getCaret()->getPosition().x, 100 - 5 - 4, 1e-4);
    typeEach(L"1");
    EXPECT_FALSE(b->isRtlTyping());
    EXPECT_NEAR(b->getCaret()->getPosition().x, 100 + 10 + 4, 1e-4);
}
