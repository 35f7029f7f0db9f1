// The game's dialog base: closing by a click outside and by Escape as its flags
// allow, the modal show over an owner and the close that gives it back, and the
// handlers it binds, which must never outlive it.

#include "unit/Ui/DialogFixture.h"

#include "Common/cDialog.h"
#include "unit/support/LiveViews.h"

#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

using namespace Engine;

// The real input, listing what is bound and unbound for one watched view.
class BindingInput : public cInput {
public:
    using cInput::cInput;

    // Only calls for the watched view reach the log, but every binding of every view enters the
    // live set, so bound() can be asked about a view that was never watched. The call is then
    // passed on to cInput, which keeps real input working in the tests.
    void bind(eControl _control, fHandler _handler, cView* _view) override
    {
        if (_view == watched)
            log.push_back("bind " + std::to_string(_control));
        live.insert({_control, _handler, _view});
        cInput::bind(_control, _handler, _view);
    }
    void unbind(eControl _control, ControlHandler _handler) override
    {
        if (_handler.m_instance == watched)
            log.push_back("unbind " + std::to_string(_control));
        // The handler's two halves are taken apart to rebuild the same triple that bind() stored;
        // an unbind that differs in control, handler or view erases nothing, and bound() goes on
        // reporting the view.
        live.erase({_control, _handler.m_handler, _handler.m_instance});
        cInput::unbind(_control, _handler);
    }
    // The view is compared by address and never dereferenced, so this may be asked about a dialog
    // that has already been deleted.
    Bool bound(const cView* _view) const
    {
        for (const auto& entry : live)
            if (std::get<2>(entry) == _view)
                return true;
        return false;
    }

    const cView* watched = nullptr;
    std::vector<std::string> log;

private:
    // Being a set, it holds a triple bound twice as one entry, and a single unbind removes it.
    std::set<std::tuple<UInt, fHandler, const cView*>> live;
};

// The blocking kind of dialog, which closes on the press itself.
class PressDialog : public cDialog {
public:
    // The flag is set in the body because a constructor's initialiser list cannot name a member of
    // the base class.
    explicit PressDialog(cView* _parent) : cDialog(_parent) { closeOnPress = true; }
};

// The data pointer must be an int that outlives the dialog's showing; the tests pass the fixture's
// closes.
void countClose(void* _data) { ++*static_cast<int*>(_data); }

const Vector2 kInside(400, 300);
const Vector2 kOutside(100, 100);

// Puts a recording input in place of the fixture's own and adds an owner view, visible and
// enabled, for dialogs to be modal over. The count in closes is shared by all dialogs of one test,
// so tests that loop over cases set it back to zero themselves.
class DialogTest : public ::DialogTest::DialogFixture {
protected:
    void SetUp() override
    {
        DialogFixture::SetUp();
        begin();
        // The fixture's input is destroyed before the new one is constructed, so the two never
        // exist together.
        input.reset();
        auto owned = std::make_unique<InputTest::FakeInputSystem>(false);
        // The raw pointers are taken before each std::move, since the unique_ptr is empty
        // afterwards. Ownership runs from input to the listing to the fake system, so system and
        // bindings are good only as long as input is.
        system = owned.get();
        auto listing = std::make_unique<BindingInput>(std::move(owned));
        bindings = listing.get();
        input = std::move(listing);
        owner = new cView(root.get());
        owner->show();
        owner->enable();
    }

    // 200 × 100 around (400, 300), loaded hidden and enabled as the game's layouts are.
    cDialog* make(ATTRIBUTE_MAP _attributes = {}, Bool _closeOnPress = false, cView* _parent = nullptr)
    {
        cView* parent = _parent ? _parent : root.get();
        cDialog* dialog = _closeOnPress ? new PressDialog(parent) : new cDialog(parent);
        // The defaults are emplaced after the caller's attributes, and emplace does not replace a
        // key already present, so what a test passes wins.
        for (const auto& a : ATTRIBUTE_MAP{{L"Picture", L"ui/frame.png"},
                                                   {L"position", L"400,300"},
                                                   {L"size", L"200,100"},
                                                   {L"sliceTopLeft", L"8,8"},
                                                   {L"sliceBottomRight", L"8,8"},
                                                   {L"Visible", L"0"},
                                                   {L"Enable", L"1"}})
            _attributes.emplace(a);
        UiTest::FakeXML xml(std::move(_attributes));
        dialog->loadXML(&xml);
        return dialog;
    }

    // Modal over the owner, counting its closes, and faded in completely.
    cDialog* open(cDialog* _dialog)
    {
        _dialog->showModal(owner, &countClose, &closes);
        settle();
        return _dialog;
    }

    // One frame of a full second; the owner test checks that this brings the dialog's transparency
    // to at least 1.
    void settle() { frame(1.0f); }

    // The pointer is moved before the button record is queued, so the click counts at the new
    // place. Each call runs its own frame, so a press and its release never share one.
    void mouse(Bool _press, const Vector2& _at)
    {
        pointAt(_at);
        system->mouse->records.push_back({kMouseButtonOffset, _press ? UInt(kInputPressedBit) : 0u});
        frame();
    }

    BindingInput* bindings = nullptr;
    cView* owner = nullptr;
    int closes = 0;
};

TEST_F(DialogTest, AClickOutsideClosesOnlyAsTheFlagsAndBothEndsOfTheClickAllow)
{
    // Each step is a press (P) or a release (R) inside (i) or outside (o).
    struct Case {
        const wchar_t* closeByMouse;
        Bool closeOnPress;
        std::vector<std::string> steps;
        int closedAfter; // the step after which the dialog has closed, -1 never
    };
    // The index in the last column counts from 0: with closing on release, Po Ro closes at step 1,
    // while closing on press closes at step 0. In Po Ri Ro the release inside uses up the press,
    // so the later release outside has no press to complete.
    const Case cases[] = {
        {L"", false, {"Po", "Ro"}, 1},
        {L"1", false, {"Po", "Ro"}, 1},
        {L"1", false, {"Po", "Ri"}, -1},
        {L"1", false, {"Pi", "Ro"}, -1},
        {L"1", false, {"Pi", "Ri"}, -1},
        {L"1", false, {"Po", "Ri", "Ro"}, -1},
        {L"1", true, {"Po", "Ri"}, 0},
        {L"1", true, {"Pi", "Ro"}, -1},
        {L"0", false, {"Po", "Ro"}, -1},
        {L"0", true, {"Po", "Ro"}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "CloseByMouse \"" << c.closeByMouse << "\", close on press "
                                        << c.closeOnPress << ", " << testing::PrintToString(c.steps));
        closes = 0;
        cDialog* dialog = open(make({{L"CloseByMouse", c.closeByMouse}}, c.closeOnPress));
        for (size_t i = 0; i < c.steps.size(); ++i) {
            // The first letter chooses press or release, the second the point.
            mouse(c.steps[i][0] == 'P', c.steps[i][1] == 'o' ? kOutside : kInside);
            // Closed within the frame of the click, not a frame later.
            EXPECT_EQ(closes, c.closedAfter >= 0 && int(i) >= c.closedAfter ? 1 : 0) << "after step " << i;
        }
        // The owner comes back only through a close, so a case that never closes must still find
        // it disabled.
        EXPECT_EQ(owner->isEnabled(), c.closedAfter >= 0);
        delete dialog;
        // Cases that never closed left the owner disabled; the next one has to start from an
        // enabled owner.
        owner->enable();
    }
}

TEST_F(DialogTest, EscapeClosesOnItsReleaseWhenTheFlagAllows)
{
    for (const std::wstring flag : {L"", L"1", L"0"}) {
        SCOPED_TRACE(testing::PrintToString(flag));
        closes = 0;
        cDialog* dialog = open(make({{L"CloseByEscape", flag}}));
        EXPECT_EQ(dialog->isCloseByEscape(), flag != L"0");
        // Press and release get a frame each, so the count can be read between them and show which
        // of the two closed the dialog.
        system->keyboard->press(KEY_ESCAPE);
        frame();
        EXPECT_EQ(closes, 0) << "closed on the press";
        system->keyboard->release(KEY_ESCAPE);
        frame();
        EXPECT_EQ(closes, flag == L"0" ? 0 : 1);
        delete dialog;
        owner->enable();
    }
}

TEST_F(DialogTest, HandlersAreBoundOnlyWhileEnabledAndARequestWaitsForTheNextProcess)
{
    cDialog* dialog = make();
    bindings->watched = dialog;
    EXPECT_TRUE(bindings->log.empty());
    dialog->showModal(owner, &countClose, &closes);
    std::vector<std::string> binds;
    // This is a test for a prefix: "unbind 1" also contains "bind 1", at position 2, so a search
    // anywhere in the entry would count unbinds too.
    for (const std::string& entry : bindings->log)
        if (entry.rfind("bind ", 0) == 0)
            binds.push_back(entry);
    EXPECT_EQ(binds, (std::vector<std::string>{"bind 1", "bind 520", "bind 512"}));

    settle();
    bindings->log.clear();
    dialog->disable();
    EXPECT_EQ(bindings->log, (std::vector<std::string>{"unbind 1", "unbind 520", "unbind 512"}));
    EXPECT_FALSE(bindings->bound(dialog));
    key(KEY_ESCAPE);
    mouse(true, kOutside);
    mouse(false, kOutside);
    EXPECT_EQ(closes, 0);

    // closedByEscape() only leaves a request, which processing carries out. The count stays at 0
    // through a frame while disabled and reaches 1 in the first frame after enable().
    dialog->closedByEscape();
    frame();
    EXPECT_EQ(closes, 0) << "a disabled dialog is not processed";
    dialog->enable();
    frame();
    EXPECT_EQ(closes, 1) << "the waiting request is performed once the dialog is processed again";

    // Hidden, it takes no input either.
    dialog->showModal(owner, &countClose, &closes);
    settle();
    dialog->hide();
    key(KEY_ESCAPE);
    EXPECT_EQ(closes, 1);
}

TEST_F(DialogTest, ACloseAskedOfOneShowingClosesNeitherTwiceNorTheNextShowing)
{
    cDialog* dialog = open(make());
    // Asked by a key, closed first another way (a button) in the same frame.
    dialog->closedByEscape();
    // close() acts at once and must also drop the waiting request; otherwise the frame in settle()
    // would carry it out and the count would be 2.
    dialog->close();
    settle();
    EXPECT_EQ(closes, 1) << "closed twice";

    // Asked while the dialog is held disabled, then shown anew for something else.
    open(dialog);
    dialog->closedByEscape();
    // Disabling keeps the request from being processed before the next showModal(), which has to
    // clear it. The count stays at 1 from the first half of the test; a leftover request would
    // make it 2.
    dialog->disable();
    dialog->showModal(owner, &countClose, &closes);
    dialog->enable();
    settle();
    EXPECT_EQ(closes, 1) << "the new showing was closed by the old request";
    EXPECT_TRUE(dialog->isVisible());
}

TEST_F(DialogTest, TheOwnerIsDisabledOrHiddenWhileModalAndGivenBackByClose)
{
    // With false the owner stays visible and is disabled; with true it is hidden and stays
    // enabled. Both must end visible and enabled after close().
    for (Bool hideOwner : {false, true}) {
        SCOPED_TRACE(hideOwner);
        closes = 0;
        cDialog* dialog = make();
        dialog->setHideOwner(hideOwner);
        // The dialog is already on show before showModal(), which must restart the fade from 0
        // even so.
        dialog->show();
        dialog->showModal(owner, &countClose, &closes);
        EXPECT_EQ(dialog->getOwner(), owner);
        EXPECT_EQ(owner->isVisible(), !hideOwner);
        // Hiding leaves the owner's own enabling as it was.
        EXPECT_EQ(owner->isEnabled(), hideOwner);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(dialog->getTransparency(), 0.0f) << "the fade-in starts from transparent";
        settle();
        EXPECT_EQ(dialog->getTransparency() >= 1.0f, true);

        // The callback and the return of the owner happen inside close() itself, before any frame;
        // the dialog's own disappearance is checked only after a settled frame.
        dialog->close();
        EXPECT_EQ(closes, 1);
        EXPECT_EQ(dialog->getOwner(), nullptr);
        EXPECT_TRUE(owner->isVisible());
        EXPECT_TRUE(owner->isEnabled());
        settle();
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_TRUE(viewLivesAt(dialog)) << "kept for the next show without discard on close";
        delete dialog;
    }
}

TEST_F(DialogTest, WithoutAnOwnerCloseStillCallsBackAndDiscardDeletesAfterTheFrame)
{
    cDialog* dialog = make();
    dialog->setDiscardOnClose(true);
    dialog->showModal(nullptr, &countClose, &closes);
    settle();
    EXPECT_TRUE(owner->isVisible());
    EXPECT_TRUE(owner->isEnabled());
    dialog->close();
    EXPECT_EQ(closes, 1);
    // Deletion is put off to the frame, so the dialog can still be used when close() returns.
    // Afterwards the pointer serves only as an address to look up, and the test must not delete it
    // again.
    EXPECT_TRUE(viewLivesAt(dialog));
    frame();
    EXPECT_FALSE(viewLivesAt(dialog));
}

TEST_F(DialogTest, EveryCloseCallsBackButTheOwnerIsGivenBackOnce)
{
    cDialog* dialog = open(make());
    dialog->close();
    EXPECT_TRUE(owner->isEnabled());
    owner->disable(); // by someone else, after the dialog let it go
    // The callback runs a second time, but the first close ended the hold on the owner, so this
    // one must not undo the disabling done in between.
    dialog->close();
    EXPECT_EQ(closes, 2);
    EXPECT_FALSE(owner->isEnabled());
    delete dialog;
}

TEST_F(DialogTest, AnOwnerDeletedWhileTheDialogIsOpenIsNotTouchedByClose)
{
    // The dialog is a child of root, not of this view, so deleting the view takes away the owner
    // and leaves the dialog alive.
    cView* doomed = new cView(root.get());
    doomed->show();
    doomed->enable();
    cDialog* dialog = make();
    dialog->showModal(doomed, &countClose, &closes);
    delete doomed;
    dialog->close();
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(dialog->getOwner(), nullptr);
    delete dialog;
}

TEST_F(DialogTest, ADialogDeletedWithItsParentWhileEnabledLeavesNoHandlerBound)
{
    cView* screen = new cView(root.get());
    screen->show();
    screen->enable();
    cDialog* dialog = open(make({}, false, screen));
    ASSERT_TRUE(bindings->bound(dialog));
    // Deleting the screen deletes the dialog with it, hence no delete of its own here. The input
    // that follows would call into freed memory if a handler were still bound.
    delete screen;
    EXPECT_FALSE(bindings->bound(dialog));
    key(KEY_ESCAPE);
    mouse(true, kOutside);
    mouse(false, kOutside);
    EXPECT_EQ(closes, 0);
}

} // namespace
