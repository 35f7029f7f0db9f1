#pragma once
// One logo of the logo screen: a bordered picture with its fade-up, show and
// fade-down times in seconds.

#include "engine/Ui/cBorder.h"

class cLogoInfo : public Engine::cBorder {
public:
    explicit cLogoInfo(Engine::cView* _parent);
    ~cLogoInfo() noexcept(false) override;

    // The border's keys, then "FadeUpTime", "FadeDownTime" and "ShowTime";
    // a missing or empty one keeps its default.
    void loadXML(Engine::iXML* xml_doc) override;

    Engine::Float fadeUpTime = 0.2f;
    Engine::Float fadeDownTime = 0.2f;
    Engine::Float showTime = 1.0f;
};
