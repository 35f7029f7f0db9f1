#pragma once
// The steps a closed frame goes through, in the only order that works: it is
// compared with the kept picture while its vertices are as written (the culling
// rewrites them, and what it hides changes no pixel); it is culled; where only
// parts are drawn, its chunks are measured while the vertices are in reach (the
// upload may hand them to the device); it is uploaded; then composed. Each step
// is made only from the one before it, so no step can be called out of turn.

#include "engine/graphics/kept/cDirtyRects.h"
#include "engine/graphics/kept/cFrameDiff.h"
#include "engine/graphics/sBatchFrame.h"

namespace Engine {

class cGraphics;
class cKeptPicture;

// The frame as the batch wrote it, the first step: made from the batch frame it
// closes, which is all a comparison needs of the frame.
class sClosedFrame {
public:
    explicit sClosedFrame(const sBatchFrame& _frame) : frame(_frame) {}
    const sBatchFrame& batch() const { return frame; }

private:
    sBatchFrame frame;
};

// What of the frame must be drawn, and the rectangles for a part.
class sFrameRedraw {
public:
    cFrameDiff::eRedraw redraw() const { return what; }
    cDirtyRects& dirty() const { return *rects; }

protected:
    sFrameRedraw(cFrameDiff::eRedraw _redraw, cDirtyRects& _dirty) : what(_redraw), rects(&_dirty) {}

private:
    cFrameDiff::eRedraw what;
    cDirtyRects* rects;
};

class sComparedFrame : public sFrameRedraw {
private:
    friend class cKeptPicture;
    sComparedFrame(const sClosedFrame&, cFrameDiff::eRedraw _redraw, cDirtyRects& _dirty)
        : sFrameRedraw(_redraw, _dirty)
    {
    }
};

class sCulledFrame : public sFrameRedraw {
private:
    friend class cGraphics;
    explicit sCulledFrame(const sComparedFrame& _frame) : sFrameRedraw(_frame) {}
};

class sMeasuredFrame : public sFrameRedraw {
private:
    friend class cGraphics;
    explicit sMeasuredFrame(const sCulledFrame& _frame) : sFrameRedraw(_frame) {}
};

class sUploadedFrame : public sFrameRedraw {
private:
    friend class cGraphics;
    explicit sUploadedFrame(const sMeasuredFrame& _frame) : sFrameRedraw(_frame) {}
};

} // namespace Engine
