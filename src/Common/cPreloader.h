#pragma once
// The loading display: a background with a progress bar whose optional lid
// picture turns like a wheel rolling along the bar as the progress grows.
// Made hidden once by the logo module; the module base shows it, feeds it the
// fraction done and hides it again.

#include "engine/Ui/cBack.h"
#include "engine/util/cSingleton.h"

namespace Engine {
class cProgressFloat;
}

class cPreloader : public Engine::cSingleton<cPreloader>, public Engine::cBack {
public:
    using Engine::cSingleton<cPreloader>::getInstance;

    // Has no parent; reads "Preloader.xml".
    explicit cPreloader(Engine::cView* _parent = nullptr);
    ~cPreloader() noexcept override;

    void loadXML(Engine::iXML* xml_doc) override;
    virtual void setMaxValue(const Engine::Float& _value);
    // The fraction done, 0 to 1: fills the bar and rolls the lid by the
    // distance it covers along the bar.
    virtual void setCurrent(const Engine::Float& _value);

    Engine::cProgressFloat* getBar() const { return bar; }
    Engine::Float getLidRadius() const { return lidRadius; }
    Engine::Float getLidCircumference() const { return lidCircumference; }

private:
    Engine::cProgressFloat* bar = nullptr;
    Engine::Float lidRadius = 0.0f;
    Engine::Float lidCircumference = 1.0f;
};
