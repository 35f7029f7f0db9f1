#pragma once
// The shop character: an endless idle cycle of its normal animation with a
// random idle animation now and then, a touch animation and a click sound when
// the player clicks it (clicks are counted and bring tips at some counts), and
// animations the shop asks for, at once or from a queue with delays. Its look
// is "Shop/Enemy.xml": up to eight animations of keyframes per group.

#include "Effects/cAnimatedControl.h"
#include "Game/Board/Items/cStoredState.h"
#include "Tutorial/eTip.h"
#include "engine/Ui/cButtonPrototype.h"
#include "engine/util/cSingleton.h"

#include <deque>
#include <vector>

namespace Engine {
struct sSound;
} // namespace Engine

class cEnemy : public Engine::cSingleton<cEnemy>, public cAnimatedControl<Engine::cButtonPrototype> {
public:
    using fOnAnimationEnd = void (*)(void* _data);

    static constexpr Engine::UInt kAnimations = 8;
    static constexpr Engine::UInt kNone = kAnimations;
    static constexpr Engine::UInt kTouchAnimation = 7;

    struct sAnimation {
        Engine::UInt index = 0;
        Engine::UInt keyframe = 0;
        Engine::Bool loop = false;
        Engine::Bool defined = false;
        Engine::Bool animatedMove = false;
        Engine::Bool animatedSize = false;
        std::vector<cStoredState> keyframes;
    };
    struct sPlaylistEntry {
        fOnAnimationEnd onAnimationEnd = nullptr;
        void* data = nullptr;
        Engine::UInt index = 0;
        Engine::Float delay = 0.0f;
    };

    using Engine::cSingleton<cEnemy>::getInstance;
    using Engine::cSingleton<cEnemy>::exists;

    cEnemy(Engine::cView* _parent, const Engine::String& _xml);
    ~cEnemy() noexcept override;

    // What the shop module links to: made or moved under the shop, reloaded with
    // group 1, shown and set to its idle; and the idle with a fresh voice.
    static void prepare(Engine::cView* _shop);
    static Engine::cControl* get();
    static void play();

    void process() override;
    void loadXML(Engine::iXML* xml_doc) override;
    void onAnimationEnd() override;
    void clicked() override;

    virtual fOnAnimationEnd getOnAnimationEnd() const { return onEnd; }
    virtual void setOnAnimationEnd(fOnAnimationEnd _onAnimationEnd) { onEnd = _onAnimationEnd; }
    virtual const Engine::UInt& getGroup() const { return group; }
    virtual void setGroup(const Engine::UInt& _group) { group = _group; }
    // An unknown name falls back to "Shop/Enemy.xml".
    virtual void loadXML(const Engine::String& _xml);
    virtual void playAnimation(const Engine::UInt& index, fOnAnimationEnd _onAnimationEnd, void* _onAnimationEndData);
    // The delay counts from the start of the entry before it, or from now on an empty list.
    virtual void addToPlaylist(const Engine::UInt& index, const Engine::Float& delay, fOnAnimationEnd _onAnimationEnd,
                               void* _onAnimationEndData);
    // The first keyframe, standing still.
    virtual void prepareAnimation(const Engine::UInt& index);
    virtual void setState(const cStoredState& state);
    // The button's state (normal, hovered, …) stays reachable beside the stored one.
    using cAnimatedControl<Engine::cButtonPrototype>::setState;

    void playNormal(Engine::Bool reset_voice);
    void playTouch();
    static void nextPlayNormal(void* data);
    Engine::Bool isNormalState() const;
    // The tip a click asks for with that many clicks counted before it; TIP_COUNT for none.
    static eTip clickTip(Engine::UInt _count);

    Engine::UInt getCurrentAnimation() const { return currentAnimation; }
    const sAnimation& getAnimation(Engine::UInt _index) const { return animations[_index]; }
    const std::vector<Engine::UInt>& getIdleAnimations() const { return idleAnimations; }
    const std::deque<sPlaylistEntry>& getPlaylist() const { return playlist; }
    Engine::Int getIdleCountdown() const { return idleCountdown; }
    Engine::Float getTouchCrop() const { return touchCrop; }
    Engine::sSound* getVoice() const { return voice; }

private:
    void startKeyframe(const sAnimation& _animation);
    void releaseVoice();
    // Whether the upgrade scroll is both visible and under a visible parent.
    static Engine::Bool scrollShown();

    Engine::UInt currentAnimation = kNone;
    cStoredState normalState;
    std::vector<sAnimation> animations;
    std::deque<sPlaylistEntry> playlist;
    fOnAnimationEnd onEnd = nullptr;
    void* onEndData = nullptr;
    Engine::Float playlistTimer = 0.0f;
    Engine::UInt group = 0;
    Engine::Bool animationEnded = false;
    Engine::Vector2 moveStart, moveDelta, sizeStart, sizeDelta;
    Engine::Float touchCrop = 0.0f;
    Engine::sSound* voice = nullptr;
    Engine::Int idleCountdown = 2;
    std::vector<Engine::UInt> idleAnimations;
};
