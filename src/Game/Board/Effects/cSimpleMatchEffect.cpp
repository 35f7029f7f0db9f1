/*
 * Wraps one particle child in a control that lasts for a single run of it. Position, scale and
 * delay are passed on to the child, whose end callback leads back to this object and ends it. A
 * start without a usable child goes straight to the same end.
 */
#include "Game/Board/Effects/cSimpleMatchEffect.h"

#include "engine/Ui/cPyroEffect.h"
#include "engine/Ui/cScavenger.h"
#include "engine/util/ErrorCallStack.h"
#include "engine/xml/iXML.h"

using namespace Engine;

cSimpleMatchEffect::cSimpleMatchEffect(cView* _parent) : cControl(_parent)
{
    pyro = new cPyroEffect(this, String());
    // Shown and processed with its parent.
    pyro->show();
    pyro->enable();
}

cSimpleMatchEffect::cSimpleMatchEffect(const cSimpleMatchEffect& _prototype)
    : cControl(_prototype), cPersonage(_prototype)
{
    // A prototype without a child gives a copy without one, which is why the other methods check
    // the pointer first.
    if (_prototype.pyro) {
        pyro = new cPyroEffect(*_prototype.pyro);
        pyro->setParent(this);
        pyro->show();
        pyro->enable();
    }
}

cSimpleMatchEffect::~cSimpleMatchEffect() noexcept
{
    // Dropped without its end procedure; the child goes with the other children.
    delete task;
    // The bases are destroyed after this body; the null leaves them no deleted task to touch.
    task = nullptr;
}

void cSimpleMatchEffect::process()
{
    ENGINE_TRY
        cPersonage::process();
    ENGINE_CATCH("void cSimpleMatchEffect::process()")
}

void cSimpleMatchEffect::loadXML(iXML* xml_doc)
{
    ENGINE_TRY
        cControl::loadXML(xml_doc);
        iXML* node = nullptr;
        if (pyro && xml_doc->get("Pyro", node) && node)
            pyro->loadXML(node);
    ENGINE_CATCH("void cSimpleMatchEffect::loadXML(iXML* xml_doc)")
}

void cSimpleMatchEffect::setPosition(const Vector2& _position)
{
    ENGINE_TRY
        cControl::setPosition(_position);
        // The child gets the same coordinates as the control, not an offset from it.
        if (pyro)
            pyro->setPosition(_position);
    ENGINE_CATCH("void cSimpleMatchEffect::setPosition(const Vector2& _position)")
}

void cSimpleMatchEffect::setPyroScale(const Float& _value)
{
    if (pyro)
        pyro->setPyroScale(_value);
}

void cSimpleMatchEffect::setStartDelay(const Float& _value)
{
    if (pyro)
        pyro->setStartDelay(_value);
}

void cSimpleMatchEffect::startEffect()
{
    ENGINE_TRY
        // A burst that draws nothing or can never end would linger hidden under
        // the board for the whole level.
        if (!pyro || !pyro->getParticleEffect() || pyro->getLiveTime() <= 0.0f) {
            finishEffect();
            return;
        }
        // Particles left from an earlier run go first, so that this one starts empty.
        pyro->clearParticles();
        pyro->start(true, 0.0f, &cSimpleMatchEffect::onPyroFinish, this);
    ENGINE_CATCH("void cSimpleMatchEffect::startEffect()")
}

Bool cSimpleMatchEffect::onPyroFinish(void* userData)
{
    // The cast holds because startEffect passed a pointer of exactly this type; with two bases, a
    // void pointer made from one of them could carry another address.
    static_cast<cSimpleMatchEffect*>(userData)->finishEffect();
    return true;
}

void cSimpleMatchEffect::finishEffect()
{
    // The task is dropped and the child stopped before the discard, so that neither runs on while
    // the object waits to be deleted.
    ENGINE_TRY
        setTask(nullptr);
        if (pyro)
            pyro->running() = false;
        discard(this);
    ENGINE_CATCH("void cSimpleMatchEffect::finishEffect()")
}
