/*
 * Implements the sockets of the progress bar and the crystals inside them. The bar clones one
 * prototype socket, and the copy constructors clone the crystal and its flare along with it, so
 * every socket has its own. A cloned crystal stays hidden until showCrystal reveals it. The wave
 * and the mouse both start its animation through setPlayAnimation, and onAnimationEnd rewinds and
 * stops it. Flares are timed by one timer that the crystals share.
 */
#include "Game/cProgressBar.h"

#include "Effects/cEffectsManager.h"

#include "engine/Ui/XmlChild.h"
#include "engine/Ui/cPyroEffect.h"
#include "engine/xml/ValueParsers.h"
#include "engine/xml/iXML.h"

using namespace Engine;

namespace {

// One flare timer for every bar crystal of the program.
Float flareTimer = 0.0f;
// False until the next crystal to be processed winds the timer up with its flarePeriod.
Bool flareTimerSet = false;

} // namespace

cProgressBar::cCrystalSocket::cCrystalSocket(cView* _parent) : cPicture(_parent)
{
    ENGINE_TRY
        crystal = new cBarCrystal(this);
    ENGINE_CATCH("cProgressBar::cCrystalSocket::cCrystalSocket( cView * _parent )")
}

cProgressBar::cCrystalSocket::cCrystalSocket(const cCrystalSocket& _copy) : cPicture(_copy), value(_copy.value)
{
    // The crystal has to be cloned and given this socket as parent; sharing the pointer would make
    // all sockets show and animate the same one. It starts hidden because a new socket is closed.
    ENGINE_TRY
        crystal = new cBarCrystal(*_copy.crystal);
        crystal->setParent(this);
        crystal->hide();
    ENGINE_CATCH("cProgressBar::cCrystalSocket::cCrystalSocket( const cCrystalSocket& _copy )")
}

void cProgressBar::cCrystalSocket::loadXML(iXML* xml_doc)
{
    ENGINE_TRY
        cPicture::loadXML(xml_doc);
        UI::loadFromChild(xml_doc, "Crystal", crystal);
    ENGINE_CATCH("void cProgressBar::cCrystalSocket::loadXML( iXML * xml_doc )")
}

const Float& cProgressBar::cCrystalSocket::getValue() const { return value; }

void cProgressBar::cCrystalSocket::setValue(const Float& _value) { value = _value; }

void cProgressBar::cCrystalSocket::showCrystal()
{
    ENGINE_TRY
        cEffectsManager* registry = cEffectsManager::getInstance();
        if (cPyroEffect* effect = registry ? registry->createEffect<cPyroEffect>("ProgressBarCrystal") : nullptr) {
            effect->setPosition(getPosition());
            effect->show();
            effect->enable();
            effect->start(true, 0.0f, nullptr, nullptr);
        }
        // Outside the effect's branch, so the crystal appears even when no effect could be made.
        crystal->show();
    ENGINE_CATCH("void cProgressBar::cCrystalSocket::showCrystal()")
}

// The wave calls this for closed sockets too; it doesn't show their hidden crystals.
void cProgressBar::cCrystalSocket::animCrystal() { crystal->setPlayAnimation(true); }

cProgressBar::cBarCrystal::cBarCrystal(cView* _parent) : cButtonPrototype(_parent)
{
    ENGINE_TRY
        cEffectsManager* registry = cEffectsManager::getInstance();
        flare = registry ? registry->createEffect<cPyroEffect>("BarCrystalFlareEffect") : nullptr;
        if (flare) {
            flare->setParent(this);
            flare->setRenderType(getRenderType());
            flare->enable();
            flare->setPosition(getPosition());
        }
    ENGINE_CATCH("cProgressBar::cBarCrystal::cBarCrystal( cView * _parent )")
}

// Takes flarePeriod along, so a clone needs no loadXML() of its own. The flare is cloned hidden
// and waits for process() to start it.
cProgressBar::cBarCrystal::cBarCrystal(const cBarCrystal& _copy)
    : cButtonPrototype(_copy), flarePeriod(_copy.flarePeriod)
{
    ENGINE_TRY
        if (_copy.flare) {
            flare = new cPyroEffect(*_copy.flare);
            flare->setParent(this);
            flare->enable();
            flare->hide();
            flare->setPosition(getPosition());
        }
    ENGINE_CATCH("cProgressBar::cBarCrystal::cBarCrystal( const cBarCrystal& _copy )")
}

void cProgressBar::cBarCrystal::loadXML(iXML* xml_doc)
{
    ENGINE_TRY
        cButtonPrototype::loadXML(xml_doc);
        fromString((*xml_doc)[L"FlarePeriod"], flarePeriod);
    ENGINE_CATCH("void cProgressBar::cBarCrystal::loadXML( iXML * xml_doc )")
}

void cProgressBar::cBarCrystal::process()
{
    ENGINE_TRY
        cButtonPrototype::process();
        if (!flareTimerSet) {
            flareTimer = flarePeriod;
            flareTimerSet = true;
        }
        // Every crystal processed takes the frame's time off the same timer. The one that finds it
        // run out flares and winds it up again, so the others go on waiting.
        flareTimer -= cControl::frameDelta();
        // A crystal in the middle of its animation doesn't flare; the timer stays run out until
        // one at frame 0 comes along.
        if (flareTimer <= 0.0f && getAnimFrame() == 0) {
            flareTimer = flarePeriod;
            if (flare) {
                // Clears what is left of the last flare before starting it again, provided a
                // particle effect is there to clear.
                if (flare->getParticleEffect())
                    flare->clearParticles();
                flare->show();
                flare->start(false, 0.0f, nullptr, nullptr);
            }
        }
    ENGINE_CATCH("void cProgressBar::cBarCrystal::process()")
}

void cProgressBar::cBarCrystal::hovered()
{
    ENGINE_TRY
        cButtonPrototype::hovered();
        setPlayAnimation(true);
    ENGINE_CATCH("void cProgressBar::cBarCrystal::hovered()")
}

// Stopping here makes each hover or wave step play the frames once. The return to frame 0 also
// lets process() flare this crystal again.
void cProgressBar::cBarCrystal::onAnimationEnd()
{
    ENGINE_TRY
        setAnimFrame(0);
        setPlayAnimation(false);
    ENGINE_CATCH("void cProgressBar::cBarCrystal::onAnimationEnd()")
}

void cProgressBar::cBarCrystal::resetFlareTimer()
{
    flareTimer = 0.0f;
    flareTimerSet = false;
}
