// Bakes a TrueType face into the engine's bitmap font: a ".fnt" table and a
// glyph texture (PNG, white with the coverage as alpha).
//
//     fontbake FACE.ttf PIXELS OUT.fnt OUT.png [--pad N] [--outline N] [--range FIRST-LAST]...
//
// Ranges are hexadecimal code points (default: printable ASCII, Latin-1,
// Cyrillic, the common dashes, quotes and the ellipsis, and the euro sign,
// which a European keyboard types in a name); characters the
// face lacks are left out. Each glyph is drawn into a cell as tall as the
// line, with the baseline at the same row in every cell, as wide as the
// glyph's advance and widened by the padding on every side; the text layout
// centres the cell on the line and on the advance, so the padding only has to
// hold ink that reaches past the advance. With an outline each glyph is
// ringed by N pixels of black under its white, so that a tinted text stays
// legible over a busy picture: the tint colours the white and leaves the black.
// The output is the same on every run.

#include <ft2build.h>
#include FT_FREETYPE_H
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct Glyph {
    unsigned code = 0;
    int advance = 0;
    int cellWidth = 0;
    int x = 0, y = 0;
    std::vector<uint8_t> alpha; // cellWidth × cell height
};

[[noreturn]] void fail(const std::string& message)
{
    std::fprintf(stderr, "fontbake: %s\n", message.c_str());
    std::exit(1);
}

void putU32(std::string& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out += char((v >> (8 * i)) & 0xFF);
}

void putU16(std::string& out, unsigned v)
{
    out += char(v & 0xFF);
    out += char((v >> 8) & 0xFF);
}

void putFloat(std::string& out, float f)
{
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    putU32(out, bits);
}

void putBigU32(std::string& out, uint32_t v)
{
    for (int i = 3; i >= 0; --i)
        out += char((v >> (8 * i)) & 0xFF);
}

void chunk(std::string& out, const char* tag, const std::string& body)
{
    putBigU32(out, uint32_t(body.size()));
    std::string tagged = std::string(tag, 4) + body;
    out += tagged;
    putBigU32(out, uint32_t(crc32(0, reinterpret_cast<const Bytef*>(tagged.data()), uInt(tagged.size()))));
}

// `grey` is the brightness of each pixel (white without an outline).
std::string pngBytes(int width, int height, const std::vector<uint8_t>& alpha, const std::vector<uint8_t>& grey)
{
    std::string raw;
    raw.reserve(size_t(height) * (1 + 4 * width));
    for (int y = 0; y < height; ++y) {
        raw += char(0);
        for (int x = 0; x < width; ++x) {
            raw.append(3, char(grey[size_t(y) * width + x]));
            raw += char(alpha[size_t(y) * width + x]);
        }
    }
    uLongf packedSize = compressBound(uLong(raw.size()));
    std::string packed(packedSize, '\0');
    if (compress2(reinterpret_cast<Bytef*>(&packed[0]), &packedSize, reinterpret_cast<const Bytef*>(raw.data()),
                  uLong(raw.size()), 9) != Z_OK)
        fail("compression failed");
    packed.resize(packedSize);

    std::string header;
    putBigU32(header, uint32_t(width));
    putBigU32(header, uint32_t(height));
    header += char(8); // bit depth
    header += char(6); // RGBA
    header.append(3, char(0));
    std::string out = "\x89PNG\r\n\x1a\n";
    chunk(out, "IHDR", header);
    chunk(out, "IDAT", packed);
    chunk(out, "IEND", "");
    return out;
}

void writeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    if (!out)
        fail("can't write " + path);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 5)
        fail("usage: fontbake FACE.ttf PIXELS OUT.fnt OUT.png [--pad N] [--range FIRST-LAST]...");
    const std::string facePath = argv[1];
    const int pixels = std::atoi(argv[2]);
    const std::string fntPath = argv[3];
    const std::string pngPath = argv[4];
    int pad = 2;
    int outline = 0;
    std::vector<std::pair<unsigned, unsigned>> wanted;
    for (int i = 5; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--pad" && i + 1 < argc) {
            pad = std::atoi(argv[++i]);
        } else if (option == "--outline" && i + 1 < argc) {
            outline = std::atoi(argv[++i]);
        } else if (option == "--range" && i + 1 < argc) {
            const std::string range = argv[++i];
            const size_t dash = range.find('-');
            if (dash == std::string::npos)
                fail("a range is FIRST-LAST in hexadecimal: " + range);
            wanted.emplace_back(std::strtoul(range.substr(0, dash).c_str(), nullptr, 16),
                                std::strtoul(range.substr(dash + 1).c_str(), nullptr, 16));
        } else {
            fail("unknown option " + option);
        }
    }
    if (pixels <= 0 || pad < 0 || outline < 0)
        fail("the size must be positive and the padding and outline not negative");
    // The ring must fit in the cell with the empty pixel that filtering needs.
    pad = std::max(pad, outline + 1);
    if (wanted.empty())
        wanted = {{0x20, 0x7E}, {0xA0, 0xFF}, {0x400, 0x45F}, {0x2013, 0x2014}, {0x2018, 0x201E}, {0x2026, 0x2026},
                  {0x20AC, 0x20AC}};

    FT_Library library;
    FT_Face face;
    if (FT_Init_FreeType(&library) != 0)
        fail("FreeType can't start");
    if (FT_New_Face(library, facePath.c_str(), 0, &face) != 0)
        fail("can't read the face " + facePath);
    FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixels));
    const int ascender = int((face->size->metrics.ascender + 63) >> 6);
    const int descender = int(face->size->metrics.descender >> 6); // not above 0
    // An even height puts the cell's edges on whole pixels about a line at a
    // whole-pixel position, so the glyphs are not blurred by filtering.
    int cellHeight = ascender - descender + 2 * pad;
    cellHeight += cellHeight % 2;
    const int baseline = pad + ascender;

    std::vector<Glyph> glyphs;
    for (const auto& range : wanted) {
        for (unsigned code = range.first; code <= range.second && code <= 0xFFFF; ++code) {
            if (FT_Get_Char_Index(face, code) == 0)
                continue;
            if (FT_Load_Char(face, code, FT_LOAD_RENDER) != 0)
                fail("can't render U+" + std::to_string(code));
            const FT_GlyphSlot slot = face->glyph;
            Glyph g;
            g.code = code;
            g.advance = int((slot->advance.x + 32) >> 6);
            g.cellWidth = g.advance + 2 * pad;
            g.alpha.assign(size_t(g.cellWidth) * cellHeight, 0);
            const FT_Bitmap& bitmap = slot->bitmap;
            for (unsigned row = 0; row < bitmap.rows; ++row) {
                const int y = baseline - slot->bitmap_top + int(row);
                if (y < 0 || y >= cellHeight)
                    continue;
                for (unsigned column = 0; column < bitmap.width; ++column) {
                    const int x = pad + slot->bitmap_left + int(column);
                    if (x < 0 || x >= g.cellWidth)
                        continue;
                    g.alpha[size_t(y) * g.cellWidth + x] = bitmap.buffer[int(row) * bitmap.pitch + int(column)];
                }
            }
            glyphs.push_back(std::move(g));
        }
    }
    if (glyphs.empty())
        fail("the face has none of the wanted characters");

    // Cells left to right in rows, one empty pixel around each so that
    // filtering never reaches a neighbour; the narrowest square-ish power of
    // two that holds them all.
    int width = 64;
    int usedHeight = 0;
    for (;; width *= 2) {
        int x = 1, y = 1;
        bool fits = true;
        for (Glyph& g : glyphs) {
            if (g.cellWidth + 2 > width) {
                fits = false;
                break;
            }
            if (x + g.cellWidth + 1 > width) {
                x = 1;
                y += cellHeight + 1;
            }
            g.x = x;
            g.y = y;
            x += g.cellWidth + 1;
        }
        usedHeight = y + cellHeight + 1;
        if (fits && usedHeight <= width)
            break;
    }
    int height = 1;
    while (height < usedHeight)
        height *= 2;

    std::vector<uint8_t> texture(size_t(width) * height, 0);
    std::vector<uint8_t> grey(size_t(width) * height, 0xFF);
    for (const Glyph& g : glyphs) {
        for (int y = 0; y < cellHeight; ++y) {
            for (int x = 0; x < g.cellWidth; ++x) {
                const float ink = g.alpha[size_t(y) * g.cellWidth + x] / 255.0f;
                // The ring: the strongest ink within the outline's radius, its
                // edge softened over the last pixel.
                float ring = 0.0f;
                for (int dy = -outline; dy <= outline && outline > 0; ++dy) {
                    for (int dx = -outline; dx <= outline; ++dx) {
                        const int sx = x + dx, sy = y + dy;
                        if (sx < 0 || sy < 0 || sx >= g.cellWidth || sy >= cellHeight)
                            continue;
                        const float reach = std::min(1.0f, std::max(0.0f, float(outline) + 0.5f -
                                                                             std::sqrt(float(dx * dx + dy * dy))));
                        ring = std::max(ring, reach * g.alpha[size_t(sy) * g.cellWidth + sx] / 255.0f);
                    }
                }
                // White ink over the black ring.
                const float a = ink + ring * (1.0f - ink);
                const size_t at = size_t(g.y + y) * width + g.x + x;
                texture[at] = uint8_t(std::lround(a * 255.0f));
                grey[at] = a > 0.0f ? uint8_t(std::lround(255.0f * ink / a)) : 0xFF;
            }
        }
    }

    // Consecutive characters share one range.
    std::string ranges;
    unsigned rangeCount = 0;
    for (size_t i = 0; i < glyphs.size();) {
        size_t j = i;
        while (j + 1 < glyphs.size() && glyphs[j + 1].code == glyphs[j].code + 1)
            ++j;
        putU16(ranges, glyphs[i].code);
        putU16(ranges, glyphs[j].code);
        putU16(ranges, unsigned(i));
        ++rangeCount;
        i = j + 1;
    }
    std::string fnt = "tnof";
    putU32(fnt, rangeCount);
    fnt += ranges;
    putU32(fnt, uint32_t(glyphs.size()));
    const float w = float(width), h = float(height);
    for (const Glyph& g : glyphs) {
        putFloat(fnt, float(g.x) / w);
        putFloat(fnt, 1.0f - float(g.y) / h);
        putFloat(fnt, float(g.x + g.cellWidth) / w);
        putFloat(fnt, 1.0f - float(g.y + cellHeight) / h);
        putFloat(fnt, float(g.advance) / w);
    }
    writeFile(fntPath, fnt);
    writeFile(pngPath, pngBytes(width, height, texture, grey));

    int space = 0;
    for (const Glyph& g : glyphs)
        if (g.code == 0x20)
            space = g.advance;
    std::printf("%zu glyphs in %u ranges, texture %dx%d, cell height %d, space advance %d\n", glyphs.size(),
                rangeCount, width, height, cellHeight, space);
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return 0;
}
