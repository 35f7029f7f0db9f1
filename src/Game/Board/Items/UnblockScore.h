#pragma once
// The score a blocker earns when it is opened, hit or destroyed: the unblock
// score of its block kind times the factor, added to the level and shown as a
// fly text of that kind at its cell (or at the piece when it has no cell).
// Also starts the one-shot particle effects the blockers leave behind.

#include "engine/util/Types.h"
#include "engine/util/Vector.h"

class cItem;
class cRollingItem;
class cAnimatedObject;
class cResizeSinusTask;
namespace Engine {
class cControl;
}

namespace UnblockScore {
Engine::ULong add(cItem& _item, Engine::ULong _factor);
// The named effect at the position, started once; none when effects are off.
void playEffect(const Engine::String& _name, const Engine::Vector2& _position);
void playSound(const Engine::String& _name);
// The piece a blocker is laid over; only a rolling piece can carry one.
const cRollingItem& blockedPiece(const cItem& _target);
// A copy of the hop started on one layer of a blocker (the piece, its cage, its lianas).
void hop(const cResizeSinusTask& _leap, Engine::cControl* _layer, cAnimatedObject* _animated);
} // namespace UnblockScore
