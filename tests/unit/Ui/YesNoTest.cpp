// The yes/no dialog: its layout, the answers by key and by button, the owner
// it keeps disabled, the hold of the Yes button and its deletion.

#include "unit/Ui/DialogFixture.h"

#include "engine/Ui/MultilineTextBox.h"
#include "engine/Ui/cTextAnimButton.h"
#include "engine/Ui/cYesNo.h"
#include "unit/support/FailureText.h"
#include "unit/support/LiveViews.h"

#include <new>

using namespace Engine;
using namespace DialogTest;

namespace {

// The dialog takes plain function pointers, so a handler cannot reach the fixture and records its
// answer at file scope. SetUp empties the list, or one test's answers would count in the next.
std::vector<std::string> answers;

void onAnswerYes(cView*) { answers.push_back("yes"); }
void onAnswerNo(cView*) { answers.push_back("no"); }

// Buttons 100 × 40 at (300, 300) and (500, 300); the hold is given per test.
std::string questionLayout(const std::string& _pauseYes)
{
    const std::string button = R"( Picture="ui/button.png" anim_columns="4" anim_rows="1" frames_count="4"
        size="100,40" Visible="1" Enable="1")";
    // _pauseYes is pasted into the Q tag as a whole attribute, so an empty string leaves PauseYes
    // out altogether instead of giving it an empty value.
    return "<?xml version=\"1.0\"?>\n<Q Picture=\"ui/frame.png\" position=\"400,300\" size=\"400,200\" " + _pauseYes
        + ">\n  <YesButton position=\"300,300\"" + button + "/>\n  <NoButton position=\"500,300\"" + button
        + "/>\n</Q>\n";
}

class YesNo : public DialogFixture {
protected:
    void SetUp() override
    {
        DialogFixture::SetUp();
        answers.clear();
        putData("ui/q0.xml", questionLayout(""));
        putData("ui/q15.xml", questionLayout("PauseYes=\"1.5\""));
        putData("ui/qneg.xml", questionLayout("PauseYes=\"-1\""));
        putData("ui/bare.xml", "<?xml version=\"1.0\"?>\n<Q/>\n");
        begin();
        owner = new cView(root.get());
        owner->show();
        owner->enable();
    }
    // A test may have deleted its dialog, or an answer may have done so, hence the check of each
    // recorded address before the delete. The base fixture is torn down only after the dialogs.
    void TearDown() override
    {
        // Dialogs are roots of their own.
        for (cView* dialog : dialogs)
            if (viewLivesAt(dialog))
                delete dialog;
        DialogFixture::TearDown();
    }
    template <class... A>
    cYesNo* make(A... _args)
    {
        // Recorded only once the constructor has returned: a construction that throws leaves
        // nothing for TearDown to delete.
        cYesNo* dialog = new cYesNo(_args...);
        dialogs.push_back(dialog);
        return dialog;
    }

    // Shown and enabled as the game's callers do, answering into `answers`.
    cYesNo* ask(const char* _layout = "ui/q0.xml")
    {
        // With both handlers set an answer is only recorded and the dialog lives on, which lets a
        // test press several keys on one dialog. Without handlers an answer deletes it.
        cYesNo* dialog = make(owner, _layout);
        dialog->setOnYes(&onAnswerYes);
        dialog->setOnNo(&onAnswerNo);
        dialog->hide();
        dialog->enable();
        dialog->show();
        return dialog;
    }

    cView* owner = nullptr;
    std::vector<cView*> dialogs;
};

} // namespace

TEST_F(YesNo, ShippedLayoutBuildsAFramedQuestionWithTwoCaptionedButtons)
{
    cYesNo* dialog = make(nullptr, nullptr);
    EXPECT_EQ(dialog->getParent(), nullptr);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->getPauseYes(), 0.5f);
    EXPECT_EQ(dialog->getYesButton()->getCaption()->getText(), L"Yes");
    EXPECT_EQ(dialog->getNoButton()->getCaption()->getText(), L"No");
    EXPECT_EQ(dialog->getText()->getText(), L"Are you sure?");
    EXPECT_EQ(dialog->getSliceTopLeft(), Vector2(8, 8));
    dialog->show();
    // Nine sprites are what a frame cut into three columns by three rows needs. They are counted
    // after show(), as the dialog starts hidden.
    EXPECT_EQ(dialog->getSprites().size(), 9u);
    delete dialog;
}

TEST_F(YesNo, KeysAnswerWhileEnabledAndEnterOnlyWhileItConfirms)
{
    cYesNo* dialog = ask();
    struct Case {
        UInt key;
        const char* answer;
    };
    // One dialog takes all three keys, so an answer neither closes it nor unbinds its keys. Enter
    // counts as yes here because confirmByEnter has not been touched yet.
    const Case cases[] = {{KEY_ESCAPE, "no"}, {KEY_SPACE, "yes"}, {KEY_RETURN, "yes"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        answers.clear();
        key(c.key);
        EXPECT_EQ(answers, (std::vector<std::string>{c.answer}));
    }

    answers.clear();
    dialog->disable();
    key(KEY_SPACE);
    EXPECT_TRUE(answers.empty());
    // The flag concerns Enter alone: of the two keys pressed below, Return must add nothing and
    // Space must add the single "yes" expected.
    dialog->confirmByEnter = false;
    dialog->enable();
    key(KEY_RETURN);
    key(KEY_SPACE);
    EXPECT_EQ(answers, (std::vector<std::string>{"yes"}));
}

TEST_F(YesNo, ReleasingAButtonAnswersThroughIt)
{
    ask();
    frame();
    // The frame after each move lets the buttons notice the pointer before click and unclick,
    // which are static and name no button themselves. No is pressed first, so the order of the
    // answers shows which button gave which.
    pointAt(Vector2(500, 300));
    frame();
    cButtonPrototype::click(nullptr);
    cButtonPrototype::unclick(nullptr);
    pointAt(Vector2(300, 300));
    frame();
    cButtonPrototype::click(nullptr);
    cButtonPrototype::unclick(nullptr);
    EXPECT_EQ(answers, (std::vector<std::string>{"no", "yes"}));
}

TEST_F(YesNo, OwnerStaysDisabledWhileTheDialogIsEnabled)
{
    cYesNo* dialog = ask();
    EXPECT_FALSE(owner->isEnabled());
    // Some other code may enable the owner while the question is open. The dialog does not prevent
    // the call itself but disables the owner again in its next pass, hence the frame before the
    // check.
    owner->enable();
    frame();
    EXPECT_FALSE(owner->isEnabled()) << "re-enabled owners are disabled again on the next frame";
    dialog->disable();
    EXPECT_TRUE(owner->isEnabled());
    dialog->enable();
    EXPECT_FALSE(owner->isEnabled());
    // Deleted while still enabled, so the destructor has to do what disable() does: give the owner
    // back and release the keys. The Escape pressed afterwards would otherwise reach a handler
    // through a dead dialog.
    delete dialog;
    EXPECT_TRUE(owner->isEnabled());
    key(KEY_ESCAPE);
    EXPECT_TRUE(answers.empty()) << "a deleted dialog left its keys bound";
}

TEST_F(YesNo, AViewMadeWhereTheDeletedOwnerWasIsNotTakenForIt)
{
    // The newcomer is made in the very memory of the owner: the reuse an
    // allocator makes likely is made certain.
    alignas(cView) unsigned char place[sizeof(cView)];
    // Placement new puts the owner in a buffer of the test's own. Such a view is ended by calling
    // its destructor, never by delete, and the same bytes can then hold the next view.
    auto* doomed = new (place) cView(root.get());
    doomed->show();
    doomed->enable();
    cYesNo* dialog = make(doomed, "ui/q0.xml");
    dialog->hide();
    dialog->enable();
    dialog->show();
    EXPECT_FALSE(doomed->isEnabled());
    doomed->~cView();

    auto* newcomer = new (place) cView(root.get());
    // The rest of the test means something only if both views share one address: a dialog that
    // compared bare pointers would then take the newcomer for its owner.
    ASSERT_EQ(static_cast<void*>(newcomer), static_cast<void*>(place));
    newcomer->show();
    newcomer->enable();
    frame();
    EXPECT_TRUE(newcomer->isEnabled()) << "the question disabled a view that is not its owner";
    EXPECT_EQ(dialog->getOwner(), nullptr);
    dialog->disable();
    // The newcomer is disabled first because closing a question enables its owner. Had it stayed
    // enabled, a dialog acting on the old address would change nothing that the last check could
    // see.
    newcomer->disable();
    dialog->enable();
    dialog->disable();
    EXPECT_FALSE(newcomer->isEnabled()) << "closing the question enabled a view that is not its owner";
    newcomer->~cView();
}

TEST_F(YesNo, YesIsHeldAfterEveryShowingForThePause)
{
    struct Case {
        const char* layout;
        Bool heldAtFirst;
    };
    // Only a positive pause holds the button. The negative one and the absent one must both leave
    // Yes enabled from the first frame.
    const Case cases[] = {{"ui/q15.xml", true}, {"ui/qneg.xml", false}, {"ui/q0.xml", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        cYesNo* dialog = ask(c.layout);
        cButtonPrototype* yes = dialog->getYesButton();
        // The frames add up to 0.5, 1.0, 1.4 and 1.6 seconds. With a pause of 1.5 the button is
        // still held at 1.4 and free at 1.6; the other layouts expect it enabled throughout.
        frame(0.5f);
        EXPECT_EQ(yes->isEnabled(), !c.heldAtFirst);
        frame(0.5f);
        frame(0.4f);
        EXPECT_EQ(yes->isEnabled(), !c.heldAtFirst);
        frame(0.2f);
        EXPECT_TRUE(yes->isEnabled());
        delete dialog;
    }

    // Keys do not look at the button; a new showing holds it again.
    cYesNo* dialog = ask("ui/q15.xml");
    frame(0.1f);
    key(KEY_RETURN);
    EXPECT_EQ(answers, (std::vector<std::string>{"yes"}));
    // Two seconds outlast the 1.5 of the pause, so the button is free before the dialog is hidden
    // and the hold seen afterwards can only come from the new showing.
    frame(2.0f);
    EXPECT_TRUE(dialog->getYesButton()->isEnabled());
    dialog->hide();
    dialog->show();
    frame(0.1f);
    EXPECT_FALSE(dialog->getYesButton()->isEnabled());

    // Without a pause the dialog leaves the button as the layout made it.
    cYesNo* plain = ask("ui/q0.xml");
    // The button is disabled by hand to show that a dialog without a pause never enables it
    // either: a hold that always ended by enabling Yes would undo this.
    plain->getYesButton()->disable();
    frame(1.0f);
    EXPECT_FALSE(plain->getYesButton()->isEnabled());
}

TEST_F(YesNo, AClickOnYesInTheFrameTheQuestionShowsIsHeld)
{
    // A frame takes its input before the views' process: the click of the
    // frame in which the question shows comes before the dialog's first pass.
    auto clickYes = [&] {
        pointAt(Vector2(300, 300));
        // Only the buttons' own pass is run, so that they find the pointer. A whole frame() would
        // also run the dialog's pass, and the click would no longer come before it.
        cButtonPrototype::Process();
        cButtonPrototype::click(nullptr);
        cButtonPrototype::unclick(nullptr);
    };
    struct Case {
        const char* how;
        void (*show)(cYesNo*);
    };
    const Case cases[] = {
        {"shown", [](cYesNo* _dialog) { _dialog->show(); }},
        {"faded in", [](cYesNo* _dialog) { _dialog->showTransparently(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        cYesNo* dialog = make(owner, "ui/q15.xml");
        dialog->setOnYes(&onAnswerYes);
        dialog->setOnNo(&onAnswerNo);
        dialog->hide();
        dialog->enable();
        c.show(dialog);
        answers.clear();
        clickYes();
        EXPECT_TRUE(answers.empty()) << "Yes answered before the hold began";
        // The fade-in and the hold run out.
        for (int i = 0; i < 100; ++i)
            frame(0.05f);
        // The loop above lasts 100 × 0.05 = 5 seconds against a hold of 1.5, so a Yes that is
        // still silent here would be held for good.
        clickYes();
        EXPECT_EQ(answers, (std::vector<std::string>{"yes"})) << "Yes stayed held after the pause";

        // Shown again after the hold ran out: held again from that frame.
        dialog->hide();
        c.show(dialog);
        answers.clear();
        clickYes();
        EXPECT_TRUE(answers.empty()) << "Yes answered in the frame the question showed again";
        delete dialog;
    }
}

TEST_F(YesNo, WithoutHandlersEitherAnswerDeletesTheDialogAtTheEndOfTheFrame)
{
    for (UInt answer : {KEY_ESCAPE, KEY_SPACE}) {
        cYesNo* dialog = make(owner, "ui/q0.xml");
        dialog->show();
        dialog->enable();
        EXPECT_FALSE(owner->isEnabled());
        key(answer);
        // The dialog may be gone by now, so it is looked up by its address and not called. The
        // owner being enabled again also lets the second round start from the same state.
        EXPECT_FALSE(viewLivesAt(dialog));
        EXPECT_TRUE(owner->isEnabled());
    }
}

TEST_F(YesNo, ALayoutWithoutItsPartsLoadsAndAMissingOneFailsTheConstruction)
{
    cYesNo* bare = make(nullptr, "ui/bare.xml");
    EXPECT_EQ(bare->getYesButton()->getCaption()->getText(), L"");
    delete bare;

    // The text of the exception must begin with the constructor's signature: rfind with position 0
    // matches at the start only. The failed construction must also leave the owner enabled.
    const std::string failure = TestSupport::failureOf([&] { new cYesNo(owner, "ui/missing.xml"); });
    EXPECT_EQ(failure.rfind("cYesNo::cYesNo(cView * _parent)\n", 0), 0u) << failure;
    EXPECT_TRUE(owner->isEnabled());
}
