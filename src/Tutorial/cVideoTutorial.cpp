/*
 * Runs a picture animation as an endless cycle: fade in, play once, fade out, wait, start again.
 * Callers and the class itself pass a Start state to setState, which sets up the phase and stores
 * the matching running state. process counts the shared timer down through the fades and the wait,
 * while playing ends through onAnimationEnd. setVideoState swaps the clip and restarts the cycle.
 */
#include "Tutorial/cVideoTutorial.h"


#include "engine/util/ErrorCallStack.h"
#include "engine/xml/DocumentNumbers.h"
#include "engine/xml/iXML.h"

#include <cmath>

using namespace Engine;

namespace {

// The longest a clip fades or waits.
constexpr Float kLongest = 10.0f;

// A duration of zero or less would divide by zero in the fades.
Float positive(Float _seconds) { return _seconds > 0.0f ? _seconds : std::fabs(_seconds) + 0.001f; }

} // namespace

cVideoTutorial::cVideoTutorial(cView* _parent) : cPicture(_parent)
{
    ENGINE_TRY
        setState(VideoState_Start);
    ENGINE_CATCH("cVideoTutorial::cVideoTutorial( cView * _parent )")
}

cVideoTutorial::~cVideoTutorial() noexcept(false) {}

void cVideoTutorial::loadXML(iXML* xml_doc)
{
    ENGINE_TRY
        cPicture::loadXML(xml_doc);
        DocumentNumbers::readWithin(xml_doc, L"ShowTime", showTime, -kLongest, kLongest, "VideoTutorial");
        DocumentNumbers::readWithin(xml_doc, L"HideTime", hideTime, -kLongest, kLongest, "VideoTutorial");
        DocumentNumbers::readWithin(xml_doc, L"WaitTime", waitTime, -kLongest, kLongest, "VideoTutorial");
        // Negative values pass the range above and are made positive here: 0 becomes 0.001 and -2
        // becomes 2.001. process divides by the two fade times, so they must not be zero.
        showTime = positive(showTime);
        hideTime = positive(hideTime);
        waitTime = positive(waitTime);
    ENGINE_CATCH("void cVideoTutorial::loadXML( iXML * xml_doc )")
}

void cVideoTutorial::setVideoState(const sVideoState& _clip)
{
    ENGINE_TRY
        setPicture(_clip.picture);
        setAnimColumns(_clip.columns);
        setAnimRows(_clip.rows);
        setFramesCount(_clip.frames);
        setAnimLength(_clip.length);
        setPlayAnimation(false);
        // Playing has no timer, so the cycle depends on the animation reaching its end; a looping
        // one would not suit that.
        setAnimLoop(false);
        setAnimPos(0.0f);
        setState(VideoState_Start);
        setChanged();
    ENGINE_CATCH("void cVideoTutorial::setVideoState( const sVideoState & _state )")
}

// Takes the Start states as requests; a running state passed in falls to the default branch and
// changes nothing.
void cVideoTutorial::setState(const eVideoState& _state)
{
    ENGINE_TRY
        switch (_state) {
        case VideoState_Start:
            setAlpha(0.0f);
            // Rewinds for each round, since the last one left the animation at its end.
            setAnimPos(0.0f);
            state = VideoState_FadingIn;
            timer = showTime;
            break;
        case VideoState_StartPlaying:
            setPlayAnimation(true);
            state = VideoState_Playing;
            break;
        case VideoState_StartHiding:
            state = VideoState_FadingOut;
            timer = hideTime;
            break;
        case VideoState_StartWaiting:
            state = VideoState_Waiting;
            timer = waitTime;
            break;
        default:
            break;
        }
    ENGINE_CATCH("void cVideoTutorial::setState( const eVideoState & _state )")
}

void cVideoTutorial::process()
{
    ENGINE_TRY
        cPicture::process();
        const Float dt = frameDelta();
        switch (state) {
        case VideoState_FadingIn:
            timer -= dt;
            // Opacity rises as the timer falls: with showTime 2 and 1.5 seconds left it is 0.25.
            setAlpha(1.0f - timer / showTime);
            if (timer <= 0.0f) {
                timer = 0.0f;
                setState(VideoState_StartPlaying);
            }
            break;
        case VideoState_FadingOut:
            timer -= dt;
            // The reverse of the fade in: with hideTime 2 and 0.5 seconds left, opacity is 0.25.
            setAlpha(timer / hideTime);
            if (timer <= 0.0f) {
                timer = 0.0f;
                setState(VideoState_StartWaiting);
            }
            break;
        case VideoState_Waiting:
            timer -= dt;
            if (timer <= 0.0f) {
                timer = 0.0f;
                // Begins the next round with the same clip.
                setState(VideoState_Start);
            }
            break;
        default:
            break;
        }
    ENGINE_CATCH("void cVideoTutorial::process()")
}

void cVideoTutorial::onAnimationEnd()
{
    // An end reported in another phase is ignored, or it would cut a fade or the wait short.
    ENGINE_TRY
        if (state != VideoState_Playing)
            return;
        setPlayAnimation(false);
        setState(VideoState_StartHiding);
    ENGINE_CATCH("void cVideoTutorial::onAnimationEnd()")
}
