/*
 * Decodes a whole image held in memory, choosing the reader by the leading bytes. PNG and JPEG go
 * to their own decoders, several known formats are refused by name, and whatever is left is tried
 * as TGA or BMP, because TGA has no leading signature to test. Failure returns false, with a
 * reason where one is known and the caller passed a string. The JPEG and the TGA or BMP paths
 * reorder red, green, blue to blue, green, red, alpha and touch the output image only once
 * decoding has succeeded.
 */
#include "engine/graphics/decoders/CommonImageDecoder.h"

#include "engine/graphics/decoders/JpegDecoder.h"
#include "engine/graphics/decoders/PngDecoder.h"

#include <climits>
#include <cstring>

// Only the TGA and BMP readers are compiled, privately to this file.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_TGA
#define STBI_ONLY_BMP
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STBI_NO_FAILURE_STRINGS
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wunused-function"
#pragma clang diagnostic ignored "-Wunused-parameter"
#else
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#pragma GCC diagnostic ignored "-Wmisleading-indentation"
#endif
#include <stb_image.h>
#if defined(__clang__)
#pragma clang diagnostic pop
#else
#pragma GCC diagnostic pop
#endif

namespace Engine {

namespace {

struct sRefusedFormat {
    const char* signature;
    // Given explicitly because a signature may hold a zero byte: strlen would stop at 2 in
    // "MM\0*".
    std::size_t length;
    const char* name;
};

// Formats other readers know, named so that a refusal says what was found.
const sRefusedFormat kRefusedFormats[] = {
    {"GIF8", 4, "GIF"},        {"8BPS", 4, "PSD"},       {"#?RADIANCE", 10, "HDR"}, {"#?RGBE", 6, "HDR"},
    {"\x53\x80\xF6\x34", 4, "PIC"}, {"II*\0", 4, "TIFF"}, {"MM\0*", 4, "TIFF"},
};

Bool startsWith(const Byte* _data, ULong _size, const char* _signature, std::size_t _length)
{
    // The size is tested first, so memcmp never reads past short data.
    return _size >= _length && std::memcmp(_data, _signature, _length) == 0;
}

// The constant false lets a caller report and fail in one return statement.
Bool refuse(String* _error, const String& _reason)
{
    if (_error)
        *_error = _reason;
    return false;
}

Bool decodeJpegImage(const Byte* _data, ULong _size, sDecodedImage& _image, String* _error)
{
    UInt width = 0, height = 0;
    std::vector<Byte> rgb;
    String error;
    if (!decodeJpeg(_data, _size, 3, 0, 0, width, height, rgb, error))
        return refuse(_error, error);
    PixelBytes pixels(size_t(width) * height * 4);
    for (size_t i = 0; i < size_t(width) * height; ++i) {
        // Pixel 1 takes rgb[5], rgb[4], rgb[3] into pixels[4] to pixels[6]; JPEG carries no alpha,
        // so it is set to full.
        pixels[i * 4 + 0] = rgb[i * 3 + 2];
        pixels[i * 4 + 1] = rgb[i * 3 + 1];
        pixels[i * 4 + 2] = rgb[i * 3 + 0];
        pixels[i * 4 + 3] = 0xFF;
    }
    _image.width = width;
    _image.height = height;
    _image.pixels.swap(pixels);
    return true;
}

// TGA and BMP: the header query decides the format and the size before the
// decoder allocates anything.
Bool decodeTgaOrBmp(const Byte* _data, ULong _size, sDecodedImage& _image, String* _error)
{
    int width = 0, height = 0, channels = 0;
    // The cast fits because decodeCommonImage turns away sizes above INT_MAX. Unrecognized data
    // fails without a reason.
    if (!stbi_info_from_memory(_data, int(_size), &width, &height, &channels))
        return false;
    // A negative size counts as 0; converted directly to unsigned it would become huge.
    if (!isWithinPixelBudget(ULongLong(width > 0 ? width : 0), ULongLong(height > 0 ? height : 0)))
        return refuse(_error, "TGA or BMP image is empty or larger than the pixel budget.");
    // The reader fills what the data lacks: the header must not claim more than
    // the bytes can hold. Run-length TGA packs up to 128 pixels into a packet of
    // two bytes or more; the BMP forms the reader takes are uncompressed, at
    // one bit a pixel at the least.
    const Bool runLength = !startsWith(_data, _size, "BM", 2) && _size > 2 && (_data[2] & 8) != 0;
    // The limits are pixels per byte: 128 / 2 = 64 for run-length, 8 for one bit a pixel. So
    // 1,000,000 pixels need at least 15,625 or 125,000 bytes.
    if (!couldHoldPixels(ULongLong(width), ULongLong(height), _size, runLength ? 64 : 8))
        return refuse(_error, "TGA or BMP data is too short for its image size.");
    int decodedWidth = 0, decodedHeight = 0;
    // The final 4 asks for four channels whatever the file stores, which the copy loop relies on.
    // The buffer belongs to this function until stbi_image_free.
    stbi_uc* rgba = stbi_load_from_memory(_data, int(_size), &decodedWidth, &decodedHeight, &channels, 4);
    if (!rgba)
        return refuse(_error, "TGA or BMP data is damaged.");
    // The copy loop is sized from the header query, so both sizes must agree.
    if (decodedWidth != width || decodedHeight != height) {
        stbi_image_free(rgba);
        return refuse(_error, "TGA or BMP data is damaged.");
    }
    const size_t count = size_t(width) * size_t(height);
    PixelBytes pixels(count * 4);
    for (size_t i = 0; i < count; ++i) {
        pixels[i * 4 + 0] = rgba[i * 4 + 2];
        pixels[i * 4 + 1] = rgba[i * 4 + 1];
        pixels[i * 4 + 2] = rgba[i * 4 + 0];
        pixels[i * 4 + 3] = rgba[i * 4 + 3];
    }
    stbi_image_free(rgba);
    _image.width = UInt(width);
    _image.height = UInt(height);
    _image.pixels.swap(pixels);
    return true;
}

} // namespace

Bool decodeCommonImage(const Byte* _data, ULong _size, sDecodedImage& _image, String* _error)
{
    if (_error)
        _error->clear();
    if (!_data || _size == 0 || _size > ULong(INT_MAX))
        return false;
    if (startsWith(_data, _size, "\x89PNG", 4)) {
        String error;
        // refuse runs only when decodePng fails, and its false becomes the result.
        return decodePng(_data, _size, _image, error) || refuse(_error, error);
    }
    if (startsWith(_data, _size, "\xFF\xD8\xFF", 3))
        return decodeJpegImage(_data, _size, _image, _error);
    for (const sRefusedFormat& format : kRefusedFormats)
        if (startsWith(_data, _size, format.signature, format.length))
            return refuse(_error, String(format.name) + " images are not supported; use PNG, JPEG, TGA or BMP.");
    // The whitespace is required: "P6\n" is refused here, while "P6x" goes on to the TGA and BMP
    // reader.
    if (_size >= 3 && _data[0] == 'P' && _data[1] >= '1' && _data[1] <= '7'
        && (_data[2] == ' ' || _data[2] == '\n' || _data[2] == '\r' || _data[2] == '\t'))
        return refuse(_error, "PNM images are not supported; use PNG, JPEG, TGA or BMP.");
    return decodeTgaOrBmp(_data, _size, _image, _error);
}

} // namespace Engine
