#pragma once
// The renderer's plain text font: a bold sans-serif face at 16 pixels, its
// glyphs (code points 32 to 255) rasterised once into one texture of the
// device. Text is laid out as two textured triangles per glyph, left and top
// aligned, one line per line break, clipped to a rectangle.

#include "engine/platform/gl/iGraphicsDevice.h"

#include <vector>

namespace Engine {

// The 24-byte vertex of 2D drawing.
struct sTextVertex {
    Float x, y, z;
    ULong color;
    Float u, v;
};

class cSysFont {
public:
    // Throws when the face cannot be read or the device refuses the texture.
    explicit cSysFont(Platform::iGraphicsDevice* _device);
    ~cSysFont();

    cSysFont(const cSysFont&) = delete;
    cSysFont& operator=(const cSysFont&) = delete;

    // Appends the triangles of the text in screen pixels. Glyphs that would
    // cross the rectangle's right or bottom edge are left out.
    void layout(const WString& _text, Float _left, Float _top, Float _right, Float _bottom, ULong _color,
                std::vector<sTextVertex>& _out) const;
    Platform::iDeviceTexture* getTexture() const { return texture; }
    Int getLineHeight() const { return lineHeight; }

private:
    struct sGlyph {
        Int x = 0, y = 0, width = 0, height = 0;
        Int left = 0, top = 0, advance = 0;
    };

    std::vector<sGlyph> glyphs;
    Int lineHeight = 16;
    Int ascender = 12;
    UInt textureWidth = 0;
    UInt textureHeight = 0;
    Platform::iDeviceTexture* texture = nullptr;
};

} // namespace Engine
