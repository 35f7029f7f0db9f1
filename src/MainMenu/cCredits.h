#pragma once
// The credits screen of the menu: its lines of text, the program's version and
// a back button. Back or Escape hides it and shows the main menu.

#include "engine/Ui/cBack.h"
#include "engine/util/cSingleton.h"

namespace Engine {
class cAnimButton;
class cTextLine;
} // namespace Engine

class cCredits : public Engine::cSingleton<cCredits>, public Engine::cBack {
public:
    using Engine::cSingleton<cCredits>::getInstance;

    // Loads "MainMenu/Credits.xml"; the menu module hides it afterwards.
    explicit cCredits(Engine::cView* _parent);
    ~cCredits() noexcept override;

    void loadXML(Engine::iXML* xml_doc) override;
    void enabled() override;
    void disabled() override;
    void show();

    // Every "%ver%" of the text replaced by the version.
    static Engine::WString withVersion(const Engine::WString& _text, const Engine::WString& _version);
    static void onButton(Engine::cView* _sender);

    Engine::cAnimButton* getBackButton() const { return backButton; }
    Engine::cTextLine* getVersionText() const { return versionText; }

private:
    Engine::cAnimButton* backButton = nullptr;
    Engine::cTextLine* versionText = nullptr;
};
