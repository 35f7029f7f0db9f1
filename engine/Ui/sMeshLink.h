#pragma once
// What a control needs to know of the mesh and animation resources to fill and
// cross-fade its unit record. The mesh and animation kinds install their
// functions here; an entry left null reads as a mesh without bones or an
// animation without tracks.

#include "engine/util/MathUtils.h"
#include "engine/util/Types.h"

#include <vector>

namespace Engine {

class iResource;
class iMesh;
class cAnimation;

struct sMeshLink {
    iMesh* (*asMesh)(iResource* _mesh) = nullptr;
    cAnimation* (*asAnimation)(iResource* _animation) = nullptr;
    UInt (*boneCount)(iResource* _mesh) = nullptr;
    UInt (*trackCount)(iResource* _animation) = nullptr;
    // The animation's own length and its current time, in its own units.
    Float (*length)(iResource* _animation) = nullptr;
    Float (*currentTime)(iResource* _animation) = nullptr;
    // The pose at a time into one entry per track.
    void (*evaluatePose)(iResource* _animation, Float _time, UInt* _tracks) = nullptr;
    void (*copyPose)(iResource* _animation, std::vector<Matrix4x4>& _pose) = nullptr;

    static sMeshLink& get();
};

} // namespace Engine
