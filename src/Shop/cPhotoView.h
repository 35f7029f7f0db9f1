#pragma once
// The shop's photo: a framed picture of the quarry with what the player has
// built on it, that a click or Escape puts away. The frame with its caption is
// the button itself, so a click anywhere on it closes the photo; the backdrop
// is a picture inside the frame's window, and the built houses stand on it
// where they stand in the shop, scaled as the backdrop scales the screen.

#include "engine/Ui/cAnimButton.h"

#include <vector>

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

    // Something built, as the shop shows it: its picture, its centre and size
    // on the 800 x 600 screen.
    struct sBuilt {
        Engine::String picture;
        Engine::Vector2 position;
        Engine::Vector2 size;
    };
    // The photo's scene anew: one picture over the backdrop for each.
    void setScene(const std::vector<sBuilt>& _built);

    Engine::cPicture* getBackdrop() const { return backdrop; }
    const std::vector<Engine::cPicture*>& getScene() const { return scene; }

private:
    static void onEscape(Engine::cView* _self);
    void unbindEscape();

    Engine::cPicture* backdrop = nullptr;
    std::vector<Engine::cPicture*> scene;
    // Escape is bound only while the photo shows, and once.
    Engine::Bool escapeBound = false;
};
