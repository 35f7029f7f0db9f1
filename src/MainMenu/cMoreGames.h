#pragma once
// The further-games screen of the menu: a horizontal roll of screenshots, one
// screen at a time, each with a text and a caption, moved by the previous and
// next buttons, by a row of map buttons (the current one disabled) and by
// dragging the roll, which then snaps to a screen. A screenshot may carry a
// link button, which only notes its address.

#include "engine/Ui/cBack.h"
#include "engine/input/Controls.h"
#include "engine/util/cSingleton.h"

#include <vector>

namespace Engine {
class cAnimButton;
class cBorder;
class cButtonPrototype;
class cMultilineText;
class cTextAnimButton;
} // namespace Engine

class cMoreGames : public Engine::cSingleton<cMoreGames>, public Engine::cBack {
public:
    using Engine::cSingleton<cMoreGames>::getInstance;

    // Loads "MainMenu/MoreGames.xml" and binds the mouse until destruction.
    explicit cMoreGames(Engine::cView* _parent);
    ~cMoreGames() noexcept override;

    void process() override;
    void loadXML(Engine::iXML* xml_doc) override;
    void enabled() override;
    void disabled() override;

    // Clamped to the screens; nothing without screens.
    void scrollToScreen(Engine::Int _index);
    void forbidUserInput(Engine::Bool _forbid);

    static void onNavigate(Engine::cView* _sender);
    static void onMouse(Engine::eControl _control, Engine::Int _value, Engine::cView* _view);
    static void onRollPress(Engine::cView* _sender);
    static void onRollRelease(Engine::cView* _view);
    static void onOk(Engine::cView* _sender);
    static void onClickUrlButton(Engine::cView* _sender);

    Engine::UInt getCurrent() const { return current; }
    Engine::UInt getScreenCount() const { return screenCount; }
    Engine::Bool isDragging() const { return dragging; }
    Engine::Bool isAnimating() const { return animating; }
    Engine::Float getHomeX() const { return homeX; }
    Engine::Float getStep() const { return step; }
    Engine::Float getTargetX() const { return targetX; }
    Engine::cTextAnimButton* getReturnButton() const { return returnButton; }
    Engine::cTextAnimButton* getPrevButton() const { return prevButton; }
    Engine::cTextAnimButton* getNextButton() const { return nextButton; }
    Engine::cButtonPrototype* getRoll() const { return roll; }
    Engine::cButtonPrototype* getDragCatcher() const { return dragCatcher; }
    const std::vector<Engine::cBorder*>& getScreenshots() const { return screenshots; }
    const std::vector<Engine::cMultilineText*>& getInfos() const { return infos; }
    const std::vector<Engine::cMultilineText*>& getCaptions() const { return captions; }
    const std::vector<Engine::cAnimButton*>& getMapButtons() const { return mapButtons; }

private:
    void loadScreenshots(Engine::iXML* xml_doc);
    void loadInfos(Engine::iXML* xml_doc);
    void loadRollMap(Engine::iXML* xml_doc);
    void unbindInput();

    Engine::cTextAnimButton* returnButton = nullptr;
    Engine::cTextAnimButton* prevButton = nullptr;
    Engine::cTextAnimButton* nextButton = nullptr;
    Engine::cButtonPrototype* roll = nullptr;
    Engine::cButtonPrototype* dragCatcher = nullptr;
    Engine::Bool dragging = false;
    Engine::Float pressX = 0.0f;
    Engine::Float lastX = 0.0f;
    Engine::Float lastStep = 0.0f;
    Engine::UInt screenCount = 0;
    Engine::Float homeX = 0.0f;
    Engine::Float homeY = 0.0f;
    Engine::Float step = 0.0f;
    Engine::Float startX = 0.0f;
    Engine::Float targetX = 0.0f;
    Engine::Float duration = 0.3f;
    Engine::Float elapsed = 0.0f;
    Engine::Bool animating = false;
    Engine::UInt current = 0;
    std::vector<Engine::cBorder*> screenshots;
    std::vector<Engine::cMultilineText*> infos;
    std::vector<Engine::cMultilineText*> captions;
    std::vector<Engine::cAnimButton*> mapButtons;
};
