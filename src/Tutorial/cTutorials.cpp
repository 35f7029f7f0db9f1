/*
 * Decides when a tutorial tip may appear, fills one of two shared views with its settings and
 * keeps track of it until it closes. The constructor reads the settings and connects callbacks for
 * the player and level code; callers then ask isPossible and use a tryShowTip overload, the
 * shorter forms ending in the long one. openTip and openId record what is shown. When the open
 * view reports its closing, setClosedTip resets openId; once process finds the view hidden, clear
 * drops openTip and starts the pause. hideTip ends a tip at once, without starting that pause.
 */
#include "Tutorial/cTutorials.h"

#include "Common/cPlayer.h"
#include "Game/cLevelLinks.h"
#include "Tutorial/cBlockingTip.h"
#include "Tutorial/cTipLinks.h"
#include "engine/Ui/cPicture.h"
#include "engine/Ui/cScavenger.h"
#include "engine/config/cSettings.h"
#include "engine/config/cStringManager.h"
#include "engine/input/cInput.h"
#include "engine/resources/cResourceManager.h"
#include "engine/runtime/cTimer.h"
#include "engine/util/ErrorCallStack.h"
#include "engine/xml/DocumentNumbers.h"
#include "engine/xml/ValueParsers.h"
#include "engine/xml/iXML.h"

using namespace Engine;

// The order must match eTip: loadXML looks up tipNames[id] and stores what it finds in tips[id].
// Too few names would leave null pointers at the end of the array, and each name needs a node
// under "Tips", or loading throws.
const char* const cTutorials::tipNames[TIP_COUNT] = {
    "Tip_Some",
    "Tip_ROUND_START",
    "Tip_POSSIBLE_MOVE",
    "Tip_CRYSTAL_ELEMENT",
    "Tip_CRYSTAL_REDMINER",
    "Tip_LIANS_ELEMENT",
    "Tip_CAGE_ELEMENT",
    "Tip_KEY_ELEMENT",
    "Tip_DRAGGING_ELEMENT",
    "Tip_DRAGGING_ELEMENT_BLUE",
    "Tip_CORNER_ELEMENT",
    "Tip_UNIVERSAL_ELEMENT",
    "Tip_SHAKE_ELEMENT",
    "Tip_BOMB_ELEMENT",
    "Tip_QUENCHER_ELEMENT",
    "Tip_FROG_ELEMENT",
    "Tip_SORT_ELEMENT",
    "Tip_ULTRA_ELEMENT",
    "Tip_ULTRA2_ELEMENT",
    "Tip_ELECTROSHAKE_ELEMENT",
    "Tip_LIGHTING_ELEMENT",
    "Tip_MAINMENU",
    "Tip_SHOP",
    "Tip_SHOP_SECOND",
    "Tip_SCROLL_RISES",
    "Tip_SUN_RISE",
    "Tip_SUN_RISED",
    "Tip_SHOP_AVAILABLE",
    "Tip_SHOP_FIRST_ENTER",
    "Tip_PROGRESS_BAR",
    "Tip_CRYSTAL_SLOT",
    "Tip_UPGRADE_LOCKED",
    "Tip_GAME_COMBO",
    "Tip_TIME_BAR",
    "Tip_FINISH_GAME_TONUS",
    "Tip_BUILD_CALENDAR",
    "Tip_CLICK_PYRAMID",
    "Tip_CLICK_NIBIRU",
    "Tip_CLICK_NIBIRU_10",
    "Tip_CLICK_NIBIRU_100",
    "Tip_CLICK_NIBIRU_1000",
    "Tip_CLICK_CALENDAR",
    "Tip_CLICK_ALL_BUILDED",
};

namespace {

const char* const kTutorialDocument = "Tutorial/Tutorial.xml";
// The longest a tip waits or keeps its screen waiting, and distances far beyond the screen.
constexpr Float kLongestWait = 10.0f;
constexpr Float kReach = 10000.0f;
// The position is the view index: prepareViews loads the first document into view 0 and the second
// into view 1.
const char* const kViewDocuments[] = {"Tutorial/SelectArrowTip.xml", "Tutorial/SelectTipShop.xml"};
const Vector2 kNoTarget(-1.0f, -1.0f);

// The links hold plain function pointers, so the manager is looked up on each call; without one
// the answer is false.
Bool crystalSlotTipPossible()
{
    const cTutorials* tutorials = cTutorials::getInstance();
    return tutorials && tutorials->isPossible(Tip_CRYSTAL_SLOT);
}

// Asks for view 0 without force and with nothing highlighted. The result is dropped and the
// request is not queued, so an open tip or a running pause makes it lapse.
void showCrystalSlotTip(const Vector2& _position)
{
    if (cTutorials* tutorials = cTutorials::getInstance())
        tutorials->tryShowTip(Tip_CRYSTAL_SLOT, nullptr, false, 0, nullptr, _position, cRect());
}

// A press whose release is still to come was aimed at what was on screen
// before the tip: a tip showing now would take its release or lock its target.
Bool clickUnderway()
{
    // Without an input object no click counts as underway, so tips are not held back.
    const cInput* input = cInput::getInstance();
    return input && input->isMouseHeld();
}

void playerChanged()
{
    if (cTutorials* tutorials = cTutorials::getInstance())
        tutorials->updateTutorial();
}

} // namespace

cTutorials::cTutorials(cView*)
{
    ENGINE_TRY
        arrow = new cPicture(nullptr);
        // These sizes stand when there are no settings, which puts the centre at (250, 200).
        Float width = 500.0f;
        Float height = 400.0f;
        if (cSettings* settings = cSettings::getInstance()) {
            settings->getPropertyT("graphics", "width", width);
            settings->getPropertyT("graphics", "height", height);
        }
        screenCentre = Vector2(width * 0.5f, height * 0.5f);
        try {
            loadXML(cResourceManager::getInstance()->getXML(kTutorialDocument));
        } catch (...) {
            // The destructor of a half-built manager does not run.
            Engine::cView::deleteView(arrow);
            throw;
        }
        // Connected only after loading has succeeded: a constructor that throws gets no destructor
        // call, so nothing would take the callbacks off again.
        cPlayer::updateTutorialsHook = &playerChanged;
        cLevelLinks::isCrystalSlotTipPossible = &crystalSlotTipPossible;
        cLevelLinks::showCrystalSlotTip = &showCrystalSlotTip;
        // Takes over the flags of a player that already exists, without waiting for the hook to be
        // called.
        updateTutorial();
    ENGINE_CATCH("cTutorials::cTutorials(cView* _parent)")
}

cTutorials::~cTutorials()
{
    try {
        // Must come before the views are discarded, because openTip points at one of them and a
        // visible tip is closed here.
        clear();
        for (auto& entry : views)
            discard(entry.second);
        Engine::cView::deleteView(arrow);
    } catch (...) {
        // A destructor cannot pass the failure on; the views go with the frame's deletion.
    }
    // Another owner may have replaced the hook since, and its function must stay in place.
    if (cPlayer::updateTutorialsHook == &playerChanged)
        cPlayer::updateTutorialsHook = nullptr;
    // The constructor sets both links together, so this one test decides for the pair.
    if (cLevelLinks::showCrystalSlotTip == &showCrystalSlotTip) {
        cLevelLinks::isCrystalSlotTipPossible = nullptr;
        cLevelLinks::showCrystalSlotTip = nullptr;
    }
}

void cTutorials::loadXML(iXML* xml_doc)
{
    ENGINE_TRY
        iXML* arrowNode = nullptr;
        // The arrow's node is optional, while a missing "Tips" node or a missing tip inside it
        // stops the loading with an exception.
        if (xml_doc->get("Arrow", arrowNode))
            arrow->loadXML(arrowNode);
        DocumentNumbers::readWithin(xml_doc, L"ArrowAnimSpeed", arrowAnimSpeed, 0.0f, 100.0f, "Tutorials");
        DocumentNumbers::readWithin(xml_doc, L"ArrowAnimDistance", arrowAnimDistance, -kReach, kReach, "Tutorials");
        DocumentNumbers::readWithin(xml_doc, L"ArrowTargetDistance", arrowTargetDistance, -kReach, kReach, "Tutorials");
        DocumentNumbers::readWithin(xml_doc, L"ArrowShowDelay", arrowShowDelay, 0.0f, kLongestWait, "Tutorials");
        DocumentNumbers::readWithin(xml_doc, L"ShowDelay", showDelay, 0.0f, kLongestWait, "Tutorials");
        iXML* list = nullptr;
        if (!xml_doc->get("Tips", list))
            throw "Tip strings are not found.";
        const cStringManager* strings = cStringManager::getInstance();
        for (UInt id = 0; id < TIP_COUNT; ++id) {
            iXML* node = nullptr;
            if (!list->get(tipNames[id], node))
                throw String("Tip is not found.") + tipNames[id];
            const iXML& xml = *node;
            sTipInfo& tip = tips[id];
            const WString& key = xml[L"Text"];
            // An empty key leaves the tip without text; without a string manager the key itself
            // becomes the text.
            if (!key.empty())
                tip.Text = strings ? WString(strings->getString(key)) : key;
            fromString(xml[L"Offset"], tip.Offset);
            fromString(xml[L"NoAutocomplete"], tip.NoAutocomplete);
            fromString(xml[L"ShowButton"], tip.ShowButton);
            // A tip that cannot be closed for longer would hold its screen.
            DocumentNumbers::readWithin(node, L"BlockCloseTimer", tip.BlockCloseTimer, 0.0f, kLongestWait, "Tutorials");
            fromString(xml[L"BlockView"], tip.BlockView);
            fromString(xml[L"ShowArrow"], tip.ShowArrow);
            fromString(xml[L"AutoClose"], tip.AutoClose);
            DocumentNumbers::readWithin(node, L"Angle", tip.Angle, -360.0f, 360.0f, "Tutorials");
            Bool off = false;
            fromString(xml[L"Off"], off);
            if (off)
                done[id] = true;
        }
    ENGINE_CATCH("void cTutorials::loadXML( iXML* xml_doc )")
}

void cTutorials::updateTutorial()
{
    ENGINE_TRY
        cPlayer* player = cPlayer::getInstance();
        // Without a player the flags keep their present values.
        if (!player)
            return;
        // Flags are replaced in both directions: a tip that was done becomes possible again when
        // this player has not seen it.
        for (UInt id = 0; id < TIP_COUNT; ++id)
            done[id] = player->isTutorialShowed(id);
    ENGINE_CATCH("void cTutorials::updateTutorial()")
}

void cTutorials::prepareViews()
{
    ENGINE_TRY
        // Not made with the manager: the start's first frame shows no tip.
        if (!views.empty())
            return;
        try {
            for (Int index = 0; index < 2; ++index) {
                cBlockingTip* view = new cBlockingTip(nullptr);
                // Stored before its document is loaded, so that the catch block also finds and
                // deletes a view whose loading fails.
                views[index] = view;
                view->loadXML(cResourceManager::getInstance()->getXML(kViewDocuments[index]));
                // The view stays hidden and disabled until tryShowTip enables it and shows it.
                view->hide();
                view->disable();
            }
        } catch (...) {
            for (auto& entry : views)
                Engine::cView::deleteView(entry.second);
            // An empty map makes the next call start over; a half-filled one would pass for
            // finished at the check above.
            views.clear();
            throw;
        }
    ENGINE_CATCH("void cTutorials::prepareViews()")
}

cBlockingTip* cTutorials::getTipView(Int _index)
{
    prepareViews();
    // An index other than 0 or 1 gives null, which the long tryShowTip turns into a refusal.
    const auto found = views.find(_index);
    return found == views.end() ? nullptr : found->second;
}

// Leaves out the pause, the achievement popup, a held click and dark cells, so tryShowTip may
// still refuse a tip that is possible here.
Bool cTutorials::isPossible(const eTip _tip) const
{
    if (_tip >= TIP_COUNT || done[_tip] || openTip)
        return false;
    // Once the player has closed this tip it is held back until noteMove resets the flag, even
    // though it may not be done.
    if (_tip == Tip_POSSIBLE_MOVE && moveTipDeclined)
        return false;
    return !cTipLinks::buyStepsPanelVisible();
}

Bool cTutorials::tryShowTip(const eTip _tip, cView* _parent, const Bool _force, const Int _view, fCallback _callback,
                            const Vector2& _target, const cRect& _rect)
{
    ENGINE_TRY
        cBlockingTip* view = getTipView(_view);
        if (_tip >= TIP_COUNT || !view)
            return false;
        // Force skips these four checks but not the dark cells check below, which refuses forced
        // tips too.
        if (!_force && (openTip || pauseTimer > 0.0f || cTipLinks::achievementPopupVisible() || clickUnderway()))
            return false;
        if (cTipLinks::darkCells())
            return false;
        const sTipInfo& tip = tips[_tip];
        // A forced tip may replace one open in the other view. That view is not closed here, and
        // setClosedTip ignores its later report because it no longer equals openTip.
        openTip = view;
        view->setText(L"");
        view->setTipType(_tip);
        view->setText(tip.Text);
        view->setShowArrow(tip.ShowArrow);
        view->setAutoclose(tip.AutoClose);
        // A tip that may not close by itself gets the button whatever its setting: ShowButton
        // false with AutoClose false still shows it, since the player needs a way out.
        view->setShowButton(tip.ShowButton || !tip.AutoClose);
        view->setBlockCloseTimer(tip.BlockCloseTimer);
        view->setTargetPosition(_target, tip.Angle);
        view->setTipRect(_rect);
        // Runs after the setters above, so the view is brought up to date with the new tip's
        // values before it is shown.
        view->update();
        openId = _tip;
        view->enable();
        view->showModal(tip.BlockView ? _parent : nullptr, _callback, nullptr);
        return true;
    ENGINE_CATCH("bool cTutorials::tryShowTip( const eTip _tip, cView* _parent, const Bool _force, const Int _view, "
                 "fCallback _callback, const Vector2& _target, const cRect& _rect )")
}

Bool cTutorials::tryShowTip(const Vector2& _position, const cRect& _rect, const eTip _tip, cView* _parent, cItem* _item)
{
    ENGINE_TRY
        if (!tryShowTip(_tip, _parent, false, 0, nullptr, _position, _rect))
            return false;
        // Reached only when the tip was shown, so a refusal leaves the item the view follows
        // unchanged. The long form was called with view 0, hence the same index here.
        if (_item)
            getTipView(0)->setItem(_item);
        return true;
    ENGINE_CATCH("bool cTutorials::tryShowTip( const Vector2& _position, const cRect& _rect, const eTip _tip, "
                 "cView* _parent, cItem* _item )")
}

Bool cTutorials::tryShowTip(const eTip _tip, cItem* _item, const Vector2& _position, const Bool& _reshow)
{
    ENGINE_TRY
        Vector2 centre;
        Vector2 size;
        const Bool onCell = cTipLinks::itemCell(_item, centre, size);
        // The open tip already follows this item on its cell, and the caller names no target or
        // the same one, so there is nothing to change. A different target goes on and may show the
        // tip again.
        if (openTip && _item && openTip->getItem() == _item
            && (_position == kNoTarget || _position == openTip->getTargetPosition()) && onCell)
            return false;
        if (!_item)
            return false;
        // The same tip, open for one item, is not pulled over to another.
        if (openId == _tip && openTip && openTip->getItem() && openTip->getItem() != _item)
            return false;
        // Without a cell there is nothing to highlight.
        if (!onCell)
            return false;
        // Showing the tip that is already open must be forced, because the long form would
        // otherwise refuse it on account of openTip itself. For other tips the caller's _reshow
        // decides.
        const Bool force = openId == _tip ? true : _reshow;
        const Vector2 target = _position == kNoTarget ? cTipLinks::itemPosition(_item) : _position;
        // Turns the cell's centre and size into edges: centre (100, 80) with size (40, 40) gives
        // the rectangle 80, 60, 120, 100.
        const Float left = centre.x - size.x * 0.5f;
        const Float top = centre.y - size.y * 0.5f;
        const cRect rect(left, top, left + size.x, top + size.y);
        if (!tryShowTip(_tip, nullptr, force, 0, nullptr, target, rect))
            return false;
        getTipView(0)->setItem(_item);
        return true;
    ENGINE_CATCH("bool cTutorials::tryShowTip( const eTip _tip, cItem* item, const Vector2& _pos, const Bool& force )")
}

// Does no range check: callers must have compared _tip with TIP_COUNT, which is also the "no tip"
// value of openId. Without a player the flag lasts only in this manager.
void cTutorials::markDone(const eTip _tip)
{
    done[_tip] = true;
    if (cPlayer* player = cPlayer::getInstance())
        player->setTutorialShowed(_tip, true);
}

void cTutorials::setClosedTip(const iTip* _closing)
{
    ENGINE_TRY
        // An older view that closes late must not end the tip open now.
        if (!openTip || _closing != openTip)
            return;
        // A close made through hideTip is the game's doing and must not count as the player
        // declining the tip.
        if (openId == Tip_POSSIBLE_MOVE && !hidingTip)
            moveTipDeclined = true;
        // While the pause still runs, the tip is not marked here: a forced tip closed with 1.5
        // seconds left stays undone.
        if (openId < TIP_COUNT && pauseTimer < 0.0f && !tips[openId].NoAutocomplete)
            markDone(openId);
        // openTip stays set, so isPossible keeps refusing until clear runs. With openId reset,
        // that clear does not mark the tip a second time.
        openId = TIP_COUNT;
    ENGINE_CATCH("void cTutorials::setClosedTip()")
}

void cTutorials::clear()
{
    ENGINE_TRY
        if (!openTip)
            return;
        // Unlike setClosedTip, this marks the tip whatever the pause timer says. After a close
        // reported there, openId is TIP_COUNT and nothing is marked.
        if (openId < TIP_COUNT && !tips[openId].NoAutocomplete)
            markDone(openId);
        // A view that has already closed is hidden and must not be closed twice. openTip is still
        // set here, so a report to setClosedTip during the close is accepted.
        if (openTip->isVisible())
            openTip->close();
        pauseTimer = showDelay;
        // Lets process leave out this frame's time, which passed before the pause began.
        if (const cTimer* timer = cTimer::getInstance())
            pauseRestartFrame = timer->getFrameNumber();
        openId = TIP_COUNT;
        openTip = nullptr;
    ENGINE_CATCH("void cTutorials::clear()")
}

void cTutorials::hideTip(const eTip _type, const Bool _force_hide)
{
    ENGINE_TRY
        if (openTip && openId == _type)
            hideTip(openTip, _force_hide);
    ENGINE_CATCH("void cTutorials::hideTip( const eTip _type, const Bool _force_hide )")
}

void cTutorials::hideTip(iTip* const _tip, const Bool)
{
    ENGINE_TRY
        if (!_tip || _tip != openTip)
            return;
        // Read by setClosedTip while the view closes. It is reset on the failure path too, or
        // later closes by the player would be taken for the game's.
        hidingTip = true;
        try {
            _tip->close();
        } catch (...) {
            hidingTip = false;
            throw;
        }
        hidingTip = false;
        _tip->hide();
        _tip->setParent(nullptr);
        // pauseTimer is left alone, so the next tip need not wait unless an earlier pause is still
        // running.
        openTip = nullptr;
        openId = TIP_COUNT;
    ENGINE_CATCH("void cTutorials::hideTip( iTip *const _tip, const Bool _force_hide )")
}

// Marks a tip done without showing it, and leaves an open tip open. A tip already done returns
// early, so the player's flag is not written again.
void cTutorials::complete(const eTip _tip)
{
    ENGINE_TRY
        if (_tip >= TIP_COUNT || done[_tip])
            return;
        markDone(_tip);
    ENGINE_CATCH("void cTutorials::complete( const eTip _tip )")
}

Bool cTutorials::tipCovers(const Vector2& _point) const { return openTip && openTip->covers(_point); }

// A null item is never followed, although an open tip without an item also returns null from
// getItem.
Bool cTutorials::isFollowing(const cItem* _item) const
{
    return _item && openTip && openTip->getItem() == _item;
}

void cTutorials::forgetItem(const cItem* _item)
{
    ENGINE_TRY
        // A forced tip in the other view leaves the board's view open, so
        // both views are looked at, not only the open one.
        for (auto& entry : views)
            if (_item && entry.second->getItem() == _item)
                entry.second->setItem(nullptr);
    ENGINE_CATCH("void cTutorials::forgetItem( const cItem* _item )")
}

void cTutorials::process()
{
    ENGINE_TRY
        // A frame has shown: the views are made now rather than before the
        // first frame, or when the first tip opens.
        prepareViews();
        // The pause runs on while the loop sleeps through it: the frame after
        // a wait brings the wait's time too. A pause that a panel restarted
        // in this frame begins now: the frame's step and the wait before it
        // went by before the restart (a click after a long rest would
        // otherwise end it at once).
        if (const cTimer* timer = cTimer::getInstance())
            if (pauseRestartFrame != timer->getFrameNumber())
                pauseTimer -= timer->getDelta() + timer->getRestDelta();
        // Counted from the next frame on: this frame's time is taken already.
        if (openTip && !openTip->isVisible())
            clear();
    ENGINE_CATCH("void cTutorials::process()")
}
