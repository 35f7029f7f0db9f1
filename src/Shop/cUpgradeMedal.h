#pragma once
// The clickable medal of one item level in the upgrade scroll: an animated
// button with background pictures and effects and a row of gem sockets, one
// per upgrade step. Owned steps show gems, the others an empty-socket effect;
// a socket can show a lock while its step still needs houses. A level that
// becomes buyable pops its medal open with a sine-driven scale of the medal
// and every part around it.

#include "Common/cSinusTask.h"
#include "Effects/cAnimatedControl.h"

#include "engine/Ui/cAnimButton.h"
#include "engine/Ui/cPicture.h"
#include "engine/util/Vector.h"

#include <vector>

namespace Engine {
class cPyroEffect;
} // namespace Engine

class cUpgradeMedal : public cAnimatedControl<Engine::cAnimButton> {
public:
    class cGem;
    class cSocket;
    class cSinusScaleAnimation;

    // The medal's tag (its level) and the socket's tag (its index).
    using fSocketClick = void (*)(Engine::UInt _medalTag, Engine::UInt _socketTag);

    explicit cUpgradeMedal(Engine::cView* _parent);
    ~cUpgradeMedal() noexcept(false) override;

    void loadXML(Engine::iXML* xml_doc) override;
    void setStatePicture(Engine::eButtonState _state) override;

    virtual const fSocketClick& getSocketClickHandler() const;
    virtual void setSocketClickHandler(const fSocketClick& _handler);
    virtual const Engine::UInt& getGemCount() const;
    virtual void setSelected(const Engine::Bool& _selected);
    virtual cSocket* getSocket(const Engine::UInt& _index);
    // Gems in the first n sockets at once; a count above the sockets is ignored.
    virtual void setUpgrade(const Engine::UInt& _count);
    // Opens the gems from the current count up to n with their burst.
    virtual void openGem(const Engine::UInt& _count);
    virtual void openMedal();
    // Scales every part about the medal's position; the medal itself stays put.
    virtual void setScale(const Engine::Float& _scale);
    using cAnimatedControl<Engine::cAnimButton>::setScale;

    static void onSocketClick(Engine::cView* _sender);

    Engine::UInt getSocketCount() const { return static_cast<Engine::UInt>(sockets.size()); }
    Engine::Bool isSelected() const { return selected; }
    Engine::UInt getSelectedFrame() const { return selectedFrame; }
    cSinusScaleAnimation* getOpenAnimation() const { return openAnimation; }

    struct sPart {
        Engine::cControl* control = nullptr;
        Engine::Vector2 size;
        Engine::Vector2 offset;
    };
    const std::vector<sPart>& getParts() const { return parts; }

private:
    void addPart(Engine::cControl* _control);

    std::vector<sPart> parts;
    std::vector<cSocket*> sockets;
    Engine::UInt gemCount = 0;
    Engine::Bool selected = false;
    Engine::UInt selectedFrame = 0;
    fSocketClick socketClickHandler = nullptr;
    cSinusScaleAnimation* openAnimation = nullptr;
};

class cUpgradeMedal::cSinusScaleAnimation : public cSinusTask {
public:
    explicit cSinusScaleAnimation(cUpgradeMedal* _medal) : medal(_medal) {}
    cSinusScaleAnimation(const cSinusScaleAnimation& _task) : cSinusTask(_task), medal(_task.medal) {}

    void change(const Engine::Float& value, const Engine::Float dt) override;

private:
    cUpgradeMedal* medal;
};

class cUpgradeMedal::cGem : public Engine::cPicture {
public:
    explicit cGem(Engine::cView* _parent);
    ~cGem() noexcept(false) override;

    void loadXML(Engine::iXML* xml_doc) override;
    // Shows the gem and bursts a one-shot copy of the open effect on the shop screen.
    virtual void openGem();

    cAnimatedControl<Engine::cPyroEffect>* getEffect() const { return effect; }
    cAnimatedControl<Engine::cPyroEffect>* getOpenEffect() const { return openEffect; }

private:
    cAnimatedControl<Engine::cPyroEffect>* effect = nullptr;
    cAnimatedControl<Engine::cPyroEffect>* openEffect = nullptr;
};

class cUpgradeMedal::cSocket : public Engine::cAnimButton {
public:
    explicit cSocket(Engine::cView* _parent);
    ~cSocket() noexcept(false) override;

    void loadXML(Engine::iXML* xml_doc) override;

    virtual const Engine::UInt& getMedalTag() const;
    virtual void setMedalTag(const Engine::UInt& _tag);
    virtual const Engine::UInt& getIndex() const;
    virtual void setIndex(const Engine::UInt& _index);
    virtual void showGem();
    virtual void hideGem();
    virtual void openGem();

    cGem* getGem() const { return gem; }
    cAnimatedControl<Engine::cPyroEffect>* getEmptyEffect() const { return emptyEffect; }
    Engine::cPicture* getLockPicture() const { return lockPicture; }

private:
    cAnimatedControl<Engine::cPyroEffect>* emptyEffect = nullptr;
    cGem* gem = nullptr;
    Engine::UInt medalTag = 0;
    Engine::UInt index = 0;
    Engine::cPicture* lockPicture = nullptr;
};
