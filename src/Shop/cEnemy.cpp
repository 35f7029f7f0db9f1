/*
 * Runs a character that plays keyframed animations and falls back by itself into an idle cycle.
 * loadXML fills the animation records, playAnimation makes one of them current, and process moves
 * it from keyframe to keyframe when onAnimationEnd has raised its flag. After the last keyframe of
 * a record that doesn't loop, process calls the stored callback; the idle cycle lives on this, as
 * playNormal passes nextPlayNormal, which calls playNormal again. Touches and queued entries cut
 * in through the same playAnimation, replacing the current record and its callback. The group must
 * be set before loading, because it picks the node the records come from.
 */
#include "Shop/cEnemy.h"

#include "Common/cGameSounds.h"
#include "Common/cPlayer.h"
#include "Shop/cShop.h"
#include "Shop/cShopLinks.h"
#include "Shop/cUnlockUpgradePanel.h"
#include "Tutorial/cTutorials.h"
#include "engine/files/cFileManager.h"
#include "engine/resources/cResourceManager.h"
#include "engine/runtime/cLogic.h"
#include "engine/sound/cSoundManager.h"
#include "engine/util/Conversions.h"
#include "engine/util/ErrorCallStack.h"
#include "engine/util/Random.h"
#include "engine/util/SysLog.h"
#include "engine/xml/ValueParsers.h"
#include "engine/xml/iXML.h"

#include <cmath>
#include <string>

using namespace Engine;

namespace {

const String kDefaultXml = "Shop/Enemy.xml";

} // namespace

// The count is the one before this click, so 0, 1 and 2 give the first tip and the eleventh click,
// at count 10, the next. Multiples of 100 follow: 300 gives Tip_CLICK_NIBIRU_100, 1000 and 1100
// give Tip_CLICK_NIBIRU_1000. Zero is a multiple of 100 too, which is why the small counts are
// tested first.
eTip cEnemy::clickTip(UInt _count)
{
    if (_count <= 2)
        return Tip_CLICK_NIBIRU;
    if (_count == 10)
        return Tip_CLICK_NIBIRU_10;
    if (_count % 100 == 0)
        return _count < 1000 ? Tip_CLICK_NIBIRU_100 : Tip_CLICK_NIBIRU_1000;
    return TIP_COUNT;
}

// Loads with group 0, the field's default. A caller that wants another group sets it and loads
// again, as prepare does.
cEnemy::cEnemy(cView* _parent, const String& _xml)
    : cAnimatedControl<cButtonPrototype>(_parent), animations(kAnimations)
{
    ENGINE_TRY
        loadXML(_xml);
    ENGINE_CATCH("cEnemy::cEnemy(cView* _parent, const String& _xml)")
}

cEnemy::~cEnemy() noexcept { releaseVoice(); }

void cEnemy::prepare(cView* _shop)
{
    ENGINE_TRY
        cEnemy* enemy = getInstance();
        if (enemy) {
            enemy->setParent(_shop);
        } else {
            // Data without a character still gives a working shop.
            const cFileManager* files = cFileManager::getInstance();
            if (!files || !files->isExist(kDefaultXml)) {
                sysLog("The shop has no character: " + kDefaultXml + " is missing");
                return;
            }
            enemy = new cEnemy(_shop, "");
        }
        // Must come before the load, which looks for the node "Group1" by this number.
        enemy->setGroup(1);
        enemy->loadXML(String());
        enemy->show();
        // Keeps a voice that is still playing, so re-entering the shop doesn't cut it off.
        enemy->playNormal(false);
    ENGINE_CATCH("void cEnemy::prepare(cView* _shop)")
}

cControl* cEnemy::get() { return getInstance(); }

void cEnemy::play()
{
    if (cEnemy* enemy = getInstance())
        enemy->playNormal(true);
}

void cEnemy::loadXML(const String& _xml)
{
    ENGINE_TRY
        const cFileManager* files = cFileManager::getInstance();
        const String& name = !_xml.empty() && files && files->isExist(_xml) ? _xml : kDefaultXml;
        iXML* document = cResourceManager::getInstance()->getXML(name);
        loadXML(document);
    ENGINE_CATCH("void cEnemy::loadXML(const String& _xml)")
}

void cEnemy::loadXML(iXML* xml_doc)
{
    ENGINE_TRY
        cButtonPrototype::loadXML(xml_doc);
        // Only the shop turns its character off, while a panel is up: switched
        // off by its document, it would never play out the cheer the shop waits
        // for at an act's end.
        if (!enableFlag) {
            sysLog("The shop's character stays on: its document's Enable " + wideToNarrow((*xml_doc)[L"Enable"])
                   + " is ignored");
            enable();
        }
        // Taken after the base class has read the document, so it holds the document's own look.
        // playAnimation and prepareAnimation return to it when asked for an animation that isn't
        // defined.
        normalState = cStoredState();
        normalState.state = *this;
        normalState.position = getPosition();
        normalState.size = getSize();
        fromString((*xml_doc)[L"TouchRectCrop"], touchCrop);

        // Clears all records and the idle list first, so a reload with another group or document
        // keeps nothing of the one before.
        animations.assign(kAnimations, sAnimation());
        idleAnimations.clear();
        const String groupName = "Group" + std::to_string(group);
        iXML* groupNode = nullptr;
        if (!xml_doc->get(groupName, groupNode) || !groupNode)
            throw groupName + " not found!";
        // A number without a node leaves its record undefined rather than moving the later ones
        // up, so "Animation7" stays at index 7, which playTouch relies on.
        for (UInt i = 0; i < kAnimations; ++i) {
            iXML* node = nullptr;
            if (!groupNode->get("Animation" + std::to_string(i), node) || !node)
                continue;
            sAnimation& animation = animations[i];
            animation.index = i;
            animation.defined = true;
            Bool autoIdle = false;
            fromString((*node)[L"AutoIdle"], autoIdle);
            fromString((*node)[L"Loop"], animation.loop);
            fromString((*node)[L"AnimatedMove"], animation.animatedMove);
            fromString((*node)[L"AnimatedSize"], animation.animatedSize);
            if (autoIdle)
                idleAnimations.push_back(i);
            const UInt children = node->getNodeCount();
            for (UInt k = 0; k < children; ++k) {
                iXML* child = nullptr;
                if (!node->get(k, child) || !child)
                    continue;
                animation.keyframes.emplace_back();
                animation.keyframes.back().loadXML(child);
            }
            // An animation without child nodes is its own single keyframe. Thus a defined record
            // has at least one keyframe, and keyframes[0] can be read without a check.
            if (animation.keyframes.empty()) {
                animation.keyframes.emplace_back();
                animation.keyframes.back().loadXML(node);
            }
        }
    ENGINE_CATCH("void cEnemy::loadXML(iXML* xml_doc)")
}

void cEnemy::setState(const cStoredState& state)
{
    ENGINE_TRY
        cState& own = *this;
        own = state.state;
        setSize(state.size);
        setPosition(state.position);
        setAnimPos(state.animPosition);
        setChanged();
    ENGINE_CATCH("void cEnemy::setState(const cStoredState& state)")
}

// Applies the record's current keyframe, sets its picture animation playing and
// aims the move and resize at the next keyframe. While an end callback waits,
// each keyframe plays once: one that looped (a document's "anim_loop" unreadable
// keeps the looping default) would never end, and the shop waits for the end.
void cEnemy::startKeyframe(const sAnimation& _animation)
{
    const UInt k = _animation.keyframe;
    setState(_animation.keyframes[k]);
    setPlayAnimation(true);
    if (onEnd)
        setAnimLoop(false);
    // The last keyframe has no successor, so its deltas stay zero and it stands still. The starts
    // are read after setState, so they are this keyframe's own values: from x 100 with the next
    // keyframe at 160, the delta is 60.
    const Bool hasNext = k + 1 < _animation.keyframes.size();
    moveStart = getPosition();
    moveDelta = _animation.animatedMove && hasNext ? _animation.keyframes[k + 1].position - moveStart : Vector2();
    sizeStart = getSize();
    sizeDelta = _animation.animatedSize && hasNext ? _animation.keyframes[k + 1].size - sizeStart : Vector2();
}

// An undefined or out-of-range index shows the normal state and returns at once; the new callback
// is not stored, and the current record stays the one it was.
void cEnemy::playAnimation(const UInt& index, fOnAnimationEnd _onAnimationEnd, void* _onAnimationEndData)
{
    ENGINE_TRY
        if (index >= kAnimations || !animations[index].defined) {
            setState(normalState);
            return;
        }
        currentAnimation = index;
        // Stored before startKeyframe, which looks at onEnd to decide whether to switch looping
        // off.
        onEnd = _onAnimationEnd;
        onEndData = _onAnimationEndData;
        sAnimation& animation = animations[index];
        animation.keyframe = 0;
        startKeyframe(animation);
        // The old voice gives way just when there is a new sound to replace it; an animation
        // without one lets it play on. The character owns the returned sound and deletes it in
        // releaseVoice.
        if (cGameSounds* sounds = cGameSounds::getInstance())
            if (sSound* sound = sounds->playEnemyAnimation(index)) {
                releaseVoice();
                voice = sound;
            }
        // Drops an end raised by the animation before, which would otherwise make process skip
        // this one's first keyframe.
        animationEnded = false;
    ENGINE_CATCH("void cEnemy::playAnimation(const UInt& index, fOnAnimationEnd _onAnimationEnd, void* _onAnimationEndData)")
}

void cEnemy::addToPlaylist(const UInt& index, const Float& delay, fOnAnimationEnd _onAnimationEnd,
                           void* _onAnimationEndData)
{
    playlist.push_back({_onAnimationEnd, _onAnimationEndData, index, delay});
}

// Shows the keyframe without making the record current, and without touching the stored callback
// or the voice.
void cEnemy::prepareAnimation(const UInt& index)
{
    ENGINE_TRY
        if (index >= kAnimations || !animations[index].defined) {
            setState(normalState);
            return;
        }
        sAnimation& animation = animations[index];
        animation.keyframe = 0;
        setState(animation.keyframes[0]);
        // Both calls follow setState because it restores the keyframe's stored animation position,
        // which would undo the rewind.
        setPlayAnimation(false);
        setAnimPos(0.0f);
        animationEnded = false;
    ENGINE_CATCH("void cEnemy::prepareAnimation(const UInt& index)")
}

// Just raises a flag; process acts on it after the base class has run, and clears it at its end,
// so one end moves the record on by one step.
void cEnemy::onAnimationEnd() { animationEnded = true; }

void cEnemy::process()
{
    ENGINE_TRY
        cAnimatedControl<cButtonPrototype>::process();
        // Also false for kNone, which equals kAnimations, so nothing is indexed before the first
        // animation has been played.
        if (currentAnimation < kAnimations) {
            sAnimation& animation = animations[currentAnimation];
            if (animationEnded && animation.defined) {
                ++animation.keyframe;
                if (animation.keyframe < animation.keyframes.size()) {
                    startKeyframe(animation);
                } else if (animation.loop) {
                    animation.keyframe = 0;
                    startKeyframe(animation);
                } else if (onEnd) {
                    // Stays on the last keyframe; the callback may start the next animation.
                    animation.keyframe = static_cast<UInt>(animation.keyframes.size()) - 1;
                    setPlayAnimation(false);
                    // The callback is copied and the fields are emptied before the call, since it
                    // may call playAnimation and store a new callback there. Emptying them
                    // afterwards would wipe that one and stop the cycle.
                    fOnAnimationEnd callback = onEnd;
                    void* data = onEndData;
                    onEnd = nullptr;
                    onEndData = nullptr;
                    animationEnded = false;
                    callback(data);
                } else {
                    // Takes back the step past the end, so the keyframe number stays a valid index
                    // while the last keyframe is held.
                    animation.keyframe = static_cast<UInt>(animation.keyframes.size()) - 1;
                }
            } else if (!animationEnded) {
                const Float length = getAnimLength();
                // The fraction of the picture animation already played drives the move: at
                // position 1 of length 4, t is 0.25, and a move from 100 with delta 60 stands at
                // 115. A zero length counts as finished, which also avoids the division. An
                // inverse animation runs its position downwards, hence the flip below.
                Float t = length > 0.0f ? getAnimPos() / length : 1.0f;
                if (getAnimInverse())
                    t = 1.0f - t;
                if (animation.animatedMove)
                    setPosition(moveStart + moveDelta * t);
                if (animation.animatedSize)
                    setSize(sizeStart + sizeDelta * t);
            }
        }
        if (!playlist.empty()) {
            // The timer runs while entries wait and starts again from zero with each entry taken,
            // and one frame takes at most one. With delays 2 and 3, the second entry starts about
            // 3 after the first.
            playlistTimer += frameDelta();
            if (playlistTimer >= playlist.front().delay) {
                // Copied because pop_front destroys the element.
                const sPlaylistEntry entry = playlist.front();
                playlist.pop_front();
                playlistTimer = 0.0f;
                playAnimation(entry.index, entry.onAnimationEnd, entry.data);
            }
        }
        animationEnded = false;
    ENGINE_CATCH("void cEnemy::process()")
}

// The sound is stopped before its record is deleted, and the pointer is cleared, so a second call
// does nothing. Without a sound manager the record is still freed.
void cEnemy::releaseVoice()
{
    if (!voice)
        return;
    if (cSoundManager* sounds = cSoundManager::getInstance())
        sounds->stop(voice);
    delete voice;
    voice = nullptr;
}

Bool cEnemy::scrollShown()
{
    // The link may be unset and may return null; both count as no scroll shown.
    const cView* scroll = cShopLinks::getScroll ? cShopLinks::getScroll() : nullptr;
    return scroll && scroll->isVisible();
}

// Chooses what follows in the idle cycle: a random idle animation when the countdown has run out
// and neither a voice nor the scroll stands in the way, otherwise animation 0. Both come back here
// through nextPlayNormal.
void cEnemy::playNormal(Bool reset_voice)
{
    ENGINE_TRY
        if (reset_voice)
            releaseVoice();
        // A voice that has run out blocks nothing.
        if (voice) {
            const cSoundManager* sounds = cSoundManager::getInstance();
            if (!sounds || !sounds->isPlaying(voice))
                releaseVoice();
        }
        if (!voice && !idleAnimations.empty() && idleCountdown <= 0 && !scrollShown()) {
            const Float r1 = Float(nextRandom()) / 32768.0f;
            const Float r2 = Float(nextRandom()) / 32768.0f;
            // With r1 = 0.5 this is floor(4.0), so four normal plays pass before the next idle
            // one. r2 picks the index: 0.5 with three idle animations gives floor(1.5) = 1. Both
            // need nextRandom() below 32768; at r2 = 1 the index would lie past the end.
            idleCountdown = static_cast<Int>(std::floor(r1 * 6.0f + 1.0f));
            const size_t pick = static_cast<size_t>(std::floor(Float(idleAnimations.size()) * r2));
            playAnimation(idleAnimations[pick], &cEnemy::nextPlayNormal, nullptr);
            return;
        }
        playAnimation(0, &cEnemy::nextPlayNormal, nullptr);
        // From the starting value 2, two normal plays come before the first idle one. The count
        // goes on below zero while a voice or the scroll holds idles back, and the next one plays
        // as soon as they allow it.
        --idleCountdown;
    ENGINE_CATCH("void cEnemy::playNormal(Bool reset_voice)")
}

void cEnemy::nextPlayNormal(void*)
{
    if (cEnemy* enemy = getInstance())
        enemy->playNormal(false);
}

// Judges by the record last started. Before any animation this is kNone, which is not normal, and
// neither is the touch animation unless its document marks it AutoIdle.
Bool cEnemy::isNormalState() const
{
    if (currentAnimation == 0)
        return true;
    for (UInt idle : idleAnimations)
        if (idle == currentAnimation)
            return true;
    return false;
}

// Silences the current voice before the click sound, then returns to the idle cycle when the touch
// animation ends.
void cEnemy::playTouch()
{
    ENGINE_TRY
        releaseVoice();
        if (cGameSounds* sounds = cGameSounds::getInstance())
            sounds->playIfNotPlaying("EnemyAnimanionClick", 3, 2);
        playAnimation(kTouchAnimation, &cEnemy::nextPlayNormal, nullptr);
    ENGINE_CATCH("void cEnemy::playTouch()")
}

// Counting and the touch reaction are decided separately: a click can count while another
// animation is busy or outside the cropped area, and the character can react to a click that
// doesn't count.
void cEnemy::clicked()
{
    ENGINE_TRY
        cButtonPrototype::clicked();
        cPlayer* player = cPlayer::getInstance();
        const cShop* shop = cShop::getInstance();
        cTutorials* tutorials = cTutorials::getInstance();
        const Bool tipShown = tutorials && tutorials->getOpenTip();
        if (player && shop && shop->isEnabled() && !scrollShown() && !tipShown && !cUnlockUpgradePanel::exists()) {
            const UInt count = player->getNibiruClickCount();
            const eTip tip = clickTip(count);
            if (tip != TIP_COUNT && tutorials)
                tutorials->tryShowTip(tip, nullptr, true, 1, nullptr, Vector2(-1.0f, -1.0f), cRect(0, 0, 0, 0));
            // Goes up whether or not a tip was due, and after clickTip has used the old value.
            player->setNibiruClickCount(count + 1);
        }
        const cLogic* logic = cLogic::getInstance();
        // Keeps a click from restarting the touch animation or cutting off one the shop asked for,
        // whose callback would then be lost.
        if (!isNormalState() || !logic)
            return;
        const Vector2& cursor = logic->getCursorPos();
        const cRect rect = getRect();
        // The crop narrows the rectangle on all four sides, with the right and bottom edges
        // excluded: from 100 to 300 with a crop of 20, x counts from 120 up to but not including
        // 280.
        if (rect.left + touchCrop <= cursor.x && cursor.x < rect.right - touchCrop && rect.top + touchCrop <= cursor.y
            && cursor.y < rect.bottom - touchCrop)
            playTouch();
    ENGINE_CATCH("void cEnemy::clicked()")
}
