/*
 * Lets the base move place the target, then sizes it by how far it has come from the start point.
 * The size hangs on position, not on time, so it follows whatever pace the base move keeps.
 * Starting must come before processing, because it records the size and span that each step uses.
 */
#include "Common/cResizeMoveTask.h"

#include "engine/Ui/cControl.h"
#include "engine/util/ErrorCallStack.h"
#include "engine/util/MathUtils.h"
#include "engine/xml/ValueParsers.h"
#include "engine/xml/iXML.h"

#include <cmath>

using namespace Engine;

cResizeMoveTask::cResizeMoveTask(cControl* _target) : cMoveTask(_target) {}

cResizeMoveTask::cResizeMoveTask(const cResizeMoveTask& _task)
    : cMoveTask(_task),
      maxScale(_task.maxScale),
      minScale(_task.minScale),
      scaleSpan(_task.scaleSpan),
      startSize(_task.startSize)
{
}

void cResizeMoveTask::start()
{
    ENGINE_TRY
        cMoveTask::start();
        startSize = target->getSize();
        // Fixed for the whole run: a new max scale counts from the next start, while a new min
        // scale also acts at the next step.
        scaleSpan = maxScale - minScale;
    ENGINE_CATCH("void cResizeMoveTask::start()")
}

Bool cResizeMoveTask::process(const Float dt)
{
    ENGINE_TRY
        const Bool done = cMoveTask::process(dt);
        // The covered fraction of the way: |a| / |b| through one reciprocal root.
        Float covered = 0.0f;
        const Float travelled = (target->getPosition() - from).lengthSq();
        const Float whole = (to - from).lengthSq();
        // A target still at its start point, or a move of no length, counts as nothing covered and
        // gets the min scale; the reciprocal root of 0 is never asked for.
        if (travelled > 0.0f && whole > 0.0f) {
            const Float q = travelled / whole;
            covered = q * invSqrt(q);
        }
        // With scales 1 and 1.5, a quarter of the way gives 0.5 × 0.707 + 1, about 1.35.
        const Float k = scaleSpan * std::sin(covered * 3.1415927f) + minScale;
        target->setSize(startSize * k);
        return done;
    ENGINE_CATCH("Engine::Bool cResizeMoveTask::process( const Float dt )")
}

void cResizeMoveTask::loadXML(iXML* xml_doc)
{
    ENGINE_TRY
        cMoveTask::loadXML(xml_doc);
        const iXML& xml = *xml_doc;
        fromString(xml[L"MaxScale"], maxScale);
        fromString(xml[L"MinScale"], minScale);
    ENGINE_CATCH("void cResizeMoveTask::loadXML( iXML * xml_doc )")
}

const Float& cResizeMoveTask::getMaxScale() const { return maxScale; }
cResizeMoveTask* cResizeMoveTask::setMaxScale(const Float& _scale)
{
    maxScale = _scale;
    return this;
}
const Float& cResizeMoveTask::getMinScale() const { return minScale; }
cResizeMoveTask* cResizeMoveTask::setMinScale(const Float& _scale)
{
    minScale = _scale;
    return this;
}
