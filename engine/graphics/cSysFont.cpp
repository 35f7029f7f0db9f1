/*
 * Renders the glyphs of a font face with FreeType into one texture and turns text into triangles
 * that sample it. The constructor works in two passes: it first renders and places the glyphs,
 * which fixes the texture's height, then creates and fills the texture. Coverage is copied during
 * the first pass because FreeType reuses its glyph slot on the next load. Afterwards layout needs
 * only the stored metrics and texture size, and makes no device calls.
 */
#include "engine/graphics/cSysFont.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstring>

namespace Engine {

using namespace Platform;

namespace {

const char* const kFacePath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr UInt kPixelHeight = 16;
constexpr UInt kFirstCode = 32;
constexpr UInt kLastCode = 255;
constexpr UInt kAtlasWidth = 256;

class cFace {
public:
    cFace()
    {
        if (FT_Init_FreeType(&library) != 0)
            throw "The font library can't be started.";
        if (FT_New_Face(library, kFacePath, 0, &face) != 0) {
            // The destructor doesn't run for an object whose constructor throws, so the library is
            // released by hand.
            FT_Done_FreeType(library);
            throw String("The system font \"") + kFacePath + "\" can't be read.";
        }
        FT_Set_Pixel_Sizes(face, 0, kPixelHeight);
    }
    ~cFace()
    {
        // The face goes first, because closing the library also destroys the faces that belong to
        // it.
        FT_Done_Face(face);
        FT_Done_FreeType(library);
    }
    FT_Library library = nullptr;
    FT_Face face = nullptr;
};

struct sBitmap {
    UInt width = 0, height = 0;
    std::vector<Byte> coverage;
};

} // namespace

cSysFont::cSysFont(iGraphicsDevice* _device)
{
    cFace face;
    // FreeType gives these metrics in 1/64 pixel: 1216 >> 6 is 19 pixels.
    lineHeight = Int(face.face->size->metrics.height >> 6);
    ascender = Int(face.face->size->metrics.ascender >> 6);

    // Shelf packing: glyphs left to right, a new shelf when a row is full.
    glyphs.resize(kLastCode + 1);
    std::vector<sBitmap> bitmaps(kLastCode + 1);
    Int x = 1, y = 1, shelf = 0;
    for (UInt code = kFirstCode; code <= kLastCode; ++code) {
        // A code that fails to load keeps a zeroed glyph, which layout neither draws nor advances
        // for.
        if (FT_Load_Char(face.face, code, FT_LOAD_RENDER) != 0)
            continue;
        const FT_GlyphSlot slot = face.face->glyph;
        sGlyph& g = glyphs[code];
        sBitmap& b = bitmaps[code];
        b.width = slot->bitmap.width;
        b.height = slot->bitmap.rows;
        b.coverage.resize(size_t(b.width) * b.height);
        // Rows are copied one by one because the bitmap's pitch can differ from its width.
        for (UInt row = 0; row < b.height; ++row)
            std::memcpy(&b.coverage[size_t(row) * b.width], slot->bitmap.buffer + Int(row) * slot->bitmap.pitch,
                        b.width);
        g.width = Int(b.width);
        g.height = Int(b.height);
        g.left = slot->bitmap_left;
        g.top = slot->bitmap_top;
        g.advance = Int(slot->advance.x >> 6);
        // The extra 1 leaves an empty pixel between neighbours. At x = 250 a glyph 9 wide needs
        // 260 > 256, so it starts a new shelf; with y = 1 and a shelf 14 high, y becomes 16.
        if (x + g.width + 1 > Int(kAtlasWidth)) {
            x = 1;
            y += shelf + 1;
            shelf = 0;
        }
        g.x = x;
        g.y = y;
        x += g.width + 1;
        if (g.height > shelf)
            shelf = g.height;
    }
    textureWidth = kAtlasWidth;
    textureHeight = 1;
    // Rounds the height up to a power of two: 120 needed rows give 128.
    while (textureHeight < UInt(y + shelf + 1))
        textureHeight *= 2;

    if (_device->createTexture(textureWidth, textureHeight, 1, 0, FMT_A8R8G8B8, POOL_MANAGED, texture) != DR_OK)
        throw "The system font's texture can't be created.";
    sLockedRect locked;
    if (texture->lockRect(0, locked, 0) != DR_OK) {
        // Released by hand, as the destructor won't run after this throw.
        texture->release();
        texture = nullptr;
        throw "The system font's texture can't be locked.";
    }
    // White everywhere; the glyph's coverage is the alpha, so the vertex colour tints it.
    Byte* bits = static_cast<Byte*>(locked.bits);
    for (UInt row = 0; row < textureHeight; ++row) {
        // The driver chooses the pitch, which may exceed four bytes per pixel times the width.
        Byte* line = bits + size_t(row) * UInt(locked.pitch);
        for (UInt column = 0; column < textureWidth; ++column) {
            line[column * 4 + 0] = line[column * 4 + 1] = line[column * 4 + 2] = 0xFF;
            line[column * 4 + 3] = 0;
        }
    }
    for (UInt code = kFirstCode; code <= kLastCode; ++code) {
        const sGlyph& g = glyphs[code];
        const sBitmap& b = bitmaps[code];
        for (UInt row = 0; row < b.height; ++row)
            for (UInt column = 0; column < b.width; ++column)
                bits[size_t(g.y + Int(row)) * UInt(locked.pitch) + size_t(g.x + Int(column)) * 4 + 3] =
                    b.coverage[size_t(row) * b.width + column];
    }
    texture->unlockRect(0);
}

cSysFont::~cSysFont()
{
    if (texture)
        texture->release();
    texture = nullptr;
}

void cSysFont::layout(const WString& _text, Float _left, Float _top, Float _right, Float _bottom, ULong _color,
                      std::vector<sTextVertex>& _out) const
{
    Float penX = _left;
    Float lineTop = _top;
    const Float du = 1.0f / Float(textureWidth);
    const Float dv = 1.0f / Float(textureHeight);
    for (wchar_t c : _text) {
        if (c == L'\n') {
            penX = _left;
            lineTop += Float(lineHeight);
            continue;
        }
        // Codes outside the atlas, tabs among them, are shown as a question mark.
        const UInt code = (c >= wchar_t(kFirstCode) && c <= wchar_t(kLastCode)) ? UInt(c) : UInt('?');
        const sGlyph& g = glyphs[code];
        const Float x0 = penX + Float(g.left);
        // Glyphs of a line share a baseline: with an ascender of 15, a glyph whose top is 12 above
        // it starts 3 pixels below the line's top.
        const Float y0 = lineTop + Float(ascender - g.top);
        const Float x1 = x0 + Float(g.width);
        const Float y1 = y0 + Float(g.height);
        // The pen moves before the skip below, so spaces, which have no pixels, and clipped glyphs
        // still take up their room.
        penX += Float(g.advance);
        if (g.width == 0 || g.height == 0 || x1 > _right || y1 > _bottom)
            continue;
        // Pixel centres: a glyph on whole coordinates covers whole pixels.
        const Float sx0 = x0 - 0.5f, sy0 = y0 - 0.5f, sx1 = x1 - 0.5f, sy1 = y1 - 0.5f;
        const Float u0 = Float(g.x) * du, v0 = Float(g.y) * dv;
        const Float u1 = Float(g.x + g.width) * du, v1 = Float(g.y + g.height) * dv;
        const sTextVertex a{sx0, sy0, 0.0f, _color, u0, v0};
        const sTextVertex b{sx1, sy0, 0.0f, _color, u1, v0};
        const sTextVertex d{sx0, sy1, 0.0f, _color, u0, v1};
        const sTextVertex e{sx1, sy1, 0.0f, _color, u1, v1};
        // Both triangles wind the same way and share the edge from b to d.
        for (const sTextVertex& v : {a, d, b, b, d, e})
            _out.push_back(v);
    }
}

} // namespace Engine
