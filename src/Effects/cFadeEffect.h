#pragma once
// A picture whose alpha runs at a constant rate toward a target and reports the
// end through a callback, in the frame after the target was reached. A fade
// that ends at 0 hides and disables the picture, so it costs nothing while idle.

#include "Common/cAnimationTask.h"
#include "engine/Ui/cPicture.h"

class cFadeEffect : public Engine::cPicture {
public:
    // The same callback type as the animation tasks, so one handler serves both.
    using fCallback = ::fCallback;

    struct sParams {
        // Clamped to 0..1.
        Engine::Float alpha = 0.0f;
        // Seconds for a swing of one alpha unit; 0 or less: at once.
        Engine::Float time = 0.0f;
        fCallback callback = nullptr;
        void* data = nullptr;
    };

    // The picture has no parent; its owner places it.
    explicit cFadeEffect(Engine::Float _alpha);

    void process() override;

    // Replaces a running fade, callback included; the value goes on from where it stands.
    void fade(const sParams& _params);

    Engine::Float getValue() const { return value; }
    Engine::Bool isFinished() const { return finished; }

private:
    Engine::Float rate = 0.0f;
    Engine::Float value = 0.0f;
    Engine::Float target = 0.0f;
    fCallback callback = nullptr;
    void* data = nullptr;
    Engine::Bool finished = true;
};
