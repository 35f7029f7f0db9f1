#pragma once
// A skeletal key-frame animation: a forest of nodes, each with keys that give its
// local matrix at a time. For any time it yields one matrix per node, made global
// through the hierarchy and taken relative to a skinned mesh's bind pose (node i
// belongs to bone i).

#include "engine/resources/cResource.h"
#include "engine/util/MathUtils.h"

#include <vector>

namespace Engine {

struct sAnimKey {
    Matrix4x4 matrix;
    Float time = 0.0f;
};

struct sAnimNode {
    // Ascending times.
    std::vector<sAnimKey> keys;
    // -1 for a root.
    Int parent = -1;
};

class cAnimation : public cResource {
public:
    explicit cAnimation(const String& name);
    ~cAnimation() override;

    Int getType() const override { return RESOURCE_ANIMATION; }

    // Fills `matrices` for the time. `_bones` bounds the bind-pose step (null does
    // nothing); `_cursors` holds one key cursor per node, which the search starts
    // from and leaves at the key it found.
    void setTime(Float t, const std::vector<Matrix4x4>* _bones, UInt* _cursors);
    // Makes node i global, its ancestors first.
    void applyHierarchy(UInt i);
    // The nodes that the loads' checks of the hierarchy have stepped through
    // since the start; tests check that each node is checked once.
    static ULongLong getHierarchySteps();

    // The time of the last computing `setTime`, wrapped into the duration.
    Float currentTime = -1.0f;
    std::vector<Bool> nodeDone;
    // Identity until the first computing `setTime`.
    std::vector<Matrix4x4> matrices;
    std::vector<sAnimNode> nodes;
    Float duration = 1.0f;

private:
    void load(const String& name);
    Matrix4x4 localMatrix(UInt node, UInt& cursor) const;
};

} // namespace Engine
