#pragma once
// Where a control's current frame lies in its texture, for the controls that
// cut their own geometry from it (bars and dials) instead of drawing the plain
// sprite.

#include "engine/util/Types.h"

namespace Engine {

class cControl;
class cTexture;
class iResource;

namespace UI {

// The picture as a frame of an atlas that has a document, or null: a plain
// image is cut as a grid of frames.
const cTexture* atlasFrame(iResource* _picture);
// The atlas frame the control shows at that frame number (its first picture
// when that one is none), or null when its first picture is no atlas frame.
const cTexture* shownAtlasFrame(cControl& _control, UInt _frame);

struct sFrameRect {
    Float uLeft = 0.0f;
    Float vTop = 0.0f;
    Float uRight = 1.0f;
    Float vBottom = 1.0f;
    // The atlas frame shown, null in grid mode.
    const cTexture* frame = nullptr;
};

// The frame of the animation position, without the frames offset. Atlas
// frames are divided by the page's size less one texel, so the first and last
// texel fall on the edges; grid cells are never tiled.
sFrameRect frameRect(cControl& _control);

} // namespace UI
} // namespace Engine
