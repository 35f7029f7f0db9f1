#pragma once
// The hint cloud over a piece: a small button that opens once the pointer has
// rested on its piece for a while and, clicked while open, calls back its
// owner (which shows the piece's tip again). Its picture's animation played
// forward opens it and played backward closes it. Its "position" is read as
// its place relative to its piece, which it takes each time it opens.

#include "engine/Ui/cButtonPrototype.h"

class cHelpCloud : public Engine::cButtonPrototype {
public:
    using fOnActivate = void (*)(void* _data);

    explicit cHelpCloud(Engine::cView* _parent);
    // Handler, datum and delays; the copying owner sets its own datum.
    cHelpCloud(const cHelpCloud& _cloud);
    ~cHelpCloud() noexcept(false) override;

    void absoluteProcess() override;
    // Its count-down to opening is a deadline; its opening or closing moves.
    Engine::Float restFor() const override;
    // The button's keys and "ShowDelay" (seconds).
    void loadXML(Engine::iXML* xml_doc) override;
    void onAnimationEnd() override;
    void clicked() override;
    void unhovered() override;

    virtual void setOnActivate(fOnActivate _handler, void* _data);
    // Shown, enabled and opened to the end of its animation.
    virtual Engine::Bool isActive();
    // Starts the count-down to opening.
    virtual void wait();
    virtual void active();
    // Stops the count-down and closes, unless the pointer is on the cloud.
    virtual void deactive();

    void* getActivateData() const { return activateData; }
    Engine::Float getShowDelay() const { return showDelay; }
    Engine::Float getRemainingDelay() const { return remainingDelay; }
    const Engine::Vector2& getOffset() const { return offset; }

private:
    fOnActivate onActivate = nullptr;
    void* activateData = nullptr;
    Engine::Float showDelay = 1.0f;
    Engine::Float remainingDelay = 0.0f;
    Engine::Vector2 offset;
};
