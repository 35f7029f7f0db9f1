#pragma once
// A saved look of a picture: its visual resources (pictures, mesh, animation
// and the frame settings) with a size, a position, a scale, a visibility, an
// offset and an animation position. Pieces and prizes read such looks from
// their files and switch between them; the holder decides what to apply.

#include "engine/Ui/cState.h"
#include "engine/util/Vector.h"

namespace Engine {
class iXML;
}

class cStoredState {
public:
    cStoredState() = default;
    // The held state takes references of its own to the resources.
    cStoredState(const cStoredState& _other) = default;
    cStoredState& operator=(const cStoredState& _other) = default;
    virtual ~cStoredState() noexcept(false) = default;

    // The state's keys, then "offset", "size", "position", "visible", "scale" and
    // "anim_position"; a missing attribute keeps its value.
    virtual void loadXML(Engine::iXML* _xml_doc);

    Engine::cState state;
    Engine::Float offset = 0.0f;
    Engine::Float animPosition = 0.0f;
    Engine::Vector2 size{0.0f, 0.0f};
    Engine::Vector2 position{0.0f, 0.0f};
    Engine::Vector3 scale{1.0f, 1.0f, 1.0f};
    Engine::Bool visible = true;
};
