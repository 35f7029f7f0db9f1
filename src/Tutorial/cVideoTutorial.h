#pragma once
// A short clip played in an endless loop from a frame sheet: it fades in,
// plays its frames once, fades out and waits with nothing shown before it
// starts again. The owner gives it a new clip with `setVideoState`.

#include "engine/Ui/cPicture.h"

// The even values are requests that `setState` turns into the odd state after them.
enum eVideoState : Engine::Int {
    VideoState_Start = 0,
    VideoState_FadingIn,
    VideoState_StartPlaying,
    VideoState_Playing,
    VideoState_StartHiding,
    VideoState_FadingOut,
    VideoState_StartWaiting,
    VideoState_Waiting,
};

struct sVideoState {
    // A single picture of that name or its numbered frames.
    Engine::String picture;
    Engine::UInt rows = 1;
    Engine::UInt columns = 1;
    Engine::UInt frames = 1;
    // Seconds for one run through the frames.
    Engine::Float length = 1.0f;
};

class cVideoTutorial : public Engine::cPicture {
public:
    explicit cVideoTutorial(Engine::cView* _parent);
    ~cVideoTutorial() noexcept(false) override;

    void process() override;
    void loadXML(Engine::iXML* xml_doc) override;
    void onAnimationEnd() override;

    virtual void setVideoState(const sVideoState& _clip);
    virtual void setState(const eVideoState& _state);

    eVideoState getState() const { return state; }
    Engine::Float getTimer() const { return timer; }
    Engine::Float getShowTime() const { return showTime; }
    Engine::Float getHideTime() const { return hideTime; }
    Engine::Float getWaitTime() const { return waitTime; }

private:
    eVideoState state = VideoState_FadingIn;
    Engine::Float showTime = 1.0f;
    Engine::Float hideTime = 1.0f;
    Engine::Float waitTime = 1.0f;
    Engine::Float timer = 1.0f;
};
