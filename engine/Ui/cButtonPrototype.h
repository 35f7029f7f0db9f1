#pragma once
// The base of every control that reacts to the mouse pointer: a button state
// (disabled, normal, hovered, pressed), handlers called on its changes, an
// optional click and hover sound, and an optional mask that limits the hit area
// to the opaque texels of a texture.
//
// Every live button is in one list that three static passes walk: the hover
// pass `Process`, run once per frame after input, and `click` / `unclick`,
// bound to the press and the release of the primary mouse button. A press
// runs the hover pass first, so that it reaches what lies under the pointer
// when it comes, even when the pointer arrived in the same frame. The passes
// read the list's length at every step, so handlers may create or destroy
// buttons while they run.

#include "engine/Ui/cPicture.h"
#include "engine/graphics/cMask.h"
#include "engine/input/Controls.h"

#include <vector>

namespace Engine {

class iResource;

// −1 (no state yet) is kept by a button until its first enabling or disabling.
enum eButtonState : Int {
    BS_NONE = -1,
    BS_DISABLED = 0,
    BS_NORMAL = 1,
    BS_HOVER = 2,
    BS_PRESSED = 3,
};

class cButtonPrototype : public cPicture {
public:
    Float restFor() const override { return restsAs(typeid(cButtonPrototype)) ? pictureRest() : 0.0f; }
    using BUTTON_LIST = std::vector<cButtonPrototype*>;

    explicit cButtonPrototype(cView* _parent);
    // Keeps the prototype's sounds with references of its own; sounds are on.
    cButtonPrototype(const cButtonPrototype& _prototype);
    ~cButtonPrototype() noexcept(false) override;

    UInt getType() const override;
    void process() override;
    void loadXML(iXML* xml_doc) override;
    void enabled() override;
    void disabled() override;
    Bool pointInRect(const Vector2& pnt) override;

    // Calls `setStatePicture` (while the old state is still stored) only on a change.
    virtual void setState(eButtonState _state);
    // Shows the look of a state; the prototype has none.
    virtual void setStatePicture(eButtonState _state);
    virtual const fHandler& getUnclickHandler() const;
    virtual void setUnclickHandler(const fHandler& _handler);
    virtual const fHandler& getClickHandler() const;
    virtual void setClickHandler(const fHandler& _handler);
    // Stored and copied, never called.
    virtual const fHandler& getSpareHandler() const;
    virtual void setSpareHandler(const fHandler& _handler);
    virtual const fHandler& getHoverHandler() const;
    virtual void setHoverHandler(const fHandler& _handler);
    virtual const fHandler& getUnhoverHandler() const;
    virtual void setUnhoverHandler(const fHandler& _handler);
    virtual const Bool& getSoundOnUnclick() const;
    virtual void setSoundOnUnclick(const Bool& _value);
    virtual const Bool& getSoundEnabled() const;
    virtual void setSoundEnabled(const Bool& _value);
    virtual const Bool& getDeepProcessing() const;
    virtual void setDeepProcessing(const Bool& _value);
    // The transitions; each does nothing while the button is locked.
    virtual void unclicked();
    virtual void clicked();
    virtual void hovered();
    virtual void unhovered();

    eButtonState getState() const { return state; }
    Bool hasHitMask() const { return hasMask; }
    const cMask& getMask() const { return mask; }

    // The hover pass over every visible button.
    static void Process();
    // The press and release passes; the view is the one given at binding, unread.
    static void click(cView* _this);
    static void unclick(cView* _this);
    // Cancels every press without a handler or a sound.
    static void ClearStateAll();
    static void bindInput();
    static void unbindInput();
    static const BUTTON_LIST& getButtonList() { return buttonList; }

protected:
    // The pointer in the controls' coordinates; the origin without a frame logic.
    static Vector2 cursorPos();
    void playSound(iResource* _sound);

    eButtonState state = BS_NONE;
    fHandler unclickHandler = nullptr;
    fHandler hoverHandler = nullptr;
    fHandler unhoverHandler = nullptr;
    fHandler clickHandler = nullptr;
    fHandler spareHandler = nullptr;
    iResource* clickSound = nullptr;
    iResource* hoverSound = nullptr;
    cMask mask;
    Bool hasMask = false;
    Bool soundEnabled = true;
    Bool soundOnUnclick = false;
    Bool deepProcessing = false;
    Bool pressLatch = false;

private:
    static BUTTON_LIST buttonList;
};

} // namespace Engine
