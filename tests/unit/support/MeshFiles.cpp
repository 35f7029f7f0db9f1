/*
 * Builds animation and mesh files in memory through chained ResourceBytes calls, whose order is
 * the file layout. Counts are written ahead of their entries, so a fixed list and its count must
 * change together.
 */
#include "unit/support/MeshFiles.h"

#include "unit/support/MatrixChecks.h"

using namespace Engine;

namespace TestSupport {

std::string animationFile(Float duration, const std::vector<sAnimationNode>& nodes)
{
    ResourceBytes b;
    b.tag().word(ULong(nodes.size())).real(duration);
    for (const sAnimationNode& n : nodes) {
        // A parent of -1 is written as four 0xFF bytes.
        b.word(ULong(n.keys.size())).word(ULong(n.parent));
        for (const sAnimationKey& k : n.keys)
            b.matrix(k.matrix).real(k.time);
        b.tag();
    }
    return b.bytes;
}

std::string skinnedFile(UInt bones, Byte highestBone)
{
    ResourceBytes b;
    b.tag().word(0x111C).word(2).word(3).tag();
    for (int v = 0; v < 2; ++v) {
        b.real(0).real(0).real(0).real(0.5f).real(0.25f).real(0.25f);
        // `highestBone` is not checked against `bones`, so a test can name a bone the file lacks.
        b.raw(std::string{char(0), char(highestBone), char(0), char(0)});
        b.real(0).real(0).real(1).real(0).real(0);
    }
    // Only two vertices exist, so the triangle repeats index 1.
    b.tag().index(0).index(1).index(1).tag().word(bones);
    for (UInt i = 0; i < bones; ++i)
        b.matrix(translation(Float(i + 1), 0));
    b.tag();
    return b.bytes;
}

std::string squareMeshFile()
{
    ResourceBytes b;
    b.tag().word(0x111C).word(4).word(6).tag();
    const Float corners[4][2] = {{0, 0}, {50, 0}, {0, 50}, {50, 50}};
    for (const auto& c : corners) {
        const bool right = c[0] > 0;
        b.real(c[0]).real(c[1]).real(0);
        b.real(right ? 0.0f : 1.0f).real(0).real(0);
        b.raw(std::string{char(0), char(0), char(0), char(right ? 1 : 0)});
        b.real(0).real(0).real(-1).real(0).real(0);
    }
    // Clockwise on the screen, as the culling of counter-clockwise faces wants.
    b.tag().index(0).index(1).index(2).index(1).index(3).index(2).tag();
    // With identity binds a bone's place adds straight to the corner: (50, 0) on bone 1 at (300,
    // 100) lands at (350, 100).
    b.word(2).matrix(identityMatrix()).matrix(identityMatrix()).tag();
    return b.bytes;
}

std::string placeAnimationFile()
{
    ResourceBytes b;
    b.tag().word(2).real(1.0f);
    // Neither node has a parent, so bone 1 stays at x = 300 instead of 100 + 300.
    b.word(1).word(ULong(-1)).matrix(translation(100, 100)).real(0).tag();
    b.word(1).word(ULong(-1)).matrix(translation(300, 100)).real(0).tag();
    return b.bytes;
}

} // namespace TestSupport
