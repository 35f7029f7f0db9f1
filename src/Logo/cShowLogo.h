#pragma once
// The logo screen: plays its logos one after the other, each fading up,
// staying and fading down, lets any key or click skip ahead, and after the
// last one starts the menu module.

#include "engine/Ui/cView.h"
#include "engine/util/cSingleton.h"

#include <vector>

class cLogoInfo;

class cShowLogo : public Engine::cSingleton<cShowLogo>, public Engine::cView {
public:
    using Engine::cSingleton<cShowLogo>::getInstance;

    enum ePhase : Engine::Int { FADE_UP = 0, SHOWING = 1, FADE_DOWN = 2, NOT_STARTED = 3 };

    // Reads "Logo/ShowLogo.xml" and starts the first logo; without any logo
    // whose picture exists it exits at once.
    explicit cShowLogo(Engine::cView* _parent = nullptr);
    ~cShowLogo() noexcept override;

    void process() override;
    void loadXML(Engine::iXML* xml_doc) override;
    void enabled() override;
    void disabled() override;

    void startLogo(Engine::Int _index);
    void switchLogo();
    // Disables, hides and discards the screen and starts the menu module.
    void exit();

    static void onAnyKey(Engine::cView* _self);
    // The skip toggle that every call of `onAnyKey` flips.
    static Engine::Bool getAnyKeyToggle();

    Engine::Int getCurrent() const { return current; }
    Engine::Int getPhase() const { return phase; }
    Engine::Float getElapsed() const { return elapsed; }
    const std::vector<cLogoInfo*>& getLogos() const { return logos; }

private:
    void unbindHandlers();

    Engine::Int current = -1;
    Engine::Int phase = NOT_STARTED;
    std::vector<cLogoInfo*> logos;
    Engine::Float elapsed = 0.0f;
    Engine::Bool exited = false;
};
