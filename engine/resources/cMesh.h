#pragma once
// A static mesh of one vertex format. The file's vertex and index blocks are kept
// in memory, so the device buffers can be filled again after a reset without
// touching the file.

#include "engine/resources/iMesh.h"

namespace Engine {

class cResourceSource;

// Bytes per vertex of a mesh format code; 0 for a code no mesh class takes.
UInt meshVertexSize(ULong _fvf);

template <ULong _fvf>
class cMesh : public iMesh {
public:
    cMesh(const String& name, const char* source, ULong source_size);
    ~cMesh() override;

    void preUpdate() override;
    void update() override;
    const ULong& getFVF() const override { return fvf; }
    Platform::iVertexBuffer* getVertexBuffer() const override { return vertexBuffer; }
    Platform::iIndexBuffer* getIndexBuffer() const override { return indexBuffer; }
    UInt getTriangleCount() const override { return triangleCount; }
    UInt getVertexCount() const override { return vertexCount; }
    UInt getVertexSize() const override { return meshVertexSize(_fvf); }
    const std::vector<Matrix4x4>* getBones() const override { return nullptr; }
    sVertexRecord* getVertexRecord(UInt) override { return nullptr; }

protected:
    // Reads everything up to the tag after the triangles; `source` continues from there.
    void readGeometry(cResourceSource& source);
    void releaseBuffers();

    Platform::iVertexBuffer* vertexBuffer = nullptr;
    Platform::iIndexBuffer* indexBuffer = nullptr;
    UInt triangleCount = 0;
    UInt vertexCount = 0;
    std::vector<Byte> indexData;
    std::vector<Byte> vertexData;
    ULong fvf = _fvf;
};

extern template class cMesh<MESH_POSITION_NORMAL_TEX>;
extern template class cMesh<MESH_POSITION_TEX>;
extern template class cMesh<MESH_POSITION_NORMAL>;
extern template class cMesh<MESH_SKINNED>;

} // namespace Engine
