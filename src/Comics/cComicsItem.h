#pragma once
// Any control made a timed item of a comics scene: the scene shows it at its
// "TimeShow", it fades in at "SpeedShowing" alpha per second, stays
// "TimeShowing" seconds (0 or less: until the scene ends) and fades out at
// "SpeedHiding". A fade that reaches 0 hides and disables the item.

#include "Comics/cCameraProperty.h"

#include "engine/util/ErrorCallStack.h"
#include "engine/xml/DocumentNumbers.h"
#include "engine/xml/ValueParsers.h"
#include "engine/xml/iXML.h"

#include <cmath>

namespace Engine {
class cView;
}

template <class _BaseClass>
class cComicsItem : public _BaseClass {
public:
    explicit cComicsItem(Engine::cView* _parent) : _BaseClass(_parent) {}
    ~cComicsItem() noexcept(false) override {}

    // The control's layout, then the four timing keys.
    void loadXML(Engine::iXML* xml_doc) override
    {
        ENGINE_TRY
            _BaseClass::loadXML(xml_doc);
            loadTiming(xml_doc);
        ENGINE_CATCH("void cComicsItem<_BaseClass>::loadXML(iXML* xml_doc)")
    }

    void process() override
    {
        ENGINE_TRY
            _BaseClass::process();
            if (!this->isVisible() || !this->isEnabled() || !shown)
                return;
            const Engine::Float dt = this->frameDelta();
            if (fadeSpeed != 0.0f) {
                Engine::Float alpha = this->getAlpha() + dt * fadeSpeed;
                if (alpha >= 1.0f) {
                    alpha = 1.0f;
                    fadeSpeed = 0.0f;
                } else if (alpha <= 0.0f) {
                    alpha = 0.0f;
                    fadeSpeed = 0.0f;
                    this->hide();
                    this->disable();
                }
                this->setAlpha(alpha);
            }
            if (TimeShowing > 0.0f) {
                TimeShowing -= dt;
                if (TimeShowing <= 0.0f)
                    startHiding();
            }
        ENGINE_CATCH("void cComicsItem<_BaseClass>::process()")
    }

    // An item shown at the scene's start, or without a fade speed, comes at full alpha.
    virtual void startShowing()
    {
        ENGINE_TRY
            if (TimeShow > 0.0f && SpeedShowing > 0.0f) {
                this->setAlpha(0.0f);
                fadeSpeed = SpeedShowing;
            }
            shown = true;
            this->show();
            this->enable();
        ENGINE_CATCH("void cComicsItem<_BaseClass>::startShowing()")
    }

    // Without a hiding speed the item is gone in the next frame.
    virtual void startHiding()
    {
        fadeSpeed = SpeedHiding < 0.0f ? SpeedHiding : -10000.0f;
        TimeShowing = 0.0f;
    }

    Engine::Float getTimeShow() const { return TimeShow; }
    Engine::Float getTimeShowing() const { return TimeShowing; }
    Engine::Float getSpeedShowing() const { return SpeedShowing; }
    Engine::Float getSpeedHiding() const { return SpeedHiding; }
    Engine::Float getFadeSpeed() const { return fadeSpeed; }
    Engine::Bool isShown() const { return shown; }

protected:
    void loadTiming(Engine::iXML* xml_doc)
    {
        constexpr Engine::Float longest = cCameraProperty::kLongestScene;
        constexpr Engine::Float fastest = 1000.0f;
        Engine::DocumentNumbers::readWithin(xml_doc, L"TimeShow", TimeShow, 0.0f, longest, "Comics");
        Engine::DocumentNumbers::readWithin(xml_doc, L"TimeShowing", TimeShowing, -longest, longest, "Comics");
        Engine::DocumentNumbers::readWithin(xml_doc, L"SpeedShowing", SpeedShowing, -fastest, fastest, "Comics");
        Engine::DocumentNumbers::readWithin(xml_doc, L"SpeedHiding", SpeedHiding, -fastest, fastest, "Comics");
        SpeedShowing = std::fabs(SpeedShowing);
        SpeedHiding = -std::fabs(SpeedHiding);
    }

    Engine::Float TimeShow = 0.0f;
    Engine::Float TimeShowing = 0.0f;
    Engine::Float SpeedShowing = 0.0f;
    Engine::Float SpeedHiding = 0.0f;
    Engine::Float fadeSpeed = 0.0f;
    Engine::Bool shown = false;
};
