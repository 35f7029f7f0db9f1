#pragma once
// The panel that announces a newly opened achievement: its caption, text and
// icon slide in from the hidden position, rest, slide back and disappear. It
// has no parent, so its depth in "Achivments/AchievementsPopup.xml" puts it
// above every screen.

#include "MainMenu/eAchievement.h"

#include "engine/Ui/cBorder.h"
#include "engine/util/Vector.h"

namespace Engine {
class cMultilineText;
}

class cAchievementPopup : public Engine::cBorder {
public:
    // The popup takes no parent, whatever is passed.
    explicit cAchievementPopup(Engine::cView* _parent);
    ~cAchievementPopup() noexcept(false) override;

    void loadXML(Engine::iXML* xml_doc) override;
    void process() override;
    // Fills the fields from the manager's record and starts the slide in.
    virtual void show(const eAchievement& _achiev);

    Engine::cMultilineText* getNameField() const { return nameField; }
    Engine::cMultilineText* getTextField() const { return textField1; }
    Engine::cMultilineText* getSecondTextField() const { return textField2; }
    Engine::cPicture* getIconField() const { return iconField; }
    const Engine::Vector2& getRestingPosition() const { return restingPosition; }
    const Engine::Vector2& getGameOffset() const { return gameOffset; }
    const Engine::Vector2& getHidingOffset() const { return hidingOffset; }
    Engine::Float getTimeShow() const { return timeShow; }
    Engine::Float getTimeDisplay() const { return timeDisplay; }
    Engine::Float getTimeShowdown() const { return timeShowdown; }

private:
    Engine::cMultilineText* nameField = nullptr;
    Engine::cMultilineText* textField1 = nullptr;
    Engine::cMultilineText* textField2 = nullptr;
    Engine::cPicture* iconField = nullptr;
    Engine::Vector2 restingPosition;
    Engine::Vector2 gameOffset;
    Engine::Vector2 hidingOffset;
    Engine::Float timer = 0.0f;
    Engine::Float timeShow = 1.0f;
    Engine::Float timeDisplay = 3.0f;
    Engine::Float timeShowdown = 0.16f;
};
