// The main menu over the shipped layout: where Play leads (a saved level, a
// player who has seen the opening comics, a new player with and without comics
// scenes) and the continue question's answers; the exit question over the menu,
// or asked before the menu came, which never quits while it is open; the
// profiles button; the ambient sound, started once and stopped with the menu;
// and the buttons' own sounds.

#include "unit/MainMenu/MenuFixture.h"

#include "Common/cScrollableSelectProfile.h"
#include "MainMenu/cAchivements.h"
#include "MainMenu/cCredits.h"
#include "MainMenu/cMoreGames.h"

#include "engine/Ui/cButtonPrototype.h"
#include "engine/Ui/cTextAnimButton.h"
#include "engine/Ui/cTextBox.h"

using namespace MenuTest;

namespace {

// Stands in for the saved level's file. The menu's hooks read and change it, so a test can set
// whether a save exists and count how often the menu deletes it.
struct sSave {
    bool exists = false;
    int deletes = 0;
} save;

// These live outside the fixture because the hooks are lambdas without captures, which can reach
// namespace variables but no members of a test.
bool comicsFound = false;
int comicsFadeOuts = 0;

class MainMenuTest : public MenuFixture {
protected:
    // The variables above outlive a test, so each must start from clean values. Tests that loop
    // over cases call TearDown() and SetUp() themselves and rely on this reset as well.
    void SetUp() override
    {
        MenuFixture::SetUp();
        save = sSave();
        comicsFound = false;
        comicsFadeOuts = 0;
    }
    // The menu running for Ann, whose comics state is given.
    cMainMenu* menuFor(UInt _comicsState)
    {
        // The order matters: begin() makes the managers and modules, the player must be saved
        // before the menu comes, and the hooks are set before the menu runs so that it never meets
        // them unset.
        begin();
        makePlayer(L"Ann", _comicsState);
        cMenuLinks::isSaveGameExist = [] { return save.exists; };
        cMenuLinks::deleteSaveGame = [] {
            ++save.deletes;
            save.exists = false;
        };
        enterMenu();
        return cMainMenu::getInstance();
    }
    // Counts voices playing at this moment. A voice that has stopped no longer counts, unlike the
    // plays total that a voice keeps.
    int playingVoices() const
    {
        int playing = 0;
        for (const auto& source : audio.sources)
            playing += source->isPlaying() ? 1 : 0;
        return playing;
    }
};

TEST_F(MainMenuTest, PlayLeadsToTheSavedLevelTheShopOrTheOpeningComics)
{
    // The table runs from the strongest reason to the weakest: a save comes before the comics
    // state, and a state of 1 or 2 leads to the shop even when scenes exist. Only state 0 lets the
    // scenes decide.
    enum eWay { SAVE, SHOP, COMICS, GAME };
    struct Case {
        const char* name;
        bool saved;
        UInt comicsState;
        bool withScenes;
        eWay way;
    };
    const Case cases[] = {
        {"a saved level asks first", true, 1, false, SAVE},
        {"the opening comics were seen", false, 1, false, SHOP},
        {"the closing comics were seen", false, 2, true, SHOP},
        {"a new player with scenes", false, 0, true, COMICS},
        {"a new player without scenes", false, 0, false, GAME},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cMainMenu* menu = menuFor(c.comicsState);
        save.exists = c.saved;
        comicsFound = c.withScenes;
        // menuFor() leaves this hook unset, so a test that needs scenes sets it after the menu has
        // come and before Play is pressed.
        cMenuLinks::isComicsFound = [] { return comicsFound; };

        cMainMenu::onClick(menu->getPlayButton());
        switch (c.way) {
        case SAVE:
            EXPECT_EQ(questionText(), L"Continue the level you left?");
            // The menu is disabled under the question, and the module has not changed: nothing is
            // decided until the player answers.
            EXPECT_FALSE(menu->isEnabled());
            EXPECT_EQ(currentModule(), cMenuModule::getInstance());
            break;
        case SHOP: EXPECT_EQ(currentModule(), cShopModule::getInstance()); break;
        case COMICS:
            EXPECT_EQ(currentModule(), cComicsModule::getInstance());
            ASSERT_TRUE(cComics::exists());
            EXPECT_EQ(cComics::getInstance()->getKind(), 0);
            break;
        case GAME:
            EXPECT_EQ(currentModule(), cGameModule::getInstance()) << "the comics ended at once";
            // Ending the comics at once still marks the opening as seen, so the state goes from 0
            // to 1 as if the player had watched it.
            EXPECT_EQ(cPlayer::getInstance()->getComicsState(), 1u);
            // The finished comics screen is handed to the scavenger, not deleted on the spot, so
            // it must be emptied before the screen can be found gone.
            cScavenger::freeAll();
            EXPECT_FALSE(cComics::exists()) << "nobody else would delete the screen";
            break;
        }
        // Pressing Play alone must not delete a save in any of the cases; only the answer No may.
        EXPECT_EQ(save.deletes, 0);
        // Every case gets a new application and an empty user directory, so players saved by one
        // case cannot reach the next. The last SetUp() leaves a fixture for the framework's own
        // TearDown().
        TearDown();
        std::filesystem::remove_all(user);
        SetUp();
    }
}

TEST_F(MainMenuTest, ComicsWithoutScenesEndThroughTheComicsScreenWhenItCanFadeOut)
{
    menuFor(0);
    // With this hook set, the menu leaves the ending to the comics screen. The scenes hook stays
    // unset, which counts as none found.
    cMenuLinks::fadeOutComics = [] { ++comicsFadeOuts; };
    cMainMenu::onClick(cMainMenu::getInstance()->getPlayButton());
    EXPECT_EQ(comicsFadeOuts, 1);
    EXPECT_EQ(currentModule(), cMenuModule::getInstance()) << "the screen's fade decides what follows";
    EXPECT_TRUE(cComics::exists());
}

TEST_F(MainMenuTest, TheContinueQuestionLeadsToTheLevelOrDeletesTheSaveForTheShop)
{
    struct Case {
        UInt key;
        // A function and not a pointer, because the modules are made anew in every case and do not
        // exist yet when the table is built.
        cModule* (*module)();
        int deletes;
        // No file is found by the answer, while a write of the level may still
        // be held (a full disk) and would bring it back at the next retry: No
        // drops it all the same.
        bool foundAtTheAnswer;
    };
    const Case cases[] = {
        {KEY_RETURN, [] { return static_cast<cModule*>(cGameModule::getInstance()); }, 0, true},
        {KEY_ESCAPE, [] { return static_cast<cModule*>(cShopModule::getInstance()); }, 1, true},
        {KEY_ESCAPE, [] { return static_cast<cModule*>(cShopModule::getInstance()); }, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.key) + (c.foundAtTheAnswer ? "" : ", no file found by the answer"));
        cMainMenu* menu = menuFor(1);
        save.exists = true;
        cMainMenu::onClick(menu->getPlayButton());
        frame(1.0f); // past the question's pause before Yes counts
        // Changed only after the question has opened, so the third case has a save when Play is
        // pressed and none at the answer, yet still expects one deletion.
        save.exists = c.foundAtTheAnswer;
        key(c.key);
        EXPECT_EQ(currentModule(), c.module());
        EXPECT_EQ(save.deletes, c.deletes);
        // Holds in all three cases: Yes deletes nothing and the save remains, while No leaves
        // none, whether or not it was found.
        EXPECT_EQ(save.exists, c.deletes == 0);
        settle();
        EXPECT_TRUE(questions().empty());
        TearDown();
        std::filesystem::remove_all(user);
        SetUp();
    }
}

// Yes is the likelier answer: the level reads its resources while the question
// is open, and gives them back when No leads to the shop.
TEST_F(MainMenuTest, TheLevelReadsAheadWhileTheContinueQuestionIsOpen)
{
    cMainMenu* menu = menuFor(1);
    cGameModule* level = cGameModule::getInstance();
    // The fixture's game module document turns preloading off, so the test turns it on just for
    // the press that starts reading ahead, and off again before the next frame.
    level->needPreload = true;
    save.exists = true;
    cMainMenu::onClick(menu->getPlayButton());
    EXPECT_EQ(cModule::getModuleAhead(), level);
    level->needPreload = false;
    frame(1.0f);
    key(KEY_ESCAPE);
    EXPECT_EQ(currentModule(), cShopModule::getInstance());
    // No to the question must also release the module being read ahead, or the level would stay
    // marked as next while the shop is open.
    EXPECT_EQ(cModule::getModuleAhead(), nullptr);
    settle();
}

TEST_F(MainMenuTest, NoToTheExitQuestionOverTheContinueQuestionLeavesTheContinueQuestionAndTheSave)
{
    // The exit question opens where the Continue question is, so the No of
    // either answers at the same key and the same place on screen.
    const char* const answers[] = {"Escape", "the No button"};
    for (const char* answer : answers) {
        SCOPED_TRACE(answer);
        cMainMenu* menu = menuFor(1);
        save.exists = true;
        cMainMenu::onClick(menu->getPlayButton());
        settle();
        // Also guarantees that one question is open, so taking the front of the list below is
        // valid.
        ASSERT_EQ(questionText(), L"Continue the level you left?");
        cYesNo* resume = questions().front();
        cApplication::onAppFinish();
        settle();
        cYesNo* exit = nullptr;
        // Two questions are open now and their order in the list is not relied on: the exit
        // question is whichever one is not the Continue question remembered above.
        for (cYesNo* question : questions())
            exit = question == resume ? exit : question;
        ASSERT_NE(exit, nullptr);
        // Compares pointers, not text. That works because answer is copied from the same array, so
        // on the first pass both hold the same address.
        if (answer == answers[0]) {
            key(KEY_ESCAPE);
        } else {
            pointAt(exit->getNoButton()->getPosition());
            frame();
            cButtonPrototype::click(nullptr);
            cButtonPrototype::unclick(nullptr);
            frame();
        }
        settle();
        EXPECT_FALSE(cApplication::getInstance()->isExitPending());
        EXPECT_EQ(save.deletes, 0);
        EXPECT_TRUE(save.exists);
        EXPECT_EQ(currentModule(), cMenuModule::getInstance()) << "the shop did not open";
        // questionText() gives a text only when exactly one question is visible, and "<2>" for
        // two, so this also proves that the exit question has gone.
        EXPECT_EQ(questionText(), L"Continue the level you left?") << "the player is back at the question";

        // The second Escape shows that the Continue question takes input again. Had the first one
        // reached both questions, the save would already be deleted above.
        key(KEY_ESCAPE);
        settle();
        EXPECT_EQ(save.deletes, 1) << "the Continue question answers again";
        EXPECT_EQ(currentModule(), cShopModule::getInstance());
        TearDown();
        std::filesystem::remove_all(user);
        SetUp();
    }
}

TEST_F(MainMenuTest, TheScreenButtonsHideTheMenuUntilTheScreenGoesBack)
{
    struct Case {
        const char* name;
        // A pointer to the menu's getter and a function for the screen let one loop serve three
        // buttons. The cast to cView gives the three screen types a common return type.
        cTextAnimButton* (cMainMenu::*button)() const;
        cView* (*screen)();
    };
    const Case cases[] = {
        {"achievements", &cMainMenu::getAchivButton, [] { return static_cast<cView*>(cAchivements::getInstance()); }},
        {"credits", &cMainMenu::getInfoButton, [] { return static_cast<cView*>(cCredits::getInstance()); }},
        {"further games", &cMainMenu::getMoreGamesButton, [] { return static_cast<cView*>(cMoreGames::getInstance()); }},
    };
    // One menu serves all three cases, so each pass must end with the menu visible again or the
    // next press starts from the wrong state.
    cMainMenu* menu = menuFor(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cView* screen = c.screen();
        ASSERT_NE(screen, nullptr) << "built by the menu module";
        EXPECT_FALSE(screen->isVisible());
        cMainMenu::onClick((menu->*c.button)());
        frame(0.5f);
        EXPECT_FALSE(menu->isVisible());
        EXPECT_TRUE(screen->isVisible());
        key(KEY_ESCAPE);
        frame(0.5f);
        EXPECT_TRUE(menu->isVisible()) << "back to the menu";
        EXPECT_FALSE(screen->isVisible());
    }
}

TEST_F(MainMenuTest, TheExitQuestionOverTheMenuDoesNotQuitWhileItIsOpen)
{
    cMainMenu* menu = menuFor(1);
    cMainMenu::onClick(menu->getExitButton());
    EXPECT_TRUE(cApplication::getInstance()->isExitPending());
    EXPECT_EQ(questionText(), L"Do you really want to quit the game?");
    // Two seconds in ten steps: the exit is already pending, so a menu that still ran would have
    // ten chances to quit.
    for (int i = 0; i < 10; ++i)
        frame(0.2f);
    EXPECT_EQ(exitLogic->exits, 0) << "the disabled menu is not processed";
    EXPECT_FALSE(menu->isEnabled());

    key(KEY_ESCAPE);
    settle();
    // No clears the pending exit as well as closing the question; a pending exit left behind would
    // end the game once the menu runs again.
    EXPECT_FALSE(cApplication::getInstance()->isExitPending());
    EXPECT_TRUE(menu->isEnabled());
    EXPECT_EQ(exitLogic->exits, 0);
}

// The window closed during the logo: the menu comes under the open question
// and waits for its answer, silent; Escape gives the menu back, Enter quits.
TEST_F(MainMenuTest, AMenuThatComesUnderTheExitQuestionWaitsForItsAnswer)
{
    const struct {
        const char* answer;
        int key;
        int exits;
    } answers[] = {{"no", KEY_ESCAPE, 0}, {"yes", KEY_RETURN, 1}};
    for (const auto& a : answers) {
        SCOPED_TRACE(a.answer);
        begin();
        makePlayer(L"Ann", 1);
        // Asked before enterMenu(), so the question is already open when the menu module starts.
        cApplication::onAppFinish();
        enterMenu();
        for (int i = 0; i < 10; ++i)
            frame(0.2f);
        EXPECT_EQ(exitLogic->exits, 0) << "the game ended without an answer";
        EXPECT_EQ(questionText(), L"Do you really want to quit the game?");
        EXPECT_FALSE(cMenuModule::getInstance()->isEnabled()) << "the menu took input under the question";
        EXPECT_EQ(playingVoices(), 0) << "the menu's ambient sound started under the question";

        key(a.key);
        settle();
        EXPECT_EQ(exitLogic->exits, a.exits);
        // After Yes the exit stays pending, so the expected value is true exactly in the case that
        // quits.
        EXPECT_EQ(cApplication::getInstance()->isExitPending(), a.exits == 1);
        if (a.exits == 0) {
            EXPECT_TRUE(cMenuModule::getInstance()->isEnabled());
            EXPECT_TRUE(cMainMenu::getInstance()->isEnabled());
            // The sound held back under the question must start once the menu is enabled, and on
            // one voice only.
            EXPECT_EQ(playingVoices(), 1) << "the menu's ambient sound after No";
        }
        TearDown();
        std::filesystem::remove_all(user);
        SetUp();
    }
}

TEST_F(MainMenuTest, TheProfilesButtonOpensOneSelectionWhoseAnswerNamesThePlayer)
{
    begin();
    makePlayer(L"Bob");
    // Ann is made last and so is the current player when the menu comes, which the check after
    // cancelling relies on.
    makePlayer(L"Ann");
    enterMenu();
    cMainMenu* menu = cMainMenu::getInstance();
    cMainMenu::onClickLayer(menu->getPlayButton());
    EXPECT_FALSE(cScrollableSelectProfile::exists()) << "only the profiles button opens it";

    cMainMenu::onClickLayer(menu->getProfilesButton());
    ASSERT_TRUE(cScrollableSelectProfile::exists());
    cScrollableSelectProfile* screen = cScrollableSelectProfile::getInstance();
    EXPECT_FALSE(menu->isEnabled());
    cMainMenu::onClickLayer(menu->getProfilesButton());
    EXPECT_EQ(cScrollableSelectProfile::getInstance(), screen) << "a second press opens no second screen";
    settle();

    cScrollableSelectProfile::onCancelForced(nullptr);
    settle();
    EXPECT_TRUE(menu->isEnabled());
    EXPECT_EQ(menu->getProfileText()->getText(), L"Ann") << "cancelling keeps the player";

    cMainMenu::onClickLayer(menu->getProfilesButton());
    settle();
    // Fetched again because the cancelled selection is closed; the earlier pointer belongs to that
    // one.
    screen = cScrollableSelectProfile::getInstance();
    const size_t typed = screen->getNameEdit()->getText().size();
    // As many backspaces as the box has characters clear it before the name is typed: with "Ann"
    // in it, three backspaces and then "Bob".
    type(std::wstring(typed, L'\b') + L"Bob");
    cScrollableSelectProfile::onOk(nullptr);
    settle();
    EXPECT_TRUE(menu->isEnabled());
    EXPECT_EQ(menu->getProfileText()->getText(), L"Bob");
    EXPECT_EQ(cProfile::getInstance()->getCurrentUser(), L"Bob");
}

TEST_F(MainMenuTest, TheAmbientSoundStartsOnceWithTheMenuAndStopsWhenTheMenuIsLeft)
{
    menuFor(1);
    ASSERT_NE(cMainMenu::getInstance()->getAmbientSound(), nullptr);
    EXPECT_EQ(playingVoices(), 1);
    for (int i = 0; i < 5; ++i)
        frame();
    // Adds up the starts of all voices, so a restart on a different voice would be counted too and
    // make the total 2.
    int plays = 0;
    for (const auto& source : audio.sources)
        plays += source->plays;
    EXPECT_EQ(plays, 1) << "started on the first frame only";

    cApplication::getInstance()->startModule(cShopModule::getInstance());
    frame();
    // Whatever the menu left for delayed deletion goes now, so the silence is checked after the
    // menu has really been left.
    cScavenger::freeAll();
    EXPECT_EQ(playingVoices(), 0);
}

TEST_F(MainMenuTest, AButtonTicksUnderThePointerAndClicksWhenPressedWithTheShippedSounds)
{
    const std::string hover = TextTest::shipped("sounds/uihover.wav");
    const std::string click = TextTest::shipped("sounds/uiclick.wav");
    // The shipped files are in the data before menuFor() builds the sound manager and the menu.
    putData("sounds/uihover.wav", hover);
    putData("sounds/uiclick.wav", click);
    cMainMenu* menu = menuFor(1);
    // Voices playing a file of the data: one with that file's samples.
    auto playing = [&](const std::string& _file) {
        int found = 0;
        for (const auto& source : audio.sources) {
            const SoundTest::FakeBuffer* buffer = SoundTest::fakeOf(source->buffer);
            // A plain PCM WAV file has 44 bytes of header before its samples, so a file of 1044
            // bytes matches a buffer of 1000. The two sounds are told apart by size alone, so
            // their files must differ in length.
            found += source->isPlaying() && buffer && buffer->uploaded == _file.size() - 44 ? 1 : 0;
        }
        return found;
    };
    // Nothing may tick before the pointer moves, or the count of 1 below would prove nothing.
    ASSERT_EQ(playing(hover), 0);
    const Vector2 options = menu->getOptionsButton()->getPosition();
    pointAt(options);
    frame();
    EXPECT_EQ(playing(hover), 1) << "the pointer came over Options";
    EXPECT_EQ(playing(click), 0);
    mouse(true, options);
    // Checked between press and release: the click belongs to the press and must not wait for the
    // button to come up.
    EXPECT_EQ(playing(click), 1) << "Options was pressed";
    mouse(false, options);
}

} // namespace
