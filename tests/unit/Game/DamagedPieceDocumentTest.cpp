// A piece document damaged in the user folder: whatever its numbers say (none,
// below nothing, no number, far too many, next to nothing), the board filled
// with its pieces comes to rest, full, within seconds of game time.

#include "unit/Common/DamagedNumbers.h"
#include "unit/Game/BoardFixture.h"

#include <gtest/gtest.h>

#include <cmath>

// Named in the board tests' namespace, not brought into the file's: the file
// shares its compile batch with fixtures of the same names.
namespace BoardTest {

class DamagedPieceDocumentTest : public BoardFixture {
protected:
    static constexpr Float kFrame = 1.0f / 60.0f;
    // Ten seconds of game time: the shipped pieces rest after about one.
    static constexpr int kFrames = 600;

    // The shipped first piece of colour 1, as the rolling piece the board makes of it.
    void putMoreData() override
    {
        BoardFixture::putMoreData();
        const std::string path = "game/board/items/item10.xml";
        if (number)
            putData(path, DamagedNumbers::damaged(DamagedNumbers::shippedText(path), number));
    }
    // Frames until the board is full and each piece rests; -1 when it never was.
    int framesToRest()
    {
        open({Item::COLOR_1, Item::COLOR_2, Item::COLOR_4});
        board->setAutoMatchEnable(false);
        board->starting();
        seedRandom(3);
        board->fillRandom(true);
        for (int f = 1; f <= kFrames; ++f) {
            frame(kFrame);
            if (full() && idle())
                return f;
        }
        return -1;
    }
    static bool piecesStandAtNumbers()
    {
        for (cItem* item : cBoard::getItemRegistry())
            if (!std::isfinite(item->getPosition().x) || !std::isfinite(item->getPosition().y))
                return false;
        return true;
    }
    const char* number = nullptr;
};

} // namespace BoardTest

using DamagedPieceDocumentTest = BoardTest::DamagedPieceDocumentTest;

TEST_F(DamagedPieceDocumentTest, TheBoardComesToRestWhateverThePiecesNumbers)
{
    const int shipped = framesToRest();
    ASSERT_GT(shipped, 0) << "the shipped piece never rests";
    for (const char* damage : DamagedNumbers::kDamages) {
        SCOPED_TRACE(damage);
        TearDown();
        number = damage;
        SetUp();
        const int frames = framesToRest();
        EXPECT_GT(frames, 0) << "the pieces never came to rest";
        EXPECT_TRUE(piecesStandAtNumbers()) << "a piece was carried away";
    }
}
