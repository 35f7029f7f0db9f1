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
    drawnFrame(0.125f);
    EXPECT_FALSE(cloud->isVisible());
    drawnFrame(0.125f);
    EXPECT_TRUE(cloud->isVisible()) << "opening once the delay has run";
    EXPECT_FALSE(cloud->isActive());
    cloud->clicked();
    EXPECT_EQ(calls, 0) << "not open yet";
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
