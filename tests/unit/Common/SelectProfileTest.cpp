// The profile selection screen over a temporary user folder: the character
// filter, the button states after each step, the profile limit, names that
// differ only in case, deleting profiles with the player's progress kept, and
// Enter while OK is disabled.

#include "unit/Ui/DialogFixture.h"

#include "Common/cPlayer.h"
#include "Common/cScrollableList.h"
#include "Common/cScrollableSelectProfile.h"

#include "engine/Ui/cTextAnimButton.h"
#include "engine/Ui/cTextBox.h"
#include "engine/Ui/cYesNo.h"
#include "engine/config/cProfile.h"

#include "engine/files/cFileManager.h"

#include <cstdio>

using namespace Engine;
using namespace DialogTest;

namespace {

// Namespace-scope counters, so the captureless lambdas that open() installs can reach them. They
// outlive the fixture object made for each test, hence the reset in SetUp.
int oks = 0;
int cancels = 0;

class SelectProfileTest : public DialogFixture {
protected:
    void SetUp() override
    {
        DialogFixture::SetUp();
        oks = cancels = 0;
        for (const char* name : {"ui/selectuser.xml", "ui/yesnodelete.xml"})
            putData(name, TextTest::shipped(name));
        // The attribute names the folder below the user folder that holds the store;
        // ThousandsOfPlayers writes its profiles.xml into the same one.
        begin("profiles=\"profiles\"");
    }
    // Takes things down from the outside in: the screen first, while the player it works on still
    // exists, then the player, then the managers of the base fixture. Each step copes with having
    // nothing to do, because tests close the screen or delete the player themselves and one of
    // them calls TearDown in the middle of its loop.
    void TearDown() override
    {
        closeScreen();
        if (cPlayer::exists())
            delete cPlayer::getInstance();
        // A static hook would carry over into the next test.
        cProfile::initFunc = nullptr;
        DialogFixture::TearDown();
    }

    // Creates the profiles in that order, then makes `_current` the player and opens the screen.
    cScrollableSelectProfile* open(const std::vector<std::wstring>& _names, const std::wstring& _current)
    {
        // A player is a single instance that is reached through getInstance(), so each one is
        // deleted before the next is made. Its profile stays behind in the store, which is how the
        // list gets its names. An empty `_current` opens the screen without making a player.
        for (const auto& name : _names) {
            new cPlayer(name);
            delete cPlayer::getInstance();
        }
        if (!_current.empty())
            new cPlayer(_current);
        screen = new cScrollableSelectProfile();
        screen->setOnOk([] { ++oks; });
        screen->setOnCancel([] { ++cancels; });
        screen->show();
        screen->enable();
        frame();
        return screen;
    }
    // May run twice for one screen, once from a test and again from TearDown, so it asks whether a
    // screen exists before deleting it.
    void closeScreen()
    {
        if (cScrollableSelectProfile::exists())
            delete cScrollableSelectProfile::getInstance();
        screen = nullptr;
        cScavenger::freeAll();
    }

    void erase()
    {
        // The length is taken first because the text shrinks with every backspace. Going through
        // the keyboard also runs the character filter, which has to accept code 8 for this to work
        // at all.
        const size_t n = screen->getNameEdit()->getText().size();
        type(std::wstring(n, L'\b'));
    }

    // "ok:<enabled>/<caption> del:<enabled> cancel:<enabled> exit:<enabled>"
    std::string states() const
    {
        auto on = [](cTextAnimButton* b) { return b->isEnabled() ? std::string("1") : std::string("0"); };
        std::string caption;
        // Narrowing each character is enough for the ASCII captions compared here, UserOk and
        // UserNew.
        for (wchar_t c : screen->getOkButton()->getCaption()->getText())
            caption += char(c);
        return "ok:" + on(screen->getOkButton()) + "/" + caption + " del:" + on(screen->getDeleteButton())
             + " cancel:" + on(screen->getCancelButton()) + " exit:" + on(screen->getExitButton());
    }

    std::vector<std::wstring> listed() const
    {
        std::vector<std::wstring> out;
        // The cast relies on every row of this list being a cTextAnimButton.
        for (UInt i = 0; i < screen->getList()->size(); ++i)
            out.push_back(static_cast<cTextAnimButton*>(screen->getList()->getItem(i))->getCaption()->getText());
        return out;
    }

    cYesNo* question() const
    {
        // The screen hands out no pointer to its confirmation, so it is found through the global
        // button list: a button whose parent is a cYesNo belongs to it. The result is null while
        // no question is open.
        for (cButtonPrototype* b : cButtonPrototype::getButtonList())
            if (auto* dialog = dynamic_cast<cYesNo*>(b->getParent()))
                return dialog;
        return nullptr;
    }

    // Deletes the name in the box through the confirmation's yes.
    void deleteShown()
    {
        // The button handlers are static, so they are called directly instead of clicking. The
        // first hides the screen and brings up the question, and the second is given the dialog as
        // its yes button would give it. A failed ASSERT here returns from this helper, not from
        // the test that called it.
        cScrollableSelectProfile::onDelete(nullptr);
        EXPECT_FALSE(screen->isVisible());
        cYesNo* dialog = question();
        ASSERT_NE(dialog, nullptr);
        cScrollableSelectProfile::onDeleteConfirm(dialog);
        frame();
        // 30 frames of 0.05 s let 1.5 s pass, so that the closing of the dialog and the return of
        // the screen are over before the scavenger is emptied.
        for (int i = 0; i < 30; ++i)
            frame(0.05f);
        cScavenger::freeAll();
    }

    std::wstring currentPlayer() const
    {
        // Asks the store and not cPlayer, so the tests see which profile would be current after a
        // reload. The marker keeps a missing store apart from an empty name.
        return cProfile::exists() ? cProfile::getInstance()->getCurrentUser() : std::wstring(L"<none>");
    }

    // Not an owner: closeScreen() deletes the single instance and clears this pointer. The helpers
    // that read the screen need it set, so a test that builds a screen without open() has to
    // assign it.
    cScrollableSelectProfile* screen = nullptr;
};

} // namespace

TEST_F(SelectProfileTest, TheFilterRefusesPunctuationAndSignsAndWantsAGlyph)
{
    open({L"Ann"}, L"Ann");
    // The hyphen is the one punctuation mark let through; the underscore next to it in the table
    // is refused.
    const std::vector<std::pair<wchar_t, bool>> cases = {
        {8, true},       {L'a', true},    {L'Z', true},    {L'7', true},    {L' ', true},    {L'-', true},
        {L'!', false},   {L',', false},   {L'.', false},   {L'/', false},   {L':', false},   {L'@', false},
        {L'[', false},   {L'_', false},   {L'`', false},   {L'{', false},   {L'~', false},   {0x2116, false},
        {0xA0, false},   {0xAB, false},   {0xBF, false},   {0x84, false},   {0x93, false},   {0x96, false},
        {0x4E2D, false}, // no glyph in the body font
    };
    for (const auto& [c, accepted] : cases) {
        // The element is const, so the filter is given the address of a writable copy.
        wchar_t chr = c;
        EXPECT_EQ(cScrollableSelectProfile::OnConfirmChar(&chr), accepted) << std::hex << int(c);
    }
    erase();
    // The same filter, now behind the edit box: of the six characters typed, the dot and the
    // underscore are dropped and the other four stay in order.
    type(L"A._b-1");
    EXPECT_EQ(screen->getNameEdit()->getText(), L"Ab-1");
}

TEST_F(SelectProfileTest, LoadsItsLayoutAndListsTheNamesInOrder)
{
    open({L"bob", L"Ann", L"Cid"}, L"Cid");
    EXPECT_EQ(screen->getOkCaption(), L"UserOk");
    EXPECT_EQ(screen->getNewCaption(), L"UserNew");
    // The limit test further down depends on this value, since it fills the store with 5 x 10
    // names.
    EXPECT_EQ(screen->getProfileLimit(), 50);
    // Ordered by character code, neither by creation nor as a dictionary would: A (65) and C (67)
    // come before the lower-case b (98).
    EXPECT_EQ(listed(), (std::vector<std::wstring>{L"Ann", L"Cid", L"bob"}));
    EXPECT_EQ(screen->getNameEdit()->getText(), L"Cid");
}

TEST_F(SelectProfileTest, EveryStepLeavesTheButtonsAsTheTableGives)
{
    struct sCase {
        const char* situation;
        // Runs on a newly opened screen whose profiles are Ann and Bob, with Ann as the player.
        // The result is compared with the string from states().
        std::function<void()> step;
        std::string expected;
    };
    const std::vector<sCase> cases = {
        {"opened with the current name", [] {}, "ok:1/UserOk del:1 cancel:1 exit:1"},
        {"name erased", [this] { erase(); }, "ok:0/UserNew del:0 cancel:1 exit:1"},
        {"existing name typed",
         [this] {
             // Bob exists, so OK confirms instead of creating and the name can be deleted. Cancel
             // goes off, although it was on when the screen opened with Ann.
             erase();
             type(L"Bob");
         },
         "ok:1/UserOk del:1 cancel:0 exit:1"},
        {"only spaces typed",
         [this] {
             // The filter lets spaces through, so a blank name can get into the box. It has to
             // count as no name, with the same states as after erasing.
             erase();
             type(L"   ");
         },
         "ok:0/UserNew del:0 cancel:1 exit:1"},
        {"new name typed below the limit",
         [this] {
             erase();
             type(L"Dan");
         },
         "ok:1/UserNew del:0 cancel:1 exit:1"},
        {"name chosen from the list",
         [this] {
             // Typing Dan first puts the caption on UserNew, so the choice has to bring back
             // UserOk. Item 0 is Ann, the player the screen opened with, and even so choosing her
             // turns cancel off.
             erase();
             type(L"Dan");
             cScrollableSelectProfile::onNameSelect(screen->getList()->getItem(0));
             frame();
         },
         "ok:1/UserOk del:1 cancel:0 exit:1"},
        {"deleted, profiles remain", [this] { deleteShown(); }, "ok:1/UserOk del:1 cancel:0 exit:0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.situation);
        open({L"Ann", L"Bob"}, L"Ann");
        c.step();
        EXPECT_EQ(states(), c.expected);
        closeScreen();
        delete cPlayer::getInstance();
        // Empties the store for the next case. Making the player first creates a profile that the
        // step has already deleted, so deleteProfile finds the name in every case, including the
        // last one, where Ann is gone by now.
        for (const auto& name : {L"Ann", L"Bob"}) {
            new cPlayer(name);
            cProfile::getInstance()->deleteProfile(name);
            delete cPlayer::getInstance();
        }
    }
}

TEST_F(SelectProfileTest, AfterLoadingDeleteAndCancelAreDisabled)
{
    // Built without open(): no player, no show and no enable, so these are the states straight
    // after loading.
    cScrollableSelectProfile* s = new cScrollableSelectProfile();
    screen = s;
    EXPECT_FALSE(s->getDeleteButton()->isEnabled());
    EXPECT_FALSE(s->getCancelButton()->isEnabled());
    EXPECT_TRUE(listed().empty()) << "without a player there is no store";
}

TEST_F(SelectProfileTest, AtTheLimitANewNameIsRefusedAndEnterDoesNotPassIt)
{
    std::vector<std::wstring> names;
    // Gives Paa to Pej: five middle letters times ten last letters are the 50 names that fill the
    // store exactly.
    for (wchar_t a = L'a'; a < L'a' + 5; ++a)
        for (wchar_t b = L'a'; b < L'a' + 10; ++b)
            names.push_back(std::wstring(L"P") + a + b);
    open(names, L"Paa");
    ASSERT_EQ(screen->getList()->size(), 50u);
    erase();
    type(L"Zed");
    frame();
    EXPECT_EQ(states(), "ok:0/UserNew del:0 cancel:1 exit:1") << "the frame step keeps it disabled";
    // Enter is a second way to confirm and must respect the disabled button: no callback, no 51st
    // profile, and the screen stays.
    key(KEY_RETURN);
    EXPECT_EQ(oks, 0);
    EXPECT_EQ(cProfile::getInstance()->getProfiles().size(), 50u);
    EXPECT_TRUE(cScrollableSelectProfile::exists());

    erase();
    // Pbc is one of the 50. A full store refuses new names but still lets an existing one be
    // chosen.
    type(L"Pbc");
    EXPECT_EQ(states(), "ok:1/UserOk del:1 cancel:0 exit:1");
    key(KEY_RETURN);
    EXPECT_EQ(oks, 1);
    EXPECT_EQ(currentPlayer(), L"Pbc");
}

TEST_F(SelectProfileTest, ThousandsOfPlayersMakeOnlyTheButtonsOfTheRowsInView)
{
    const UInt count = 3000;
    // The list is written by hand instead of making 3000 players. NextID is one past the last ID
    // used.
    std::string list = "<Profiles NextID=\"3001\" CurrentUser=\"P0001\">";
    auto name = [](UInt _i) {
        char text[8];
        // Four digits with leading zeros make the order by character the same as the order by
        // number, so row i holds player i + 1. The longest text, P3000, takes six bytes with its
        // terminator.
        std::snprintf(text, sizeof(text), "P%04u", _i);
        return std::string(text);
    };
    for (UInt i = 1; i <= count; ++i)
        list += "<Profile Name=\"" + name(i) + "\" ID=\"" + std::to_string(i) + "\"/>";
    list += "</Profiles>";
    // Has to be in place before open(), because making the player is what brings up the store that
    // reads it.
    cFileManager::getInstance()->writeWholeFile("profiles/profiles.xml", list.data(), ULong(list.size()));
    // Counted before the screen exists, so the difference below also includes the screen's own
    // buttons, such as OK and delete, besides those of the rows.
    const std::size_t before = cButtonPrototype::getButtonList().size();
    open({}, L"P0001");
    cScrollableList* rows = screen->getList();
    ASSERT_EQ(rows->size(), count);
    const std::size_t made = cButtonPrototype::getButtonList().size() - before;
    EXPECT_LT(made, 30u) << "a button per player was made";

    // Scrolled to the end, the last rows are there to be seen and chosen.
    const UInt last = count - 1;
    rows->scrollToItem(&last);
    frame();
    auto* button = static_cast<cTextAnimButton*>(rows->getItem(last));
    EXPECT_TRUE(button->isVisible());
    EXPECT_EQ(button->getCaption()->getText(), L"P3000");
    // Jumping to the end must not make buttons for the rows passed over, so the count stays near
    // what fits in view.
    EXPECT_LT(rows->madeItemCount(), 40u);
    cScrollableSelectProfile::onNameSelect(button);
    EXPECT_EQ(screen->getNameEdit()->getText(), L"P3000");
    EXPECT_EQ(currentPlayer(), L"P3000");
}

TEST_F(SelectProfileTest, ANameDifferingOnlyInCaseIsANewProfile)
{
    open({L"Ann"}, L"Ann");
    erase();
    type(L"ann");
    EXPECT_EQ(states(), "ok:1/UserNew del:0 cancel:1 exit:1");
    key(KEY_RETURN);
    EXPECT_EQ(oks, 1);
    EXPECT_EQ(currentPlayer(), L"ann");
    // Both spellings are kept side by side; the new one has not replaced Ann.
    EXPECT_EQ(cProfile::getInstance()->getProfiles().size(), 2u);
}

TEST_F(SelectProfileTest, DeletingKeepsTheProgressOfTheRemainingPlayers)
{
    open({L"Ann", L"Bob", L"Cid"}, L"Cid");
    // Set on the player in memory and not saved here. The value can be read back below only if
    // deleting another profile writes it out first.
    cPlayer::getInstance()->setCoins(77);

    // Another profile: the player's unsaved progress must survive the store's switch.
    erase();
    type(L"Bob");
    deleteShown();
    EXPECT_EQ(listed(), (std::vector<std::wstring>{L"Ann", L"Cid"}));
    // Cid was the player and was not deleted, yet the first remaining name becomes current and is
    // shown in the box.
    EXPECT_EQ(currentPlayer(), L"Ann");
    EXPECT_EQ(screen->getNameEdit()->getText(), L"Ann");
    // Making Cid anew forces a load from the store, so the 77 coins must have been stored. It also
    // makes Cid the current player again, which the next deletion needs.
    delete cPlayer::getInstance();
    new cPlayer(L"Cid");
    EXPECT_EQ(cPlayer::getInstance()->getCoins(), 77u);

    // The current profile.
    erase();
    type(L"Cid");
    deleteShown();
    EXPECT_EQ(listed(), (std::vector<std::wstring>{L"Ann"}));
    EXPECT_EQ(currentPlayer(), L"Ann");
    EXPECT_EQ(states(), "ok:1/UserOk del:1 cancel:0 exit:0");

    // The last one: nothing left, no way out but a new name.
    deleteShown();
    EXPECT_TRUE(listed().empty());
    EXPECT_FALSE(cPlayer::exists());
    EXPECT_EQ(screen->getNameEdit()->getText(), L"");
    // With no profile left the caption stays at UserOk, whereas erasing a name while profiles
    // exist gives UserNew.
    EXPECT_EQ(states(), "ok:0/UserOk del:0 cancel:0 exit:0");
    key(KEY_ESCAPE);
    // Neither Escape nor the forced cancel may leave the screen while there is no player to go
    // back to.
    cScrollableSelectProfile::onCancelForced(nullptr);
    EXPECT_EQ(cancels, 0);
    type(L"Eve");
    // A typed name opens up OK and cancel, but exit stays off as after every deletion in these
    // tests.
    EXPECT_EQ(states(), "ok:1/UserNew del:0 cancel:1 exit:0");
    key(KEY_RETURN);
    EXPECT_EQ(oks, 1);
    EXPECT_EQ(currentPlayer(), L"Eve");
}

TEST_F(SelectProfileTest, ADeleteOnAFolderWhereWritesFailDeletesNothingAndTheScreenGoesOn)
{
    // The only player too, on a read-only folder: deleting it deletes the list
    // rather than writing it (a full disk still removes files).
    struct Case {
        Platform::eFolderFault fault;
        std::vector<std::wstring> players;
    };
    const std::vector<Case> cases = {
        {Platform::eFolderFault::FULL, {L"Ann", L"Bob"}},
        {Platform::eFolderFault::READ_ONLY, {L"Ann", L"Bob"}},
        {Platform::eFolderFault::READ_ONLY, {L"Ann"}},
    };
    for (const Case& c : cases) {
        const auto fault = c.fault;
        const auto& players = c.players;
        SCOPED_TRACE(fault == Platform::eFolderFault::FULL ? "full" : "read-only");
        SCOPED_TRACE(players.size());
        open(players, L"Ann");
        // Taken after opening, so whatever open() itself wrote counts as the state to be kept.
        const auto before = TestSupport::folderContents(user);
        {
            // The inner scope ends the fault before the retry below; inside it each attempt to
            // write is meant to fail.
            TestSupport::FailingFolder failing(user, fault);
            // Backwards, so that Bob, who is not the player, comes before Ann, who is. As nothing
            // gets deleted, each round must find the full list again.
            for (auto name = players.rbegin(); name != players.rend(); ++name) {
                erase();
                type(*name);
                EXPECT_NO_THROW(deleteShown());
                EXPECT_EQ(listed(), players);
                EXPECT_EQ(currentPlayer(), L"Ann");
                EXPECT_EQ(cProfile::getInstance()->getProfiles().size(), players.size());
                EXPECT_TRUE(screen->isVisible());
                EXPECT_TRUE(screen->isEnabled());
            }
        }
        // What a refused delete left held for a later retry is the list the game still shows.
        cFileManager::getInstance()->retryFailedWrites();
        EXPECT_EQ(TestSupport::folderContents(user), before);
        EXPECT_NE(syslog().find("cProfile::deleteProfile"), std::string::npos) << syslog();
        // Each case needs an untouched user folder, so the fixture is taken down and set up by
        // hand. The loop ends with SetUp, which leaves a complete fixture for the TearDown that
        // the test framework runs.
        TearDown();
        std::filesystem::remove_all(user);
        SetUp();
    }
}

TEST_F(SelectProfileTest, AChosenNameSwitchesThePlayerAndEscapeThenWaitsForOk)
{
    open({L"Ann", L"Bob"}, L"Ann");
    // Choosing row 1 switches the player to Bob at once, before OK. Escape can then no longer back
    // out, and only the OK handler reports an end.
    cScrollableSelectProfile::onNameSelect(screen->getList()->getItem(1));
    EXPECT_EQ(currentPlayer(), L"Bob");
    key(KEY_ESCAPE);
    EXPECT_EQ(cancels, 0);
    EXPECT_TRUE(cScrollableSelectProfile::exists());
    cScrollableSelectProfile::onOk(nullptr);
    EXPECT_EQ(oks, 1);
}

TEST_F(SelectProfileTest, TheWidestNameTheBoxTakesShowsWholeOnItsButtonInTheList)
{
    // The widest name a player can type: as many of the widest letter as the box takes.
    open({}, L"");
    erase();
    // More key presses than the box has room for. Refused letters leave the text as it is, so a
    // length below 80 shows that the box set the limit and not the loop.
    for (int typed = 0; typed < 80; ++typed)
        type(L"W");
    const std::wstring widest = screen->getNameEdit()->getText();
    ASSERT_GT(widest.size(), 10u);
    ASSERT_LT(widest.size(), 80u) << "the box refuses what is wider than it takes";
    closeScreen();
    // Typing alone may leave no player behind, hence the question before deleting.
    if (cPlayer::exists())
        delete cPlayer::getInstance();

    // A row of W sorts after Ann, so the widest name is item 1.
    open({L"Ann"}, widest);
    ASSERT_EQ(listed(), (std::vector<std::wstring>{L"Ann", widest}));
    const cRect list = screen->getList()->getRect();
    auto* button = static_cast<cTextAnimButton*>(screen->getList()->getItem(1));
    const cRect face = button->getRect();
    cTextLine* caption = button->getCaption();
    // The letters keep clear of the button's rounded ends.
    const Float room = 10.0f;
    // The caption's position is its centre. A caption 200 wide centred at 300 spans 200 to 400, so
    // with the 10 of room the button has to reach from 190 or less to 410 or more.
    const Float left = caption->getPosition().x - caption->getWidth() / 2;
    const Float right = caption->getPosition().x + caption->getWidth() / 2;
    EXPECT_GE(left, face.left + room) << "the name runs over the button's left end";
    EXPECT_LE(right, face.right - room) << "the name runs over the button's right end";
    EXPECT_GE(face.left, list.left) << "the list cuts the button";
    EXPECT_LE(face.right, list.right) << "the list cuts the button";
}
