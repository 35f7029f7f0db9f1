#pragma once
// The board piece that rolls: while it moves, its picture runs through a strip
// of roll frames (a horizontal strip for horizontal motion, a vertical one for
// vertical motion), one run of the strip per turn of a ball of the piece's
// diameter. When the motion ends it rolls on, or back, to its front frame and
// only then finishes the swap or closes its eyes. Every piece on the board is
// built on it.

#include "Game/Board/Items/cItem.h"

class cRollingItem : public cItem {
public:
    explicit cRollingItem(Engine::cView* _parent);
    cRollingItem(const cRollingItem& _item);
    ~cRollingItem() noexcept override;

    void process() override;
    // Moves while it rolls back to its front.
    Engine::Float restFor() const override;
    // The item's keys, then "diameter", "RestoreFrontTime" and the faces
    // "Vertical" and "Horizontal", whose strips are π × diameter long and loop.
    void loadXML(Engine::iXML* xml_doc) override;
    // The prize view follows the frame.
    void setAnimPos(const Engine::Float& _value) override;
    void setAnimFrame(Engine::UInt _frame) override;
    // Rolls while enabled and not shaking; a selected piece that moves is deselected.
    void setPosition(const Engine::Vector2& _position) override;
    Engine::Bool canShowTutorial() override;
    // Places the piece without rolling it.
    void setPositionBase(const Engine::Vector2& _position) override;
    void onInterchanged() override;
    void shake(const Engine::Vector2& _offset, const Engine::Float& _time, const Engine::Float& _delay) override;
    void shakeEnd() override;
    void afterInertionMove() override;
    void openEyes() override;
    void closeEyes() override;
    void afterEyes(const Engine::Bool& _opened) override;
    cRollingItem* clone() override;
    Engine::Bool isIdle() const override;
    // Also no roll back to the front under way, and the front showing.
    Engine::Bool isStill() const override;

    virtual const Engine::Bool& isRollable() const;
    virtual void setRollable(Engine::Bool _value);
    // While set (the player drags the piece), rolls snap to whole frames.
    virtual const Engine::Bool& isRollByFrames() const;
    virtual void setRollByFrames(Engine::Bool _value);
    // No front restore runs.
    virtual const Engine::Bool& isRestored() const;
    virtual void setPositionRoll(const Engine::Vector2& _position);
    virtual void makeHorizontal();
    virtual void makeVertical();
    // The first frame of the strip shows.
    virtual Engine::Bool isFront();
    // Rolls to the nearer end of the strip; at the front, finishes a pending swap
    // or closes the eyes.
    virtual void restoreFront();
    // A piece that rests turned away with no restore running (its move ended
    // while it could not bounce) starts one; true when it did.
    Engine::Bool turnFrontUp();

    const cStoredState& getHorizontalFace() const { return horizontalFace; }
    const cStoredState& getVerticalFace() const { return verticalFace; }
    Engine::Float getDiameter() const { return diameter; }
    Engine::Float getRestoreFrontTime() const { return restoreFrontTime; }
    Engine::Float getRestoreSpeed() const { return restoreSpeed; }

protected:
    // Takes a look's change: the strip restarts and the eyes count as open.
    void takeFace(const cStoredState& _face);

    Engine::Float restoreFrontTime = 0.2f;
    Engine::Float restoreSpeed = 0.0f;
    Engine::Bool restored = true;
    // The item's rest, or moving while the roll back to the front runs.
    Engine::Float rollingRest() const { return restored ? itemRest() : 0.0f; }
    Engine::Bool rollable = true;
    Engine::Float diameter = 1.0f;
    cStoredState horizontalFace;
    cStoredState verticalFace;
    Engine::Bool rollByFrames = false;

private:
    void stirWhenTurnedAway(Engine::Bool _wasFront);
    void loadFace(Engine::iXML* _xml_doc, const char* _tag, cStoredState& _face);
};
