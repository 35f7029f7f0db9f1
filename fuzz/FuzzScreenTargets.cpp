// The fuzz target of the documents behind the game's screens: the shop, the
// upgrade scroll, the tutorial, the story, the achievements and the game's
// sounds. The first byte of an input chooses the document, the rest is its text;
// the screen it drives is made on the project's data and run for a few frames
// (the shop shown, the scroll opened on every colour, each tip asked for, the
// story started), so that a document that stalls a screen shows up as a
// time-out, not only a crash.

#include "fuzz/FuzzGameScope.h"
#include "fuzz/FuzzReaders.h"
#include "fuzz/FuzzWorld.h"

#include "unit/input/FakeInputSystem.h"

#include "Comics/cComics.h"
#include "Common/cApplication.h"
#include "Common/cGameSounds.h"
#include "Common/cPlayer.h"
#include "MainMenu/cAchievementManager.h"
#include "Shop/cScroll.h"
#include "Shop/cShop.h"
#include "Tutorial/cTutorials.h"

#include "engine/Ui/cScavenger.h"
#include "engine/config/cStringManager.h"
#include "engine/input/cInput.h"
#include "engine/runtime/cLogic.h"
#include "unit/support/LiveViews.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>

using namespace Engine;

namespace {

using Fuzz::FuzzWorld;
using Fuzz::expectAnyOutcome;

constexpr Float kFrame = Fuzz::kLongestFrame;

const char* const kDocuments[] = {
    "shop/shop.xml",          "shop/scroll.xml",           "tutorial/tutorial.xml",
    "comics/comics.xml",      "achivments/achievements.xml", "sounds/gamesounds.xml",
};
constexpr size_t kKinds = sizeof(kDocuments) / sizeof(kDocuments[0]);

// The project's data copied once (but its constants: the world has its own);
// the documents an input may replace are put back before every input.
void putScreenData()
{
    static const bool done = [] {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(SHIPPED_DATA_DIR)) {
            const std::string relative = entry.path().lexically_relative(SHIPPED_DATA_DIR).generic_string();
            if (entry.is_regular_file() && relative != "sys/constants.xml")
                FuzzWorld::get().putShipped(relative);
        }
        FuzzWorld::get().renderer();
        FuzzWorld::get().drawOneFrameIn(4);
        return true;
    }();
    (void)done;
    static std::map<std::string, std::string> originals;
    for (const char* document : kDocuments) {
        if (!originals.count(document))
            originals[document] = Fuzz::shippedBytes(document);
        FuzzWorld::get().putData(document, originals[document]);
    }
}

// The input and the frame logic the dialogs and buttons look for, kept for the process.
void startControls()
{
    static cInput input(std::make_unique<InputTest::FakeInputSystem>(false));
    static cLogic logic;
    (void)input;
    (void)logic;
}

// The services the screens ask for, their strings among them.
struct sScreenScope {
    cStringManager strings;
    Fuzz::FuzzGameScope game{kFrame, false};
    cView* screen() const { return game.screen(); }
};

template <class T>
void deleteView(T* _view)
{
    expectAnyOutcome([_view] {
        if (viewLivesAt(_view))
            delete _view;
    });
}

void runShop(sScreenScope&)
{
    cShop* shop = new cShop(nullptr);
    expectAnyOutcome([shop] {
        shop->show();
        shop->enable();
        shop->showShop();
        Fuzz::runFrames(30, kFrame);
    });
    deleteView(shop);
}

void runScroll(sScreenScope&)
{
    cScroll* scroll = new cScroll(nullptr);
    for (UInt color = 0; color < 6; ++color)
        expectAnyOutcome([scroll, color] {
            scroll->showModal(color);
            Fuzz::runFrames(23, kFrame);
            scroll->close();
            Fuzz::runFrames(15, kFrame);
        });
    deleteView(scroll);
}

void runTutorial(sScreenScope& _scope)
{
    std::unique_ptr<cTutorials> tutorials(new cTutorials());
    for (UInt tip = 0; tip < TIP_COUNT; ++tip)
        expectAnyOutcome([&] {
            tutorials->tryShowTip(eTip(tip), _scope.screen(), true, Int(tip % 2), nullptr, Vector2(400, 300),
                                  cRect());
            Fuzz::runFrames(3, kFrame);
            tutorials->process();
            tutorials->clear();
        });
}

void runComics(sScreenScope&)
{
    for (Int kind = 0; kind < 3; ++kind) {
        cComics* comics = new cComics(kind);
        expectAnyOutcome([comics] {
            comics->loadScenes();
            comics->show();
            comics->enable();
            comics->startComics();
            for (int i = 0; i < 30; ++i) {
                Fuzz::runFrames(1, kFrame);
                if (!viewLivesAt(comics))
                    return;
                if (i % 7 == 6)
                    cComics::onNext(comics);
            }
            cComics::onSkip(comics);
            Fuzz::runFrames(23, kFrame);
        });
        deleteView(comics);
    }
}

void runAchievements(sScreenScope&)
{
    std::unique_ptr<cAchievementManager> manager(new cAchievementManager());
    cPlayer* player = cPlayer::getInstance();
    player->setMaxMatchLength(100);
    player->setGoldGamesCount(100);
    for (int i = 0; i < 4; ++i)
        expectAnyOutcome([&] {
            manager->checkAchievements();
            Fuzz::runFrames(5, kFrame);
            manager->hideAchievements();
        });
    // The popup's views go to the deferred deletion with the manager: a frame frees them.
    manager.reset();
    Fuzz::runFrames(1, kFrame);
}

void runSounds(sScreenScope&)
{
    std::unique_ptr<cGameSounds> sounds(new cGameSounds());
    expectAnyOutcome([&] {
        sounds->playMusic();
        for (Int i = 0; i < 8; ++i)
            sounds->playComboMatch(i);
        sounds->playElementMove();
        sounds->stopMusic();
        Fuzz::runFrames(5, kFrame);
    });
}

int screenDocument(const std::string& bytes)
{
    if (bytes.empty())
        return 0;
    startControls();
    putScreenData();
    const size_t kind = Byte(bytes[0]) % kKinds;
    FuzzWorld::get().putData(kDocuments[kind], bytes.substr(1));
    static const std::function<void(sScreenScope&)> runs[kKinds] = {runShop,  runScroll,       runTutorial,
                                                                     runComics, runAchievements, runSounds};
    Fuzz::readWithKeptResources([kind] {
        sScreenScope scope;
        runs[kind](scope);
    });
    cScavenger::freeAll();
    return 0;
}

const Fuzz::ReaderList readers{
    {"screens", &screenDocument},
};

} // namespace
