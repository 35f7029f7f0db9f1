#pragma once
// The tutorial manager over the shipped tip layouts and pictures, a tutorial
// document of the test's own, settings of an 800 × 600 screen, the dialog
// fixture's input and cursor, optionally a player, and board items the test
// makes up behind the manager's links.

#include "unit/Tutorial/TutorialData.h"
#include "unit/Ui/DialogFixture.h"

#include "Common/cPlayer.h"
#include "Tutorial/cBlockingTip.h"
#include "Tutorial/cTipLinks.h"
#include "Tutorial/cTutorials.h"

#include "engine/config/cProfile.h"
#include "engine/config/cSettings.h"

#include <memory>

namespace TutorialTest {

using namespace Engine;

// What the manager's links answer for an item.
struct FakeItem {
    // On a cell centred where it stands.
    explicit FakeItem(const Vector2& _at) : position(_at), cellCentre(_at) {}

    Vector2 position;
    Bool valid = true;
    Bool idle = true;
    Bool onCell = true;
    Vector2 cellCentre;
    Vector2 cellSize{60.0f, 60.0f};

    cItem* item() { return reinterpret_cast<cItem*>(this); }
    static FakeItem& of(cItem* _item) { return *reinterpret_cast<FakeItem*>(_item); }
};

// Flags the links read, set by the tests.
struct World {
    Bool darkCells = false;
    Bool panelVisible = false;
    Bool popupVisible = false;
};
inline World& world()
{
    static World instance;
    return instance;
}

class TutorialFixture : public DialogTest::DialogFixture {
protected:
    void SetUp() override
    {
        DialogFixture::SetUp();
        world() = World();
        for (const char* name : {"tutorial/selectarrowtip.xml", "tutorial/selecttipshop.xml", "tutorial/arrow.png",
                                 "tutorial/rect_arrow_down.png", "tutorial/rect_arrow_up.png",
                                 "tutorial/rect_arrow_left.png", "tutorial/rect_arrow_right.png",
                                 "tutorial/highlight.png", "tutorial/tip_ground.png"})
            putData(name, TextTest::shipped(name));
        putData("sys/settings.xml", "<main><graphics width=\"800\" height=\"600\"/></main>");
        cTipLinks::isDarkCells = [] { return world().darkCells; };
        cTipLinks::isBuyStepsPanelVisible = [] { return world().panelVisible; };
        cTipLinks::isAchievementPopupVisible = [] { return world().popupVisible; };
        cTipLinks::isItemValid = [](cItem* _item) { return FakeItem::of(_item).valid; };
        cTipLinks::isItemIdle = [](cItem* _item) { return FakeItem::of(_item).idle; };
        cTipLinks::getItemPosition = [](cItem* _item) { return FakeItem::of(_item).position; };
        cTipLinks::getItemCell = [](cItem* _item, Vector2& _centre, Vector2& _size) {
            const FakeItem& fake = FakeItem::of(_item);
            _centre = fake.cellCentre;
            _size = fake.cellSize;
            return fake.onCell;
        };
    }
    void TearDown() override
    {
        tutorials.reset();
        if (cPlayer::exists())
            delete cPlayer::getInstance();
        if (cProfile::exists())
            delete cProfile::getInstance();
        cProfile::initFunc = nullptr;
        cPlayer::updateTutorialsHook = nullptr;
        settings.reset();
        cTipLinks::isDarkCells = nullptr;
        cTipLinks::isBuyStepsPanelVisible = nullptr;
        cTipLinks::isAchievementPopupVisible = nullptr;
        cTipLinks::isItemValid = nullptr;
        cTipLinks::isItemIdle = nullptr;
        cTipLinks::getItemPosition = nullptr;
        cTipLinks::getItemCell = nullptr;
        DialogFixture::TearDown();
    }

    // The managers, then the tutorials over the given document.
    void start(const std::string& _tutorial = tutorialXml())
    {
        putData("tutorial/tutorial.xml", _tutorial);
        begin("profiles=\"profiles\"");
        settings = std::make_unique<cSettings>("sys/settings.xml");
        tutorials = std::make_unique<cTutorials>();
    }
    // A new manager over the same managers and document.
    void restart()
    {
        tutorials.reset();
        cScavenger::freeAll();
        tutorials = std::make_unique<cTutorials>();
    }
    cPlayer& openPlayer() { return *new cPlayer(L"Ann"); }

    // One frame of the views, then the manager's per-frame work.
    void step(Float _delta = 0.02f)
    {
        frame(_delta);
        tutorials->process();
    }
    // The frame after the loop slept `_wait` seconds, then the manager's work,
    // which runs after the frame as the game's end-of-frame work does.
    void stepAfterWait(Float _wait, Float _delta = 0.02f)
    {
        UiTest::runFrameAfterWait(timer, _wait, _delta);
        tutorials->process();
    }
    // Until the pause after the start has run out (the timer starts at 0).
    void letPauseRunOut() { step(0.02f); }

    Bool show(eTip _tip, Bool _force = false, Int _view = 0, const Vector2& _target = {600.0f, 100.0f},
              const cRect& _rect = {}, cView* _parent = nullptr)
    {
        return tutorials->tryShowTip(_tip, _parent, _force, _view, nullptr, _target, _rect);
    }
    cBlockingTip* view(Int _index) { return tutorials->getTipView(_index); }

    std::unique_ptr<cSettings> settings;
    std::unique_ptr<cTutorials> tutorials;
};

} // namespace TutorialTest
