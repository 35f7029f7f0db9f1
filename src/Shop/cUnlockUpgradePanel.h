#pragma once
// The announcement of something the player has just unlocked: the medal of one
// element colour and its caption over a yes/no dialog. The colour is given, or
// taken from the document's medal of an act. One exists at a time; making a new
// one removes the old one at once, even while it still fades out.

#include "engine/Ui/cYesNo.h"
#include "engine/util/cSingleton.h"

#include <vector>

namespace Engine {
class cMultilineText;
class cPicture;
} // namespace Engine

// Runs before the single-instance claim of the panel: a panel that is still
// fading out after its close must not make the new one fail.
struct sUnlockPanelRemoval {
    sUnlockPanelRemoval();
};

class cUnlockUpgradePanel : private sUnlockPanelRemoval,
                            public Engine::cSingleton<cUnlockUpgradePanel>,
                            public Engine::cYesNo {
public:
    // An act colour the document leaves undefined, and a colour with no picture.
    static constexpr Engine::UInt kNoColor = 0xFFFFFFFFu;
    static constexpr Engine::Float kElementDelay = 0.5f;

    using Engine::cSingleton<cUnlockUpgradePanel>::getInstance;
    using Engine::cSingleton<cUnlockUpgradePanel>::exists;

    // `_act` −1 shows `_colour`; otherwise the document's medal colour of that act.
    cUnlockUpgradePanel(const char* _xml_name, Engine::UInt _colour, Engine::Int _act);
    ~cUnlockUpgradePanel() noexcept override;

    void loadXML(Engine::iXML* xml_doc) override;
    void absoluteProcess() override;

    // Both answers and the keys (Space and Enter answer Yes) run the same handler.
    void setOnOk(onSelect _handler);
    // Hidden until the delay has run out, then fading in.
    void showDelayed(Engine::Float _delay);

    // The upgrade of a colour, fading in at once; the element of an act, after half a second.
    // Both close with a fade-out on either answer; the caller may set its own handler.
    static cUnlockUpgradePanel* showUpgrade(Engine::UInt _colour);
    static cUnlockUpgradePanel* showElement(Engine::UInt _act);
    // Fades the panel out; it is deleted at the end of the fade.
    static void close(Engine::cView* _dialog);

    Engine::UInt getColour() const { return colour; }
    Engine::Int getAct() const { return act; }
    const std::vector<Engine::UInt>& getActColours() const { return actColours; }
    const std::vector<Engine::cPicture*>& getMedalPictures() const { return medalPictures; }
    Engine::cMultilineText* getCaption() const { return caption; }
    Engine::Bool isDelayed() const { return delayed; }

private:
    std::vector<Engine::cPicture*> medalPictures;
    Engine::UInt colour;
    Engine::cMultilineText* caption = nullptr;
    std::vector<Engine::UInt> actColours;
    Engine::Int act;
    Engine::Float delay = 0.0f;
    Engine::Bool delayed = false;
};
