// A press that meets an open tip over the board: on the tip's OK button or on
// its text panel it selects no piece below, whether the pointer came with the
// press or rested on the piece before the tip opened; a press beside the tip
// selects the piece it lands on. The shipped tip's panel and button rectangles
// over the real board, with pieces the player selects by a press, and presses
// fed through the input as the game's frame takes them.

#include "unit/Game/BoardFixture.h"
#include "unit/Tutorial/TutorialData.h"
#include "unit/Ui/ButtonScratch.h"
#include "unit/input/FakeInputSystem.h"

#include "Game/Board/Items/Specials/cDraggingItem.h"
#include "Tutorial/cBlockingTip.h"
#include "Tutorial/cTutorials.h"

#include "engine/Ui/cTextAnimButton.h"
#include "engine/input/cInput.h"
#include "engine/runtime/cLogic.h"

#include <memory>

namespace {

using namespace BoardTest;

// The pieces the player presses to select, in place of the plain prototypes.
class PressBoard : public cBoard {
public:
    explicit PressBoard(cView* _parent) : cBoard(_parent) { replacePlainPrototypes<cDraggingItem>(itemProtos, this); }
};

// One move: the 4 at (2, 4) swapped down lines up three 4s along the bottom row.
const Vector2 kAway(-100.0f, -100.0f);
const std::vector<std::string> kOneMoveRows = {"012345", "234501", "450123", "012345", "234501", "440123"};

class TipPressTest : public BoardFixture {
protected:
    void putMoreData() override
    {
        BoardFixture::putMoreData();
        TutorialTest::putTutorialData([this](const char* _path, const std::string& _text) { putData(_path, _text); },
                                      TutorialTest::tutorialXml({{Tip_ROUND_START, "Text=\"Swap two pieces\""}}));
        // The shipped tip's panel and button rectangles, without pictures or text:
        // the board's renderer makes no textures.
        putData("tutorial/selectarrowtip.xml",
                "<SelectArrowTip CloseByMouse=\"1\" CloseByEscape=\"1\" Visible=\"0\" Enable=\"0\""
                " ArrowTargetDistance=\"60\" TipBlockDistance=\"10\" TextBlockDistScale=\"1,2.2\">"
                "<TipTextGround position=\"400,300\" size=\"360,150\" deep=\"300\" Visible=\"1\" Enable=\"1\"/>"
                "<OkButton position=\"400,352\" size=\"96,36\" deep=\"302\" Visible=\"1\" Enable=\"1\"/>"
                "<SelectArrow size=\"80,44\" deep=\"305\" Visible=\"0\" Enable=\"1\"/>"
                "</SelectArrowTip>");
    }
    void SetUp() override
    {
        BoardFixture::SetUp();
        auto owned = std::make_unique<InputTest::FakeInputSystem>(false);
        system = owned.get();
        input = std::make_unique<cInput>(std::move(owned));
        // Made after the input: it binds the buttons' presses to it, as the game's does.
        logic = std::make_unique<UiTest::CursorLogic>();
        logic->cursor = kAway;
        tutorials = std::make_unique<cTutorials>();
    }
    void TearDown() override
    {
        cButtonPrototype::ClearStateAll();
        tutorials.reset();
        BoardFixture::TearDown();
        logic.reset();
        input.reset();
    }

    // One frame as the game runs it: input, the hover pass, the views, the tips.
    void tick(Float _dt = 1.0f / 60.0f)
    {
        input->process();
        cButtonPrototype::Process();
        frame(_dt);
        tutorials->process();
    }
    void pointAt(const Vector2& _at)
    {
        logic->cursor = _at;
        tick();
    }
    // The primary button pressed and released where the pointer is, a frame each.
    void pressAndRelease()
    {
        system->mouse->records.push_back({kMouseButtonOffset, UInt(kInputPressedBit)});
        tick();
        system->mouse->records.push_back({kMouseButtonOffset, 0});
        tick();
    }
    // The board playing, at rest, under the round's first tip, faded in.
    cBlockingTip* openWithTip()
    {
        open<PressBoard>({Item::COLOR_0, Item::COLOR_1, Item::COLOR_2, Item::COLOR_3, Item::COLOR_4, Item::COLOR_5});
        putRows(kOneMoveRows);
        board->starting();
        EXPECT_TRUE(settle());
        // The board opens it at a piece of the only move; once it was shown, the test opens it again.
        if (tutorials->getOpenId() == Tip_ROUND_START)
            return fadeIn();
        return reshow(at(2, 4));
    }
    // The round's first tip, again after it was shown once, pointing at the piece.
    cBlockingTip* reshow(cItem* _target)
    {
        EXPECT_TRUE(tutorials->tryShowTip(Tip_ROUND_START, _target, Vector2(-1.0f, -1.0f), true));
        return fadeIn();
    }
    cBlockingTip* fadeIn()
    {
        EXPECT_EQ(tutorials->getOpenId(), Tip_ROUND_START);
        for (int f = 0; f < 60; ++f)
            tick();
        return tutorials->getTipView(0);
    }
    // The first piece the predicate takes, or none.
    template <class TAKE>
    cItem* pieceWhere(TAKE _take)
    {
        for (UInt r = 0; r < kRows; ++r)
            for (UInt c = 0; c < kCols; ++c)
                if (cItem* piece = at(c, r); piece && _take(*piece))
                    return piece;
        return nullptr;
    }

    InputTest::FakeInputSystem* system = nullptr;
    std::unique_ptr<cInput> input;
    std::unique_ptr<UiTest::CursorLogic> logic;
    std::unique_ptr<cTutorials> tutorials;
};

} // namespace

TEST_F(TipPressTest, APressOnTheTipSelectsNoPieceBelowItAndOneBesideItDoes)
{
    enum Where { OK_BUTTON, TEXT_PANEL, BESIDE_THE_TIP };
    const struct Case {
        const char* what;
        Where where;
        bool restingBeforeTheTip; // the pointer on the piece before the tip opens
        bool selects;
    } cases[] = {
        {"a press on the OK button", OK_BUTTON, false, false},
        {"a press on the text panel", TEXT_PANEL, false, false},
        {"a press beside the tip", BESIDE_THE_TIP, false, true},
        {"a press on the OK button, the pointer there as the tip opened", OK_BUTTON, true, false},
        {"a press on the text panel, the pointer there as the tip opened", TEXT_PANEL, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cBlockingTip* tip = openWithTip();
        ASSERT_NE(tip, nullptr);
        cPicture* panel = tip->getTextGround();
        cTextAnimButton* ok = tip->getOkButton();
        ASSERT_TRUE(panel->isVisible());
        ASSERT_TRUE(ok->isVisible());
        Vector2 point;
        if (c.where == OK_BUTTON) {
            point = ok->getPosition();
        } else {
            // A piece whose centre lies on the panel beside the button, or off the tip.
            cItem* piece = pieceWhere([&](cItem& _piece) {
                const Vector2 centre = _piece.getPosition();
                const bool onTip = panel->pointInRect(centre) || ok->pointInRect(centre);
                return c.where == TEXT_PANEL ? onTip && !ok->pointInRect(centre) : !onTip;
            });
            ASSERT_NE(piece, nullptr) << "no piece's centre lies there";
            point = piece->getPosition();
        }
        cItem* below = pieceWhere([&](cItem& _piece) { return _piece.pointInRect(point); });
        ASSERT_NE(below, nullptr) << "the press lands on a piece";
        const Vector2 panelAt = panel->getPosition();

        if (c.restingBeforeTheTip) {
            // The tip taken away, the pointer comes to rest on the piece, the tip comes back.
            cItem* target = tip->getItem();
            tutorials->clear();
            for (int f = 0; f < 60; ++f)
                tick();
            pointAt(point);
            ASSERT_EQ(below->getState(), BS_HOVER) << "the piece took the pointer before the tip";
            ASSERT_EQ(reshow(target), tip);
            ASSERT_EQ(panel->getPosition(), panelAt) << "the tip came back where it stood";
        } else {
            pointAt(point);
        }
        pressAndRelease();
        EXPECT_EQ(below->isSelected(), c.selects);
        EXPECT_EQ(board->getSelectedItem() != nullptr, c.selects);
        if (c.where == OK_BUTTON) {
            EXPECT_EQ(tutorials->getOpenId(), TIP_COUNT) << "the OK button closes the tip";
        }

        tutorials->clear();
        logic->cursor = kAway;
        tick();
        cButtonPrototype::ClearStateAll();
        delete board;
        board = nullptr;
        cScavenger::freeAll();
    }
}
