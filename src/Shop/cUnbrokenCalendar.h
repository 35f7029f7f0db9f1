#pragma once
// The calendar in one piece, shown once the story is done: it rolls along a
// straight line like a wheel, so that it comes to rest at its loaded angle.

#include "Common/Callback.h"
#include "Effects/cAnimatedControl.h"
#include "Shop/cShop.h"
#include "engine/Ui/cPicture.h"

class cRollingMoveTask;

class cShop::cUnbrokenCalendar : public cAnimatedControl<Engine::cPicture> {
public:
    explicit cUnbrokenCalendar(Engine::cView* _parent);
    ~cUnbrokenCalendar() noexcept(false) override;

    // The picture, then "RollAnimation"; the roll starts turned back by the
    // angle the wheel turns over the way.
    void loadXML(Engine::iXML* xml_doc) override;
    // One more roll; the callback runs with the datum when it has ended.
    virtual void startRolling(::fCallback _callback, void* _data);

    cRollingMoveTask* getRollTask() const { return rollTask; }
    // The turn of a wheel of that radius over the way, in degrees; negative
    // unless the way goes to the right.
    static Engine::Float rollAngle(const Engine::Vector2& _from, const Engine::Vector2& _to, Engine::Float _radius);

protected:
    cRollingMoveTask* rollTask;
};
