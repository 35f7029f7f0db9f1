// The shipped level layout and effects: the three panels load from
// "Game/Game.xml" with every picture they name, the count-down can end, the
// board's score texts keep clear of the boxes beside the board, and the
// effects the panels play once end by themselves.

#include "unit/Game/HudFixture.h"

#include "Game/Board/Effects/cFlyTextEffect.h"
#include "Game/cStartLevelCounter.h"
#include "Game/cTimeBar.h"

#include "engine/Ui/cPicture.h"
#include "engine/Ui/cProgressFloat.h"
#include "engine/Ui/cProgressRadial.h"

#include "engine/Ui/cTextLine.h"
#include "engine/config/cStringManager.h"

#include <algorithm>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>

using namespace HudTest;

namespace {

// Loads the level's panels and effects from the data as shipped and measures where their texts
// land on an 800 by 600 screen. SetUp() copies that data in and switches to device resources that
// give texts their real widths; the helpers then turn layout attributes and text lines into boxes
// that can be compared. Panels come from build(), effects from the registry, and moving texts are
// followed frame by frame until they end. A box missing from the documents comes back empty, so
// the tests check for that before they compare.
class HudDataTest : public HudFixture {
protected:
    // Puts the shipped folders over the fixture's own data. Existing files are overwritten, so
    // where both have a file the shipped one is tested.
    void putMoreData() override
    {
        namespace fs = std::filesystem;
        const fs::path shipped(SHIPPED_DATA_DIR);
        for (const char* folder : {"game", "textures/game", "ui", "fonts", "particles", "effects", "sys"}) {
            fs::create_directories(data / folder);
            fs::copy(shipped / folder, data / folder,
                     fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        }
    }
    void SetUp() override
    {
        HudFixture::SetUp();
        // Texts measured as the screen draws them.
        textures.reset();
        // The old resources are dropped by the reset before the new ones are made. Assigning alone
        // would build the second set while the first still existed.
        textures = std::make_unique<FakeDeviceResources>(true);
    }
    void TearDown() override
    {
        // The fly text's prototype holds the font's resources: it goes while they are there.
        registry.reset();
        // Frees what waits for deletion while the fixture's resources are still there; the base
        // TearDown() has to come last.
        cScavenger::freeAll();
        HudFixture::TearDown();
    }
    // The box a shipped layout `_doc` gives its first element `_element`.
    static cRect shippedBox(const char* _doc, const std::string& _element)
    {
        std::ifstream in(std::filesystem::path(SHIPPED_DATA_DIR) / _doc);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::smatch place;
        // Matches within one tag, as [^>] cannot cross its end, and the word boundary keeps a
        // longer element name from matching. It expects whole, unsigned numbers and the size
        // directly after the position.
        const std::regex box("<" + _element + "\\b[^>]*?position=\"(\\d+),(\\d+)\"\\s+size=\"(\\d+),(\\d+)\"");
        // No match gives an empty box, not an error, so a caller has to check a side or the width
        // before relying on it.
        if (!std::regex_search(text, place, box))
            return {};
        const Float x = std::stof(place[1]), y = std::stof(place[2]);
        const Float w = std::stof(place[3]), h = std::stof(place[4]);
        // The position is the centre of the element: "90,100" with size "150,150" gives left 15,
        // top 25, right 165 and bottom 175.
        return {x - w / 2, y - h / 2, x + w / 2, y + h / 2};
    }
    // The board's frame, from the shipped board document.
    static cRect boardFrame() { return shippedBox("game/board/board.xml", "Board"); }
    // Where a text line's letters lie, by its alignment: 0 centred, 1 from the left, 2 to the right.
    static cRect textBox(cTextLine* _text)
    {
        const Float width = _text->getWidth();
        const Float shift = _text->getAlign() == 0 ? -width / 2 : _text->getAlign() == 2 ? -width : 0.0f;
        const Vector2 at = _text->getPosition();
        return {at.x + shift, at.y - _text->getHeight() / 2, at.x + shift + width, at.y + _text->getHeight() / 2};
    }
};

TEST_F(HudDataTest, ThePanelsLoadFromTheShippedLayout)
{
    cProgressBar* bar = build<cProgressBar>("ProgressBar");
    bar->setMaxProgress(900);
    bar->putCrystal(450);
    EXPECT_GT(bar->getProgressControl()->getSize().y, 0);
    EXPECT_FALSE(bar->getSocketProto()->isVisible());
    EXPECT_EQ(bar->getSockets()[0]->getCrystal()->getFramesCount(), 4u);

    cTimeBar* timeBar = build<cTimeBar>("TimeBar");
    timeBar->setBronzeTime(5);
    timeBar->setSilverTime(10);
    timeBar->setGoldTime(20);
    timeBar->setTime(15);
    EXPECT_TRUE(timeBar->getGoldRing()->isVisible());
    // 15 moves lie halfway between the silver mark of 10 and the gold mark of 20: (15 - 10) / (20
    // - 10) = 0.5.
    EXPECT_FLOAT_EQ(timeBar->getGoldRing()->getValue(), 0.5f);

    // Static because the callback must be a plain function pointer, and a lambda can only become
    // one if it captures nothing.
    static int ends = 0;
    cStartLevelCounter* counter = build<cStartLevelCounter>("StartLevelCounter");
    EXPECT_EQ(counter->getFramesCount(), 3u);
    counter->start([](void*) { ++ends; }, nullptr);
    // 30 x 0.125 = 3.75 seconds, beyond the three numbers. A count of exactly one also shows that
    // the callback does not fire again in the time left over.
    frames(30, 0.125f);
    EXPECT_EQ(ends, 1) << "three numbers of one second";
}

TEST_F(HudDataTest, TheGoalIsWrittenAtRestClearOfTheBoardFrame)
{
    const Float frameRight = boardFrame().right;
    ASSERT_GT(frameRight, 0) << "no board frame in the shipped board document";

    cProgressBar* bar = build<cProgressBar>("ProgressBar");
    bar->setProgress(0);
    // Five wide digits make a long goal text, which tests the room on both sides.
    bar->setMaxProgress(88888);
    cTextLine* goal = bar->getGoalText();
    ASSERT_TRUE(goal->isVisible()) << "nothing scored yet";
    EXPECT_EQ(goal->getText(), L"88888");
    EXPECT_GT(goal->getWidth(), 0) << "drawn in a font of the data";
    // The text is centred on its position, so half its width is taken off for the left edge and
    // added for the right one.
    EXPECT_GT(goal->getPosition().x - goal->getWidth() / 2, frameRight) << "its first digit is not under the frame";
    EXPECT_LT(goal->getPosition().x + goal->getWidth() / 2, 800) << "its last digit is on screen";
    // Ten seconds in all, long enough to outlast the texts that fade.
    frames(20, 0.5f);
    EXPECT_TRUE(goal->isVisible()) << "it stays when the other texts have faded";
}

TEST_F(HudDataTest, TheMovesLabelSaysEachOfItsWordsWholeOnTheScreenAboveTheBoard)
{
    const Float frameTop = boardFrame().top;
    ASSERT_GT(frameTop, 0) << "no board frame in the shipped board document";

    cStringManager strings;
    cTimeBar* bar = build<cTimeBar>("TimeBar");
    bar->setBronzeTime(5);
    bar->setSilverTime(10);
    bar->setGoldTime(20);
    cTextLine* label = bar->getMovesLabel();
    // The words follow the marks 5, 10 and 20: 15 is past silver, so three suns are still in
    // reach, 8 is past bronze only and gives two, 3 gives one and 0 none. The last row repeats the
    // 3 with scoring on, and scoring decides the words there.
    const struct {
        Float time;
        bool scoring;
        const wchar_t* words;
    } cases[] = {{15, false, L"Moves for 3 suns"}, {8, false, L"Moves for 2 suns"}, {3, false, L"Moves for 1 sun"},
                 {0, false, L"No moves left"},     {3, true, L"Moves to score"}};
    for (const auto& c : cases) {
        // The trace needs narrow text; the words are plain ASCII, so copying character by
        // character loses nothing.
        SCOPED_TRACE(std::string(c.words, c.words + std::char_traits<wchar_t>::length(c.words)));
        bar->setScoring(c.scoring);
        bar->setTime(c.time);
        EXPECT_EQ(label->getText(), c.words);
        const cRect letters = textBox(label);
        EXPECT_GT(letters.right - letters.left, 0) << "drawn in a font of the data";
        EXPECT_GE(letters.left, 0) << "its first letter is off the screen";
        EXPECT_LE(letters.right, 800);
        EXPECT_LT(letters.bottom, frameTop) << "it runs into the board's frame";
    }
}

TEST_F(HudDataTest, MovesAddedAreSaidWholeOnTheScreenClearOfTheRingTheLabelAndTheBoard)
{
    const cRect board = boardFrame();
    ASSERT_GT(board.right, 0) << "no board frame in the shipped board document";

    cStringManager strings;
    cTimeBar* bar = build<cTimeBar>("TimeBar");
    bar->setBronzeTime(5);
    bar->setSilverTime(10);
    bar->setGoldTime(20);
    // At least the gap between the two boxes, across or down.
    auto apart = [](const cRect& _a, const cRect& _b, Float _gap) {
        // One clear side is enough for two boxes to be apart. With a gap of 40, a box ending at x
        // = 100 and another starting at 130 on the same line fail, though with a gap of 0 they
        // would pass.
        return _a.right + _gap <= _b.left || _b.right + _gap <= _a.left || _a.bottom + _gap <= _b.top ||
               _b.bottom + _gap <= _a.top;
    };
    // Words on the label's line closer than this to it read as the label's own.
    const Float wordsApart = 40.0f;
    // Searches the bar's children afresh on each call, because a text that has ended may be gone
    // by the next frame and a kept pointer would dangle.
    auto shown = [&] {
        std::vector<cFlyTextEffect*> found;
        for (cView* child : bar->getChildren())
            if (auto* text = dynamic_cast<cFlyTextEffect*>(child); text && text->isVisible())
                found.push_back(text);
        return found;
    };
    // The suns named belong to the sum, not to the moves added: 3 + 5 = 8 gives two, 1 + 20 = 21
    // gives three, and 0 + 1 = 1 gives one, with both nouns in the singular. The rows also cover
    // both values of the immediate flag.
    const struct {
        Float before, amount;
        bool immediate;
        const wchar_t* words;
    } cases[] = {{3, 5, true, L"+5 moves: 2 suns in reach"},
                 {1, 20, false, L"+20 moves: 3 suns in reach"},
                 {0, 1, true, L"+1 move: 1 sun in reach"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.words, c.words + std::char_traits<wchar_t>::length(c.words)));
        bar->setTime(c.before);
        bar->appendTime(c.amount, c.immediate);
        ASSERT_EQ(shown().size(), 1u);
        EXPECT_EQ(shown()[0]->getText(), c.words);
        // Every frame of its life, as it moves, swells or fades.
        for (int step = 0; step < 200 && !shown().empty(); ++step) {
            const cRect text = textBox(shown()[0]);
            // Measured again in every frame, since the label's words, and with them its width,
            // depend on the moves.
            const cRect label = textBox(bar->getMovesLabel());
            SCOPED_TRACE(testing::Message() << "frame " << step << ": the text from " << text.left << "," << text.top
                                            << " to " << text.right << "," << text.bottom);
            EXPECT_GT(text.right - text.left, 0) << "drawn in a font of the data";
            EXPECT_GE(text.left, 0);
            EXPECT_GE(text.top, 0);
            EXPECT_LE(text.right, 800);
            EXPECT_LE(text.bottom, 600);
            EXPECT_TRUE(apart(text, bar->getRect(), 0)) << "over the ring and its number";
            EXPECT_TRUE(apart(text, label, wordsApart)) << "over the ring's label or run on from it";
            EXPECT_TRUE(apart(text, board, 0)) << "over the board";
            // One bad frame is enough; going on would repeat the same failure for the rest of the
            // text's life.
            if (HasFailure())
                return;
            frame(0.05f);
        }
        // The loop also stops after 200 frames, ten seconds, so this tells a text that ended from
        // one that was cut off by the limit.
        EXPECT_TRUE(shown().empty()) << "it ends";
    }
}

// A score text rises from a match anywhere on the board, swells and may be
// wide ("Super combo +88888" at the largest combo's size): all its life it
// stays clear of each box beside and above the board, whatever its jitter.
TEST_F(HudDataTest, TheBoardsScoreTextsKeepClearOfTheBoxesBesideTheBoard)
{
    const cRect area = boardFrame();
    ASSERT_GT(area.right, 0) << "no board frame in the shipped board document";
    // What a score text keeps to: the board's inside, its frame less the
    // frame's slices (a border keeps its frame clear).
    std::ifstream boardDoc(std::filesystem::path(SHIPPED_DATA_DIR) / "game/board/board.xml");
    const std::string boardText((std::istreambuf_iterator<char>(boardDoc)), std::istreambuf_iterator<char>());
    std::smatch slices;
    ASSERT_TRUE(std::regex_search(boardText, slices,
                                  std::regex("sliceTopLeft=\"(\\d+),(\\d+)\"\\s+sliceBottomRight=\"(\\d+),(\\d+)\"")));
    // Each slice is taken off its own side, which leaves the area inside the border.
    const cRect inside(area.left + std::stof(slices[1]), area.top + std::stof(slices[2]),
                       area.right - std::stof(slices[3]), area.bottom - std::stof(slices[4]));
    // A plain picture stands in for the board: the text needs only a parent and a rectangle to
    // keep to. Its position is the centre, hence the halved sums.
    cPicture* board = new cPicture(screen);
    board->setPosition(Vector2((inside.left + inside.right) / 2, (inside.top + inside.bottom) / 2));
    board->setSize(Vector2(inside.right - inside.left, inside.bottom - inside.top));
    board->show();
    board->enable();

    cStringManager strings;
    cTimeBar* timeBar = build<cTimeBar>("TimeBar");
    timeBar->setBronzeTime(5);
    timeBar->setSilverTime(10);
    timeBar->setGoldTime(20);
    timeBar->setTime(15);
    cProgressBar* bar = build<cProgressBar>("ProgressBar");
    bar->setMaxProgress(88888);
    // The texts are filled with long figures because their boxes are measured from the letters; a
    // short or empty one would leave room that is not there in play.
    bar->getProgressText()->setText(L"88888");
    cTextLine* score = build<cTextLine>("ScoreText");
    score->setText(L"888888");
    cTextLine* crystals = build<cTextLine>("CrystalsText");
    crystals->setText(L"8/8");
    const struct {
        const char* name;
        cRect box;
    } boxes[] = {{"the moves box", timeBar->getRect()},
                 {"the moves' words", textBox(timeBar->getMovesLabel())},
                 {"the menu button", shippedBox("game/game.xml", "MenuBtn")},
                 {"the score", textBox(score)},
                 {"the buy-steps button", shippedBox("game/game.xml", "BuyStepsButton")},
                 {"the gauge", shippedBox("game/game.xml", "Trough")},
                 {"the goal", textBox(bar->getGoalText())},
                 {"the gauge's figure", textBox(bar->getProgressText())},
                 {"the crystals' count", textBox(crystals)}};

    // An empty box can hardly be crossed, so an element missing from the layout would otherwise
    // pass unseen.
    for (const auto& box : boxes)
        ASSERT_GT(box.box.right - box.box.left, 0) << box.name << " has no place in the shipped layout";
    // The centres of the board's cells nearest each box: a match's point lies among them.
    const Vector2 starts[] = {{220, 100}, {220, 220}, {220, 300}, {220, 520},
                              {640, 100}, {640, 300}, {640, 520}, {430, 100}};
    // Each at the size the shipped texts give its combo.
    std::ifstream matchesDoc(std::filesystem::path(SHIPPED_DATA_DIR) / "game/board/matches.xml");
    const std::string matches((std::istreambuf_iterator<char>(matchesDoc)), std::istreambuf_iterator<char>());
    // The search stays inside the record's tag. ADD_FAILURE is used because the fatal assertions
    // need a function that returns nothing; the lambda reports the missing size and goes on with
    // 1.
    const auto comboSize = [&](int _combo) {
        std::smatch size;
        const std::regex record("Combo=\"" + std::to_string(_combo) + "\"[^>]*Size=\"([0-9.]+)\"");
        if (!std::regex_search(matches, size, record))
            ADD_FAILURE() << "no size of combo " << _combo << " in the shipped texts";
        return size.empty() ? 1.0f : std::stof(size[1]);
    };
    const struct {
        const wchar_t* words;
        Float size;
    } texts[] = {{L"+45", comboSize(0)}, {L"Double combo +195", comboSize(2)}, {L"Super combo +88888", comboSize(5)}};
    // The prototype has to be registered once before createEffect() can hand out copies of it.
    registry->prepareEffect<cFlyTextEffect>("FlyTextEffect");
    for (const Vector2& start : starts)
        for (const auto& words : texts)
            for (int jitter = 0; jitter < 4; ++jitter) {
                // The four rounds are identical in code and repeat the same start and words,
                // because the text's own jitter can place it differently each time.
                SCOPED_TRACE(testing::Message() << "from " << start.x << "," << start.y);
                cFlyTextEffect* text = registry->createEffect<cFlyTextEffect>("FlyTextEffect");
                ASSERT_NE(text, nullptr);
                text->setParent(board);
                // Scales the effect's own multiplier instead of replacing it, so the size set in
                // the shipped effect still counts.
                text->setMultiplier(words.size * text->getMultiplier());
                text->startEffect(start, words.words);
                // Comes after startEffect(), once the words, the size and the start that decide
                // the text's extent are set.
                text->keepOver(*board);
                ASSERT_TRUE(text->isVisible()) << "the text shows";
                // An ended text is freed with the frame: it is looked at only
                // while the board still holds it.
                const auto held = [&] {
                    // Compares addresses without following the pointer, so it can be asked even
                    // after the text has been freed.
                    const auto& children = board->getChildren();
                    return std::find(children.begin(), children.end(), text) != children.end();
                };
                // held() must stand before isVisible(): when the text is gone, the condition stops
                // there and the freed object is not touched.
                for (int step = 0; step < 100 && held() && text->isVisible(); ++step) {
                    const cRect letters = textBox(text);
                    EXPECT_GT(letters.right - letters.left, 0) << "drawn in a font of the data";
                    for (const auto& box : boxes)
                        EXPECT_TRUE(letters.right <= box.box.left || box.box.right <= letters.left ||
                                    letters.bottom <= box.box.top || box.box.bottom <= letters.top)
                            << "\"" << std::string(words.words, words.words + std::wcslen(words.words)) << "\" from "
                            << letters.left << "," << letters.top << " to " << letters.right << ","
                            << letters.bottom << " crosses " << box.name;
                    if (HasFailure())
                        return;
                    frame(0.05f);
                }
                EXPECT_FALSE(held() && text->isVisible()) << "it ends";
                // Empties the queue of ended views before the next text is made, so one round
                // leaves nothing for the following one.
                cScavenger::freeAll();
            }
}

TEST_F(HudDataTest, TheEffectsPlayedOnceEndByThemselves)
{
    for (const char* id : {"ProgressReached", "ProgressBarCrystalTip", "ProgressBarCrystal", "TimeBarCircleFlare"}) {
        cPyroEffect* effect = registry->createEffect<cPyroEffect>(id);
        ASSERT_NE(effect, nullptr) << id;
        // The effects are created but not played: a live time above zero in the shipped data is
        // what makes them stop by themselves.
        EXPECT_GT(effect->getLiveTime(), 0) << id << " would run for ever";
        discard(effect);
    }
}

} // namespace
