// The hint cloud over a piece: the count-down to opening, the click that calls
// back only while the cloud is open, and the closing run that hides it.

#include "unit/Ui/FakeXML.h"
#include "unit/Ui/UiTestSupport.h"

#include "Game/Board/cHelpCloud.h"

#include "engine/Ui/cPicture.h"
#include "engine/Ui/cScavenger.h"

using namespace Engine;
using namespace UiTest;

namespace {

// Steps a hint cloud over a plain picture that stands for its piece and watches two separate
// states: visible from the end of the delay, active only once the opening run is over. wait()
// starts the delay, deactive() starts the closing, and clicks reach the counter through the
// callback. The hover tests add a piece with a size and a place, because the pointer resting on
// the piece keeps the cloud open. The last test uses resting frames to check when the loop may
// sleep.
class HelpCloudTest : public UiFixture {
protected:
    void SetUp() override
    {
        piece = new cPicture(nullptr);
        piece->show();
        piece->enable();
        cloud = new cHelpCloud(piece);
        FakeXML xml({{L"ShowDelay", L"0.25"}, {L"anim_length", L"0.5"}, {L"anim_loop", L"0"}, {L"Enable", L"1"}});
        cloud->loadXML(&xml);
        cloud->hide();
        cloud->enable();
        // The lambda captures nothing, so the counter travels as the untyped datum and is cast
        // back inside.
        cloud->setOnActivate([](void* _calls) { ++*static_cast<int*>(_calls); }, &calls);
    }
    void TearDown() override
    {
        discard(piece);
        UiFixture::TearDown();
    }
    // A frame with the draw pass's clamp of the animation position.
    void drawnFrame(Float _dt)
    {
        frame(_dt);
        cloud->makeTransform();
    }

    cPicture* piece = nullptr;
    cHelpCloud* cloud = nullptr;
    int calls = 0;
};

} // namespace

TEST_F(HelpCloudTest, OpensAfterItsDelayAndCallsBackOnlyWhenOpen)
{
    EXPECT_FLOAT_EQ(cloud->getShowDelay(), 0.25f);
    cloud->clicked();
    EXPECT_EQ(calls, 0) << "closed";

    cloud->wait();
    // Steps of 0.125 are exact in binary, so two of them make precisely the 0.25 delay without
    // rounding.
    drawnFrame(0.125f);
    EXPECT_FALSE(cloud->isVisible());
    drawnFrame(0.125f);
    EXPECT_TRUE(cloud->isVisible()) << "opening once the delay has run";
    EXPECT_FALSE(cloud->isActive());
    cloud->clicked();
    EXPECT_EQ(calls, 0) << "not open yet";
    // The opening lasts 0.5 seconds, or four frames; the fifth is spare.
    for (int f = 0; f < 5; ++f)
        drawnFrame(0.125f);
    ASSERT_TRUE(cloud->isActive());
    cloud->clicked();
    EXPECT_EQ(calls, 1);

    cloud->deactive();
    for (int f = 0; f < 6; ++f)
        drawnFrame(0.125f);
    EXPECT_FALSE(cloud->isVisible()) << "hidden once closed";
    EXPECT_FALSE(cloud->isActive());

    cHelpCloud copy(*cloud);
    EXPECT_EQ(copy.getActivateData(), &calls) << "the copying piece sets its own datum";
    EXPECT_FLOAT_EQ(copy.getShowDelay(), 0.25f);
}

namespace {

// The pointer of a test without frame logic stands at (0, 0).
class HelpCloudHoverTest : public HelpCloudTest {
protected:
    void SetUp() override
    {
        HelpCloudTest::SetUp();
        piece->setSize(Vector2(60, 60));
        pointerOnPiece(true);
    }
    // The pointer is fixed in these tests, so the piece is moved under it or away from it.
    void pointerOnPiece(Bool _on) { piece->setPosition(_on ? Vector2(0, 0) : Vector2(300, 300)); }
    // Eight frames make one second: 0.25 of delay, 0.5 of opening and some spare. The assertion
    // inside leaves only this helper, not the test that called it.
    void open()
    {
        cloud->wait();
        for (int f = 0; f < 8; ++f)
            drawnFrame(0.125f);
        ASSERT_TRUE(cloud->isActive());
    }
    void frames(int _count)
    {
        for (int f = 0; f < _count; ++f)
            drawnFrame(0.125f);
    }
};

} // namespace

TEST_F(HelpCloudHoverTest, LeavingThePieceBeforeTheDelayShowsNothing)
{
    cloud->wait();
    drawnFrame(0.125f);
    cloud->deactive();
    // Leaving cancels the count-down instead of letting it run on; a full second of frames then
    // confirms that nothing opens.
    EXPECT_FLOAT_EQ(cloud->getRemainingDelay(), 0.0f);
    frames(8);
    EXPECT_FALSE(cloud->isVisible());
    cloud->clicked();
    EXPECT_EQ(calls, 0);
}

TEST_F(HelpCloudHoverTest, TheCloudStaysOpenWhileThePointerIsOnItOrOnItsPiece)
{
    open();
    // From the piece onto the cloud: the piece lets go, the cloud is hovered.
    cloud->hovered();
    cloud->deactive();
    frames(6);
    EXPECT_TRUE(cloud->isActive()) << "the pointer is on the cloud";

    // From the cloud back onto the piece.
    cloud->unhovered();
    // When the pointer leaves the cloud, the piece is checked as well. It still lies under the
    // pointer, so no closing starts.
    frames(6);
    EXPECT_TRUE(cloud->isActive()) << "the pointer is on the piece";

    // From the cloud to somewhere else.
    cloud->hovered();
    pointerOnPiece(false);
    cloud->unhovered();
    frames(6);
    EXPECT_FALSE(cloud->isVisible());
}

TEST_F(HelpCloudHoverTest, WaitingAgainWhileClosingOpensItAgainAfterTheDelay)
{
    open();
    cloud->deactive();
    drawnFrame(0.125f);
    cloud->wait();
    drawnFrame(0.125f);
    EXPECT_TRUE(cloud->isVisible()) << "still closing";
    EXPECT_FALSE(cloud->isActive());
    // Six frames give 0.75 seconds, enough for the 0.125 left of the delay and a whole opening of
    // 0.5.
    frames(6);
    EXPECT_TRUE(cloud->isActive()) << "opened again without a click";
}

TEST_F(HelpCloudHoverTest, ADelayOfZeroOrLessOpensAtOnce)
{
    for (const wchar_t* delay : {L"0", L"-1"}) {
        FakeXML xml({{L"ShowDelay", WString(delay)}, {L"Enable", L"1"}});
        cloud->loadXML(&xml);
        cloud->hide();
        cloud->wait();
        // Checked before any frame has run: with no delay, wait() itself shows the cloud.
        EXPECT_TRUE(cloud->isVisible()) << delay;
        frames(5);
        EXPECT_TRUE(cloud->isActive()) << delay;
        cloud->deactive();
        frames(5);
    }
}

TEST_F(HelpCloudHoverTest, TheCloudOpensBesideItsPieceWhereverThePieceStands)
{
    FakeXML xml({{L"position", L"26,-26"}, {L"ShowDelay", L"0"}, {L"Enable", L"1"}});
    cloud->loadXML(&xml);
    for (const Vector2& at : {Vector2(100, 100), Vector2(220, 40)}) {
        piece->setPosition(at);
        cloud->wait();
        // The place is worked out from the piece at each opening: (220, 40) gives (246, 14). A
        // second place shows that the first is not kept.
        EXPECT_EQ(cloud->getPosition(), at + Vector2(26, -26));
        cloud->deactive();
        frames(5);
    }
    EXPECT_EQ(cHelpCloud(*cloud).getOffset(), Vector2(26, -26)) << "a copied piece's cloud keeps its place";
}

// The sleeping loop wakes the waiting cloud on the frame its delay runs out;
// the opening moves every frame, and the open cloud waits for nothing.
TEST_F(HelpCloudTest, WaitsOutItsDelayInOneFrameAndMovesWhileOpening)
{
    cloud->wait();
    cFrameRest rest = runRestingFrame(timer, 0.1f);
    ASSERT_FALSE(rest.isMoving()) << movingViews();
    // Of the 0.25 delay 0.1 has passed, so the loop may sleep for the remaining 0.15.
    EXPECT_NEAR(rest.getSeconds(), 0.15f, 1e-5f);
    rest = runRestingFrame(timer, rest.getSeconds());
    cloud->makeTransform();
    EXPECT_TRUE(cloud->isVisible()) << "opened on the frame the delay ran out";
    EXPECT_TRUE(rest.isMoving()) << "the opening runs";
    int frames = 0;
    // An opening of 0.5 seconds needs about 25 such frames; the limit of 100 stops a cloud that
    // never comes to rest.
    while (rest.isMoving() && frames < 100) {
        rest = runRestingFrame(timer, 0.02f);
        cloud->makeTransform();
        ++frames;
    }
    EXPECT_TRUE(cloud->isActive()) << "open once nothing moves";
    EXPECT_EQ(rest.getSeconds(), cFrameRest::kUntilInput);
}
