// The line that tells the player that progress can't be saved: nothing while
// writes succeed, the reason of the first failure once, play's input left
// alone, and OK that dismisses it for the rest of the session.

#include "unit/Ui/DialogFixture.h"

#include "Common/cSaveFailureNotice.h"

#include "engine/Ui/MultilineTextBox.h"
#include "engine/Ui/cTextAnimButton.h"
#include "engine/Ui/cTextLine.h"
#include "engine/config/cStringManager.h"

#include <memory>
#include <vector>

using namespace Engine;
using namespace DialogTest;

namespace {

class SaveFailureNoticeTest : public DialogFixture {
protected:
    void SetUp() override
    {
        DialogFixture::SetUp();
        for (const char* name : {"ui/savefailed.xml", "sys/strings.xml"})
            putData(name, TextTest::shipped(name));
        begin();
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
            text += line->getText();
        return text;
    }
    static bool visible() { return cSaveFailureNotice::exists() && cSaveFailureNotice::getInstance()->isVisible(); }

    std::unique_ptr<cStringManager> strings;
};

} // namespace

TEST_F(SaveFailureNoticeTest, TheFirstFailedWriteIsToldOnceWithItsReason)
{
    struct Case {
        const char* what;
        Platform::eFolderFault fault;
        const wchar_t* text;
    };
    const std::vector<Case> cases = {
        {"full", Platform::eFolderFault::FULL, L"Progress can't be saved: the disk is full."},
        {"read-only", Platform::eFolderFault::READ_ONLY, L"Progress can't be saved: the folder is read-only."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        files->writeWholeFile("profiles/00000001.xml", "a", 1);
        cSaveFailureNotice::tellOnce();
        EXPECT_FALSE(cSaveFailureNotice::exists()) << "nothing to tell while writes succeed";
        {
            TestSupport::FailingFolder failing(user, c.fault);
            EXPECT_THROW(files->writeWholeFile("profiles/00000001.xml", "b", 1), cString);
        }
        cSaveFailureNotice::tellOnce();
        frame();
        EXPECT_TRUE(visible());
        EXPECT_EQ(shown(), c.text);
        EXPECT_TRUE(root->isEnabled()) << "play goes on under the line";

        cSaveFailureNotice::onOk(cSaveFailureNotice::getInstance()->getOkButton());
        frame();
        EXPECT_FALSE(visible());
        {
            TestSupport::FailingFolder failing(user, c.fault);
            EXPECT_THROW(files->writeWholeFile("profiles/00000001.xml", "c", 1), cString);
        }
        cSaveFailureNotice::tellOnce();
        frame();
        EXPECT_FALSE(visible()) << "once a session";

        delete cSaveFailureNotice::getInstance();
        files.reset();
        start();
    }
}
