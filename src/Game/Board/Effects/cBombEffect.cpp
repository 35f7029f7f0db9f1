#include "Game/Board/Effects/cBombEffect.h"

#include "Game/Board/Items/cItem.h"
#include "Game/Board/Items/iItemRegistry.h"

#include "engine/Ui/cPyroEffect.h"
#include "engine/Ui/cScavenger.h"
#include "engine/runtime/cTimer.h"
#include "engine/util/ErrorCallStack.h"
#include "engine/xml/DocumentNumbers.h"
#include "engine/xml/ValueParsers.h"
#include "engine/xml/iXML.h"

#include <algorithm>
#include <cmath>

using namespace Engine;

namespace {
// Pixels a second: the wave crosses the 800x600 screen's diagonal in 10 s.
constexpr Float kSlowestWave = 100.0f;
} // namespace

cBombEffect::cBombEffect(cView* _parent) : cView(_parent)
{
    pyro = new cPyroEffect(this, String());
}

cBombEffect::cBombEffect(const cBombEffect& _effect)
    : cView(_effect),
      charge(_effect.charge),
      shakeTime(_effect.shakeTime),
      waveDelay(_effect.waveDelay),
      waveSpeed(_effect.waveSpeed),
      minOffset(_effect.minOffset),
      defferTimeDeliver(_effect.defferTimeDeliver)
{
    if (_effect.pyro) {
        pyro = new cPyroEffect(*_effect.pyro);
        pyro->setParent(this);
    }
}

cBombEffect::~cBombEffect() noexcept(false) {}

void cBombEffect::loadXML(iXML* xml_doc)
{
    ENGINE_TRY
        cView::loadXML(xml_doc);
        const iXML& xml = *xml_doc;
        fromString(xml[L"Charge"], charge);
        // Every piece of the board shakes for this long, and the board waits for them.
        DocumentNumbers::readWithin(xml_doc, L"Length", shakeTime, 0.0f, 10.0f, "BombEffect");
        // A piece waits distance / speed for the wave: a slow wave holds the
        // board as long as a long shake does (the far corner within 10 s).
        DocumentNumbers::readWithin(xml_doc, L"WaveSpeed", waveSpeed, kSlowestWave, 1.0e9f, "BombEffect");
        fromString(xml[L"MinOffset"], minOffset);
        fromString(xml[L"DefferTimeDeliver"], defferTimeDeliver);
        iXML* node = nullptr;
        if (pyro && xml_doc->get("Pyro", node) && node)
            pyro->loadXML(node);
    ENGINE_CATCH("void cBombEffect::loadXML( iXML * xml_doc )")
}

void cBombEffect::setPosition(const Vector2& _pos)
{
    ENGINE_TRY
        centre = _pos;
        if (pyro)
            pyro->setPosition(_pos);
    ENGINE_CATCH("void cBombEffect::setPosition( const Vector2& pos )")
}

Float& cBombEffect::getDefferTimeDeliver() { return defferTimeDeliver; }

void cBombEffect::startEffect()
{
    ENGINE_TRY
        Float lastShakeEnd = 0.0f;
        if (iItemRegistry::current) {
            // A copy: a shake may take a piece off the board and out of the registry.
            const std::vector<cItem*> items = iItemRegistry::current->getLiveItems();
            for (cItem* item : items) {
                const Vector2 position = item->Engine::cControl::getPosition();
                const Float dx = position.x - centre.x;
                const Float dy = position.y - centre.y;
                const Float d = std::sqrt(dx * dx + dy * dy);
                if (d == 0.0f)
                    continue;
                const Float strength = charge / (d * d);
                const Vector2 push(dx / d * strength, dy / d * strength);
                if (push.length() < minOffset)
                    continue;
                const Float delay = d / waveSpeed + waveDelay;
                item->shake(push, shakeTime, delay);
                lastShakeEnd = std::max(lastShakeEnd, delay + std::max(shakeTime, 0.0f));
            }
        }
        show();
        enable();
        if (!pyro) {
            finishEffect();
            return;
        }
        if (pyro->getParticleEffect())
            pyro->clearParticles();
        pyro->show();
        pyro->enable();
        pyro->start(true, 0.0f, &cBombEffect::onPyroFinish, this);
        // Particles switched off, or a run that never calls back: the blast ends with its shakes.
        if (!pyro->getParticleEffect() || !(pyro->getLiveTime() > 0.0f)) {
            selfTimed = true;
            timeLeft = lastShakeEnd;
            if (!pyro->getParticleEffect())
                pyro->running() = false;
        }
    ENGINE_CATCH("void cBombEffect::startEffect()")
}

void cBombEffect::process()
{
    ENGINE_TRY
        cView::process();
        if (!selfTimed || finished)
            return;
        const cTimer* timer = cTimer::getInstance();
        timeLeft -= timer ? timer->getDelta() : 0.0f;
        if (timeLeft <= 0.0f)
            finishEffect();
    ENGINE_CATCH("void cBombEffect::process()")
}

Bool cBombEffect::onPyroFinish(void* _data)
{
    static_cast<cBombEffect*>(_data)->finishEffect();
    return true;
}

void cBombEffect::finishEffect()
{
    ENGINE_TRY
        if (finished)
            return;
        finished = true;
        hide();
        disable();
        discard(this);
    ENGINE_CATCH("void cBombEffect::finishEffect()")
}
