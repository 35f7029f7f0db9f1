#pragma once
// The base of the game's dialogs: a framed panel shown over the screen, either
// modally over an owner view (hidden or disabled until the dialog closes) or on
// its own. It closes itself on Escape or on a click outside it, as its flags
// allow; the handlers only request the close, and the next `process` performs
// it, so a close never runs inside the input pass.

#include "Common/Callback.h"
#include "engine/Ui/cBorder.h"
#include "engine/Ui/cViewRef.h"

class cDialog : public Engine::cBorder {
public:
    explicit cDialog(Engine::cView* _parent);
    ~cDialog() noexcept(false) override;

    void process() override;
    Engine::Float restFor() const override { return restsAs(typeid(cDialog)) ? dialogRest() : 0.0f; }
    void loadXML(Engine::iXML* xml_doc) override;
    void enabled() override;
    void disabled() override;

    virtual const Engine::Bool& isDiscardOnClose() const;
    virtual void setDiscardOnClose(const Engine::Bool& _value);
    virtual const Engine::Bool& isHideOwner() const;
    virtual void setHideOwner(const Engine::Bool& _value);
    virtual const Engine::Bool& isCloseByMouse() const;
    virtual void setCloseByMouse(const Engine::Bool& _value);
    virtual const Engine::Bool& isCloseByEscape() const;
    virtual void setCloseByEscape(const Engine::Bool& _value);

    // Hides or disables the owner (may be null), keeps the callback and its
    // datum, then fades the dialog in from transparent.
    virtual void showModal(Engine::cView* _owner, fCallback _callback, void* _data);
    virtual void show();
    virtual void hide();
    virtual void showTransparently();
    virtual void hideTransparently();
    // Gives the owner back, calls the callback (on every close until the next
    // `showModal`), fades out, and with discard on close deletes the dialog
    // after the frame.
    virtual void close();
    virtual void closedByEscape();
    virtual void closedByMouse();
    virtual Engine::cView* getOwner() const;

    // Bound while the dialog is enabled; `_self` is the dialog.
    static void keyHandler(Engine::cView* _self);
    static void mouseDownHandler(Engine::cView* _self);
    static void mouseUpHandler(Engine::cView* _self);

protected:
    // A close asked for is carried out by the next step.
    Engine::Float dialogRest() const { return closeRequested ? 0.0f : pictureRest(); }
    // Set only by dialogs that must close on the press itself.
    Engine::Bool closeOnPress = false;
    fCallback closeCallback = nullptr;
    void* callbackData = nullptr;
    Engine::cViewRef<Engine::cView> owner;
    Engine::Bool discardOnClose = false;
    Engine::Bool hideOwner = false;
    Engine::Bool closeByEscape = true;
    Engine::Bool closeByMouse = true;
    Engine::Bool closeRequested = false;
    Engine::Bool pressedOutside = false;

private:
    Engine::Bool cursorOutside();
    void unbindHandlers();
};
