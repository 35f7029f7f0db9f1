#pragma once
// Everything besides the draw list that decides a frame's pixels. Two frames of
// equal lists and equal keys look the same; a frame whose key differs from the
// kept frame's is drawn whole. Whatever changes pixels without changing the
// list belongs here, so that no such change can leave an old picture on screen.

#include "engine/graphics/ScreenLayout.h"
#include "engine/util/Types.h"

namespace Engine {

struct sFrameKey {
    // Counts the times the picture was lost or replaced wholesale: the device
    // reset, the window system asked for the picture, the kept picture switched on.
    UInt pictureLosses = 0;
    // The device's count of writes into textures (a picture's contents changed
    // under an equal list).
    ULong textureWrites = 0;
    // The device's count of the pictures it lost by itself (a black frame shown
    // as the window changed size), which no event may tell in time.
    ULong deviceLosses = 0;
    // The colour the frame is cleared to.
    ULong clearColor = 0;
    // The triangles drawn as lines, untextured.
    Bool wireframe = false;
    // Where the logical area lies on the screen: full screen scales and shifts it.
    Bool fullscreen = false;
    sScreenFit fit;
    Int width = 0;
    Int height = 0;
    // The lines of text drawn over the frame.
    WString text;
    // The statistics shown over the frame are measured while it is drawn: a
    // frame that shows them has a number of its own, and so is always drawn.
    UInt statisticsFrame = 0;

    // Whether text is drawn over the whole frame, which a frame drawn in parts would cut.
    Bool overlaid() const { return !text.empty() || statisticsFrame != 0; }

    Bool operator==(const sFrameKey& _other) const
    {
        return pictureLosses == _other.pictureLosses && textureWrites == _other.textureWrites &&
               deviceLosses == _other.deviceLosses &&
               clearColor == _other.clearColor && wireframe == _other.wireframe &&
               fullscreen == _other.fullscreen && fit.fitWidth == _other.fit.fitWidth &&
               fit.fitHeight == _other.fit.fitHeight && fit.scaleX == _other.fit.scaleX &&
               fit.scaleY == _other.fit.scaleY && fit.offsetX == _other.fit.offsetX &&
               fit.offsetY == _other.fit.offsetY && width == _other.width && height == _other.height &&
               text == _other.text && statisticsFrame == _other.statisticsFrame;
    }
    Bool operator!=(const sFrameKey& _other) const { return !(*this == _other); }
};

} // namespace Engine
