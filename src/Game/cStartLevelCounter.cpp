/*
 * Runs the count as a chain of timed growths. start() shows the control and hands frame 0 to
 * showNumber(), whose resize ends in onResizeEnd(); that either goes on with the next frame or
 * calls finish(). The current animation frame is the only record of progress kept here, so
 * changing it from outside shifts the count.
 */
#include "Game/cStartLevelCounter.h"

#include "Game/cLevelLinks.h"
#include "Game/cTimeBar.h"

#include "engine/xml/ValueParsers.h"
#include "engine/xml/iXML.h"

using namespace Engine;

cStartLevelCounter::cStartLevelCounter(cView* _parent) : PARENT_CLASS(_parent) {}

void cStartLevelCounter::loadXML(iXML* xml_doc)
{
    ENGINE_TRY
        PARENT_CLASS::loadXML(xml_doc);
        fromString((*xml_doc)[L"TimePerNumber"], timePerNumber);
    ENGINE_CATCH("void cStartLevelCounter::loadXML( iXML * xml_doc )")
}

void cStartLevelCounter::start(fCallback _callback, void* _data)
{
    ENGINE_TRY
        if (_callback) {
            // Both are stored together, so a null callback leaves the earlier data untouched as
            // well.
            endCallback = _callback;
            userData = _data;
        }
        show();
        enable();
        flareTimeBar();
        showNumber(0);
    ENGINE_CATCH("void cStartLevelCounter::start( fCallback _callback, void * _data )")
}

void cStartLevelCounter::finish()
{
    ENGINE_TRY
        if (endCallback)
            endCallback(userData);
        hide();
    ENGINE_CATCH("void cStartLevelCounter::finish()")
}

void cStartLevelCounter::onResizeEnd(PARENT_CLASS* _self)
{
    ENGINE_TRY
        cStartLevelCounter* counter = static_cast<cStartLevelCounter*>(_self);
        const UInt frames = counter->getFramesCount();
        // With 3 frames, the ends of frames 0 and 1 lead on to the next number and the end of
        // frame 2 finishes.
        const UInt frame = counter->getAnimFrame();
        // No frames counts as one, so that the level never waits forever.
        if (frames == 0 || frame + 1 >= frames) {
            counter->finish();
            return;
        }
        flareTimeBar();
        counter->showNumber(frame + 1);
    ENGINE_CATCH("void cStartLevelCounter::onResizeEnd( PARENT_CLASS * _self )")
}

void cStartLevelCounter::showNumber(UInt _frame)
{
    ENGINE_TRY
        setAnimFrame(_frame);
        const Vector2 base = getDefaultSize();
        // A default size of 80 by 60 starts at 40 by 30; the growth's length is then 50, and 2
        // seconds per number give a speed of 25.
        setSize(base * 0.5f);
        const Vector2 growth = base - getSize();
        const Float speed = timePerNumber > 0.0f ? growth.length() / timePerNumber : 0.0f;
        // A growth that could never run ends the number at once.
        if (!(speed > 0.0f)) {
            setSize(base);
            // Called directly, this runs through the remaining numbers at once, so the end
            // callback can fire before start() returns.
            onResizeEnd(this);
            return;
        }
        resize(growth, speed, &cStartLevelCounter::onResizeEnd);
    ENGINE_CATCH("void cStartLevelCounter::showNumber( UInt _frame )")
}

void cStartLevelCounter::flareTimeBar()
{
    ENGINE_TRY
        if (!cLevelLinks::getLevelTimeBar)
            return;
        if (cTimeBar* bar = cLevelLinks::getLevelTimeBar())
            bar->circleFlare();
    ENGINE_CATCH("void cStartLevelCounter::flareTimeBar()")
}
