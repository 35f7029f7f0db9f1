/*
 * Turns the bytes of a mesh file into an object of the class its vertex format selects, and keeps
 * device buffers filled from them. The static create reads the file and looks at the tag and
 * format code; the chosen constructor reads the same bytes again from the start, checks them into
 * vertexData and indexData and calls update, which makes the buffers. Later preUpdate drops the
 * buffers and update rebuilds them from those two vectors.
 */
#include "engine/resources/cMesh.h"

#include "engine/files/ReadWholeFile.h"
#include "engine/graphics/iDeviceResources.h"
#include "engine/resources/cAniMesh.h"
#include "engine/resources/cResourceSource.h"
#include "engine/util/ErrorCallStack.h"

#include <cstring>

namespace Engine {

using namespace Platform;

namespace {

// Copies the block into the freshly made buffer; a lock the device refuses
// leaves the buffer as it is.
template <class Buffer>
void fill(Buffer* _buffer, const std::vector<Byte>& _bytes)
{
    Byte* data = nullptr;
    if (_buffer->lock(0, ULong(_bytes.size()), data, LOCK_NOSYSLOCK) != DR_OK || !data)
        return;
    std::memcpy(data, _bytes.data(), _bytes.size());
    _buffer->unlock();
}

} // namespace

UInt meshVertexSize(ULong _fvf)
{
    switch (_fvf) {
    case MESH_POSITION_NORMAL_TEX: return 32;
    case MESH_POSITION_TEX: return 20;
    case MESH_POSITION_NORMAL: return 24;
    case MESH_SKINNED: return 48;
    default: return 0;
    }
}

iMesh* iMesh::create(const String& name)
{
    ENGINE_TRY
        const std::vector<Byte> bytes = readWholeFile(name);
        // This points into the local vector, which goes when create returns, so a mesh must copy
        // whatever it keeps.
        const char* source = reinterpret_cast<const char*>(bytes.data());
        const ULong size = ULong(bytes.size());
        // A separate reader for the peek; the mesh constructor starts again at the tag. The size
        // is tested first, so a file too short for tag and code is refused before anything is
        // read.
        cResourceSource header(source, size);
        if (size < 8 || header.readULong() != cResourceSource::kTag)
            throw String("Invalid mesh format. File:" + name);
        switch (header.readULong()) {
        case MESH_POSITION_NORMAL_TEX: return new cMesh<MESH_POSITION_NORMAL_TEX>(name, source, size);
        case MESH_POSITION_TEX: return new cMesh<MESH_POSITION_TEX>(name, source, size);
        case MESH_POSITION_NORMAL: return new cMesh<MESH_POSITION_NORMAL>(name, source, size);
        case MESH_SKINNED: return new cAniMesh<MESH_SKINNED>(name, source, size);
        default: throw String("Undefined vertex format. Resource:" + name);
        }
    ENGINE_CATCH("iMesh * iMesh::create(const String& name)")
}

template <ULong _fvf>
cMesh<_fvf>::cMesh(const String& name, const char* source, ULong source_size) : iMesh(name)
{
    ENGINE_TRY
        cResourceSource reader(source, source_size);
        readGeometry(reader);
        // Inside a constructor this runs cMesh's own update, even when a derived class overrides
        // it.
        update();
    ENGINE_CATCH("cMesh<_fvf>::cMesh(const String& name, const char* source, ULong source_size)")
}

template <ULong _fvf>
void cMesh<_fvf>::readGeometry(cResourceSource& source)
{
    const UInt stride = meshVertexSize(_fvf);
    source.checkTag();
    // The format code, skipped because create has already chosen the class by it.
    source.readULong();
    vertexCount = source.readULong();
    const ULong indexCount = source.readULong();
    // A remainder is dropped: 8 indices count as 2 triangles, and 12 bytes are then read before
    // the next tag is expected.
    triangleCount = indexCount / 3;
    source.checkTag();
    // Sizes a file could never hold are an early end, not an overflow.
    if (ULongLong(vertexCount) * stride > 0xFFFFFFFFu || ULongLong(triangleCount) * 6 > 0xFFFFFFFFu)
        throw "Unexpected end of source";
    source.readBlock(vertexData, vertexCount * stride);
    source.checkTag();
    // Six bytes a triangle are three 16-bit indices, low byte first: bytes 44 and 1 give 300,
    // which needs at least 301 vertices.
    source.readBlock(indexData, triangleCount * 6);
    source.checkTag();
    // An index past the vertices would make the device read outside the buffer.
    for (size_t i = 0; i + 1 < indexData.size(); i += 2)
        if (UInt(indexData[i] | (indexData[i + 1] << 8)) >= vertexCount)
            throw "Invalid resource format";
}

template <ULong _fvf>
cMesh<_fvf>::~cMesh()
{
    releaseBuffers();
}

template <ULong _fvf>
void cMesh<_fvf>::releaseBuffers()
{
    if (vertexBuffer)
        vertexBuffer->release();
    // Cleared so that a second call, such as update after preUpdate, releases nothing twice.
    vertexBuffer = nullptr;
    if (indexBuffer)
        indexBuffer->release();
    indexBuffer = nullptr;
}

template <ULong _fvf>
void cMesh<_fvf>::preUpdate()
{
    ENGINE_TRY
        releaseBuffers();
    ENGINE_CATCH("void cMesh<_fvf>::preUpdate()")
}

template <ULong _fvf>
void cMesh<_fvf>::update()
{
    ENGINE_TRY
        releaseBuffers();
        if (!iDeviceResources::exists() || vertexData.empty() || indexData.empty())
            return;
        // The old buffers are gone by now, so a return from here on leaves the mesh without
        // buffers but with its data, ready for another update.
        iDeviceResources* device = iDeviceResources::getInstance();
        iIndexBuffer* indices = nullptr;
        iVertexBuffer* vertices = nullptr;
        if (device->getResource(triangleCount * 3, indices, RLT_MANAGED) != DR_OK)
            indices = nullptr;
        if (device->getResource(vertexCount, getVertexSize(), fvf, vertices, RLT_MANAGED) != DR_OK)
            vertices = nullptr;
        // A mesh draws with both buffers or not at all.
        if (!indices || !vertices) {
            if (indices)
                indices->release();
            if (vertices)
                vertices->release();
            return;
        }
        fill(vertices, vertexData);
        fill(indices, indexData);
        // The members take over the references only once both buffers exist.
        vertexBuffer = vertices;
        indexBuffer = indices;
    ENGINE_CATCH("void cMesh<_fvf>::update()")
}

// The template bodies live in this file, so a new format needs a line here and in the header,
// besides its cases in meshVertexSize and create.
template class cMesh<MESH_POSITION_NORMAL_TEX>;
template class cMesh<MESH_POSITION_TEX>;
template class cMesh<MESH_POSITION_NORMAL>;
template class cMesh<MESH_SKINNED>;

} // namespace Engine
