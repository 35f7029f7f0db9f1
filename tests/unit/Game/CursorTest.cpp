// The selection cursor's shell: one at a time, its times from the board's
// element, and `clear` putting it back under the board, hidden.

#include "unit/Game/HudFixture.h"

#include "Game/Board/cCursor.h"

using namespace HudTest;

namespace {

class CursorTest : public HudFixture {
protected:
    CursorTest()
    {
        layout = "<Cursor size=\"64,64\" ShowTime=\"0.25\" HideTime=\"0.5\"/>\n"
                 "<Item position=\"10,10\" size=\"64,64\"/>\n";
    }
};

TEST_F(CursorTest, OneCursorReadsItsTimesAndClearsBackUnderTheBoard)
{
    cCursor* cursor = build<cCursor>("Cursor");
    EXPECT_EQ(cCursor::getInstance(), cursor);
    EXPECT_FLOAT_EQ(cursor->getShowTime(), 0.25f);
    EXPECT_FLOAT_EQ(cursor->getHideTime(), 0.5f);
    std::string refused;
    try {
        cCursor second(screen);
    } catch (const char* e) {
        refused = e;
    }
    EXPECT_EQ(refused, "Object already exist.");
    EXPECT_EQ(cCursor::getInstance(), cursor) << "the refused cursor leaves the singleton alone";

    cView* item = build<cView>("Item");
    cursor->setParent(item);
    cursor->clear();
    EXPECT_EQ(cursor->getParent(), screen);
    EXPECT_FALSE(cursor->isVisible());

    discard(cursor);
    cScavenger::freeAll();
    EXPECT_FALSE(cCursor::exists());
}

} // namespace
