// Animation files and poses: key blending and extrapolation, time wrapping, the
// node hierarchy, the bind-pose step and the files that are refused.

#include "unit/support/MeshFiles.h"
#include "unit/support/MatrixChecks.h"
#include "unit/support/TextureScratch.h"

#include "engine/resources/cAnimation.h"

using namespace Engine;
using namespace TestSupport;

namespace {

// Sets the same scale on the three axes of a translation along x. The offset itself is not scaled:
// scaled(3, 8) moves by 8, not 24.
Matrix4x4 scaled(Float s, Float tx)
{
    Matrix4x4 m = translation(tx, 0, 0);
    // Stops before the fourth diagonal element, which has to stay as translation() left it.
    for (int i = 0; i < 3; ++i)
        m.m[i][i] = s;
    return m;
}

// An empty list, which is not the same as a null pointer: with it setTime works out the pose and
// leaves out the bind step, with null it does nothing.
const std::vector<Matrix4x4> kNoBones;

class Animations : public TextureScratch {
protected:
    cAnimation* animation(const String& path)
    {
        // Gives null if the resource is of another class. Each animation fetched here is held by
        // the caller until its release().
        return dynamic_cast<cAnimation*>(resources->getAnimation(path));
    }

    // A: scale 1 at x 0; B: scale 3 at x 8; keys at 0 and 1.
    std::string twoKeys(Float duration)
    {
        // Between and beyond the keys the pose is (1 - w) A + w B, which makes scale 1 + 2w and x
        // 8w. The duration does not move the keys: it only says how far past the second one the
        // time may run.
        return animationFile(duration, {{-1, {{scaled(1, 0), 0.0f}, {scaled(3, 8), 1.0f}}}});
    }
};

} // namespace

TEST_F(Animations, KeysBlendAndExtrapolateWithRescaledAxes)
{
    putData("a1.anim", twoKeys(1.0f));
    putData("a2.anim", twoKeys(2.0f));
    startAll();
    cAnimation* a = animation("a1.anim");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->getType(), RESOURCE_ANIMATION);
    EXPECT_EQ(a->nodes.size(), 1u);
    // The pose is the identity until the first setTime.
    TestSupport::expectNear(a->matrices[0], identityMatrix());

    // The cursor belongs to the caller, who passes it in again each time. It holds the index of
    // the earlier key of the pair last used, so the next search can start there.
    UInt cursor = 0;
    a->setTime(0.25f, &kNoBones, &cursor);
    // 0.75 A + 0.25 B: scale 1.5, translation 2.
    TestSupport::expectNear(a->matrices[0], scaled(1.5f, 2.0f));
    EXPECT_EQ(cursor, 0u);

    cAnimation* b = animation("a2.anim");
    cursor = 0;
    // Past the last key at 1 but inside the duration of 2, so the weights run on beyond 0 and 1
    // instead of stopping at the last key.
    b->setTime(1.5f, &kNoBones, &cursor);
    // v = -0.5, w = 1.5: scale -0.5 + 4.5 = 4, translation 12.
    EXPECT_FLOAT_EQ(b->currentTime, 1.5f);
    TestSupport::expectNear(b->matrices[0], scaled(4.0f, 12.0f));
    a->release();
    b->release();
}

TEST_F(Animations, TimeWrapsIntoTheDuration)
{
    putData("d2.anim", twoKeys(2.0f));
    putData("d10.anim", twoKeys(10.0f));
    startAll();
    cAnimation* a = animation("d2.anim");
    UInt cursor = 0;
    // One duration is added: -0.5 + 2 = 1.5.
    a->setTime(-0.5f, &kNoBones, &cursor);
    EXPECT_FLOAT_EQ(a->currentTime, 1.5f);
    a->setTime(4.5f, &kNoBones, &cursor);
    EXPECT_FLOAT_EQ(a->currentTime, 1.5f) << "a time past the duration keeps the last one";

    cAnimation* b = animation("d10.anim");
    b->setTime(10.0f, &kNoBones, &cursor);
    // A time equal to the duration is neither kept nor turned into 0: 10 of 10 gives 9.
    EXPECT_FLOAT_EQ(b->currentTime, 9.0f);

    // Without bind matrices nothing happens at all.
    b->setTime(3.0f, nullptr, &cursor);
    EXPECT_FLOAT_EQ(b->currentTime, 9.0f);
    a->release();
    b->release();
}

TEST_F(Animations, CursorFindsTheKeyPairFromEitherSide)
{
    // Key k lies at time k with x = 10k, so a pose found through the right pair has x = 10 times
    // the time, between the keys and beyond the last one alike.
    std::vector<sAnimationKey> keys;
    for (int k = 0; k < 5; ++k)
        keys.push_back({translation(Float(k * 10), 0, 0), Float(k)});
    // The duration of 5 leaves room after the last key at 4 for the extrapolated case.
    putData("walk.anim", animationFile(5.0f, {{-1, keys}}));
    startAll();
    cAnimation* a = animation("walk.anim");
    // On key 3 the pair is 2 and 3 with the full weight on the second, hence cursor 2. At 4.5 the
    // pair 3 and 4 has w = 1.5: -0.5 * 30 + 1.5 * 40 = 45. A cursor of 7 among five keys comes
    // back as 7 - 5 = 2, and that call shows key 4 whatever the time.
    const struct {
        UInt cursorIn;
        Float time;
        UInt cursorOut;
        Float x;
    } cases[] = {
        {0, 2.5f, 2, 25.0f},   // searched upwards
        {4, 1.5f, 1, 15.0f},   // searched downwards
        {3, 3.0f, 2, 30.0f},   // exactly on a key
        {7, 0.5f, 2, 40.0f},   // out of range: the last key, cursor wrapped
        {0, 4.5f, 3, 45.0f},   // after the last key: extrapolated
    };
    for (const auto& c : cases) {
        UInt cursor = c.cursorIn;
        // A time that no case asks for, so none finds its own time already set.
        a->currentTime = -2.0f;
        a->setTime(c.time, &kNoBones, &cursor);
        EXPECT_EQ(cursor, c.cursorOut) << c.time;
        EXPECT_NEAR(a->matrices[0].m[3][0], c.x, 1e-4f) << c.time;
    }
    a->release();
}

TEST_F(Animations, HierarchyAndBindPose)
{
    // The scale in l0 makes the order of the products matter: with parent and child swapped, the
    // offsets of the children would come out different.
    const Matrix4x4 l0 = scaled(2, 1), l1 = translation(0, 3, 0), l2 = translation(0, 0, 5);
    // The number before the keys is the parent's index, -1 for a root. Nodes 0, 1 and 2 form a
    // chain; node 3 is a root of its own without keys.
    putData("chain.anim", animationFile(1.0f, {{-1, {{l0, 0}}}, {0, {{l1, 0}}}, {1, {{l2, 0}}}, {-1, {}}}));
    startAll();
    cAnimation* a = animation("chain.anim");
    // One cursor for each node, so the array must be as long as the node list.
    std::vector<UInt> cursors(4, 0);
    a->setTime(0.5f, &kNoBones, cursors.data());
    TestSupport::expectNear(a->matrices[2], product(product(l2, l1), l0));
    TestSupport::expectNear(a->matrices[3], identityMatrix());

    // The first bone is taken relative to its bind pose; the nodes past the bind
    // matrices and a node without keys are not.
    const std::vector<Matrix4x4> bind = {translation(4, 0, 0), translation(1, 1, 1), translation(9, 9, 9),
                                         translation(7, 7, 7)};
    const std::vector<Matrix4x4> one(bind.begin(), bind.begin() + 1);
    a->setTime(0.25f, &one, cursors.data());
    // The inverse of the bind matrix stands on the left: a bind offset of 4 becomes -4 before l0.
    TestSupport::expectNear(a->matrices[0], product(translation(-4, 0, 0), l0));
    // The child is built on its parent's plain pose l0, not on matrices[0], which has the bind
    // step in it already. Mixing the two would carry the bone's bind offset into everything below
    // it.
    TestSupport::expectNear(a->matrices[1], product(l1, l0));
    a->setTime(0.75f, &bind, cursors.data());
    // Node 3 has a bind matrix this time, yet without keys it stays the identity and is not moved
    // by -7.
    TestSupport::expectNear(a->matrices[3], identityMatrix());
    a->release();
}

TEST_F(Animations, EdgeFilesLoadAsTheyShould)
{
    putData("empty.anim", animationFile(3.0f, {}));
    putData("still.anim", animationFile(0.0f, {{-1, {{translation(1, 0, 0), 0.0f}, {translation(2, 0, 0), 1.0f}}}}));
    // Both keys lie at time 1, so there is no span between them to divide by when the weight is
    // worked out.
    putData("twin.anim", animationFile(2.0f, {{-1, {{translation(1, 0, 0), 1.0f}, {translation(2, 0, 0), 1.0f}}}}));
    startAll();
    UInt cursor = 0;
    cAnimation* empty = animation("empty.anim");
    EXPECT_EQ(empty->nodes.size(), 0u);
    empty->setTime(1.0f, &kNoBones, &cursor);
    // Without nodes there is no pose to make, but the time is still taken over.
    EXPECT_FLOAT_EQ(empty->currentTime, 1.0f);

    // Duration 0 is one pose at time 0; two keys at one time use the earlier.
    cAnimation* still = animation("still.anim");
    still->setTime(0.7f, &kNoBones, &cursor);
    EXPECT_FLOAT_EQ(still->currentTime, 0.0f);
    TestSupport::expectNear(still->matrices[0], translation(1, 0, 0));
    cAnimation* twin = animation("twin.anim");
    cursor = 0;
    twin->setTime(1.0f, &kNoBones, &cursor);
    TestSupport::expectNear(twin->matrices[0], translation(1, 0, 0));
    for (cAnimation* a : {empty, still, twin})
        a->release();
}

TEST_F(Animations, RefusedFilesSayWhy)
{
    // A correct file of one node, from which the first two bad ones are made: one loses its last
    // byte, the other its closing tag.
    std::string cut = animationFile(1.0f, {{-1, {{identityMatrix(), 0.0f}}}});
    std::string wrongTag = cut;
    wrongTag.replace(wrongTag.size() - 4, 4, "xxxx");
    // The last five are about structure. many.anim announces 0x40000000 nodes and holds none, so
    // reading has to end with the data. The others name a parent past the end, one below the
    // root's -1, two nodes that are each other's parent, and a node that is its own.
    const struct {
        const char* name;
        std::string bytes;
        const char* failure;
    } cases[] = {
        {"cut.anim", cut.substr(0, cut.size() - 1), "Unexpected end of source"},
        {"tag.anim", wrongTag, "Invalid resource format"},
        {"text.anim", "not an animation", "Invalid resource format"},
        {"many.anim", ResourceBytes().tag().word(0x40000000).real(1).bytes, "Unexpected end of source"},
        {"parent.anim", animationFile(1.0f, {{-1, {}}, {2, {}}}), "Invalid resource format"},
        {"below.anim", animationFile(1.0f, {{-2, {}}}), "Invalid resource format"},
        {"loop.anim", animationFile(1.0f, {{1, {}}, {0, {}}}), "Invalid resource format"},
        {"self.anim", animationFile(1.0f, {{0, {}}}), "Invalid resource format"},
    };
    for (const auto& c : cases)
        putData(c.name, c.bytes);
    // A chain of 60,000 nodes, each the child of the one before: every node is
    // checked once, not once per node below it (1.8 billion steps). Ending in a
    // loop, it is refused.
    std::vector<sAnimationNode> chain(60000);
    // Node 0 gets -1 and becomes the root.
    for (size_t i = 0; i < chain.size(); ++i)
        chain[i].parent = Int(i) - 1;
    putData("chain.anim", animationFile(1.0f, chain));
    // The root now hangs below the last node, 59,999, which closes the ring.
    chain[0].parent = Int(chain.size()) - 1;
    putData("ring.anim", animationFile(1.0f, chain));
    startAll();
    // The count runs on over all animations, so only the difference belongs to this file.
    const ULongLong before = cAnimation::getHierarchySteps();
    animation("chain.anim")->release();
    EXPECT_LE(cAnimation::getHierarchySteps() - before, chain.size());
    EXPECT_NE(failureOf([&] { animation("ring.anim"); }).find("Invalid resource format"), std::string::npos);
    for (const auto& c : cases) {
        const std::string text = failureOf([&] { animation(c.name); });
        EXPECT_NE(text.find(c.failure), std::string::npos) << c.name << ": " << text;
        // Besides the reason, the message names the constructor it came through; the spacing is
        // part of the text compared.
        EXPECT_NE(text.find("cAnimation::cAnimation(const String& name )"), std::string::npos) << text;
    }
}
