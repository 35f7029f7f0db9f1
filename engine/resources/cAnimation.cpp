#include "engine/resources/cAnimation.h"

#include "engine/files/ReadWholeFile.h"
#include "engine/resources/BoneMatrix.h"
#include "engine/resources/cResourceSource.h"
#include "engine/util/ErrorCallStack.h"

#include <cmath>

namespace Engine {

namespace {

constexpr ULong kKeyBytes = 68;

ULongLong hierarchySteps = 0;

} // namespace

cAnimation::cAnimation(const String& name) : cResource(name)
{
    ENGINE_TRY
        load(name);
    ENGINE_CATCH("cAnimation::cAnimation(const String& name )")
}

cAnimation::~cAnimation() = default;

void cAnimation::load(const String& name)
{
    const std::vector<Byte> bytes = readWholeFile(name);
    cResourceSource source(reinterpret_cast<const char*>(bytes.data()), ULong(bytes.size()));
    source.checkTag();
    const ULong count = source.readULong();
    duration = source.readFloat();
    // Every node takes at least 12 bytes, so a count beyond that is a cut file.
    if (ULongLong(count) * 12 > bytes.size())
        throw "Unexpected end of source";
    nodes.assign(count, sAnimNode());
    matrices.assign(count, identityMatrix());
    nodeDone.assign(count, false);
    for (sAnimNode& node : nodes) {
        const ULong keys = source.readULong();
        node.parent = source.readLong();
        if (ULongLong(keys) * kKeyBytes > bytes.size())
            throw "Unexpected end of source";
        node.keys.resize(keys);
        for (sAnimKey& key : node.keys) {
            source.read(&key.matrix, sizeof key.matrix);
            key.time = source.readFloat();
        }
        source.checkTag();
    }
    // A parent outside the nodes, or a chain that comes back to itself, would
    // make the hierarchy step recurse without end.
    // Each node is walked once: a walk stops at a node an earlier walk
    // proved, and meeting its own trail again is a loop.
    enum : Byte { kUnseen, kOnTrail, kProved };
    std::vector<Byte> state(count, kUnseen);
    std::vector<UInt> trail;
    for (UInt i = 0; i < count; ++i) {
        trail.clear();
        Int at = Int(i);
        while (at != -1 && state[size_t(at)] != kProved) {
            if (state[size_t(at)] == kOnTrail)
                throw "Invalid resource format";
            state[size_t(at)] = kOnTrail;
            trail.push_back(UInt(at));
            ++hierarchySteps;
            const Int parent = nodes[size_t(at)].parent;
            if (parent < -1 || parent >= Int(count))
                throw "Invalid resource format";
            at = parent;
        }
        for (UInt node : trail)
            state[node] = kProved;
    }
}

ULongLong cAnimation::getHierarchySteps() { return hierarchySteps; }

Matrix4x4 cAnimation::localMatrix(UInt j, UInt& cursor) const
{
    const std::vector<sAnimKey>& keys = nodes[j].keys;
    const UInt n = UInt(keys.size());
    if (n == 0)
        return identityMatrix();
    if (n == 1)
        return keys[0].matrix;
    UInt d = cursor;
    if (d >= n) {
        cursor = d % n;
        return keys[n - 1].matrix;
    }
    if (currentTime < keys[d].time) {
        while (d > 0 && currentTime < keys[d].time)
            --d;
    } else {
        while (d < n - 1 && currentTime > keys[d].time)
            ++d;
        if (d > 0)
            --d;
    }
    cursor = d;
    // The search can stop on the last key; blend the last two then.
    const UInt first = d + 1 < n ? d : n - 2;
    const sAnimKey& k0 = keys[first];
    const sAnimKey& k1 = keys[first + 1];
    const Float span = k1.time - k0.time;
    // Two keys at one time: the earlier key holds.
    if (span == 0.0f)
        return k0.matrix;
    const Float v = 1.0f - (currentTime - k0.time) / span;
    const Float w = 1.0f - (k1.time - currentTime) / span;
    const Vector3 scale = getMatrixScale(k0.matrix) * v + getMatrixScale(k1.matrix) * w;
    Matrix4x4 m;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            m.m[r][c] = k0.matrix.m[r][c] * v + k1.matrix.m[r][c] * w;
    setMatrixScale(scale, m);
    return m;
}

void cAnimation::setTime(Float t, const std::vector<Matrix4x4>* _bones, UInt* _cursors)
{
    ENGINE_TRY
        if (!_bones || t == currentTime)
            return;
        // A duration of 0 is a single pose at time 0.
        if (duration <= 0.0f)
            currentTime = 0.0f;
        else if (t < duration)
            currentTime = std::fmod(t, duration);
        if (currentTime < 0.0f)
            currentTime += duration;
        for (UInt j = 0; j < nodes.size(); ++j) {
            nodeDone[j] = false;
            UInt scratch = 0;
            matrices[j] = localMatrix(j, _cursors ? _cursors[j] : scratch);
        }
        for (UInt j = 0; j < nodes.size(); ++j)
            applyHierarchy(j);
        const size_t bound = std::min(_bones->size(), nodes.size());
        for (size_t j = 0; j < bound; ++j) {
            if (nodes[j].keys.empty())
                continue;
            Matrix4x4 inverse = (*_bones)[j];
            invertMatrix(inverse);
            // inverse(bind) × matrix: the matrix combined with the inverse on its left.
            Matrix4x4 product = inverse;
            combineMatrix(matrices[j], product);
            matrices[j] = product;
        }
    ENGINE_CATCH("void cAnimation::setTime(Float t)")
}

void cAnimation::applyHierarchy(UInt i)
{
    ENGINE_TRY
        if (nodeDone[i])
            return;
        const Int p = nodes[i].parent;
        if (p != -1) {
            applyHierarchy(UInt(p));
            combineMatrix(matrices[size_t(p)], matrices[i]);
        }
        nodeDone[i] = true;
    ENGINE_CATCH("void cAnimation::applyHierarchy()")
}

} // namespace Engine
