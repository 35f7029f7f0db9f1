// The shipped exit question: it loads into the yes/no dialog, its question has
// wording in the shipped string table, and once faded in it exitAnswers by key and
// by button.

#include "unit/Ui/DialogFixture.h"

#include "engine/Ui/MultilineTextBox.h"
#include "engine/Ui/cTextAnimButton.h"
#include "engine/Ui/cYesNo.h"
#include "engine/config/cStringManager.h"
#include "unit/support/LiveViews.h"

#include <string>
#include <vector>

using namespace Engine;

namespace {

std::vector<std::string> exitAnswers;

void onYes(cView*) { exitAnswers.push_back("yes"); }
void onNo(cView*) { exitAnswers.push_back("no"); }

class ExitQuestionLayout : public DialogTest::DialogFixture {
protected:
    void SetUp() override
    {
        DialogFixture::SetUp();
        exitAnswers.clear();
        putData("ui/yesnoexit.xml", TextTest::shipped("ui/yesnoexit.xml"));
        putData("sys/strings.xml", TextTest::shipped("sys/strings.xml"));
        begin();
        strings = std::make_unique<cStringManager>();
    }
    void TearDown() override
    {
        if (viewLivesAt(dialog))
            delete dialog;
        strings.reset();
        DialogFixture::TearDown();
    }

    // As the game asks it: hidden, enabled, faded in.
    void ask()
    {
        dialog = new cYesNo(nullptr, "UI/YesNoExit.xml");
        dialog->setOnYes(&onYes);
        dialog->setOnNo(&onNo);
        dialog->hide();
        dialog->enable();
        dialog->showTransparently();
    }

    std::unique_ptr<cStringManager> strings;
    cYesNo* dialog = nullptr;
};

TEST_F(ExitQuestionLayout, AsksAWordedQuestionAndTakesBothAnswers)
{
    ask();
    const WString question = dialog->getText()->getText();
    EXPECT_NE(question, L"ExitQuestion") << "the key has no wording in the string table";
    EXPECT_EQ(question, strings->getString(L"ExitQuestion"));

    // The fade-in, then the hold of Yes, which runs from the question's first pass.
    frame(1.0f);
    frame(1.0f);
    for (cView* node : std::vector<cView*>{dialog, dialog->getText(), dialog->getYesButton(),
                                           dialog->getYesButton()->getCaption(), dialog->getNoButton(),
                                           dialog->getNoButton()->getCaption()}) {
        EXPECT_TRUE(node->isVisible());
        EXPECT_TRUE(node->isEnabled());
    }

    key(KEY_ESCAPE);
    key(KEY_RETURN);
    pointAt(dialog->getNoButton()->getPosition());
    frame();
    cButtonPrototype::click(nullptr);
    cButtonPrototype::unclick(nullptr);
    EXPECT_EQ(exitAnswers, (std::vector<std::string>{"no", "yes", "no"}));
}

} // namespace
