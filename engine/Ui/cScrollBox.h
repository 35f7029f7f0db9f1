#pragma once
// A slider: a track that is a picture button and a thumb, another picture
// button, as its child. The box maps a value between a minimum and a maximum
// onto the track's length, horizontally or vertically. A press on the track or
// the thumb starts a drag; while it lasts the value follows the cursor along
// the track and the change handler hears each new value. A release on either,
// or hiding the thumb, ends it.

#include "engine/Ui/cButton.h"

namespace Engine {

class cScrollBox : public cButton {
public:
    using fChangeHandler = void (*)(cScrollBox* _box, Float _value);
    // True when a drag starts, false when it ends.
    using fDragHandler = void (*)(cScrollBox* _box, Bool _dragging);

    // The thumb: presses and releases on it drive the box's drag.
    class cSlider : public cButton {
    public:
        explicit cSlider(cScrollBox* _box);

        void hid() override;
        void unclicked() override;
        void clicked() override;

    private:
        cScrollBox* box();
    };

    enum eLayout : Int { LAYOUT_HORIZONTAL = 0, LAYOUT_VERTICAL = 1 };

    explicit cScrollBox(cView* _parent);
    ~cScrollBox() noexcept(false) override;

    // The drag step only: the box's own picture is not animated.
    void process() override;
    void loadXML(iXML* xml_doc) override;
    void unclicked() override;
    void clicked() override;

    virtual const fDragHandler& getDragHandler() const;
    virtual void setDragHandler(const fDragHandler& _handler);
    virtual const fChangeHandler& getChangeHandler() const;
    virtual void setChangeHandler(const fChangeHandler& _handler);

    // Moves the thumb to the value; a value out of range puts it beyond the track.
    void placeSlider();

    cSlider* getSlider() const { return slider; }
    Bool isDragging() const { return dragging; }

    Int layout = LAYOUT_HORIZONTAL;
    Float maxValue = 0.0f;
    Float minValue = 0.0f;
    Float value = 0.0f;

protected:
    void startDrag();
    void endDrag();

    cSlider* slider = nullptr;
    Bool dragging = false;
    fChangeHandler changeHandler = nullptr;
    fDragHandler dragHandler = nullptr;

private:
    struct sTrack {
        Float lo = 0.0f;
        Float hi = 0.0f;
        Vector2 axis;
    };
    sTrack track() const;
};

} // namespace Engine
