#pragma once
// A tip view as the tutorial manager drives it: a dialog that shows one tip's
// text, points an arrow at a target, highlights a rectangle and may follow a
// board item.

#include "Common/cDialog.h"
#include "Tutorial/eTip.h"
#include "engine/util/Vector.h"
#include "engine/util/cRect.h"

class cItem;

class iTip : public cDialog {
public:
    explicit iTip(Engine::cView* _parent) : cDialog(_parent) {}

    // Degrees; the view mirrors the angle by the screen quarter of the target.
    virtual void setTargetPosition(const Engine::Vector2& pos, const Engine::Float& angle) = 0;
    virtual void setShowArrow(const Engine::Bool& _v) = 0;
    virtual void setTipRect(const Engine::cRect& rect) = 0;
    virtual void setText(const Engine::WString& _text) = 0;
    virtual Engine::WString getText() = 0;
    virtual void setAutoclose(bool _ac) = 0;
    virtual void setShowButton(const Engine::Bool& _v) = 0;
    virtual void setBlockCloseTimer(const Engine::Float& _seconds) = 0;
    virtual const Engine::Vector2& getTargetPosition() = 0;
    virtual cItem* getItem() = 0;
    virtual void update() = 0;
    // Whether the tip's panel or its button is drawn at the point: a press
    // there belongs to the tip, not to what lies under it.
    virtual Engine::Bool covers(const Engine::Vector2& _point) = 0;

    virtual const eTip& getTipType() { return tipType; }
    virtual void setTipType(const eTip& _type) { tipType = _type; }

protected:
    eTip tipType = Tip_Some;
};
