/*
 * Decodes through stb_image, then copies the pixels with red and blue exchanged, so they come out
 * as blue, green, red, alpha.
 */
#include "engine/graphics/decoders/StbDecoder.h"

#include <stb_image.h>

#include <climits>

namespace Engine {

Bool decodeCommonImage(const Byte* data, ULong size, sDecodedImage& image)
{
    // stb takes the length as an int, so a larger size would not survive the cast below.
    if (!data || size == 0 || size > ULong(INT_MAX))
        return false;
    int width = 0;
    int height = 0;
    int channels = 0;
    // The final 4 forces four channels whatever the file holds.
    stbi_uc* rgba = stbi_load_from_memory(data, int(size), &width, &height, &channels, 4);
    if (!rgba)
        return false;
    const size_t count = size_t(width) * size_t(height);
    image.width = UInt(width);
    image.height = UInt(height);
    image.pixels.resize(count * 4);
    for (size_t i = 0; i < count; ++i) {
        image.pixels[i * 4 + 0] = rgba[i * 4 + 2];
        image.pixels[i * 4 + 1] = rgba[i * 4 + 1];
        image.pixels[i * 4 + 2] = rgba[i * 4 + 0];
        image.pixels[i * 4 + 3] = rgba[i * 4 + 3];
    }
    stbi_image_free(rgba);
    return true;
}

} // namespace Engine
