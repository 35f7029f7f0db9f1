#pragma once
// A number on screen (coins, scores, stars) that counts from the shown value to
// a new one in a fixed time, whatever the distance, may shorten large numbers
// ("15K"), may tick a sound while it counts and may pulse red when the player
// has too little of it.
//
// The counts are 32-bit and compared and interpolated as signed numbers, so
// values are meant to stay below 2^31.

#include "Common/cSinusTask.h"
#include "Effects/cAnimatedControl.h"

#include "engine/Ui/cTextLine.h"

#include <vector>

namespace Engine {
class cPicture;
struct sSound;
} // namespace Engine

class cCurrencyText : public cAnimatedControl<Engine::cTextLine> {
public:
    // Swings the text's size multiplier around the size it had at the start,
    // red while it runs and white again at its end.
    class cMultiplierAnimation : public cSinusTask {
    public:
        cMultiplierAnimation() = default;
        cMultiplierAnimation(const cMultiplierAnimation& _animation);

        void start() override;
        void finish() override;
        void change(const Engine::Float& value, const Engine::Float dt) override;

        virtual cCurrencyText* getCurrencyText() const;
        virtual cMultiplierAnimation* setCurrencyText(cCurrencyText* _text);

    protected:
        Engine::Float baseMultiplier = 1.0f;
        cCurrencyText* currencyText = nullptr;
    };

    // One abbreviation rule: a value of at least `limit` shows as
    // value / divider followed by the postfix.
    struct sRoundData {
        Engine::Long limit;
        Engine::Long divider;
        Engine::WString postfix;
    };

    enum eSoundSlot : Engine::UInt { SOUND_TICK = 0, SOUND_INCREASE = 1, SOUND_SLOTS = 2 };

    explicit cCurrencyText(Engine::cView* _parent);
    cCurrencyText(const cCurrencyText&) = delete;
    // Stops and deletes both sounds and the pulse prototype.
    ~cCurrencyText() noexcept(false) override;

    void process() override;
    // Counting toward its value, or running an animation of its own, it moves.
    Engine::Float restFor() const override
    {
        return restsAs(typeid(cCurrencyText)) && current == value && animations.empty() ? textRest() : 0.0f;
    }
    void loadXML(Engine::iXML* xml_doc) override;

    virtual const Engine::Float& getChangeValueSpeed() const;
    virtual void setChangeValueSpeed(const Engine::Float& _speed);
    // Shows the value at once and restarts the clock; the target stays.
    virtual void setCurrent(const Engine::ULong& v);
    virtual const Engine::ULong& getCurrent() const;
    // Counts from the shown value to `v` over the change time.
    virtual void setValue(const Engine::ULong& v);
    virtual const Engine::ULong& getValue() const;
    virtual void setChangeValueTime(const Engine::Float& _time);
    virtual const Engine::Float& getChangeValueTime() const;
    // Runs a copy of the pulse prototype unless any task runs already.
    virtual void playNotEnoughAnimation();

    // Takes over the sound (null for none), stopping and deleting the one the
    // slot held. The tick sound plays every `_period` seconds while counting;
    // the increase sound plays when a value above the shown one is set.
    void setSound(Engine::UInt _slot, Engine::sSound* _sound, Engine::Float _period);
    void updateText();

    const std::vector<sRoundData>& getRoundData() const { return roundData; }
    Engine::cPicture* getIcon() const { return icon; }
    Engine::cPicture* getBack() const { return back; }
    const cMultiplierAnimation* getNotEnoughAnimation() const { return notEnoughAnimation; }

protected:
    void loadRoundData(Engine::iXML* xml_doc);
    void freeSound(Engine::UInt _slot);

    std::vector<sRoundData> roundData;
    Engine::ULong value = 0;
    Engine::ULong current = 0;
    Engine::ULong start = 0;
    Engine::Float changeSpeed = 1.0f;
    Engine::Float changeTime = 1.0f;
    Engine::Float elapsed = 0.0f;
    Engine::Float soundPeriods[SOUND_SLOTS] = {0.0f, 0.0f};
    Engine::Float soundTimers[SOUND_SLOTS] = {0.0f, 0.0f};
    Engine::sSound* sounds[SOUND_SLOTS] = {nullptr, nullptr};
    Engine::cPicture* icon = nullptr;
    Engine::cPicture* back = nullptr;
    cMultiplierAnimation* notEnoughAnimation = nullptr;
};
