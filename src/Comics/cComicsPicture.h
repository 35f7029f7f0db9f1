#pragma once
// A comics picture with particle effects attached at offsets from its centre.
// It remembers the position, scale and size of its layout, so that a camera
// can place it anew in every frame from those values.

#include "engine/Ui/cPicture.h"

#include <list>

namespace Engine {
class cPyroEffect;
}

class cComicsPicture : public Engine::cPicture {
public:
    struct sEffect {
        Engine::cPyroEffect* effect = nullptr;
        Engine::Vector2 offset{0.0f, 0.0f};
    };

    explicit cComicsPicture(Engine::cView* _parent);
    ~cComicsPicture() noexcept(false) override;

    // The picture's layout, "Resize", the effects of "Effects" (each with its
    // "EffectOffset"), then the base values.
    void loadXML(Engine::iXML* xml_doc) override;

    virtual Engine::Bool getResize() const;
    virtual void setResize(Engine::Bool _resize);

    const Engine::Vector2& getBasePosition() const { return basePosition; }
    const Engine::Vector3& getBaseScale() const { return baseScale; }
    const Engine::Vector2& getBaseSize() const { return baseSize; }
    const std::list<sEffect>& getEffects() const { return effects; }

protected:
    Engine::Vector2 basePosition{0.0f, 0.0f};
    Engine::Vector3 baseScale{1.0f, 1.0f, 1.0f};
    Engine::Vector2 baseSize{0.0f, 0.0f};
    Engine::Bool Resize = false;
    // The effects are children of the picture and go with it.
    std::list<sEffect> effects;
};
