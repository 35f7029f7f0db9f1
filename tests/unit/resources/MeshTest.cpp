// Mesh files: the four vertex formats, the device buffers made from them, the
// bones of a skinned mesh, and the files that are refused.

#include "unit/support/MeshFiles.h"
#include "unit/support/TextureScratch.h"

#include "engine/resources/cAniMesh.h"

#include <cstring>

using namespace Engine;
using namespace TestSupport;

namespace {

// Vertex v of a 20-byte vertex: position (v, 2v, 3v), coordinates (0.5, v).
std::string texturedVertices(int count)
{
    // Five floats of 4 bytes make the 20; vertex 2, for one, is 2, 4, 6, 0.5, 2.
    ResourceBytes b;
    for (int v = 0; v < count; ++v)
        b.real(Float(v)).real(Float(2 * v)).real(Float(3 * v)).real(0.5f).real(Float(v));
    return b.bytes;
}

// The 94-byte file of one triangle in format 0x102.
std::string triangleFile(UInt16 lastIndex = 2)
{
    // Tag, format, vertex count and index count take 16 bytes; then a tag ends at 20, the vertices
    // at 80, a tag at 84, three 2-byte indices at 90 and the last tag at 94. The refusal cases cut
    // and patch the file at these offsets.
    ResourceBytes b;
    b.tag().word(0x102).word(3).word(3).tag().raw(texturedVertices(3)).tag();
    b.index(0).index(1).index(lastIndex).tag();
    return b.bytes;
}

class Meshes : public TextureScratch {
protected:
    iMesh* mesh(const String& path) { return dynamic_cast<iMesh*>(resources->getMesh(path)); }

    static std::string contents(Platform::iVertexBuffer* b)
    {
        // The length is passed along because the bytes hold zeros, at which a plain C string would
        // end.
        return std::string(reinterpret_cast<const char*>(bufferBytes(b)), b->getLength());
    }
    static std::string contents(Platform::iIndexBuffer* b)
    {
        return std::string(reinterpret_cast<const char*>(bufferBytes(b)), b->getLength());
    }
};

} // namespace

TEST_F(Meshes, TriangleFileFillsBothBuffers)
{
    ASSERT_EQ(triangleFile().size(), 94u);
    putData("meshes/tri.mesh", triangleFile());
    startAll();
    iMesh* m = mesh("Meshes/Tri.mesh");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->getType(), RESOURCE_MESH);
    EXPECT_EQ(m->getFVF(), 0x102u);
    EXPECT_EQ(m->getTriangleCount(), 1u);
    EXPECT_EQ(m->getVertexCount(), 3u);
    EXPECT_EQ(m->getVertexSize(), 20u);
    EXPECT_EQ(m->getBones(), nullptr);
    EXPECT_EQ(m->getVertexRecord(0), nullptr);
    ASSERT_NE(m->getVertexBuffer(), nullptr);
    ASSERT_NE(m->getIndexBuffer(), nullptr);
    EXPECT_EQ(contents(m->getVertexBuffer()), texturedVertices(3));
    EXPECT_EQ(contents(m->getIndexBuffer()), ResourceBytes().index(0).index(1).index(2).bytes);
    EXPECT_EQ(m->getVertexBuffer()->getFvf(), 0x102u);

    // A reset drops the buffers; the kept blocks fill new ones.
    m->preUpdate();
    EXPECT_EQ(m->getVertexBuffer(), nullptr);
    EXPECT_EQ(m->getIndexBuffer(), nullptr);
    m->update();
    ASSERT_NE(m->getVertexBuffer(), nullptr);
    EXPECT_EQ(contents(m->getVertexBuffer()), texturedVertices(3));
    EXPECT_EQ(contents(m->getIndexBuffer()), ResourceBytes().index(0).index(1).index(2).bytes);

    // Asking again gives the same object with one more reference, so two releases follow.
    EXPECT_EQ(mesh("meshes/tri.mesh"), m);
    m->release();
    m->release();
}

TEST_F(Meshes, VertexSizesOfTheFormats)
{
    // Leaving 0x010 out of 0x112 takes 12 bytes from the vertex, leaving out 0x100 takes 8.
    const struct {
        ULong fvf;
        UInt size;
    } cases[] = {{0x112, 32}, {0x102, 20}, {0x012, 24}};
    for (const auto& c : cases) {
        ResourceBytes b;
        // One vertex and an index count of 4: 4 / 3 is one whole triangle, so three indices are
        // read and the closing tag comes straight after them. Reading a fourth would swallow half
        // of that tag.
        b.tag().word(c.fvf).word(1).word(4).tag().raw(std::string(c.size, '\0')).tag();
        // The index beyond the last whole triangle is not read.
        b.index(0).index(0).index(0).tag();
        // to_string writes decimal, so 0x112 gives m274.mesh; the loading loop below has to build
        // the name in the same way.
        putData("m" + std::to_string(c.fvf) + ".mesh", b.bytes);
    }
    startAll();
    for (const auto& c : cases) {
        iMesh* m = mesh("m" + std::to_string(c.fvf) + ".mesh");
        ASSERT_NE(m, nullptr) << c.fvf;
        EXPECT_EQ(m->getVertexSize(), c.size);
        EXPECT_EQ(m->getTriangleCount(), 1u);
        EXPECT_EQ(m->getVertexBuffer()->getLength(), c.size);
        m->release();
    }
}

TEST_F(Meshes, SkinnedMeshKeepsItsBonesAndZeroRecords)
{
    putData("hero.mesh", skinnedFile(2, 1));
    startAll();
    iMesh* m = mesh("hero.mesh");
    ASSERT_NE(m, nullptr);
    EXPECT_NE(dynamic_cast<cAniMesh<MESH_SKINNED>*>(m), nullptr);
    EXPECT_EQ(m->getVertexSize(), 48u);
    ASSERT_NE(m->getBones(), nullptr);
    ASSERT_EQ(m->getBones()->size(), 2u);
    EXPECT_EQ((*m->getBones())[1].m[3][0], 2.0f);
    // Both vertices have a record whose 32 bytes start out as zeros; the first index past them
    // gives null.
    for (UInt v = 0; v < 2; ++v) {
        ASSERT_NE(m->getVertexRecord(v), nullptr);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(m->getVertexRecord(v)->bytes), 32), std::string(32, '\0'));
    }
    EXPECT_EQ(m->getVertexRecord(2), nullptr);
    m->release();
}

TEST_F(Meshes, RefusedFilesSayWhy)
{
    std::string wrongTag = triangleFile();
    // Offset 80 is the tag between the vertices and the indices, so all that comes before it is
    // still well formed.
    wrongTag.replace(80, 4, "mela");
    std::string manyBones = skinnedFile(2, 1);
    // Cuts off the bone count, two matrices of 64 bytes and the last 4 bytes, so that the new
    // count ends the file.
    manyBones.resize(manyBones.size() - 4 - 2 * 64 - 4);
    manyBones += ResourceBytes().word(0x2000000).bytes;
    // index.mesh names vertex 3 where only 0 to 2 exist, and sprite.mesh is well formed but for
    // its format. huge.mesh claims 0x10000000 vertices of 32 bytes, which is 2^33 bytes and comes
    // to zero in 32 bits: a size worked out in 32-bit arithmetic would hide that the file is too
    // short.
    const struct {
        const char* name;
        std::string bytes;
        std::string failure;
    } cases[] = {
        {"cut.mesh", triangleFile().substr(0, 90), "Unexpected end of source"},
        {"tag.mesh", wrongTag, "Invalid resource format"},
        {"text.mesh", "just some words, not a mesh", "Invalid mesh format. File:text.mesh"},
        {"short.mesh", "al", "Invalid mesh format. File:short.mesh"},
        {"sprite.mesh", ResourceBytes().tag().word(0x142).word(0).word(0).tag().tag().tag().bytes,
         "Undefined vertex format. Resource:sprite.mesh"},
        {"index.mesh", triangleFile(3), "Invalid resource format"},
        {"bone.mesh", skinnedFile(2, 2), "Invalid resource format"},
        {"huge.mesh", ResourceBytes().tag().word(0x112).word(0x10000000).word(3).tag().bytes,
         "Unexpected end of source"},
        // 2 GB of bind matrices claimed by a file that ends after the count.
        {"bones.mesh", manyBones, "Unexpected end of source"},
    };
    for (const auto& c : cases)
        putData(c.name, c.bytes);
    startAll();
    // Taken after startAll() so that only what the refused meshes leave behind can change the
    // count.
    const int before = RecordingDevice::liveObjects;
    for (const auto& c : cases) {
        const std::string text = failureOf([&] { mesh(c.name); });
        EXPECT_NE(text.find(c.failure), std::string::npos) << c.name << ": " << text;
        EXPECT_NE(text.find("iMesh * iMesh::create(const String& name)"), std::string::npos) << text;
        // A failed load must leave no entry in the tables, or a later request could be handed a
        // half-made mesh.
        EXPECT_EQ(resources->getLoadedResource(c.name), nullptr) << c.name;
    }
    EXPECT_EQ(RecordingDevice::liveObjects, before) << "a refused mesh keeps no buffer";
}

TEST_F(Meshes, BuffersTheDeviceRefusesAreNeverWritten)
{
    putData("tri.mesh", triangleFile());
    startAll();
    // Refused buffers do not fail the load: the mesh exists with null buffers, so its users must
    // check them, and a later update() can still make the vertex buffer once the device accepts.
    device().nextCreateResult = Platform::DR_OUTOFMEMORY;
    const int before = RecordingDevice::liveObjects;
    iMesh* m = mesh("tri.mesh");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->getIndexBuffer(), nullptr);
    EXPECT_EQ(m->getVertexBuffer(), nullptr);
    EXPECT_EQ(RecordingDevice::liveObjects, before);
    m->update();
    EXPECT_NE(m->getVertexBuffer(), nullptr);
    m->release();
}
