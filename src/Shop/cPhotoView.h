#pragma once
// The shop's photo: a framed picture of the quarry that a click or Escape puts
// away. The frame with its caption is the button itself, so a click anywhere on
// it closes the photo; the backdrop is a picture inside the frame's window.

#include "engine/Ui/cAnimButton.h"

namespace Engine {
class cPicture;
} // namespace Engine

class cPhotoView : public Engine::cAnimButton {
public:
    explicit cPhotoView(Engine::cView* _parent);
    ~cPhotoView() noexcept(false) override;

    void loadXML(Engine::iXML* xml_doc) override;
    void showed() override;
    void hid() override;

    Engine::cPicture* getBackdrop() const { return backdrop; }

private:
    static void onEscape(Engine::cView* _self);
    void unbindEscape();

    Engine::cPicture* backdrop = nullptr;
    // Escape is bound only while the photo shows, and once.
    Engine::Bool escapeBound = false;
};
