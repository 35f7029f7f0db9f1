#pragma once
// The piece held by lianas: an ordinary piece with a liana layer in front and
// one behind, each showing one frame per remaining life. Every match that takes
// it costs a life instead of removing it; the last one frees a plain piece of
// the same colour, level and prize in its cell.

#include "Effects/cAnimatedControl.h"
#include "Game/Board/Items/cRollingItem.h"

#include "engine/Ui/cPicture.h"

class cMaskedFlareEffect;
class cResizeSinusTask;

class cCagedItem : public cRollingItem {
public:
    using cItem::match;

    explicit cCagedItem(Engine::cView* _parent);
    // The liana prototype laid over the piece prototype of the wanted colour.
    cCagedItem(const cCagedItem& _item, const cItem& _target);
    // A copy with its own layers, flare and leap.
    cCagedItem(const cCagedItem& _item);
    ~cCagedItem() noexcept override;

    // As a rolling piece; its front answers for itself.
    Engine::Float restFor() const override;

    void loadXML(Engine::iXML* xml_doc) override;
    void setPosition(const Engine::Vector2& _position) override;
    void setDeep(const Engine::Float& _deep) override;
    void clicked() override;
    void checkTutorialShow() override;
    void leap() override;
    cCagedItem* clone() override;
    void reshowTutorial() override;
    void destroy() override;
    // A hit: one life less, and the piece stays unless it was the last.
    void match() override;

    cAnimatedControl<Engine::cPicture>* getFront() const { return front; }
    cAnimatedControl<Engine::cPicture>* getBack() const { return back; }
    cMaskedFlareEffect* getFlare() const { return flare; }
    cResizeSinusTask* getItemLeap() const { return itemLeap; }
    Engine::UInt getLife() const { return life; }

private:
    void copyParts(const cCagedItem& _from);
    void showLife();

    cAnimatedControl<Engine::cPicture>* front = nullptr;
    cAnimatedControl<Engine::cPicture>* back = nullptr;
    Engine::UInt life = 0;
    Engine::Float frontDeepOffset = 3.0f;
    Engine::Float backDeepOffset = -3.0f;
    cMaskedFlareEffect* flare = nullptr;
    cResizeSinusTask* itemLeap = nullptr;
};
