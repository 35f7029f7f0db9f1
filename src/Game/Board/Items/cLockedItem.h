#pragma once
// The caged piece: an ordinary piece of its colour shut behind a cage picture.
// It cannot be swapped or matched; a key flying to it (or a bomb) opens it, and
// an opened cage leaves a free piece of the same colour, level and prize.

#include "Effects/cAnimatedControl.h"
#include "Game/Board/Items/cRollingItem.h"

#include "engine/Ui/cPicture.h"

class cMaskedFlareEffect;
class cResizeSinusTask;

class cLockedItem : public cRollingItem {
public:
    explicit cLockedItem(Engine::cView* _parent);
    // The locked prototype laid over the piece prototype of the wanted colour.
    cLockedItem(const cLockedItem& _copy, const cItem& _target);
    // A copy with its own cage, flare and leap.
    cLockedItem(const cLockedItem& _item);
    ~cLockedItem() noexcept override;

    // As a rolling piece; its cage and flare answer for themselves.
    Engine::Float restFor() const override;

    void loadXML(Engine::iXML* xml_doc) override;
    void setPosition(const Engine::Vector2& _position) override;
    void setRenderType(const Engine::UInt& _value) override;
    void setDeep(const Engine::Float& _deep) override;
    void clicked() override;
    void checkTutorialShow() override;
    void leap() override;
    cLockedItem* clone() override;
    void reshowTutorial() override;
    void destroy() override;

    // The view base already owns `isLocked`.
    virtual const Engine::Bool& isCageLocked() const;
    virtual void setCageLocked(const Engine::Bool& _value);
    // Opens the cage once: scores, sounds, and a free piece takes the cell.
    void unlock() override;
    // Reserves the piece for a key on its way.
    virtual void tryUnlock();
    // The piece carrying a key nearest to this one; the first on a tie.
    virtual cItem* getNearestKeyItem();

    cAnimatedControl<Engine::cPicture>* getCage() const { return cage; }
    cMaskedFlareEffect* getFlare() const { return flare; }
    cResizeSinusTask* getItemLeap() const { return itemLeap; }
    Engine::Float getUnlockDelay() const { return unlockDelay; }
    Engine::Float getFrontDeepOffset() const { return frontDeepOffset; }

private:
    void copyParts(const cLockedItem& _from);

    Engine::Float unlockDelay = 0.3f;
    cAnimatedControl<Engine::cPicture>* cage = nullptr;
    Engine::Bool locked = true;
    Engine::Float frontDeepOffset = 3.0f;
    cMaskedFlareEffect* flare = nullptr;
    cResizeSinusTask* itemLeap = nullptr;
};
