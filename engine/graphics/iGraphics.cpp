/*
 * Copying, assigning and destroying sprites, with the shader's reference count kept in step with
 * the sprites that point at it.
 */
#include "engine/graphics/iGraphics.h"

#include "engine/resources/iResource.h"

namespace Engine {

iGraphics::sSprite::sSprite(const sSprite& _other)
    : subdivisions(_other.subdivisions), shader(_other.shader), u0(_other.u0), v0(_other.v0),
      u1(_other.u1), v1(_other.v1), shaderConstants(_other.shaderConstants)
{
    for (int i = 0; i < 4; ++i)
        corners[i] = _other.corners[i];
    // Each copy releases its shader when it goes, so each holds a reference.
    if (shader)
        shader->addRef();
}

iGraphics::sSprite& iGraphics::sSprite::operator=(const sSprite& _other)
{
    if (this == &_other)
        return *this;
    // Added before the release: with both sprites on one shader the count goes 2, 3, 2 and never
    // dips.
    if (_other.shader)
        _other.shader->addRef();
    if (shader)
        shader->release();
    for (int i = 0; i < 4; ++i)
        corners[i] = _other.corners[i];
    subdivisions = _other.subdivisions;
    shader = _other.shader;
    u0 = _other.u0;
    v0 = _other.v0;
    u1 = _other.u1;
    v1 = _other.v1;
    // Only the pointer is copied; the list stays someone else's.
    shaderConstants = _other.shaderConstants;
    return *this;
}

iGraphics::sSprite::~sSprite()
{
    // Code that sets `shader` directly must therefore supply a reference.
    if (shader)
        shader->release();
    shader = nullptr;
}

} // namespace Engine
