/*
 * Works out which part of a texture a control shows, as u and v edges. A picture with a usable
 * atlas page gives its stored frame rectangle; any other is cut as an even grid by the control's
 * animation columns and rows. Mirroring comes last, so it works alike for both.
 */
#include "engine/Ui/FrameRect.h"

#include "engine/Ui/cControl.h"
#include "engine/resources/cAtlas.h"
#include "engine/resources/cTexture.h"

#include <utility>

namespace Engine {
namespace UI {

const cTexture* atlasFrame(iResource* _picture)
{
    const cTexture* texture = dynamic_cast<const cTexture*>(_picture);
    if (texture && texture->atlas && texture->atlas->hasDocument() && texture->atlas->getImageWidth() > 0
        && texture->atlas->getImageHeight() > 0)
        return texture;
    return nullptr;
}

const cTexture* shownAtlasFrame(cControl& _control, UInt _frame)
{
    const cTexture* first = atlasFrame(_control.getPicture());
    if (!first)
        return nullptr;
    const cTexture* shown = atlasFrame(_control.getPicture(_frame));
    // A frame without usable atlas data falls back to the control's first picture.
    return shown ? shown : first;
}

sFrameRect frameRect(cControl& _control)
{
    sFrameRect rect;
    const UInt frame = _control.getAnimFrame();
    if (const cTexture* picture = shownAtlasFrame(_control, frame)) {
        const sAtlasFrame& f = picture->frame;
        // A one-texel page leaves nothing to divide by; its frame spans it all.
        const Float w = picture->atlas->getImageWidth() > 1 ? Float(picture->atlas->getImageWidth() - 1) : 1.0f;
        const Float h = picture->atlas->getImageHeight() > 1 ? Float(picture->atlas->getImageHeight() - 1) : 1.0f;
        // On a page 257 texels wide, left 64 and right 128 give 64 / 256 = 0.25 and 0.5.
        rect.uLeft = f.left / w;
        rect.uRight = f.right / w;
        rect.vTop = f.top / h;
        rect.vBottom = f.bottom / h;
        rect.frame = picture;
    } else {
        // Zero columns or rows count as one, which avoids dividing by zero.
        const UInt columns = _control.getAnimColumns() ? _control.getAnimColumns() : 1;
        const UInt rows = _control.getAnimRows() ? _control.getAnimRows() : 1;
        const Float du = 1.0f / Float(columns);
        const Float dv = 1.0f / Float(rows);
        // With 4 columns and 2 rows, frame 6 lies in column 2, row 1: u runs from 0.5 to 0.75 and
        // v from 0.5 to 1.
        rect.uLeft = du * Float(frame % columns);
        rect.uRight = rect.uLeft + du;
        rect.vTop = dv * Float(frame / columns);
        rect.vBottom = rect.vTop + dv;
    }
    if (_control.getInverceX())
        std::swap(rect.uLeft, rect.uRight);
    if (_control.getInverceY())
        std::swap(rect.vTop, rect.vBottom);
    return rect;
}

} // namespace UI
} // namespace Engine
