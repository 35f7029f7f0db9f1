#pragma once
// The picture the device keeps between frames. A closed frame is compared with
// the last one drawn, by its draw list and its frame key: equal, nothing is
// drawn or presented; a little changed, only the changed rectangles are drawn
// again; else the whole frame. It also tells which rectangles the frames
// composed since the last present changed, so that only those are shown.

#include "engine/graphics/FrameSteps.h"
#include "engine/graphics/kept/cAlignedVertices.h"
#include "engine/graphics/kept/cDirtyRects.h"
#include "engine/graphics/kept/cFrameDiff.h"
#include "engine/platform/gl/DeviceTypes.h"

#include <functional>
#include <vector>

namespace Engine {

class cKeptPicture {
public:
    // Whether the device keeps the picture; off, every frame is drawn whole.
    void setKept(Bool _kept) { kept = _kept; }
    Bool isKept() const { return kept; }
    // The next frame is drawn whole: the picture was lost or is not known to be the kept frame's.
    void lose() { ++drawList.key.pictureLosses; }
    // The key of the last frame compared; a frame's key starts from it.
    const sFrameKey& key() const { return drawList.key; }

    // The draw run of a chunk as its state and its vertices and indices tell it;
    // what only the renderer knows (a particle run's bounds, a mesh's pixels) is its to add.
    static sDrawRun listedRun(const sBatchChunk& _chunk);

    // What of the closed frame must be drawn. `_run` gives the draw run of a
    // chunk; chunks an opaque picture covering the screen undoes are left out.
    sComparedFrame compare(const sClosedFrame& _frame, const sFrameKey& _key,
                           const std::function<sDrawRun(const sBatchChunk&)>& _run);

    // How much of the last frame was drawn, and the rectangles it drew again for REDRAW_PART.
    cFrameDiff::eRedraw getLastRedraw() const { return lastRedraw; }
    void setLastRedraw(cFrameDiff::eRedraw _redraw) { lastRedraw = _redraw; }
    const cDirtyRects& getLastDirty() const { return frameDirty; }

    // A frame was composed: the rectangles its comparison found changed add to
    // what is still to show (`_pending`: a frame before it is not shown yet), a
    // whole frame replaces it. What a part drew beyond them (the gaps it joined
    // to save a pass) came out as it was, so it is not shown again.
    void composed(Bool _part, Bool _pending);
    // The rectangles to show, taken away; empty when the whole picture is to be shown.
    const std::vector<Platform::sPresentRect>& takeUnshown();

private:
    Bool kept = false;
    cFrameDiff frameDiff;
    sDrawFrame drawList;
    cAlignedVertices aligned;
    cFrameDiff::eRedraw lastRedraw = cFrameDiff::REDRAW_ALL;
    // The rectangles of the frame being composed (joined where a pass costs more
    // than the pixels between them), kept to reuse their room.
    cDirtyRects frameDirty;
    // The rectangles the comparison found changed, before any joining.
    cDirtyRects frameChanged;
    // What the frames composed since the last present changed (empty: the whole picture).
    cDirtyRects unshown;
    std::vector<Platform::sPresentRect> shownRects;
};

} // namespace Engine
