/*
 * Encodes pixels held as 0xAARRGGBB words into complete image files in memory, and decodes JPEG
 * back to RGB samples. Each writer first reorders the channels for its format. PNG and JPEG data
 * go through libpng and libjpeg, while the BMP and JNG containers are put together byte by byte
 * with the little- and big-endian helpers. A JNG combines these parts: JPEG streams for colour,
 * JPEG or deflated rows for alpha, each wrapped in a chunk with its checksum.
 */
#include "unit/support/ImageWriters.h"

#include "tools/pyro/TgaImage.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include <jpeglib.h>
#include <png.h>
#include <zlib.h>

namespace TestSupport {

namespace {

void put32be(std::string& out, ULong v)
{
    for (int s : {24, 16, 8, 0})
        out.push_back(char((v >> s) & 0xFF));
}

void put16le(std::string& out, UInt v)
{
    out.push_back(char(v & 0xFF));
    out.push_back(char((v >> 8) & 0xFF));
}

void put32le(std::string& out, ULong v)
{
    for (int s : {0, 8, 16, 24})
        out.push_back(char((v >> s) & 0xFF));
}

void putChunk(std::string& out, const char* tag, const std::string& body)
{
    out += pngChunk(std::string(tag, 4), body);
}

std::string deflate(const std::string& raw)
{
    // compressBound() gives the worst case for the buffer; compress2() then replaces `length` with
    // the size really written, to which the string is cut.
    uLongf length = compressBound(uLong(raw.size()));
    std::string out(length, '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &length, reinterpret_cast<const Bytef*>(raw.data()),
              uLong(raw.size()), 9);
    out.resize(length);
    return out;
}

Byte channel(ULong argb, int shift)
{
    return Byte((argb >> shift) & 0xFF);
}

// Expects rows packed without padding, `components` bytes per pixel (1 for grey, 3 for RGB), so
// row y starts at y × width × components.
std::string jpegStream(UInt width, UInt height, int components, const std::vector<Byte>& samples, int quality)
{
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* memory = nullptr;
    unsigned long length = 0;
    // Given a null buffer, libjpeg allocates one itself and grows it as needed; pointer and length
    // are final only after jpeg_finish_compress().
    jpeg_mem_dest(&info, &memory, &length);
    info.image_width = width;
    info.image_height = height;
    info.input_components = components;
    info.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    // Full-resolution chroma keeps flat colour areas exact.
    for (int i = 0; i < info.num_components; ++i)
        info.comp_info[i].h_samp_factor = info.comp_info[i].v_samp_factor = 1;
    jpeg_start_compress(&info, TRUE);
    for (UInt y = 0; y < height; ++y) {
        JSAMPROW row = const_cast<Byte*>(&samples[size_t(y) * width * components]);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::string out(reinterpret_cast<char*>(memory), length);
    // Destroying the compressor does not release the output buffer; it belongs to the caller.
    std::free(memory);
    return out;
}

std::vector<Byte> rgbSamples(const sPixels& image)
{
    std::vector<Byte> rgb;
    for (ULong p : image.argb)
        for (int s : {16, 8, 0})
            rgb.push_back(channel(p, s));
    return rgb;
}

} // namespace

std::string bigEndian32(ULong value)
{
    std::string out;
    put32be(out, value);
    return out;
}

// The length counts the body alone, but the checksum covers tag and body. An empty IEND is thus 12
// bytes: length 0, tag, checksum.
std::string pngChunk(const std::string& tag, const std::string& body)
{
    const std::string typed = tag + body;
    return bigEndian32(ULong(body.size())) + typed +
           bigEndian32(ULong(crc32(0, reinterpret_cast<const Bytef*>(typed.data()), uInt(typed.size()))));
}

sPixels solid(UInt width, UInt height, ULong fill)
{
    return sPixels{width, height, std::vector<ULong>(size_t(width) * height, fill)};
}

std::string pngFile(const sPixels& image)
{
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = image.width;
    png.height = image.height;
    png.format = PNG_FORMAT_RGBA;
    std::vector<Byte> rgba;
    rgba.reserve(image.argb.size() * 4);
    // Alpha is the top byte of the word but comes last in RGBA, hence the shift of 24 at the end.
    for (ULong p : image.argb)
        for (int s : {16, 8, 0, 24})
            rgba.push_back(channel(p, s));
    png_alloc_size_t length = 0;
    // With no memory given, this call only works out the size needed; the second one writes. The
    // row stride of 0 means tightly packed rows.
    if (!png_image_write_to_memory(&png, nullptr, &length, 0, rgba.data(), 0, nullptr))
        throw std::runtime_error(std::string("libpng: ") + png.message);
    std::string out(length, '\0');
    if (!png_image_write_to_memory(&png, out.data(), &length, 0, rgba.data(), 0, nullptr))
        throw std::runtime_error(std::string("libpng: ") + png.message);
    out.resize(length);
    return out;
}

std::string jpegFile(const sPixels& image, int quality)
{
    return jpegStream(image.width, image.height, 3, rgbSamples(image), quality);
}

std::string tgaFile(const sPixels& image)
{
    PyroTools::TgaImage tga(image.width, image.height);
    for (UInt y = 0; y < image.height; ++y)
        for (UInt x = 0; x < image.width; ++x)
            tga.at(x, y) = image.at(x, y);
    return tga.file();
}

std::string bmpFile(const sPixels& image)
{
    // Four bytes per pixel keep every row a multiple of four, so BMP needs no row padding. A 2×2
    // image has 16 pixel bytes and makes a file of 122 + 16 = 138.
    const ULong pixelBytes = image.width * image.height * 4;
    const ULong headerBytes = 14 + 108;
    std::string out = "BM";
    put32le(out, headerBytes + pixelBytes);
    put32le(out, 0);
    put32le(out, headerBytes);
    // BITMAPV4HEADER with bit fields, so that the alpha channel is defined.
    put32le(out, 108);
    put32le(out, image.width);
    put32le(out, image.height);
    put16le(out, 1);
    put16le(out, 32);
    put32le(out, 3);
    put32le(out, pixelBytes);
    put32le(out, 2835);
    put32le(out, 2835);
    put32le(out, 0);
    put32le(out, 0);
    // Masks for red, green, blue and alpha. They match the pixels below, whose little-endian words
    // lie in the file as B, G, R, A.
    put32le(out, 0x00FF0000);
    put32le(out, 0x0000FF00);
    put32le(out, 0x000000FF);
    put32le(out, 0xFF000000);
    // 56 of the header's 108 bytes are written by now; the remaining 52 stay zero.
    out += std::string(108 - 56, '\0');
    // A positive height in the header means the bottom row is stored first.
    for (UInt y = image.height; y-- > 0;)
        for (UInt x = 0; x < image.width; ++x)
            put32le(out, image.at(x, y));
    return out;
}

// The header describes the image from the options, whether or not its data follows: clearing
// `withColour` or `withAlpha` leaves out those chunks while JHDR still announces them.
std::string jngFile(const sPixels& image, const sJngOptions& o)
{
    const bool hasAlpha = o.alphaDepth != 0 || o.jpegAlpha;
    std::string out = "\x8BJNG\r\n\x1a\n";
    std::string header;
    put32be(header, image.width);
    put32be(header, image.height);
    // JNG colour types: 8 is grey and 10 colour, and alpha adds 4 to either.
    header.push_back(char(o.grey ? (hasAlpha ? 12 : 8) : (hasAlpha ? 14 : 10)));
    header.push_back(8);
    header.push_back(8);
    header.push_back(0);
    header.push_back(char(o.jpegAlpha ? 8 : o.alphaDepth));
    // Alpha compression: 8 for a JPEG stream in JDAA, 0 for PNG-style deflated rows in IDAT.
    header.push_back(char(o.jpegAlpha ? 8 : 0));
    header.push_back(0);
    header.push_back(0);
    putChunk(out, "JHDR", header);
    if (o.withColour) {
        std::vector<Byte> samples;
        if (o.grey) {
            // Grey is taken from the green channel alone, so the picture should have equal red,
            // green and blue.
            for (ULong p : image.argb)
                samples.push_back(channel(p, 8));
        } else {
            samples = rgbSamples(image);
        }
        const std::string stream = jpegStream(image.width, image.height, o.grey ? 1 : 3, samples, 100);
        // Split in two chunks: the reader must join them.
        const size_t half = stream.size() / 2;
        putChunk(out, "JDAT", stream.substr(0, half));
        putChunk(out, "JDAT", stream.substr(half));
    }
    if (hasAlpha && o.withAlpha) {
        if (o.jpegAlpha) {
            std::vector<Byte> alpha;
            for (ULong p : image.argb)
                alpha.push_back(channel(p, 24));
            putChunk(out, "JDAA", jpegStream(image.width, image.height, 1, alpha, 100));
        } else {
            const UInt depth = o.alphaDepth;
            const UInt maxValue = depth >= 8 ? 255 : (1u << depth) - 1;
            std::string raw;
            for (UInt y = 0; y < image.height; ++y) {
                // Sub filter on odd rows, none on even ones.
                const bool sub = (y % 2) == 1 && depth >= 8;
                raw.push_back(char(sub ? 1 : 0));
                // Rows are rounded up to whole bytes: 3 pixels of 4 bits take (12 + 7) / 8 = 2.
                std::string row((image.width * depth + 7) / 8, '\0');
                for (UInt x = 0; x < image.width; ++x) {
                    const UInt a = channel(image.at(x, y), 24);
                    if (depth == 16) {
                        // Repeating the byte scales 8 bits to 16 exactly, so 0xFF becomes 0xFFFF.
                        row[x * 2] = char(a);
                        row[x * 2 + 1] = char(a);
                    } else if (depth == 8) {
                        row[x] = char(a);
                    } else {
                        // Scales alpha down to the depth, rounding down: 128 at 4 bits gives 128 ×
                        // 15 / 255 = 7.
                        const UInt v = a * maxValue / 255;
                        const UInt bit = x * depth;
                        // The leftmost pixel takes the highest bits. At depth 4, pixel 0 is
                        // shifted by 4 and pixel 1 by 0 within the same byte.
                        row[bit / 8] = char(Byte(row[bit / 8]) | (v << (8 - depth - bit % 8)));
                    }
                }
                if (sub) {
                    const size_t step = depth / 8;
                    // Runs from right to left so that the byte subtracted is still unfiltered:
                    // with a step of 1, 10 12 15 becomes 10 2 3. The first pixel has no left
                    // neighbour and stays as it is.
                    for (size_t i = row.size(); i-- > step;)
                        row[i] = char(Byte(row[i]) - Byte(row[i - step]));
                }
                raw += row;
            }
            putChunk(out, "IDAT", deflate(raw));
        }
    }
    putChunk(out, "IEND", "");
    return out;
}

// The bytes in the order a little-endian 0xAARRGGBB word has in memory: 0x80FF0000 gives 0, 0,
// 255, 128.
std::vector<Byte> bgra(ULong argb)
{
    return {channel(argb, 0), channel(argb, 8), channel(argb, 16), channel(argb, 24)};
}

bool readJpeg(const std::string& bytes, UInt& width, UInt& height, std::vector<Byte>& rgb)
{
    // Without the FF D8 that starts a JPEG, the result is false and the output arguments stay
    // untouched.
    if (bytes.size() < 4 || Byte(bytes[0]) != 0xFF || Byte(bytes[1]) != 0xD8)
        return false;
    jpeg_decompress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    jpeg_read_header(&info, TRUE);
    // Asking for RGB makes libjpeg expand grey streams too, so three bytes per pixel always fit
    // the buffer.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    width = info.output_width;
    height = info.output_height;
    rgb.resize(size_t(width) * height * 3);
    // jpeg_read_scanlines() advances output_scanline itself, which both picks the next row and
    // ends the loop.
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = &rgb[size_t(info.output_scanline) * width * 3];
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

} // namespace TestSupport
