#pragma once
// A skinned mesh: the static mesh plus one bind matrix per bone. Every vertex's
// bone indices name one of these bones.

#include "engine/resources/cMesh.h"

namespace Engine {

template <ULong _fvf>
class cAniMesh : public cMesh<_fvf> {
public:
    cAniMesh(const String& name, const char* source, ULong source_size);
    ~cAniMesh() override;

    const std::vector<Matrix4x4>* getBones() const override { return &bindMatrices; }
    sVertexRecord* getVertexRecord(UInt _index) override
    {
        return _index < vertexRecords.size() ? &vertexRecords[_index] : nullptr;
    }

protected:
    std::vector<Matrix4x4> bindMatrices;
    std::vector<sVertexRecord> vertexRecords;
};

extern template class cAniMesh<MESH_SKINNED>;

} // namespace Engine
