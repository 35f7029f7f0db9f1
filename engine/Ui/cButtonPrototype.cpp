/*
 * Turns pointer movement, presses and releases into button states, handler calls and sounds.
 * Constructors and the destructor keep a shared list of live buttons, which the static passes
 * walk: the hover pass finds what lies under the pointer, a press acts on hovered buttons, and a
 * release acts on those pressed or latched. State changes go through `setState`, which also raises
 * the shared hit-change count. The hover pass compares that count and the pointer with its last
 * walk and returns at once when neither has moved.
 */
#include "engine/Ui/cButtonPrototype.h"

#include "engine/Ui/DrawList.h"
#include "engine/Ui/cHitChanges.h"
#include "engine/graphics/iGraphics.h"
#include "engine/input/cInput.h"
#include "engine/resources/cResourceManager.h"
#include "engine/resources/iResource.h"
#include "engine/runtime/cLogic.h"
#include "engine/sound/cSoundManager.h"
#include "engine/util/Conversions.h"
#include "engine/util/ErrorCallStack.h"
#include "engine/xml/ValueParsers.h"
#include "engine/xml/iXML.h"

#include <algorithm>

namespace Engine {

cButtonPrototype::BUTTON_LIST cButtonPrototype::buttonList;

namespace {

void call(fHandler _handler, cView* _view)
{
    if (_handler)
        _handler(_view);
}

// Binds nothing but keeps the mouse's axis events occupied.
void ignoreMouse(eControl, Int, cView*) {}

// Takes a sound of the path with its own reference, then gives back the old one.
void replaceSound(iResource*& _slot, const String& _path)
{
    // An empty path keeps the sound already held, so a layout that names only one sound leaves the
    // other as it was.
    if (_path.empty())
        return;
    cResourceManager* resources = cResourceManager::getInstance();
    if (!resources)
        return;
    iResource* old = _slot;
    _slot = resources->getSound(_path);
    if (old)
        old->release();
}

} // namespace

cButtonPrototype::cButtonPrototype(cView* _parent) : cPicture(_parent)
{
    // A new button can appear under a resting pointer, so the change is noted to make the next
    // hover pass walk the list again.
    cHitChanges::note();
    buttonList.push_back(this);
}

cButtonPrototype::cButtonPrototype(const cButtonPrototype& _prototype)
    : cPicture(_prototype),
      state(_prototype.state),
      unclickHandler(_prototype.unclickHandler),
      hoverHandler(_prototype.hoverHandler),
      unhoverHandler(_prototype.unhoverHandler),
      clickHandler(_prototype.clickHandler),
      spareHandler(_prototype.spareHandler),
      clickSound(_prototype.clickSound ? _prototype.clickSound->addRef() : nullptr),
      hoverSound(_prototype.hoverSound ? _prototype.hoverSound->addRef() : nullptr),
      hasMask(_prototype.hasMask),
      soundEnabled(true),
      soundOnUnclick(_prototype.soundOnUnclick),
      deepProcessing(_prototype.deepProcessing),
      pressLatch(_prototype.pressLatch)
{
    // The mask is copied only when it is in use; otherwise the copy's whole rectangle takes hits,
    // as the prototype's does.
    if (hasMask)
        mask = _prototype.mask;
    cHitChanges::note();
    buttonList.push_back(this);
}

cButtonPrototype::~cButtonPrototype() noexcept(false)
{
    // By now any derived part is already destroyed, so the virtual calls made from here end in
    // this class: `setState` reaches the empty `setStatePicture` and touches no texture of a
    // derived button.
    cButtonPrototype::disabled();
    if (clickSound)
        clickSound->release();
    if (hoverSound)
        hoverSound->release();
    clickSound = nullptr;
    hoverSound = nullptr;
    cHitChanges::note();
    const auto found = std::find(buttonList.begin(), buttonList.end(), this);
    if (found != buttonList.end()) {
        *found = buttonList.back();
        buttonList.pop_back();
    }
}

UInt cButtonPrototype::getType() const { return 4; }

Vector2 cButtonPrototype::cursorPos()
{
    const cLogic* logic = cLogic::getInstance();
    return logic ? logic->getCursorPos() : Vector2();
}

void cButtonPrototype::process()
{
    ENGINE_TRY
        cPicture::process();
    ENGINE_CATCH("void cButtonPrototype::process()")
}

// Enabling also ends a hover or a press, since the state goes back to normal; the press latch is
// left as it is.
void cButtonPrototype::enabled()
{
    cPicture::enabled();
    setState(BS_NORMAL);
}

void cButtonPrototype::disabled()
{
    cPicture::disabled();
    setState(BS_DISABLED);
}

void cButtonPrototype::setState(eButtonState _state)
{
    if (_state == state)
        return;
    // The hover pass reads the state, so a change has to be noted even when the pointer rests. A
    // button enabled under a still pointer becomes normal here and is hovered by the next walk.
    cHitChanges::note();
    setStatePicture(_state);
    state = _state;
}

void cButtonPrototype::setStatePicture(eButtonState) {}

const fHandler& cButtonPrototype::getUnclickHandler() const { return unclickHandler; }
void cButtonPrototype::setUnclickHandler(const fHandler& _handler) { unclickHandler = _handler; }
const fHandler& cButtonPrototype::getClickHandler() const { return clickHandler; }
void cButtonPrototype::setClickHandler(const fHandler& _handler) { clickHandler = _handler; }
const fHandler& cButtonPrototype::getSpareHandler() const { return spareHandler; }
void cButtonPrototype::setSpareHandler(const fHandler& _handler) { spareHandler = _handler; }
const fHandler& cButtonPrototype::getHoverHandler() const { return hoverHandler; }
void cButtonPrototype::setHoverHandler(const fHandler& _handler) { hoverHandler = _handler; }
const fHandler& cButtonPrototype::getUnhoverHandler() const { return unhoverHandler; }
void cButtonPrototype::setUnhoverHandler(const fHandler& _handler) { unhoverHandler = _handler; }
const Bool& cButtonPrototype::getSoundOnUnclick() const { return soundOnUnclick; }
void cButtonPrototype::setSoundOnUnclick(const Bool& _value) { soundOnUnclick = _value; }
const Bool& cButtonPrototype::getSoundEnabled() const { return soundEnabled; }
void cButtonPrototype::setSoundEnabled(const Bool& _value) { soundEnabled = _value; }
const Bool& cButtonPrototype::getDeepProcessing() const { return deepProcessing; }
void cButtonPrototype::setDeepProcessing(const Bool& _value)
{
    // The flag decides which of several overlapping buttons may be hovered, so a real change calls
    // for a new walk; setting the same value does not.
    if (deepProcessing != _value)
        cHitChanges::note();
    deepProcessing = _value;
}

void cButtonPrototype::playSound(iResource* _sound)
{
    cSoundManager* sound = cSoundManager::getInstance();
    if (_sound && sound)
        sound->playSound(_sound);
}

void cButtonPrototype::hovered()
{
    ENGINE_TRY
        if (isLocked())
            return;
        setState(BS_HOVER);
        call(hoverHandler, this);
        // The hover handler may have changed the state, for example by disabling the button; the
        // sound is played only if the hover still stands.
        if (soundEnabled && state == BS_HOVER)
            playSound(hoverSound);
    ENGINE_CATCH("void cButtonPrototype::hovered()")
}

void cButtonPrototype::unhovered()
{
    ENGINE_TRY
        if (isLocked())
            return;
        setState(BS_NORMAL);
        call(unhoverHandler, this);
    ENGINE_CATCH("void cButtonPrototype::unhovered()")
}

// A press plays its sound first unless the sound is kept for the release. The unhover handler runs
// before the click handler because the hovered state ends here.
void cButtonPrototype::clicked()
{
    ENGINE_TRY
        if (isLocked())
            return;
        if (!soundOnUnclick && soundEnabled)
            playSound(clickSound);
        if (isEnabled()) {
            setState(BS_PRESSED);
            call(unhoverHandler, this);
            call(clickHandler, this);
            // The latch remembers the press apart from the state. If the click handler disables
            // and enables the button, its state is normal again, yet the release pass still finds
            // it through the latch.
            pressLatch = true;
        } else {
            setState(BS_DISABLED);
        }
    ENGINE_CATCH("void cButtonPrototype::clicked()")
}

// Ends a press. Over the button it returns to hovered and calls the hover handler, then the
// unclick handler; elsewhere it goes through `unhovered`, and the unclick handler is not called.
// The release sound, when chosen, plays in both cases.
void cButtonPrototype::unclicked()
{
    ENGINE_TRY
        if (isLocked())
            return;
        if (soundOnUnclick && soundEnabled)
            playSound(clickSound);
        if (isEnabled()) {
            if (pointInRect(cursorPos())) {
                setState(BS_HOVER);
                call(hoverHandler, this);
                call(unclickHandler, this);
            } else {
                unhovered();
            }
        } else {
            setState(BS_DISABLED);
        }
        pressLatch = false;
    ENGINE_CATCH("void cButtonPrototype::unclicked()")
}

// The rectangle is tested first, then the mask texel under the point. A mask in use that has no
// texels, or a control without a positive size, takes no hit.
Bool cButtonPrototype::pointInRect(const Vector2& pnt)
{
    ENGINE_TRY
        if (!cPicture::pointInRect(pnt))
            return false;
        if (!hasMask)
            return true;
        const UInt w = mask.getWidth();
        const UInt h = mask.getHeight();
        if (w == 0 || h == 0 || size.x <= 0.0f || size.y <= 0.0f)
            return false;
        // Adding half the size moves the origin from the centre to the top left corner, with the
        // control's turn undone, so that the mask follows a rotated button.
        const Vector2 u = unturnedOffset(pnt) + size / 2.0f;
        // The scale uses the last index, so the far edge falls on the last column. With a mask 101
        // texels wide on a control 200 wide, an offset of 50 gives 100 * 50 / 200 = column 25.
        // Negative offsets are raised to zero before the conversion, because a negative float has
        // no defined unsigned value.
        const UInt column = UInt(std::max(0.0f, Float(w - 1) * u.x / size.x));
        const UInt row = UInt(std::max(0.0f, Float(h - 1) * u.y / size.y));
        return mask.get(column, row);
    ENGINE_CATCH("Bool cButtonPrototype::pointInRect(const Vector2& pnt)")
}

void cButtonPrototype::loadXML(iXML* xml_doc)
{
    ENGINE_TRY
        cPicture::loadXML(xml_doc);
        fromString((*xml_doc)[L"IsDeepProcessing"], deepProcessing);
        fromString((*xml_doc)[L"SoundOnUnclick"], soundOnUnclick);

        cHitChanges::note();
        const String maskPath = wideToNarrow((*xml_doc)[L"texture_mask"]);
        // The flag is cleared first, so that loading a layout without a mask path returns the
        // button to its whole rectangle.
        hasMask = false;
        if (!maskPath.empty()) {
            if (iGraphics* graphics = iGraphics::getInstance())
                graphics->getMask(maskPath, mask);
            hasMask = !mask.getBits().empty();
        }

        iXML* sounds = nullptr;
        if (xml_doc->get("Sounds", sounds)) {
            replaceSound(clickSound, wideToNarrow((*sounds)[L"Click"]));
            replaceSound(hoverSound, wideToNarrow((*sounds)[L"Hover"]));
        }
    ENGINE_CATCH("void cButtonPrototype::loadXML(iXML* xml_doc)")
}

void cButtonPrototype::Process()
{
    ENGINE_TRY
        const Vector2 cursor = cursorPos();
        // With the pointer and everything a hit reads as they were at the last
        // walk, it would decide nothing new. The count is taken before the
        // walk: what its own handlers change is looked at in the next frame,
        // as it was when every frame walked.
        static Bool walked = false;
        static Vector2 walkedCursor;
        static UInt walkedChanges = 0;
        if (walked && cursor == walkedCursor && cHitChanges::get() == walkedChanges)
            return;
        walked = true;
        walkedCursor = cursor;
        walkedChanges = cHitChanges::get();
        // The room of the last frame's hits, so that a frame allocates nothing;
        // taken out while handlers run, which might start another walk.
        static BUTTON_LIST room;
        BUTTON_LIST hits;
        // A nested walk started by a handler finds the shared room empty and fills a list of its
        // own, leaving this walk's hits intact.
        hits.swap(room);
        hits.clear();
        // Hits are only gathered here and hovered later, once they are sorted. Buttons the pointer
        // has left are unhovered at once, so their handlers run before any new hover begins.
        for (size_t i = 0; i < buttonList.size(); ++i) {
            cButtonPrototype* button = buttonList[i];
            if (!button->isVisible())
                continue;
            if (button->pointInRect(cursor))
                hits.push_back(button);
            else if (button->state == BS_HOVER)
                button->unhovered();
        }
        // Front first; buttons of equal depth keep their list order.
        if (hits.size() > 1)
            std::stable_sort(hits.begin(), hits.end(), [](cButtonPrototype* a, cButtonPrototype* b) {
                cControl* first = a;
                cControl* second = b;
                return UI::compareHitOrder(&first, &second) < 0;
            });
        // A handler earlier in this walk may delete a button, and a button made
        // meanwhile may take its address: each is known by its serial.
        static std::vector<ULongLong> serialRoom;
        std::vector<ULongLong> serials;
        serials.swap(serialRoom);
        serials.clear();
        for (const cButtonPrototype* button : hits)
            serials.push_back(button->getSerial());
        Bool served = false;
        for (size_t i = 0; i < hits.size(); ++i) {
            cButtonPrototype* button = hits[i];
            // The serial is compared before the button is read, since the pointer may be stale by
            // now.
            if (!isAlive(button, serials[i]))
                continue;
            // Among deep buttons only the front one may be hovered; plain ones are hovered
            // regardless and block nothing. With hits from front to back of plain A, deep B and
            // deep C, where C was hovered before, A and B become hovered and C is unhovered.
            if (button->deepProcessing) {
                if (button->state == BS_NORMAL && !served)
                    button->hovered();
                else if (button->state == BS_HOVER && served)
                    button->unhovered();
                // Set whatever the button's state is, so a pressed or locked deep button still
                // keeps those behind it from being hovered.
                served = true;
            } else if (button->state == BS_NORMAL) {
                button->hovered();
            }
        }
        // The lists go back with their capacity for the next walk.
        hits.swap(room);
        serials.swap(serialRoom);
    ENGINE_CATCH("void cButtonPrototype::Process()")
}

void cButtonPrototype::click(cView*)
{
    ENGINE_TRY
        // The pointer may have arrived with the press, after this frame's hover
        // pass: the press goes to what lies under the pointer now.
        Process();
        for (size_t i = 0; i < buttonList.size(); ++i) {
            cButtonPrototype* button = buttonList[i];
            // Every hovered button takes the press, so overlapping plain buttons are all clicked.
            // Disabled ones are passed over because their state is not hovered.
            if (button->isVisible() && button->state == BS_HOVER && !button->isLocked())
                button->clicked();
        }
    ENGINE_CATCH("void cButtonPrototype::click(cView* _this)")
}

void cButtonPrototype::unclick(cView*)
{
    ENGINE_TRY
        for (size_t i = 0; i < buttonList.size(); ++i) {
            cButtonPrototype* button = buttonList[i];
            // The latch is tested beside the state so that a button whose state changed during the
            // press still gets its release.
            if (button->isVisible() && (button->state == BS_PRESSED || button->pressLatch) && !button->isLocked())
                button->unclicked();
        }
    ENGINE_CATCH("void cButtonPrototype::unclick(cView* _this)")
}

void cButtonPrototype::ClearStateAll()
{
    ENGINE_TRY
        for (size_t i = 0; i < buttonList.size(); ++i) {
            cButtonPrototype* button = buttonList[i];
            if (button->isVisible() && (button->state == BS_PRESSED || button->pressLatch)) {
                // Without clearing the latch, the coming release would still be treated as the end
                // of this press.
                button->pressLatch = false;
                button->setState(BS_NORMAL);
            }
        }
    ENGINE_CATCH("void cButtonPrototype::ClearStateAll()")
}

void cButtonPrototype::bindInput()
{
    if (cInput* input = cInput::getInstance()) {
        input->bind(CONTROL_MOUSE_PRESSED, &cButtonPrototype::click, nullptr);
        input->bind(CONTROL_MOUSE_RELEASED, &cButtonPrototype::unclick, nullptr);
        input->bindMouse(&ignoreMouse, nullptr);
    }
}

// Has to name the same functions as `bindInput`, because handlers are removed by the function
// given. Without an input object both do nothing.
void cButtonPrototype::unbindInput()
{
    if (cInput* input = cInput::getInstance()) {
        input->unbind(CONTROL_MOUSE_PRESSED, ControlHandler{&cButtonPrototype::click});
        input->unbind(CONTROL_MOUSE_RELEASED, ControlHandler{&cButtonPrototype::unclick});
        input->unbindMouse(&ignoreMouse, nullptr);
    }
}

} // namespace Engine
