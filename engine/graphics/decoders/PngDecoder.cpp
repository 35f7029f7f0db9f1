/*
 * Decodes in libpng's two steps: the first reads the header, so the size checks run before pixel
 * memory is allocated, and the second fills a local buffer. That buffer is swapped into the image
 * only at the end, which leaves the image untouched on failure.
 */
#include "engine/graphics/decoders/PngDecoder.h"

#include <cstring>
#include <new>

#include <png.h>

namespace Engine {

Bool decodePng(const Byte* _data, ULong _size, sDecodedImage& _image, String& _error)
{
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, _data, _size)) {
        _error = String("PNG data: ") + png.message;
        png_image_free(&png);
        return false;
    }
    if (!isWithinPixelBudget(png.width, png.height)) {
        png_image_free(&png);
        _error = "PNG image is empty or larger than the pixel budget.";
        return false;
    }
    // Deflate packs at most 1032 bytes into one, and a byte holds at most 8
    // pixels (one bit each).
    if (!couldHoldPixels(png.width, png.height, _size, 1032 * 8)) {
        png_image_free(&png);
        _error = "PNG data is too short for its image size.";
        return false;
    }
    // Must be set before PNG_IMAGE_SIZE and the finishing read, which both follow it: four bytes
    // per pixel, blue first.
    png.format = PNG_FORMAT_BGRA;
    PixelBytes pixels;
    try {
        pixels.resize(PNG_IMAGE_SIZE(png));
    } catch (const std::bad_alloc&) {
        png_image_free(&png);
        _error = "PNG image does not fit in memory.";
        return false;
    }
    // Stride 0 means tightly packed rows; no background is needed because the format keeps alpha.
    if (!png_image_finish_read(&png, nullptr, pixels.data(), 0, nullptr)) {
        _error = String("PNG data: ") + png.message;
        png_image_free(&png);
        return false;
    }
    png_image_free(&png);
    _image.width = png.width;
    _image.height = png.height;
    _image.pixels.swap(pixels);
    return true;
}

} // namespace Engine
