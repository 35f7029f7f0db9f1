#pragma once
// A picture of a comics scene with its particle effects: the effects start
// when the picture shows, stop when it starts hiding, and follow it when the
// camera moves and zooms it.

#include "Comics/cComics.h"
#include "Comics/cComicsPicture.h"

class cComics::cComicsPyroItem : public cComicsItem<cComicsPicture> {
public:
    explicit cComicsPyroItem(Engine::cView* _parent);
    ~cComicsPyroItem() noexcept(false) override;

    // Each effect stands at the new position plus its offset times its particle scale.
    void setPosition(const Engine::Vector2& _position) override;

    virtual void setEffectsScale(Engine::Float _scale);
    void startShowing() override;
    void startHiding() override;
};
