#pragma once
// A text line of a comics scene. It reads no timing, so it shows at the
// scene's start at full alpha; the camera scales its letters and moves it
// from the size and place of its layout.

#include "Comics/cComics.h"

#include "engine/Ui/cTextLine.h"

class cComics::cComicsText : public cComicsItem<Engine::cTextLine> {
public:
    explicit cComicsText(Engine::cView* _parent);
    ~cComicsText() noexcept(false) override;

    void loadXML(Engine::iXML* xml_doc) override;

    virtual Engine::Float getBaseMultiplier() const;
    virtual const Engine::Vector2& getBasePosition() const;

private:
    Engine::Float baseMultiplier = 1.0f;
    Engine::Vector2 basePosition{0.0f, 0.0f};
};
