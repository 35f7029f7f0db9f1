#pragma once
// A loaded resource: shared by path, counted by reference, owned by the
// resource manager, which builds it on the first request and destroys it when
// nobody holds it any more.

#include "engine/util/Types.h"

namespace Engine {

enum eResourceType : Int {
    RESOURCE_TEXTURE = 0,
    RESOURCE_XML = 1,
    RESOURCE_FONT = 2,
    RESOURCE_SHADER = 3,
    RESOURCE_SOUND = 4,
    RESOURCE_MESH = 5,
    RESOURCE_ANIMATION = 6,
    // 7 is never used.
    RESOURCE_OTHER = 8,
    RESOURCE_ATLAS = 9,
};

class cTexture;

class iResource {
public:
    virtual Int getType() const = 0;
    // Give up and make again the kind's graphics-device objects.
    virtual void preUpdate() = 0;
    virtual void update() = 0;
    virtual iResource* addRef() = 0;
    // True when this call brought the count to zero.
    virtual Bool release() = 0;
    virtual iResource* lock() = 0;
    // True when the resource is no longer locked.
    virtual Bool unlock() = 0;
    virtual Bool isLocked() const = 0;
    virtual Bool isReferenced() const = 0;
    // The (lower-cased) path the resource is registered under.
    virtual const String& getName() const = 0;
    virtual void destroy() = 0;
    // The resource as a texture, or null: asked of every drawn picture each frame, without a cast.
    virtual cTexture* asTexture() { return nullptr; }
    virtual ~iResource() = default;
};

// The resource as a texture, or null, for a resource that may be missing.
inline cTexture* textureOf(iResource* _resource) { return _resource ? _resource->asTexture() : nullptr; }

} // namespace Engine
