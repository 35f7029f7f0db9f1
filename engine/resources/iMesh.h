#pragma once
// A mesh resource: an indexed triangle list on the drawing device in one of the
// engine's four vertex formats. `create` reads a mesh file and picks the class by
// the format code stored in it.

#include "engine/platform/gl/iGraphicsDevice.h"
#include "engine/resources/cResource.h"
#include "engine/util/MathUtils.h"

#include <vector>

namespace Engine {

// The vertex format codes a mesh file may hold.
enum eMeshFormat : ULong {
    MESH_POSITION_NORMAL_TEX = 0x112,
    MESH_POSITION_TEX = 0x102,
    MESH_POSITION_NORMAL = 0x012,
    // Position, three blend weights, four bone index bytes, normal, one coordinate pair.
    MESH_SKINNED = 0x111C,
};

// Per-vertex scratch of a skinned mesh, zero after loading.
struct sVertexRecord {
    Byte bytes[32] = {};
};

class iMesh : public cResource {
public:
    using cResource::cResource;

    // Owned by the caller (the resource manager), reference count 1.
    static iMesh* create(const String& name);

    Int getType() const override { return RESOURCE_MESH; }
    virtual const ULong& getFVF() const = 0;
    // Null when the device could not make the buffer; such a mesh draws nothing.
    virtual Platform::iVertexBuffer* getVertexBuffer() const = 0;
    virtual Platform::iIndexBuffer* getIndexBuffer() const = 0;
    virtual UInt getTriangleCount() const = 0;
    virtual UInt getVertexCount() const = 0;
    virtual UInt getVertexSize() const = 0;
    // The bind matrices of a skinned mesh, one per bone; null for a static mesh.
    virtual const std::vector<Matrix4x4>* getBones() const = 0;
    virtual sVertexRecord* getVertexRecord(UInt _index) = 0;
};

} // namespace Engine
