#pragma once
// The button that moves the player on from the shop and from the finish-level
// panel. One instance exists at a time: the screen that needs it takes it over
// (`setParent`) and sets its own release handler. Its background pictures are
// laid out from "Shop/HeartsButton.xml", each at the button's position plus its own.

#include "Common/cAnimatedObject.h"

#include "engine/Ui/cAnimButton.h"
#include "engine/util/cSingleton.h"

#include <vector>

namespace Engine {
class cPicture;
}

class cHeartsButton : public Engine::cSingleton<cHeartsButton>, public Engine::cAnimButton, public cAnimatedObject {
public:
    using Engine::cSingleton<cHeartsButton>::getInstance;

    // A null parent makes the button a root view.
    explicit cHeartsButton(Engine::cView* _parent);
    // The pictures are children and go with the view tree.
    ~cHeartsButton() noexcept override;

    // The button's press handling only: its task list does not run.
    void process() override;
    void absoluteProcess() override;
    void loadXML(Engine::iXML* xml_doc) override;
    void unclicked() override;
    void clicked() override;

    // Starts the level.
    void play();
    // Kept for the callers in the game's flow; none of them changes anything.
    void setHeartsCount();
    void decHeartsCount();
    void addStars(Engine::Float _stars);
    void update();

    const std::vector<Engine::cPicture*>& getBackgroundPictures() const { return backgroundPictures; }

private:
    std::vector<Engine::cPicture*> backgroundPictures;
};
