// The new-profile dialog on its shipped layout: the name filter, the OK button
// that follows the name, the creation of the profile and the single instance.

#include "unit/Ui/DialogFixture.h"

#include "engine/Ui/cLetter.h"
#include "engine/Ui/cNewProfile.h"
#include "engine/Ui/cTextAnimButton.h"
#include "engine/Ui/cTextBox.h"
#include "engine/config/ProfileNameRules.h"
#include "engine/config/ProfileProperties.h"
#include "engine/config/cProfile.h"
#include "unit/support/FailureText.h"

using namespace Engine;
using namespace DialogTest;

namespace {

// The dialog and the profile call plain functions, which carry no state, so the counters live at
// file level and are reset for every test.
int userOks = 0;
int initFailures = 0;

void onUserOk() { ++userOks; }
// Fails as often as `initFailures` says.
void failingInit()
{
    if (initFailures > 0) {
        // Counted down before the throw, so with a count of 1 the next attempt goes through.
        --initFailures;
        throw "profile refused";
    }
}

class NewProfile : public DialogFixture {
protected:
    void SetUp() override
    {
        DialogFixture::SetUp();
        userOks = 0;
        initFailures = 0;
        // The properties are kept outside the fixture, so what an earlier test left in them would
        // otherwise reach this one.
        profileProperties().clear();
        begin("profiles=\"profiles\"");
    }
    void TearDown() override
    {
        // The dialog goes first, while the engine it was built on still runs, then the profile.
        // Some tests call this themselves and it then runs again at the end, so it has to cope
        // with finding neither.
        if (cNewProfile* dialog = cNewProfile::getInstance())
            delete dialog;
        delete cProfile::getInstance();
        // These hooks are static and would stay set for the next test, calling functions it did
        // not ask for.
        cProfile::initFunc = nullptr;
        setProfileNamesFit(nullptr);
        profileProperties().clear();
        DialogFixture::TearDown();
    }

    // Shown and enabled as the menu does.
    cNewProfile* open()
    {
        cNewProfile* dialog = new cNewProfile();
        // Set before the dialog can take a key, so that no confirmation goes uncounted. The dialog
        // is not owned by the caller: it deletes itself after its fade, or TearDown does it.
        dialog->userOkHandler = &onUserOk;
        dialog->hide();
        dialog->showTransparently();
        dialog->enable();
        frame();
        return dialog;
    }
};

} // namespace

TEST_F(NewProfile, FilterTakesLettersDigitsSpaceAndHyphenTheFontHas)
{
    // The filter is a static function, but part of its answer depends on the name box's font, so a
    // dialog has to be open.
    open();
    struct Case {
        wchar_t c;
        Bool accepted;
    };
    // Backspace, 0x08, arrives as a character like any other and must be accepted, or nothing
    // could be erased. 0x84, 0x93 and 0x96 are control codes in Unicode and are refused.
    const Case cases[] = {{L'a', true},   {L'Z', true},   {L'-', true},   {L'7', true},   {L' ', true},
                          {0xE9, true},   {0x416, true},  {0x08, true},   {L'@', false},  {L'.', false},
                          {L'_', false},  {L'!', false},  {L',', false},  {L'/', false},  {L':', false},
                          {L'[', false},  {L'`', false},  {L'{', false},  {L'~', false},  {0x84, false},
                          {0x93, false},  {0x96, false},  {0xA0, false},  {0xBF, false},  {0x2116, false},
                          {0x4E2D, false}, {0x2605, false}, // no glyph in the name's font
                          {0x20AC, true}}; // a European keyboard's euro sign has its glyph
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.c));
        wchar_t typed = c.c;
        EXPECT_EQ(cNewProfile::OnConfirmChar(&typed), c.accepted);
    }
}

TEST_F(NewProfile, EveryTypedCharacterIsShownInTheNameOrRefusedOnTheCaret)
{
    cNewProfile* dialog = open();
    cTextBox* edit = dialog->getNameEdit();
    cLetter* caret = edit->getCaret();
    ASSERT_NE(caret, nullptr);
    // The caret's normal colour is that of the name, so a refusal can be seen as any difference
    // from it.
    const ULong nameColor = edit->getColor().toARGB();
    enum Glyph { kHas, kLacks };
    struct Case {
        wchar_t c;
        Glyph glyph; // in the shipped name font
        // Whether the name rule refuses the character by itself: '@' has a glyph and is still
        // turned away, while 0x2713 passes the rule and fails on the font.
        Bool filtered;
    };
    const Case cases[] = {
        {L'a', kHas, false},     {0xE9, kHas, false},     {0x416, kHas, false},     {0xDF, kHas, false},
        {L'@', kHas, true},      {L'.', kHas, true},      {0x2116, kLacks, true},   {0x2713, kLacks, false},
        {0x4E2D, kLacks, false}, {0x3042, kLacks, false}, {0x1F600, kLacks, false}, {0x20AC, kHas, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.c));
        // The earlier case leaves at most two characters, so seven backspaces empty the box before
        // the A.
        type(std::wstring(7, L'\b') + L"A");
        // A refusal from the case before may still colour the caret. It gets up to 50 frames to
        // wear off, or it would be taken for this key's.
        for (int i = 0; i < 50 && caret->getPackedColor() != nameColor; ++i)
            frame(0.1f);
        ASSERT_EQ(caret->getPackedColor(), nameColor) << "a refusal before the key";
        ASSERT_EQ(edit->isCharAvail(c.c), c.glyph == kHas) << "the table no longer matches the font";
        // A character is shown when both hurdles are passed: the rule and the font.
        const Bool shown = !c.filtered && edit->isCharAvail(c.c);

        type(std::wstring(1, c.c));
        if (shown) {
            EXPECT_EQ(dialog->getName(), WString(L"A") + c.c);
            EXPECT_EQ(caret->getPackedColor(), nameColor);
            continue;
        }
        EXPECT_EQ(dialog->getName(), L"A");
        EXPECT_NE(caret->getPackedColor(), nameColor) << "a refused key left no trace";
        // Shown whatever the caret's blink, for a moment, then the caret is as before.
        frame(0.3f);
        EXPECT_TRUE(caret->isVisible());
        EXPECT_NE(caret->getPackedColor(), nameColor);
        frame(0.3f);
        EXPECT_EQ(caret->getPackedColor(), nameColor);
    }
    // Enter, Tab and Escape are keys, not refused characters.
    type(std::wstring(7, L'\b') + L"A\t\x1B");
    EXPECT_EQ(caret->getPackedColor(), nameColor);
}

TEST_F(NewProfile, ANameFromAFileIsHeldToWhatTypingItLeavesInTheBox)
{
    cNewProfile* dialog = open();
    // Each row a name and the keys whose typing leaves in the box what the
    // name is cut to. Runs of one width: typing and cutting agree on every key.
    // A cut name ends at the first letter that does not fit: narrower ones
    // after it are not kept, though a player could still type them there.
    const WString wide(30, L'W');
    const struct {
        WString name;
        WString typed;
    } rows[] = {
        {WString(55, L'W'), WString(55, L'W')},
        {WString(120, L'i'), WString(120, L'i')},
        {WString(40, L'm'), WString(40, L'm')},
        {L"Zo\u4E2De", L"Zo\u4E2De"},
        {L"Ann Bo", L"Ann Bo"},
        {wide + L"iii", wide},
    };
    std::vector<WString> held;
    for (const auto& row : rows)
        held.push_back(row.name);
    // Cuts the names in place; the untouched ones remain in the table to be typed.
    cNewProfile::fitNames(held);
    for (std::size_t i = 0; i < held.size(); ++i) {
        SCOPED_TRACE(i);
        // More backspaces than the longest name in the table, 120 letters, so each row starts from
        // an empty box.
        type(std::wstring(130, L'\b'));
        for (wchar_t c : rows[i].typed)
            type(std::wstring(1, c));
        EXPECT_EQ(held[i], dialog->getName());
    }
    // Typing and cutting would also agree if neither did anything, so this and the next two checks
    // pin down real results.
    EXPECT_LT(held[0].size(), 20u) << "a W is wide: far fewer than the characters' cap";
    EXPECT_EQ(held[3], L"Zoe") << "a character the font lacks is left out";
    EXPECT_EQ(held[4], L"Ann Bo") << "a name that fits stays";
}

TEST_F(NewProfile, ALayoutWhoseLimitCannotBeRightCutsNoName)
{
    std::string layout = TextTest::shipped("ui/newuser.xml");
    // The exact attribute text is 15 characters long, the count replaced below. The position stays
    // right in every round because each works on a fresh copy of the layout.
    const std::size_t limit = layout.find("MaxLength=\"330\"");
    ASSERT_NE(limit, std::string::npos);
    for (const char* damaged : {"0", "-7", "NaN", "30"}) {
        SCOPED_TRACE(damaged);
        TearDown();
        // The base's SetUp is called instead of this class's, which would start the engine before
        // the altered layout is in place.
        DialogFixture::SetUp();
        putData("ui/newuser.xml", std::string(layout).replace(limit, 15, "MaxLength=\"" + std::string(damaged) + "\""));
        begin("profiles=\"profiles\"");
        // The shipped limit would shorten the 55 Ws, so finding them whole shows that the damaged
        // limit was not applied. "30" is a number, yet still refused as too narrow.
        std::vector<WString> names{L"Ada", WString(55, L'W')};
        cNewProfile::fitNames(names);
        EXPECT_EQ(names, (std::vector<WString>{L"Ada", WString(55, L'W')})) << "held to their characters only";
        EXPECT_NE(syslog().find("A text box's MaxLength \"" + std::string(damaged) + "\" can't be a width"),
                  std::string::npos)
            << syslog();
    }
}

TEST_F(NewProfile, AUserCopyOfTheLayoutRenamesNoPlayerAndItsBoxTakesAName)
{
    std::string layout = TextTest::shipped("ui/newuser.xml");
    const std::size_t limit = layout.find("MaxLength=\"330\"");
    ASSERT_NE(limit, std::string::npos);
    const std::vector<WString> stored{L"Ada", L"Wolfgang Amadeus", WString(55, L'W')};
    // Four usable widths and two that are refused: for a layout from the user folder neither kind
    // may shorten a stored name.
    for (const char* value : {"50", "100", "130", "330", "inf", "0"}) {
        SCOPED_TRACE(value);
        TearDown();
        DialogFixture::SetUp();
        putUser("ui/newuser.xml", std::string(layout).replace(limit, 15, "MaxLength=\"" + std::string(value) + "\""));
        begin("profiles=\"profiles\"");
        std::vector<WString> names = stored;
        cNewProfile::fitNames(names);
        EXPECT_EQ(names, stored);
        EXPECT_NE(syslog().find("The name box's \"UI/NewUser.xml\" is the user folder's own: names from files are "
                                "held to their characters only."),
                  std::string::npos)
            << syslog();
        // Refused, the limit leaves a box that a first player's name is typed in.
        if (std::string(value) == "inf" || std::string(value) == "0") {
            cNewProfile* dialog = open();
            type(L"Ada");
            EXPECT_EQ(dialog->getName(), L"Ada");
            // A second dialog can't be made while this one exists, so it has to go before the next
            // round.
            delete dialog;
        }
    }
    // The font the box measures with, copied into the user folder, cuts no name either.
    TearDown();
    DialogFixture::SetUp();
    // With the user's layout removed the shipped one counts again, which leaves the font as the
    // one thing that differs.
    std::filesystem::remove(user / "ui/newuser.xml");
    // The bytes equal the shipped font's: what matters is the folder the file comes from, not a
    // difference in its contents.
    putUser("fonts/body.fnt", TextTest::shipped("fonts/body.fnt"));
    begin("profiles=\"profiles\"");
    // Open, the dialog has its letters drawn: the shipped box would cut the Ws.
    open();
    std::vector<WString> names = stored;
    cNewProfile::fitNames(names);
    EXPECT_EQ(names, stored);
    EXPECT_NE(syslog().find("The name box's \"fonts/body.fnt\" is the user folder's own"), std::string::npos) << syslog();
}

TEST_F(NewProfile, TheListHoldsItsNamesToTheBoxOnceTheHookIsSet)
{
    // Written without the hook, as a build that held names to 55 characters did.
    delete new cProfile(WString(55, L'W'));
    // The cut form is computed, not written out, so the test does not depend on how many Ws the
    // box holds.
    std::vector<WString> typed{WString(55, L'W')};
    cNewProfile::fitNames(typed);
    setProfileNamesFit(&cNewProfile::fitNames);
    // The stored name is read back already cut. Opening a profile under that cut name must then
    // find the old entry, or the player would get a second, empty one.
    EXPECT_EQ(cProfile::getCurrentUserName(), typed.front());
    auto* profile = new cProfile(cProfile::getCurrentUserName());
    EXPECT_EQ(profile->getProfileID(), "00000001") << "the same player, not a new one";
    NAME_LIST listed;
    profile->getNames(listed);
    EXPECT_EQ(listed, NAME_LIST{typed.front()});
}

TEST_F(NewProfile, TypingFollowsTheFilterAndOkFollowsTheName)
{
    cNewProfile* dialog = open();
    cTextAnimButton* ok = dialog->getOkButton();
    EXPECT_FALSE(ok->isEnabled());
    // Its caption says so before anything was typed, as after the name was erased.
    const ULong greyed = ok->getCaption()->stateColors[BS_DISABLED].toARGB();
    EXPECT_NE(greyed, ok->getCaption()->stateColors[BS_NORMAL].toARGB());
    EXPECT_EQ(ok->getCaption()->getColor().toARGB(), greyed);
    // The first three are refused by the name rule, the star for want of a glyph. The name stays
    // empty, so the button must not react.
    type(L"@._\u2605");
    EXPECT_TRUE(dialog->isNameEmpty());
    EXPECT_FALSE(ok->isEnabled());
    type(L"A");
    EXPECT_TRUE(ok->isEnabled());
    type(L"nn-7 x");
    EXPECT_EQ(dialog->getName(), L"Ann-7 x");
    // Seven backspaces for the seven characters of "Ann-7 x", which brings back the empty state
    // and the greyed caption.
    type(std::wstring(7, L'\b'));
    EXPECT_TRUE(dialog->isNameEmpty());
    EXPECT_FALSE(ok->isEnabled());
    EXPECT_EQ(ok->getCaption()->getColor().toARGB(), greyed);
}

TEST_F(NewProfile, ANameOfOnlySpacesIsRefusedLikeAnEmptyOne)
{
    cNewProfile* dialog = open();
    // Spaces pass the filter one by one, so it takes a check on the whole name to refuse them.
    type(L"   ");
    EXPECT_TRUE(dialog->isNameEmpty());
    EXPECT_FALSE(dialog->getOkButton()->isEnabled());
    // Enter confirms without the button, so it has to obey the same condition.
    key(KEY_RETURN);
    EXPECT_FALSE(cProfile::exists()) << "no player named by spaces";
    EXPECT_EQ(userOks, 0);
    type(L"B");
    EXPECT_TRUE(dialog->getOkButton()->isEnabled()) << "spaces around a letter make a name";
}

TEST_F(NewProfile, EnterWithANameOpensItsProfileFadesOutAndCallsTheUserOnce)
{
    cNewProfile* dialog = open();
    // With an empty name Enter must neither create a profile nor tell the user.
    key(KEY_RETURN);
    EXPECT_FALSE(cProfile::exists());
    EXPECT_EQ(userOks, 0);

    // A player is already active, so confirming has to switch to the new one and keep the old in
    // the list.
    new cProfile(L"Old");
    type(L"Mia");
    key(KEY_RETURN);
    ASSERT_TRUE(cProfile::exists());
    EXPECT_EQ(cProfile::getInstance()->getCurrentUser(), L"Mia");
    EXPECT_EQ(cProfile::getInstance()->getProfiles().count(L"Old"), 1u);
    EXPECT_EQ(userOks, 1);
    EXPECT_EQ(dialog->getFadeState(), 3);
    // Ten frames of 0.05 seconds give the fade half a second. The dialog deletes itself within
    // that time, so the pointer must not be used from here on.
    for (int i = 0; i < 10 && cNewProfile::exists(); ++i)
        frame(0.05f);
    EXPECT_FALSE(cNewProfile::exists());
    // Counted again after the fade, in case its end reported the confirmation a second time.
    EXPECT_EQ(userOks, 1);
}

TEST_F(NewProfile, AFailedProfileKeepsThePlayerBeforeAndTheDialogUp)
{
    cNewProfile* dialog = open();
    new cProfile(L"Old");
    // Set after the old profile was made, so the one failure falls on the new name and returning
    // to the old player succeeds.
    cProfile::initFunc = &failingInit;
    initFailures = 1;
    type(L"Mia");
    // The handler is called directly, not through a key, so that what it throws can be caught here
    // and turned into text.
    const std::string failure = TestSupport::failureOf([] { cNewProfile::onOk(nullptr); });
    // Searching backwards from place 0 matches only at the very start, so the report has to begin
    // with this line.
    EXPECT_EQ(failure.rfind("void cNewProfile::onOk(cView* _parent)\n", 0), 0u) << failure;
    ASSERT_TRUE(cProfile::exists());
    EXPECT_EQ(cProfile::getInstance()->getCurrentUser(), L"Old");
    EXPECT_NE(dialog->getFadeState(), 3) << "the dialog began to go away";
    EXPECT_TRUE(dialog->isEnabled());
    EXPECT_EQ(userOks, 0);
}

TEST_F(NewProfile, OneDialogAtATimeAndADeletedOneAnswersNoKey)
{
    cNewProfile* dialog = open();
    try {
        new cNewProfile();
        ADD_FAILURE() << "a second dialog was made";
    } catch (const char* e) {
        EXPECT_STREQ(e, "Object already exist.");
    }
    // The constructor that threw must not have replaced or cleared the registered dialog.
    EXPECT_EQ(cNewProfile::getInstance(), dialog);
    type(L"Mia");
    // Deleted with a valid name in the box, so the Enter below would create a profile if the
    // dialog were still listening.
    delete dialog;
    key(KEY_RETURN);
    EXPECT_FALSE(cProfile::exists());
    EXPECT_EQ(userOks, 0);
    // Once the first is gone a new one can be made; this would throw if the deleted dialog were
    // still registered.
    delete new cNewProfile();
}
