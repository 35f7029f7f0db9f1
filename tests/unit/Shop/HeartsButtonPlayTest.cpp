// The hearts button's own operation: `play` switches the application to the level's module.

#include "unit/Common/ShellFixture.h"

#include "Game/cGameModule.h"
#include "Shop/cHeartsButton.h"

using namespace ShellTest;

namespace {

// Runs an application with two modules, the shop's current, and checks that play makes the game
// module current; the single button is deleted before the base teardown so none is left for the
// next test.
class HeartsButtonPlayTest : public ShellFixture {
protected:
    void TearDown() override
    {
        if (cHeartsButton::exists())
            delete cHeartsButton::getInstance();
        ShellFixture::TearDown();
    }
};

TEST_F(HeartsButtonPlayTest, PlayStartsTheLevelsModule)
{
    putData("shop/heartsbutton.xml", "<HeartsButton position=\"600,500\" size=\"160,48\"/>");
    startShell();
    cApplication* application = new cApplication();
    TestModule& shop = addModule(1);
    application->startModuleForce(&shop);
    // play is not handed this module and has to find it by itself.
    cGameModule game;
    cHeartsButton* button = new cHeartsButton(nullptr);
    button->play();
    EXPECT_EQ(application->getCurrentModule(), &game);
}

} // namespace
