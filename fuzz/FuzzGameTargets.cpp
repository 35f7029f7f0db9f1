// The fuzz targets of the game's documents and of the layouts the UI controls
// read (listed at the end).

#include "fuzz/FuzzReaders.h"
#include "fuzz/FuzzWorld.h"

#include "unit/input/FakeInputSystem.h"

#include "Common/cBalance.h"
#include "Common/cPlayer.h"
#include "Effects/cComboHighlightEffect.h"
#include "Effects/cDynamicControl.h"
#include "Effects/cEffectsManager.h"
#include "Effects/cMaskedFlareEffect.h"
#include "Effects/cMoveZoomEffect.h"
#include "engine/Ui/MultilineTextBox.h"
#include "engine/Ui/cBack.h"
#include "engine/Ui/cBorder.h"
#include "engine/Ui/cButtonPrototype.h"
#include "engine/Ui/cCheckButton.h"
#include "engine/Ui/cNewProfile.h"
#include "engine/Ui/cPicture.h"
#include "engine/Ui/cProgressFloat.h"
#include "engine/Ui/cProgressRadial.h"
#include "engine/Ui/cPyroEffect.h"
#include "engine/Ui/cScavenger.h"
#include "engine/Ui/cScrollBox.h"
#include "engine/Ui/cTextAnimButton.h"
#include "engine/Ui/cTextBox.h"
#include "engine/Ui/cTextLine.h"
#include "engine/Ui/cYesNo.h"
#include "engine/config/ProfileProperties.h"
#include "engine/config/cConstants.h"
#include "engine/config/cProfile.h"
#include "engine/input/cInput.h"
#include "engine/runtime/cLogic.h"
#include "engine/xml/iXML.h"
#include "unit/support/LiveViews.h"

#include <memory>

using namespace Engine;

namespace {

using Fuzz::FuzzWorld;
using Fuzz::expectAnyOutcome;
using Fuzz::readWithManagers;

constexpr Float kFrame = 0.05f;

// The player "Fuzz" made anew over the world's constants, with the values of a
// new player or those of the property file in the user folder.
struct sPlayerScope {
    cConstants constants{"sys/constants.xml"};
    sPlayerScope()
    {
        profileProperties().clear();
        new cPlayer(L"Fuzz");
    }
    ~sPlayerScope()
    {
        // Closing saves the profile; a failure to save is the profile's to report.
        expectAnyOutcome([] {
            if (cPlayer::exists())
                delete cPlayer::getInstance();
        });
        if (cProfile::exists())
            delete cProfile::getInstance();
        cProfile::initFunc = nullptr;
        profileProperties().clear();
    }
};

// The queries of the rules for the player's place in them.
void askRules(cBalance& _balance)
{
    expectAnyOutcome([&] {
        (void)_balance.getStageStarsNeed();
        (void)_balance.getCurrentWinScores();
        (void)_balance.getCrystals();
        (void)_balance.getCurrentBlockers();
        (void)_balance.isBlockersOnlyStart();
        for (const Bool locked : {false, true})
            for (const Bool blocked : {false, true})
                (void)_balance.getBlocker(locked, blocked);
        (void)_balance.getActMaximumDifficulty();
        for (UInt level : {0u, 2u, 3u})
            (void)_balance.getMatchScore(level, 1);
        for (UInt n : {0u, 3u, 5u, 100u})
            (void)(_balance.getLongMatchScore(n) + _balance.getComboMatchScore(n) + _balance.getUnblockScore(n));
        (void)_balance.getLevelGoldBonusStars();
        (void)_balance.getGoldTime();
        (void)_balance.getStartTime();
        for (UInt color : {0u, 5u, 6u})
            for (UInt level : {0u, 2u, 3u})
                (void)(_balance.getUpgrade(color, level, 1).Price + _balance.getMaxUpgrade(color, level));
    });
}

// Rules read from "Balance.xml", then asked for every act and stage they hold
// (and one past each), at three difficulties.
int balance(const std::string& bytes)
{
    FuzzWorld::get().putData("balance.xml", bytes);
    readWithManagers([] {
        // One player serves every input: saving it on closing would cost more
        // than the rules.
        static sPlayerScope* scope = new sPlayerScope;
        (void)scope;
        cBalance rules;
        cPlayer& player = *cPlayer::getInstance();
        const UInt acts = std::min<UInt>(rules.getActsCount(), 6);
        for (UInt act = 0; act <= acts; ++act) {
            player.setCurrentAct(act);
            const UInt stages = std::min<UInt>(UInt(rules.getActData(act).stages.size()), 6);
            for (UInt stage = 0; stage <= stages; ++stage) {
                player.setCurrentStage(stage);
                for (ULong difficulty : {0u, 3u, 0xFFFFFFFFu}) {
                    player.setDifficulty(difficulty);
                    (void)rules.getRoundTimes(UInt(difficulty));
                    askRules(rules);
                }
            }
        }
        (void)rules.chooseRandomStage();
        askRules(rules);
    });
    return 0;
}

// The player's property file in the user folder: every value of the record
// read, the rules asked for the player's place, and a level completed.
int player(const std::string& bytes)
{
    FuzzWorld& world = FuzzWorld::get();
    world.putShipped("balance.xml");
    expectAnyOutcome([&] {
        world.putUser("profiles/profiles.xml", "<Profiles NextID=\"2\" CurrentUser=\"Fuzz\" NowPlaying=\"0\">"
                                               "<Profile Name=\"Fuzz\" ID=\"1\"/></Profiles>");
        world.putUser("profiles/00000001.xml", bytes);
    });
    readWithManagers([] {
        sPlayerScope scope;
        cPlayer& player = *cPlayer::getInstance();
#define FUZZ_READ_PLAIN(T, map, getter, setter, key) (void)player.getter();
#define FUZZ_READ_INDEXED(T, map, getter, setter, key) \
    for (UInt i : {0u, 14u, 49u, 0xFFFFFFFFu})         \
        (void)player.getter(i);
#define FUZZ_READ_PAIRED(T, map, getter, setter, key) \
    for (UInt color : {0u, 5u, 6u})                   \
        for (UInt level : {0u, 2u, 3u})               \
            (void)player.getter(color, level);
        PLAYER_PROPERTIES(FUZZ_READ_PLAIN, FUZZ_READ_INDEXED, FUZZ_READ_PAIRED)
#undef FUZZ_READ_PLAIN
#undef FUZZ_READ_INDEXED
#undef FUZZ_READ_PAIRED
        cBalance rules;
        askRules(rules);
        // One step of progress (it saves the player, as closing does).
        expectAnyOutcome([&] {
            rules.prepareLevel();
            rules.completeLevel(1000, 7, 2);
            askRules(rules);
        });
        player.reset();
        askRules(rules);
    });
    return 0;
}

// The files the shipped effects document names.
void putEffectFiles()
{
    static const bool done = [] {
        for (const char* name : {"bubbles", "burst", "dust", "fire", "flare", "glow", "leaves", "lightning",
                                 "smoke", "sparkle", "steam", "trail", "water", "wave"})
            FuzzWorld::get().putShipped(std::string("particles/") + name + ".pyro");
        for (const auto& entry : std::filesystem::directory_iterator(std::string(SHIPPED_DATA_DIR) + "/textures/effects"))
            FuzzWorld::get().putShipped("textures/effects/" + entry.path().filename().string());
        return true;
    }();
    (void)done;
}

// One of the effect classes the game asks the registry for, chosen by the id.
template <class T>
void runEffect(cEffectsManager& _registry, const String& _id)
{
    T* effect = _registry.createEffect<T>(_id);
    if (!effect)
        return;
    effect->cView::show();
    Fuzz::runFrames(3, kFrame);
    delete effect;
}

// "effects/effects.xml": the registry makes each id (the first 24) as one of the
// effect classes, and a copy of it runs a few frames.
int effects(const std::string& bytes)
{
    putEffectFiles();
    FuzzWorld::get().putData("effects/effects.xml", bytes);
    FuzzWorld::get().renderer();
    readWithManagers([] {
        // The prototypes and the particle files hold textures: they go before
        // the resource manager.
        std::unique_ptr<cEffectsManager, void (*)(cEffectsManager*)> owned(new cEffectsManager, [](cEffectsManager* _r) {
            delete _r;
            cScavenger::freeAll();
            cPyroEffect::freeFileCache();
        });
        cEffectsManager& registry = *owned;
        iXML* document = cResourceManager::getInstance()->getXML("Effects/Effects.xml");
        iXML* element = nullptr;
        String id;
        for (UInt i = 0; i < 24 && document->get(i, element, &id); ++i) {
            UInt kind = 0;
            for (char c : id)
                kind += Byte(c);
            expectAnyOutcome([&] {
                switch (kind % 6) {
                case 0: runEffect<cPyroEffect>(registry, id); break;
                case 1: runEffect<cDynamicControl<cPyroEffect>>(registry, id); break;
                case 2: runEffect<cPicture>(registry, id); break;
                case 3: runEffect<cMaskedFlareEffect>(registry, id); break;
                case 4: runEffect<cMoveZoomEffect>(registry, id); break;
                default: runEffect<cComboHighlightEffect>(registry, id); break;
                }
            });
        }
        cScavenger::freeAll();
    });
    cScavenger::freeAll();
    return 0;
}

// The frame logic's cursor, over the middle of the dialogs.
class CursorLogic : public cLogic {
public:
    const Vector2& getCursorPos() const override { return cursor; }
    Vector2 cursor{400.0f, 350.0f};
};

// What the controls find while a layout is read: the input (for the dialogs'
// keys) and the frame logic (for the buttons' hover).
void startControls()
{
    static cInput input(std::make_unique<InputTest::FakeInputSystem>(false));
    static CursorLogic logic;
    (void)input;
    (void)logic;
    FuzzWorld::get().renderer();
    for (const char* name : {"fonts/body.fnt", "fonts/body.png", "ui/frame.png", "ui/button.png"})
        FuzzWorld::get().putShipped(name);
}

// A view of a class named by the element's tag, loaded from it, with the
// children of a plain view made the same way (four levels at most).
void makeView(iXML* _node, const String& _tag, cView* _parent, int _depth)
{
    const auto is = [&_tag](const char* _prefix) { return _tag.rfind(_prefix, 0) == 0; };
    cView* view = nullptr;
    if (is("Picture"))
        view = new cPicture(_parent);
    else if (is("Border"))
        view = new cBorder(_parent);
    else if (is("Back"))
        view = new cBack(_parent);
    else if (is("Button"))
        view = new cTextAnimButton(_parent);
    else if (is("Check"))
        view = new cCheckButton(_parent);
    else if (is("Text"))
        view = new cTextLine(_parent);
    else if (is("Lines"))
        view = new cMultilineText(_parent);
    else if (is("Edit"))
        view = new cTextBox(_parent);
    else if (is("Progress"))
        view = new cProgressFloat(_parent);
    else if (is("Radial"))
        view = new cProgressRadial(_parent);
    else if (is("Scroll"))
        view = new cScrollBox(_parent);
    if (view) {
        view->loadXML(_node);
        return;
    }
    view = new cView(_parent);
    view->loadXML(_node);
    iXML* child = nullptr;
    String tag;
    for (UInt i = 0; _depth < 4 && i < 32 && _node->get(i, child, &tag); ++i)
        expectAnyOutcome([&] { makeView(child, tag, view, _depth + 1); });
}

template <class T>
void deleteDialog(T* _dialog)
{
    expectAnyOutcome([_dialog] {
        if (viewLivesAt(_dialog))
            delete _dialog;
    });
}

// A layout document read as the yes/no dialog, as the new-profile dialog, and
// as a tree of views (pictures, borders, buttons, text lines ...), each shown
// and run a few frames with the cursor over it.
int layout(const std::string& bytes)
{
    startControls();
    FuzzWorld& world = FuzzWorld::get();
    world.putData("ui/layout.xml", bytes);
    world.putData("ui/newuser.xml", bytes);
    readWithManagers([] {
        cConstants constants("sys/constants.xml");
        cView root(nullptr);
        root.show();
        root.enable();
        expectAnyOutcome([&] {
            cYesNo* dialog = new cYesNo(&root, "ui/layout.xml");
            dialog->hide();
            dialog->enable();
            dialog->show();
            for (int i = 0; i < 3; ++i) {
                cButtonPrototype::Process();
                Fuzz::runFrames(1, kFrame);
            }
            deleteDialog(dialog);
        });
        expectAnyOutcome([&] {
            cNewProfile* dialog = new cNewProfile();
            dialog->show();
            dialog->enable();
            cButtonPrototype::Process();
            Fuzz::runFrames(2, kFrame);
            deleteDialog(dialog);
        });
        expectAnyOutcome([&] {
            iXML* document = cResourceManager::getInstance()->getXML("ui/layout.xml");
            cView* tree = new cView(&root);
            iXML* child = nullptr;
            String tag;
            for (UInt i = 0; i < 32 && document->get(i, child, &tag); ++i)
                expectAnyOutcome([&] { makeView(child, tag, tree, 1); });
            tree->show();
            tree->enable();
            for (int i = 0; i < 3; ++i) {
                cButtonPrototype::Process();
                Fuzz::runFrames(1, kFrame);
            }
        });
        cScavenger::freeAll();
    });
    cScavenger::freeAll();
    return 0;
}

const Fuzz::ReaderList readers{
    {"balance", &balance},
    {"player", &player},
    {"effects", &effects},
    {"layout", &layout},
};

} // namespace
