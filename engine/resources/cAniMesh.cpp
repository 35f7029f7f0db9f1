#include "engine/resources/cAniMesh.h"

#include "engine/resources/cResourceSource.h"
#include "engine/util/ErrorCallStack.h"

#include <cstring>

namespace Engine {

namespace {

// Where a skinned vertex keeps its four bone index bytes.
constexpr UInt kBoneIndexOffset = 24;

} // namespace

template <ULong _fvf>
cAniMesh<_fvf>::cAniMesh(const String& name, const char* source, ULong source_size)
    : cMesh<_fvf>(name, source, source_size)
{
    ENGINE_TRY
        // The base read the geometry; read it again to reach the bones behind it.
        cResourceSource reader(source, source_size);
        reader.take(20);
        reader.take(this->vertexCount * this->getVertexSize() + 4);
        reader.take(this->triangleCount * 6 + 4);
        vertexRecords.assign(this->vertexCount, sVertexRecord());
        const ULong bones = reader.readULong();
        if (ULongLong(bones) * sizeof(Matrix4x4) > 0xFFFFFFFFu)
            throw "Unexpected end of source";
        // The matrices must be in the file before room is made for them.
        const char* matrices = reader.take(ULong(bones * sizeof(Matrix4x4)));
        bindMatrices.resize(bones);
        if (bones)
            std::memcpy(bindMatrices.data(), matrices, bones * sizeof(Matrix4x4));
        reader.checkTag();
        // A bone index past the bind matrices would pick a world matrix nobody set.
        const UInt stride = this->getVertexSize();
        for (UInt v = 0; v < this->vertexCount; ++v)
            for (UInt k = 0; k < 4; ++k)
                if (this->vertexData[size_t(v) * stride + kBoneIndexOffset + k] >= bones)
                    throw "Invalid resource format";
    ENGINE_CATCH("cAniMesh<_fvf>::cAniMesh(const String& name, const char* source, ULong source_size)")
}

template <ULong _fvf>
cAniMesh<_fvf>::~cAniMesh() = default;

template class cAniMesh<MESH_SKINNED>;

} // namespace Engine
