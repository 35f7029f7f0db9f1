#pragma once
// The achievements screen of the menu: a scrolling list with one panel per
// achievement described in the data, each showing its caption, text and
// medal, open or closed as the current player has it. Back or Escape hides it
// and shows the main menu.

#include "Common/cListItem.h"
#include "MainMenu/eAchievement.h"

#include "engine/Ui/cBack.h"
#include "engine/Ui/cPicture.h"
#include "engine/util/cSingleton.h"

#include <vector>

namespace Engine {
class cAnimButton;
class cMultilineText;
class cTextLine;
} // namespace Engine

class cScrollableList;

class cAchivements : public Engine::cSingleton<cAchivements>, public Engine::cBack {
public:
    using Engine::cSingleton<cAchivements>::getInstance;

    // One row of the list. Its picture holds the two looks as frames: 0 open, 1 closed.
    class cAchivementPanel : public cListItem<Engine::cPicture> {
    public:
        // Empty: the picture with the icon and the two texts as children.
        explicit cAchivementPanel(Engine::cView* _parent);
        // A copy of the prototype with copies of its children, under the prototype's parent.
        cAchivementPanel(const cAchivementPanel& _prototype);
        ~cAchivementPanel() noexcept(false) override;

        void loadXML(Engine::iXML* xml_doc) override;
        virtual eAchievement getId() const;
        virtual void setId(eAchievement _id);
        virtual void setInfoText(const Engine::WString& _text);
        virtual void setCaptionText(const Engine::WString& _text);
        virtual void setIcon(const Engine::String& _picture);
        virtual void setOpened(Engine::Bool _opened);
        virtual void update();

        Engine::cPicture* getIcon() const { return icon; }
        Engine::cMultilineText* getInfoText() const { return infoText; }
        Engine::cTextLine* getCaptionText() const { return captionText; }
        const std::vector<Engine::cPicture*>& getBackgrounds() const { return backgrounds; }

    private:
        eAchievement id = eAchievement(0);
        Engine::cPicture* icon = nullptr;
        Engine::cMultilineText* infoText = nullptr;
        Engine::cTextLine* captionText = nullptr;
        std::vector<Engine::cPicture*> backgrounds;
    };

    // Loads "MainMenu/Achivements.xml" with a panel per record of the achievement manager.
    explicit cAchivements(Engine::cView* _parent);
    ~cAchivements() noexcept override;

    void loadXML(Engine::iXML* xml_doc) override;
    void enabled() override;
    void disabled() override;
    virtual void update();
    // The main menu calls it to open the screen: a hidden screen is shown,
    // which comes back here as the show event. On that event the popup is
    // hidden and each panel takes the current player's look.
    void showed() override;

    static void onButtonClick(Engine::cView* _sender);
    static void onBack(Engine::cView* _screen);

    const std::vector<cAchivementPanel*>& getPanels() const { return panels; }
    cScrollableList* getList() const { return list; }
    Engine::cAnimButton* getBackButton() const { return backButton; }
    cAchivementPanel* getPrototype() const { return prototype; }

private:
    std::vector<cAchivementPanel*> panels;
    Engine::cAnimButton* backButton = nullptr;
    cAchivementPanel* prototype = nullptr;
    cScrollableList* list = nullptr;
};
