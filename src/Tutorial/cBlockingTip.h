#pragma once
// The tip view: a text on a ground picture with an optional OK button, an arrow
// that wobbles along its direction towards the target, four arrows that wobble
// around a highlighted rectangle and a frame drawn around that rectangle above
// the screen. A tip closes by its OK button, or, when it may close by itself,
// by Escape or a press anywhere outside the button once its block-close time
// has passed; it also closes when the item it follows stops being valid.

#include "Tutorial/iTip.h"

namespace Engine {
class cBorder;
class cMultilineText;
class cPicture;
class cTextAnimButton;
class iXML;
} // namespace Engine

class cBlockingTip : public iTip {
public:
    // The view is a root view whatever `_parent` is.
    explicit cBlockingTip(Engine::cView* _parent = nullptr);
    ~cBlockingTip() noexcept(false) override;

    void process() override;
    // Its arrows wobble: it rests until one of them next crosses a pixel.
    Engine::Float restFor() const override;
    void loadXML(Engine::iXML* xml_doc) override;
    Engine::Bool pointInRect(const Engine::Vector2& pnt) override;
    Engine::Bool covers(const Engine::Vector2& _point) override;
    void close() override;
    void closedByEscape() override;
    void closedByMouse() override;
    void enabled() override;
    void disabled() override;

    void setTargetPosition(const Engine::Vector2& pos, const Engine::Float& angle) override;
    void setShowArrow(const Engine::Bool& _v) override;
    void setTipRect(const Engine::cRect& rect) override;
    void setText(const Engine::WString& _text) override;
    Engine::WString getText() override;
    void setAutoclose(bool _ac) override;
    void setShowButton(const Engine::Bool& _v) override;
    void setBlockCloseTimer(const Engine::Float& _seconds) override;
    const Engine::Vector2& getTargetPosition() override;
    cItem* getItem() override;
    void update() override;

    virtual const Engine::Bool& getAutoclose() const;
    // Only an idle item (or null) is taken.
    virtual void setItem(cItem* item);
    virtual void updateTextPosition();
    virtual void updateAnimation(const Engine::Float& _dt);
    virtual void reset();

    // The OK button's release handler; `_self` is the button.
    static void onButtonClick(Engine::cView* _self);
    // Enter answers the tip as its OK button does (or, without one, as Escape
    // does); `_self` is the tip.
    static void onEnter(Engine::cView* _self);

    // Half the tutorial screen: the manager's, or that of a 500 × 400 screen.
    static Engine::Vector2 screenCentre();

    Engine::cPicture* getArrow() const { return arrow; }
    Engine::cPicture* getTextGround() const { return textGround; }
    Engine::cTextAnimButton* getOkButton() const { return okButton; }
    // Top, left, right, bottom.
    Engine::cPicture* getRectArrow(Engine::UInt _index) const { return rectArrows[_index]; }
    Engine::cBorder* getHighlightFrame() const { return frame; }
    const Engine::Vector2& getArrowBase() const { return arrowBase; }
    const Engine::Float& getArrowAngle() const { return angle; }
    const Engine::Float& getBlockCloseTimer() const { return blockCloseTimer; }
    Engine::Bool isArrowShown() const { return showArrow; }

private:
    Engine::Bool hasRect() const;
    // The panel without its button leaves out the button's space.
    void fitGround(Engine::Bool button);
    // Where the arrow stands from its base, and how far the rectangle arrows
    // stand out beyond their offset, at the tip's time `_time`.
    Engine::Vector2 arrowWobble(Engine::Float _time) const;
    Engine::Float rectWobble(Engine::Float _time) const;
    // After the arrows' step: when the next of them lights other pixels.
    void measureArrowsRest();

    cItem* item = nullptr;
    Engine::cTextAnimButton* okButton = nullptr;
    Engine::cMultilineText* text = nullptr;
    Engine::cPicture* textGround = nullptr;
    Engine::cPicture* arrow = nullptr;
    Engine::cBorder* frame = nullptr;
    // The layout describes the frame's look.
    Engine::Bool framed = false;
    // The panel's size with the button, and the height the button takes below the text.
    Engine::Vector2 groundSize;
    Engine::Float buttonSpace = 0.0f;
    Engine::Bool groundFitsButton = true;
    Engine::cPicture* rectArrows[4] = {};
    Engine::Vector2 rectArrowBase[4];
    Engine::Vector2 arrowBase;
    Engine::cRect rect;
    Engine::Float animTime = 0.0f;
    Engine::Float arrowTargetDistance = 60.0f;
    Engine::Vector2 targetPosition{-1.0f, -1.0f};
    Engine::Float angle = 0.0f;
    Engine::iXML* description = nullptr;
    Engine::Bool showArrow = false;
    Engine::Bool hasRectArrows = false;
    Engine::Bool autoclose = true;
    Engine::Float arrowAnimSpeed = 1.0f;
    Engine::Float arrowAnimDistance = 0.0f;
    Engine::Float rectArrowAnimDistance = 0.0f;
    Engine::Float rectArrowAnimSpeed = 1.0f;
    Engine::Float tipBlockDistance = 0.0f;
    Engine::Vector2 textBlockDistScale{1.0f, 1.0f};
    Engine::Float rectArrowOffset = 0.0f;
    Engine::Float blockCloseTimer = 0.0f;
    // Game seconds from this frame until an arrow's wobble next shows.
    Engine::Float arrowsRest = 0.0f;
};
