// The button that moves the player on: its background pictures placed from
// the button's position in document order, a layout without them, the calls of
// the game's flow that change nothing, and the single instance.

#include "unit/Game/LevelPanelFixture.h"

#include "Shop/cHeartsButton.h"

#include "engine/Ui/cPicture.h"

#include <string>
#include <vector>

using namespace LevelPanelTest;

namespace {

// Creates the hearts button from a layout each test writes and checks what it builds and what it
// leaves alone. The order is fixed: layout stores the document, open starts the player with a
// number of stars, and only then is the button constructed, since it reads both its place and its
// pictures from the document. Only one button may exist, so the teardown deletes it before the
// base fixture goes.
class HeartsButtonTest : public LevelPanelFixture {
protected:
    void TearDown() override
    {
        if (cHeartsButton::exists())
            delete cHeartsButton::getInstance();
        LevelPanelFixture::TearDown();
    }
    // The children go inside an element at 600,500, the point the picture offsets are added to.
    void layout(const std::string& _children)
    {
        putData("shop/heartsbutton.xml",
                "<HeartsButton Picture=\"ui/button.png\" anim_columns=\"4\" anim_rows=\"1\" frames_count=\"4\" "
                "position=\"600,500\" size=\"160,48\" Visible=\"1\" Enable=\"1\">" + _children + "</HeartsButton>");
    }
};

TEST_F(HeartsButtonTest, BackgroundPicturesSitAtTheButtonPlusTheirOffsetInDocumentOrder)
{
    layout("<Background>"
           "<Picture Picture=\"ui/frame.png\" position=\"-100,0\" size=\"64,64\"/>"
           "<Picture Picture=\"ui/frame.png\" position=\"-100,2\" size=\"40,36\"/>"
           "<Picture Picture=\"ui/frame.png\" position=\"30,-40\" size=\"20,20\"/>"
           "</Background>");
    open(0);
    cHeartsButton* button = new cHeartsButton(root.get());
    const std::vector<cPicture*>& pictures = button->getBackgroundPictures();
    ASSERT_EQ(pictures.size(), 3u);
    // 600 - 100 gives 500, and 600 + 30 with 500 - 40 gives 630, 460. Offsets may be negative.
    const Vector2 expected[] = {{500, 500}, {500, 502}, {630, 460}};
    const Vector2 sizes[] = {{64, 64}, {40, 36}, {20, 20}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(pictures[i]->getPosition(), expected[i]) << i;
        EXPECT_EQ(pictures[i]->getSize(), sizes[i]) << i;
        // The pictures are children of the button although their positions are screen positions.
        EXPECT_EQ(pictures[i]->getParent(), button);
    }
}

TEST_F(HeartsButtonTest, WithoutABackgroundThereAreNoPictures)
{
    layout("");
    open(0);
    cHeartsButton* button = new cHeartsButton(nullptr);
    EXPECT_TRUE(button->getBackgroundPictures().empty());
    EXPECT_TRUE(button->getChildren().empty());
    EXPECT_EQ(button->getParent(), nullptr);
}

TEST_F(HeartsButtonTest, TheCallsOfTheGamesFlowChangeNothing)
{
    layout("");
    open(12);
    cPlayer* player = cPlayer::getInstance();
    player->setHeartsCount(3);
    player->setLastStars(9);
    cHeartsButton* button = new cHeartsButton(root.get());
    button->setHeartsCount();
    button->decHeartsCount();
    // The player keeps the 12 stars from open; the 5 passed here are not added.
    button->addStars(5.0f);
    button->update();
    EXPECT_EQ(player->getStars(), 12u);
    EXPECT_EQ(player->getLastStars(), 9u);
    EXPECT_EQ(player->getHeartsCount(), 3u);
    EXPECT_EQ(button->getPosition(), Vector2(600, 500));
}

TEST_F(HeartsButtonTest, OneButtonIsTakenOverNotMadeAgain)
{
    layout("");
    open(0);
    cHeartsButton* button = new cHeartsButton(root.get());
    // The constructor throws a plain string, not an exception class, so the handler has to catch a
    // const char pointer. The first button stays the registered instance.
    try {
        new cHeartsButton(nullptr);
        ADD_FAILURE() << "a second button was made";
    } catch (const char* e) {
        EXPECT_STREQ(e, "Object already exist.");
    }
    EXPECT_EQ(cHeartsButton::getInstance(), button);
}

} // namespace
