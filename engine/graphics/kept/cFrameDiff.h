#pragma once
// What changed between the frame about to be drawn and the last one drawn, told
// from the two frames' draw lists alone: nothing (the picture on screen is still
// right), a few rectangles (everything outside them would come out the same), or the
// whole screen.
//
// A pixel outside the rectangle is covered, in both frames, by the same
// primitives in the same order with the same states: runs of equal state that
// line up at the start and at the end of the two lists are compared triangle by
// triangle, and every triangle that differs adds its old and its new bounds;
// the runs between them add all of their old and new bounds.

#include "engine/graphics/kept/cDirtyRects.h"
#include "engine/graphics/kept/sFrameKey.h"
#include "engine/util/Types.h"

#include <vector>

namespace Engine {

// Whether a run's primitives are a triangle list (0 stands for one too): three
// indices a primitive, each triangle on its own.
Bool isTriangleList(ULong _primitive_type);

// One run of the draw list: primitives drawn with one device state.
struct sDrawRun {
    const void* texture = nullptr;
    ULong renderType = 0;
    Byte alphaRef = 0;
    // 0 for a triangle list.
    ULong primitiveType = 0;
    // Into the frame's vertices; the run's indices count from its first vertex.
    UInt firstVertex = 0;
    UInt vertexCount = 0;
    UInt firstIndex = 0;
    UInt indexCount = 0;
    // A run another part draws (a particle run) instead of the list's vertices:
    // its identity, whether it may look different every frame, and its bounds.
    const void* drawer = nullptr;
    Bool changing = false;
    Bool boundsKnown = true;
    sPixelRect bounds;
    // A run whose pixels the list cannot tell (a mesh, a vertex shader): any
    // frame holding one is drawn whole.
    Bool opaque = false;
};

// The frame's list: its runs over its vertices (x and y as the first two floats
// of each) and its 16-bit indices. The pointers need only last for the call.
struct sDrawFrame {
    std::vector<sDrawRun> runs;
    const Byte* vertices = nullptr;
    UInt vertexStride = 0;
    UInt vertexCount = 0;
    const UInt16* indices = nullptr;
    UInt indexCount = 0;
    // Everything else that decides the pixels: a frame whose key differs from
    // the kept frame's is drawn whole.
    sFrameKey key;
};

class cFrameDiff {
public:
    enum eRedraw { REDRAW_NONE, REDRAW_PART, REDRAW_ALL };

    // The screen the rectangles are clipped to; a change of it forgets the kept frame.
    void setScreen(Int _width, Int _height);
    // Above this share of the screen a part costs as much as the whole (default 0.5).
    void setLargeShare(Float _share) { largeShare = _share; }
    // Compares the frame with the kept one and keeps it in its place. `_dirty`
    // holds the rectangles to draw again for REDRAW_PART, the screen for REDRAW_ALL.
    eRedraw compare(const sDrawFrame& _frame, cDirtyRects& _dirty);
    // The next frame is drawn whole, whatever its list (the picture was lost or
    // is not known to be the kept frame's).
    void forget() { kept = false; }
    // Where a run of the list draws, vertices `_stride` bytes apart; false when it cannot be told.
    static Bool runBounds(const sDrawRun& _run, const Byte* _vertices, UInt _stride, UInt _vertex_count,
                          sPixelRect& _bounds);
    // Appends the indices of the triangles of a triangle-list run that may touch a
    // pixel of `_rect`, in their order: drawn alone in the rectangle they give its
    // pixels as the whole run would. A triangle whose corners are one vertex draws
    // nothing and is left out. False (and nothing appended) when a vertex is out
    // of the list or not a number.
    static Bool trianglesMeeting(const sDrawRun& _run, const Byte* _vertices, UInt _stride, UInt _vertex_count,
                                 const UInt16* _indices, const sPixelRect& _rect, std::vector<UInt16>& _out);

private:
    Bool sameShape(const sDrawRun& _old, const sDrawRun& _new) const;
    // Adds what differs between two runs of the same shape; false when it cannot be told.
    Bool addChanges(const sDrawRun& _old, const sDrawRun& _new, const sDrawFrame& _frame, cDirtyRects& _dirty) const;
    // Adds everything a run covers; false when it cannot be told.
    // (The vertices are the kept frame's or the new one's; both have the kept stride.)
    Bool addRun(const sDrawRun& _run, const Byte* _vertices, UInt _vertex_count, cDirtyRects& _dirty) const;
    // The comparison with the kept frame, which must exist.
    eRedraw differences(const sDrawFrame& _frame, cDirtyRects& _dirty) const;
    void keep(const sDrawFrame& _frame);

    Bool kept = false;
    Int width = 0;
    Int height = 0;
    Float largeShare = 0.5f;
    std::vector<sDrawRun> runs;
    std::vector<Byte> vertices;
    UInt stride = 0;
    std::vector<UInt16> indices;
    sFrameKey key;
};

} // namespace Engine
