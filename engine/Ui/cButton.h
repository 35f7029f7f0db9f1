#pragma once
// The picture button: one texture per button state. A state change makes that
// texture the only picture of the control; a state without a texture of its
// own keeps the picture shown before.

#include "engine/Ui/cButtonPrototype.h"

namespace Engine {

class cButton : public cButtonPrototype {
public:
    explicit cButton(cView* _parent);
    // The state textures are held with references the copy would not own.
    cButton(const cButton&) = delete;
    ~cButton() noexcept(false) override;

    void loadXML(iXML* xml_doc) override;
    void setStatePicture(eButtonState _state) override;

protected:
    iResource* textureNormal = nullptr;
    iResource* texturePressed = nullptr;
    iResource* textureHover = nullptr;
    iResource* textureDisabled = nullptr;

private:
    // The texture of the attribute's path, else the normal one; one reference each.
    void loadStateTexture(iXML* _xml_doc, const wchar_t* _attribute, iResource*& _slot);
};

} // namespace Engine
