// The line that tells the player what can't be saved: nothing while writes
// succeed, the real reason and only what really fails, play's input left
// alone, gone once saves work again (the failed files tried again meanwhile
// by the file manager),
// back at a later failure after OK, and shown or gone in the frame after the
// change rather than after the loop's rest.

#include "unit/Ui/DialogFixture.h"

#include "Common/cSaveFailureNotice.h"

#include "engine/Ui/MultilineTextBox.h"
#include "engine/Ui/cTextAnimButton.h"
#include "engine/Ui/cTextLine.h"
#include "engine/config/cStringManager.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

using namespace Engine;
using namespace DialogTest;

namespace {

const char* const kPlayer = "profiles/00000001.xml";
const char* const kSettings = "sys/settings.xml";

class SaveFailureNoticeTest : public DialogFixture {
protected:
    void SetUp() override
    {
        DialogFixture::SetUp();
        for (const char* name : {"ui/savefailed.xml", "sys/strings.xml"})
            putData(name, TextTest::shipped(name));
        begin("profiles=\"profiles\"");
        strings = std::make_unique<cStringManager>();
    }
    void TearDown() override
    {
        if (cSaveFailureNotice::exists())
            delete cSaveFailureNotice::getInstance();
        strings.reset();
        DialogFixture::TearDown();
    }

    static std::wstring shown()
    {
        std::wstring text;
        for (cTextLine* line : cSaveFailureNotice::getInstance()->getText()->getLines())
            text += (text.empty() ? L"" : L" ") + line->getText();
        return text;
    }
    static bool visible() { return cSaveFailureNotice::exists() && cSaveFailureNotice::getInstance()->isVisible(); }
    // A frame of the game: the notice follows the writes, then draws.
    void follow()
    {
        cSaveFailureNotice::followWrites();
        frame();
    }
    void write(const char* _path, Platform::eFolderFault _fault)
    {
        if (_fault == Platform::eFolderFault::NONE) {
            files->writeWholeFile(_path, "a", 1);
            return;
        }
        TestSupport::FailingFolder failing(user, _fault);
        EXPECT_THROW(files->writeWholeFile(_path, "b", 1), cString) << _path;
    }
    void pressOk()
    {
        cSaveFailureNotice::onOk(cSaveFailureNotice::getInstance()->getOkButton());
        frame();
    }

    std::unique_ptr<cStringManager> strings;
};

} // namespace

TEST_F(SaveFailureNoticeTest, AFailedSaveIsToldWithItsRealReasonWhilePlayGoesOn)
{
    struct Case {
        const char* what;
        std::function<void()> fail;
        const wchar_t* text;
    };
    const std::vector<Case> cases = {
        {"full", [this] { write(kPlayer, Platform::eFolderFault::FULL); },
         L"Progress can't be saved: the disk is full."},
        {"read-only", [this] { write(kPlayer, Platform::eFolderFault::READ_ONLY); },
         L"Progress can't be saved: the folder is read-only."},
        {"a folder in the file's place",
         [this] {
             std::filesystem::remove(user / kPlayer);
             std::filesystem::create_directories(user / kPlayer / "kept");
             EXPECT_THROW(files->writeWholeFile(kPlayer, "b", 1), cString);
             std::filesystem::remove_all(user / kPlayer);
         },
         L"Progress can't be saved: a folder stands where the file goes."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write(kPlayer, Platform::eFolderFault::NONE);
        follow();
        EXPECT_FALSE(visible()) << "nothing to tell while writes succeed";
        c.fail();
        follow();
        EXPECT_TRUE(visible());
        EXPECT_EQ(shown(), c.text);
        EXPECT_TRUE(root->isEnabled()) << "play goes on under the line";
        write(kPlayer, Platform::eFolderFault::NONE);
        follow();
        EXPECT_FALSE(visible()) << "saves work again: the line is no longer true";
    }
}

TEST_F(SaveFailureNoticeTest, OkDismissesTheNoticeUntilAFailureAfterSavesWorkedAgain)
{
    write(kPlayer, Platform::eFolderFault::FULL);
    follow();
    ASSERT_TRUE(visible());
    pressOk();
    EXPECT_FALSE(visible());

    write(kPlayer, Platform::eFolderFault::FULL);
    follow();
    EXPECT_FALSE(visible()) << "the same fault, told already";

    // The disk was freed for a while, then fills for good.
    write(kPlayer, Platform::eFolderFault::NONE);
    follow();
    write(kPlayer, Platform::eFolderFault::FULL);
    follow();
    EXPECT_TRUE(visible()) << "a new failure after a good save is told again";
    EXPECT_EQ(shown(), L"Progress can't be saved: the disk is full.");
}

TEST_F(SaveFailureNoticeTest, TheNoticeNamesOnlyWhatFails)
{
    // A folder where the list of players goes: the player's own file is written.
    std::filesystem::create_directories(user / "profiles/profiles.xml/kept");
    EXPECT_THROW(files->writeWholeFile("profiles/profiles.xml", "l", 1), cString);
    write(kPlayer, Platform::eFolderFault::NONE);
    follow();
    ASSERT_TRUE(visible());
    EXPECT_EQ(shown(), L"The list of players can't be saved: a folder stands where the file goes.");

    // The player's file fails too, on a full disk: progress is what matters.
    write(kPlayer, Platform::eFolderFault::FULL);
    follow();
    EXPECT_EQ(shown(), L"Progress can't be saved: the disk is full.");

    write(kPlayer, Platform::eFolderFault::NONE);
    // The settings' folder alone read-only: the settings are tried again, in
    // vain, at each write that works elsewhere.
    TestSupport::FailingFolder readOnly(user / "sys", Platform::eFolderFault::READ_ONLY);
    EXPECT_THROW(files->writeWholeFile(kSettings, "b", 1), cString);
    follow();
    EXPECT_EQ(shown(), L"The list of players can't be saved: a folder stands where the file goes.");

    std::filesystem::remove_all(user / "profiles/profiles.xml");
    write("profiles/profiles.xml", Platform::eFolderFault::NONE);
    follow();
    EXPECT_EQ(shown(), L"Settings can't be saved: the folder is read-only.");
}

TEST_F(SaveFailureNoticeTest, AfterOkAFailureOfAFileWrittenOrNotFailingBeforeIsTold)
{
    struct Case {
        const char* what;
        std::function<void()> fail;
    };
    const std::vector<Case> cases = {
        {"the player's file fails after the settings", [this] { write(kPlayer, Platform::eFolderFault::FULL); }},
        // The game writes the settings only now and then: the player's files
        // and the list are what is written while the disk is free.
        {"the disk freed for the player's file, then full again",
         [this] {
             write(kPlayer, Platform::eFolderFault::NONE);
             follow();
             write(kPlayer, Platform::eFolderFault::FULL);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write(kSettings, Platform::eFolderFault::FULL);
        follow();
        ASSERT_TRUE(visible());
        EXPECT_EQ(shown(), L"Settings can't be saved: the disk is full.");
        pressOk();
        ASSERT_FALSE(visible());
        c.fail();
        follow();
        EXPECT_TRUE(visible()) << "a new failure after OK";
        EXPECT_EQ(shown(), L"Progress can't be saved: the disk is full.");
        write(kPlayer, Platform::eFolderFault::NONE);
        write(kSettings, Platform::eFolderFault::NONE);
        follow();
        ASSERT_FALSE(visible());
    }
}

TEST_F(SaveFailureNoticeTest, AFailedFileTriedAgainByTheFileManagerTakesTheLineWithTheFault)
{
    const auto settingsOnDisk = [this] { return TestSupport::readFile(user / kSettings); };
    write(kSettings, Platform::eFolderFault::NONE);
    {
        TestSupport::FailingFolder full(user, Platform::eFolderFault::FULL);
        EXPECT_THROW(files->writeWholeFile(kSettings, "new settings", 12), cString);
        // Tried again while the disk stays full: the line stays as it is.
        for (int again = 0; again < 3; ++again) {
            files->retryFailedWrites();
            follow();
            ASSERT_TRUE(visible());
            EXPECT_EQ(shown(), L"Settings can't be saved: the disk is full.");
        }
    }
    EXPECT_EQ(settingsOnDisk(), "a");
    // The disk freed, and the game writes nothing: the line must not stay
    // with a cause that is gone once the retry wrote it.
    files->retryFailedWrites();
    follow();
    EXPECT_FALSE(visible());
    EXPECT_EQ(settingsOnDisk(), "new settings") << "what failed is what is written";
}

TEST_F(SaveFailureNoticeTest, AChangeOfTheLineIsToldToTheLoopAndTheShownLineLetsItRest)
{
    struct Step {
        const char* what;
        std::function<void()> write;
        bool changes;
        bool shows;
    };
    const std::vector<Step> steps = {
        {"a save fails", [this] { write(kPlayer, Platform::eFolderFault::FULL); }, true, true},
        {"the same file fails again", [this] { write(kPlayer, Platform::eFolderFault::FULL); }, false, true},
        {"another file fails, less telling", [this] { write(kSettings, Platform::eFolderFault::FULL); }, false, true},
        // The settings are written with it: nothing fails any more.
        {"saves work again", [this] { write(kPlayer, Platform::eFolderFault::NONE); }, true, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.write();
        // Followed after the frame drew: a change must not wait out the loop's rest.
        EXPECT_EQ(cSaveFailureNotice::followWrites(), step.changes);
        EXPECT_EQ(visible(), step.shows);
        const cFrameRest rest = UiTest::runRestingFrame(timer, 0.02f);
        EXPECT_FALSE(rest.isMoving()) << "a line at rest keeps no frames running: " << UiTest::movingViews();
        EXPECT_FALSE(cSaveFailureNotice::followWrites()) << "nothing changed since";
    }
}
