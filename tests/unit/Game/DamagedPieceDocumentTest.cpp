// A piece document damaged in the user folder: whatever its numbers say (none,
// below nothing, no number, far too many, next to nothing), the board filled
// with its pieces comes to rest, full and every front up, within seconds of
// game time, and so does it after a swap; a piece left without a size, or
// made of another colour or level, is refused with a message naming its
// document.

#include "unit/Common/DamagedNumbers.h"
#include "unit/Game/BoardFixture.h"
#include "unit/support/FailureText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

// Named in the board tests' namespace, not brought into the file's: the file
// shares its compile batch with fixtures of the same names.
namespace BoardTest {

class DamagedPieceDocumentTest : public BoardFixture {
protected:
    static constexpr Float kFrame = 1.0f / 60.0f;
    // Ten seconds of game time: the shipped pieces rest after about one.
    static constexpr int kFrames = 600;

    // No blockers: every piece may be swapped.
    DamagedPieceDocumentTest() { rules = boardRules("0"); }

    // The shipped first piece of colour 1, as the rolling piece the board makes of it.
    void putMoreData() override
    {
        BoardFixture::putMoreData();
        const std::string path = "game/board/items/item10.xml";
        if (!number)
            return;
        std::string text = DamagedNumbers::damaged(DamagedNumbers::shippedText(path), number, only);
        const std::pair<const char*, const char*> identity[] = {{"size", "60,60"}, {"ItemColor", "1"}, {"ItemLevel", "0"}};
        if (keepIdentity)
            for (const auto& [name, value] : identity) {
                const size_t from = text.find(std::string(name) + "=\"", text.find("<Item ")) + std::strlen(name) + 2;
                text.replace(from, text.find('"', from) - from, value);
            }
        putData(path, text);
    }
    // The board filled from its plan.
    void fill()
    {
        open({Item::COLOR_1, Item::COLOR_2, Item::COLOR_4});
        board->setAutoMatchEnable(false);
        board->starting();
        seedRandom(3);
        board->fillRandom(true);
    }
    // Whether the board is full and each piece rests, its front up, within ten seconds.
    bool restsInTime()
    {
        for (int f = 0; f < kFrames; ++f) {
            frame(kFrame);
            if (full() && idle() && frontsUp())
                return true;
        }
        return false;
    }
    static bool frontsUp()
    {
        for (cItem* item : cBoard::getItemRegistry())
            if (auto* rolling = dynamic_cast<cRollingItem*>(item); rolling && !rolling->isFront())
                return false;
        return true;
    }
    // The bottom row swapped in pairs, so that pieces of the damaged document
    // roll and turn their front up again before their swap ends.
    bool swapped()
    {
        bool any = false;
        for (UInt c = 0; c + 1 < kCols; c += 2) {
            cItem* first = at(c, kRows - 1);
            cItem* second = at(c + 1, kRows - 1);
            if (first && second && first->interchange(*second))
                any = true;
        }
        return any;
    }
    static bool piecesStandAtNumbers()
    {
        for (cItem* item : cBoard::getItemRegistry())
            if (!std::isfinite(item->getPosition().x) || !std::isfinite(item->getPosition().y))
                return false;
        return true;
    }
    const char* number = nullptr;
    const char* only = "";
    // The piece's own size, colour and level as shipped, whatever the rest says.
    bool keepIdentity = false;
};

} // namespace BoardTest

using DamagedPieceDocumentTest = BoardTest::DamagedPieceDocumentTest;

TEST_F(DamagedPieceDocumentTest, TheBoardComesToRestWhateverThePiecesNumbers)
{
    fill();
    ASSERT_TRUE(restsInTime()) << "the shipped piece never rests";
    ASSERT_TRUE(swapped());
    ASSERT_TRUE(restsInTime()) << "the shipped piece never rests after a swap";
    struct Case {
        const char* number;
        const char* only; // the attribute damaged; none: every one
        bool keepIdentity;
    };
    std::vector<Case> cases;
    for (const char* number : DamagedNumbers::kDamages) {
        cases.push_back({number, "", false});
        // A piece without a size, or of another colour, is refused (below): the
        // rest of its numbers still get their turn.
        cases.push_back({number, "", true});
    }
    // Alone, each of these keeps a rolled piece turning its front up for ever, or
    // makes its strip too long to show a turn at all.
    for (const char* only : {"RestoreFrontTime", "diameter"})
        cases.push_back({"4000000000", only, false});
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.number) + " " + c.only + (c.keepIdentity ? " (its size, colour, level kept)" : ""));
        TearDown();
        number = c.number;
        only = c.only;
        keepIdentity = c.keepIdentity;
        SetUp();
        // A piece no one sees, or of another slot, is not made, and the message says why.
        const std::string failure = TestSupport::failureOf([this] { fill(); });
        if (failure != "<no failure>") {
            EXPECT_FALSE(c.keepIdentity) << failure;
            EXPECT_NE(failure.find("Game/Board/Items/item10.xml makes "), std::string::npos) << failure;
            if (!(std::atof(c.number) > 0.0)) {
                EXPECT_NE(failure.find("makes no piece: no size!"), std::string::npos) << failure;
            }
            continue;
        }
        EXPECT_TRUE(restsInTime()) << "the pieces never came to rest";
        EXPECT_TRUE(swapped());
        EXPECT_TRUE(restsInTime()) << "the pieces never came to rest after a swap";
        EXPECT_TRUE(piecesStandAtNumbers()) << "a piece was carried away";
    }
}
