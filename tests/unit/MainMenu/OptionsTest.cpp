// The options dialog over the menu: the sliders drive the volumes and their
// bars at once, and every way of closing stores the same volumes and saves the
// settings; opening shows volumes changed elsewhere; the full-screen box stores
// its choice and follows the graphics; a window that does not fit the desktop
// keeps the game full screen without a pending change or a wrong setting; a
// save that fails is logged and the dialog closes all the same.
// Without a sound device the dialog shows the stored volumes and says so.

#include "unit/MainMenu/MenuFixture.h"

#include "engine/Ui/cCheckButton.h"
#include "engine/Ui/cProgressFloat.h"
#include "engine/Ui/cScrollBox.h"
#include "engine/Ui/cTextAnimButton.h"
#include "engine/Ui/cTextLine.h"

using namespace MenuTest;

namespace {

// Plays each way into and out of the options dialog against scripted devices. openOptions takes
// the whole path from a new game through the menu to the shown dialog, and a test then calls the
// dialog's static handlers or sends keys and mouse clicks. The result is read in three places: the
// live volumes in sounds, the bars and sliders of the dialog, and the settings, whose saves
// counter tells storing a value from saving it. Device and window conditions have to be set before
// openOptions, because it starts the game.
class OptionsTest : public MenuFixture {
protected:
    // Goes through the real menu button, so each test starts with the menu waiting under the
    // dialog. The pointer stays usable after a close, since closing only hides the dialog.
    cOptions* openOptions()
    {
        begin();
        makePlayer(L"Ann", 1);
        enterMenu();
        cMainMenu::onClick(cMainMenu::getInstance()->getOptionsButton());
        settle();
        return cOptions::getInstance();
    }
    Float stored(const char* _name)
    {
        // The result of the read is not checked. -1 lies outside the 0 to 1 the tests store, so a
        // value left unwritten fails the comparison and is not taken for a muted 0.
        Float value = -1.0f;
        settings->getPropertyT("Sound", _name, value);
        return value;
    }
    Bool storedFullscreen()
    {
        Bool value = false;
        // Here false is a valid answer of its own, so the success of the read has to be checked: a
        // missing property must not pass for a choice of windowed mode.
        EXPECT_TRUE(settings->getPropertyT("graphics", "fullscreen", value));
        return value;
    }
    // A click on the box, as its button does it: the state flips, then the handler hears it.
    void clickBox(cOptions* _options)
    {
        cCheckButton* box = _options->getFullscreenCheck();
        const Bool checked = !box->getChecked();
        box->setChecked(checked);
        // The handler may overrule the flip made above: when no window fits, the box is passed
        // false and still ends checked.
        cOptions::onFullscreenChange(box, checked);
    }
};

TEST_F(OptionsTest, SlidersSetTheVolumesAndBarsAndEveryCloseStoresThem)
{
    enum eClose { OK_BUTTON, ESCAPE, CLICK_OUTSIDE };
    struct Case {
        const char* name;
        eClose close;
        Float sound;
        Float music;
    };
    // Sound and music differ in each row, so a mix-up of the two sliders would show. The last row
    // takes both ends of the range, 1 and 0.
    const Case cases[] = {
        {"the OK button", OK_BUTTON, 0.25f, 0.75f},
        {"Escape", ESCAPE, 0.5f, 0.125f},
        {"a click outside the panel", CLICK_OUTSIDE, 1.0f, 0.0f},
    };
    cOptions* options = openOptions();
    cMainMenu* menu = cMainMenu::getInstance();
    int saves = 0;
    // Each turn needs the dialog opened by the one before; the first uses the dialog from
    // openOptions.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(options->isVisible());
        EXPECT_FALSE(menu->isEnabled()) << "the menu waits under the dialog";

        cOptions::onScrollChange(options->getSoundSlider(), c.sound);
        cOptions::onScrollChange(options->getMusicSlider(), c.music);
        EXPECT_FLOAT_EQ(sounds->soundVolume, c.sound);
        EXPECT_FLOAT_EQ(sounds->getMusicVolume(), c.music);
        EXPECT_FLOAT_EQ(options->getSoundBar()->progressCurrentValue, c.sound);
        EXPECT_FLOAT_EQ(options->getMusicBar()->progressCurrentValue, c.music);
        EXPECT_EQ(settings->saves, saves) << "nothing is stored while the dialog is open";

        switch (c.close) {
        case OK_BUTTON: cOptions::onButtonClick(options->getOkButton()); break;
        case ESCAPE: key(KEY_ESCAPE); break;
        case CLICK_OUTSIDE:
            mouse(true, Vector2(10, 10));
            mouse(false, Vector2(10, 10));
            break;
        }
        frame();
        settle();
        // The expected count rises before the comparison, so each close must save exactly once: 1,
        // 2, then 3.
        EXPECT_EQ(settings->saves, ++saves);
        EXPECT_FLOAT_EQ(stored("Sound"), c.sound);
        EXPECT_FLOAT_EQ(stored("Music"), c.music);
        EXPECT_FALSE(options->isVisible());
        EXPECT_TRUE(menu->isEnabled());
        EXPECT_TRUE(cOptions::exists()) << "closing hides the dialog; the module discards it";

        // Opens the dialog for the next case. The same options pointer is used again, as the
        // hidden dialog was not destroyed.
        cMainMenu::onClick(menu->getOptionsButton());
        settle();
    }
}

TEST_F(OptionsTest, OkOnAFolderWhereWritesFailClosesTheDialogAndLogsTheFailure)
{
    for (const auto fault : {Platform::eFolderFault::FULL, Platform::eFolderFault::READ_ONLY}) {
        SCOPED_TRACE(fault == Platform::eFolderFault::FULL ? "full" : "read-only");
        cOptions* options = openOptions();
        // The close under test has to reach the real file, so writing is on from here until just
        // before the teardown.
        settings->writes = true;
        // Taken before the folder starts to fail and compared at the end, so a half-written or
        // temporary file left by the failed save would show.
        const auto before = TestSupport::folderContents(user);
        {
            // The inner scope ends the failure before the folder is read back and the fixture is
            // torn down.
            TestSupport::FailingFolder failing(user, fault);
            cOptions::onScrollChange(options->getSoundSlider(), 0.25f);
            EXPECT_NO_THROW(cOptions::onButtonClick(options->getOkButton()));
            settle();
        }
        // The counter includes a save whose write failed.
        EXPECT_EQ(settings->saves, 1);
        EXPECT_FALSE(options->isVisible());
        EXPECT_TRUE(cMainMenu::getInstance()->isEnabled());
        EXPECT_FLOAT_EQ(stored("Sound"), 0.25f) << "kept for the next save";
        EXPECT_NE(syslog().find("void cOptions::close()"), std::string::npos) << syslog();
        EXPECT_NE(syslog().find("File \"sys/settings.xml\" can't be written."), std::string::npos) << syslog();
        EXPECT_EQ(TestSupport::folderContents(user), before);
        settings->writes = false;
        // A fresh fixture for the next kind of failure, which is why saves is 1 in both turns. The
        // framework's own TearDown matches the last SetUp.
        TearDown();
        SetUp();
    }
}

TEST_F(OptionsTest, TheExitQuestionClosesTheOpenDialogFirst)
{
    cOptions* options = openOptions();
    cApplication::onAppFinish();
    settle();
    EXPECT_FALSE(options->isVisible());
    EXPECT_EQ(settings->saves, 1) << "closed as by OK: the volumes are stored";
    EXPECT_EQ(questionText(), L"Do you really want to quit the game?");
    // The dialog is already closed, so this one Escape answers the question, and the answer is to
    // stay in the game.
    key(KEY_ESCAPE);
    settle();
    EXPECT_TRUE(questions().empty());
    EXPECT_TRUE(cMainMenu::getInstance()->isEnabled()) << "the menu got back from the dialog and from the question";
    EXPECT_EQ(exitLogic->exits, 0);
}

TEST_F(OptionsTest, OpeningShowsTheVolumesAsTheyAreNow)
{
    cOptions* options = openOptions();
    // Closing first makes the later click reopen an existing dialog; values set only at its
    // creation would fail the checks below.
    options->close();
    settle();
    // Set directly in sounds, past the sliders, so the dialog can learn of the change only by
    // reading the volumes when it opens.
    sounds->soundVolume = 0.4f;
    sounds->setMusicVolume(0.6f);
    cMainMenu::onClick(cMainMenu::getInstance()->getOptionsButton());
    EXPECT_FLOAT_EQ(options->getSoundSlider()->value, 0.4f);
    EXPECT_FLOAT_EQ(options->getMusicSlider()->value, 0.6f);
    EXPECT_FLOAT_EQ(options->getSoundBar()->progressCurrentValue, 0.4f);
    EXPECT_FLOAT_EQ(options->getMusicBar()->progressCurrentValue, 0.6f);
    EXPECT_FALSE(options->getNoSoundText()->isVisible()) << "a sound device is there";
}

TEST_F(OptionsTest, WithoutAudioOutputClosingKeepsTheStoredVolumes)
{
    // Must come before openOptions, which starts the game and with it the audio.
    audio.opens = false;
    putData("sys/settings.xml",
            "<?xml version=\"1.0\"?>\n<main><Sound Sound=\"0.3\" Music=\"0.7\"/></main>\n");
    cOptions* options = openOptions();
    // The stored volumes show, and a line says why nothing sounds: 0 would read as muted.
    EXPECT_FLOAT_EQ(options->getSoundSlider()->value, 0.3f);
    EXPECT_FLOAT_EQ(options->getMusicBar()->progressCurrentValue, 0.7f);
    EXPECT_TRUE(options->getNoSoundText()->isVisible());
    EXPECT_FALSE(options->getNoSoundText()->getText().empty());
    // The slider still moves its bar to 0.9, but the close below saves once and leaves the stored
    // 0.3 as it was.
    cOptions::onScrollChange(options->getSoundSlider(), 0.9f);
    EXPECT_FLOAT_EQ(options->getSoundBar()->progressCurrentValue, 0.9f);
    cOptions::onButtonClick(options->getOkButton());
    EXPECT_EQ(settings->saves, 1);
    EXPECT_FLOAT_EQ(stored("Sound"), 0.3f);
    EXPECT_FLOAT_EQ(stored("Music"), 0.7f);
}

TEST_F(OptionsTest, TheBoxStoresTheChoiceAsksForTheChangeAndFollowsTheGraphics)
{
    cOptions* options = openOptions();
    ASSERT_FALSE(graphics->isFullscreen());
    EXPECT_FALSE(options->getFullscreenCheck()->getChecked());

    clickBox(options);
    EXPECT_TRUE(storedFullscreen());
    EXPECT_TRUE(graphics->isResetRequested());
    EXPECT_TRUE(questions().empty());
    EXPECT_EQ(settings->saves, 0) << "stored in memory only";

    frame();
    EXPECT_FALSE(options->getFullscreenCheck()->getChecked()) << "the box shows the mode in use";
}

TEST_F(OptionsTest, AWindowThatDoesNotFitKeepsTheGameFullScreenAndTheSettingTrue)
{
    // A desktop of 640 x 480 is smaller than the window of 800 x 600, so the game is already full
    // screen when the dialog opens.
    window.workWidth = 640;
    window.workHeight = 480;
    cOptions* options = openOptions();
    ASSERT_TRUE(graphics->isFullscreen()) << "the window of 800 x 600 cannot open";
    ASSERT_FALSE(graphics->canBeWindowed());
    EXPECT_TRUE(options->getFullscreenCheck()->getChecked());

    // The box is checked, so this click asks for windowed mode. The handler has to put the box
    // back, store true and request no reset.
    clickBox(options);
    EXPECT_TRUE(options->getFullscreenCheck()->getChecked());
    EXPECT_TRUE(storedFullscreen());
    EXPECT_FALSE(graphics->isResetRequested());
    EXPECT_EQ(questionText(), L"The game's window does not fit on this screen, so the game stays in full screen.");
    EXPECT_TRUE(cApplication::getInstance()->isExitPending());
    EXPECT_FALSE(cMenuModule::getInstance()->isEnabled());

    // One second passes with the message open: the pending exit must wait for the answer and not
    // run out into a real exit.
    for (int i = 0; i < 5; ++i)
        frame(0.2f);
    EXPECT_EQ(exitLogic->exits, 0);
    key(KEY_RETURN);
    settle();
    EXPECT_TRUE(questions().empty());
    EXPECT_FALSE(cApplication::getInstance()->isExitPending());
    EXPECT_TRUE(cMenuModule::getInstance()->isEnabled());
    EXPECT_TRUE(options->isVisible() && options->isEnabled()) << "the dialog is usable again";
    EXPECT_EQ(exitLogic->exits, 0);
}

} // namespace
