/*
 * Reads a JNG image by collecting its chunks and then joining separately decoded colour and alpha
 * into 32-bit pixels. readJNG first walks the chunks up to IEND, appending colour and alpha data
 * to their own buffers, and checks the header values only after that. Colour goes through
 * decodeJpeg; alpha goes through decodeJpeg or, when stored as PNG samples, through
 * decodePngAlpha, which inflates the data and undoes the row filters. The caller's image is
 * written last, once both parts have been decoded.
 */
#include "engine/graphics/decoders/JngReader.h"

#include "engine/graphics/decoders/JpegDecoder.h"
#include "engine/graphics/decoders/PngChunk.h"

#include <cstring>

#include <zlib.h>

namespace Engine {

namespace {

const Byte kSignature[8] = {0x8B, 'J', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

// Inflates into a buffer of exactly the expected size and succeeds only if that buffer is filled.
Bool inflateAll(const std::vector<Byte>& packed, std::vector<Byte>& out, size_t expected)
{
    out.assign(expected, 0);
    z_stream z;
    // Zeroed allocator fields make zlib use its own default allocator.
    std::memset(&z, 0, sizeof z);
    if (inflateInit(&z) != Z_OK)
        return false;
    z.next_in = const_cast<Byte*>(packed.data());
    z.avail_in = uInt(packed.size());
    z.next_out = out.data();
    z.avail_out = uInt(out.size());
    const int result = inflate(&z, Z_FINISH);
    const size_t produced = out.size() - z.avail_out;
    inflateEnd(&z);
    // Z_BUF_ERROR is accepted because a full output buffer can stop inflate before the end of the
    // stream. The byte count decides: short data fails, while surplus data is ignored.
    return (result == Z_STREAM_END || result == Z_BUF_ERROR || result == Z_OK) && produced == expected;
}

// Returns whichever neighbour (a left, b above, c above left) is nearest to a + b - c. Ties must
// favour a, then b, as in PNG, or the rows decode wrongly. For a = 10, b = 20, c = 15 the estimate
// is 15, so c is returned.
Int paeth(Int a, Int b, Int c)
{
    const Int p = a + b - c;
    const Int pa = p > a ? p - a : a - p;
    const Int pb = p > b ? p - b : b - p;
    const Int pc = p > c ? p - c : c - p;
    if (pa <= pb && pa <= pc)
        return a;
    return pb <= pc ? b : c;
}

// PNG grey samples of `depth` bits, filtered per row, to one alpha byte per pixel.
Bool decodePngAlpha(const std::vector<Byte>& packed, UInt width, UInt height, UInt depth,
                    std::vector<Byte>& alpha, String& error)
{
    // Rows start on whole bytes: ten 1-bit samples take two bytes. Each row in the stream also has
    // a filter byte in front, hence the + 1 below.
    const size_t rowBytes = (size_t(width) * depth + 7) / 8;
    // Distance in bytes to the left neighbour used by the filters: 2 for 16-bit samples, 1 for all
    // smaller depths.
    const size_t step = depth >= 8 ? depth / 8 : 1;
    std::vector<Byte> raw;
    if (!inflateAll(packed, raw, (rowBytes + 1) * height)) {
        error = "JNG alpha data is damaged or too short.";
        return false;
    }
    // The row above the first one counts as zeros.
    std::vector<Byte> previous(rowBytes, 0);
    std::vector<Byte> row(rowBytes);
    alpha.resize(size_t(width) * height);
    // The largest sample after reduction to at most eight bits: 1, 3, 15 or 255.
    const UInt maxValue = (1u << (depth > 8 ? 8 : depth)) - 1;
    for (UInt y = 0; y < height; ++y) {
        const Byte* in = &raw[y * (rowBytes + 1)];
        const Byte filter = in[0];
        for (size_t i = 0; i < rowBytes; ++i) {
            // Neighbours are bytes that are already unfiltered, so bytes must be rebuilt from left
            // to right.
            const Int left = i >= step ? row[i - step] : 0;
            const Int up = previous[i];
            const Int corner = i >= step ? previous[i - step] : 0;
            Int value = in[1 + i];
            switch (filter) {
            case 0: break;
            case 1: value += left; break;
            case 2: value += up; break;
            case 3: value += (left + up) / 2; break;
            case 4: value += paeth(left, up, corner); break;
            default:
                error = "JNG alpha data has an unknown row filter.";
                return false;
            }
            // The sum wraps modulo 256, as the PNG filters require.
            row[i] = Byte(value);
        }
        for (UInt x = 0; x < width; ++x) {
            UInt sample;
            if (depth >= 8) {
                // For 16-bit samples this takes the high byte, which comes first, and drops the
                // low one.
                sample = row[size_t(x) * step];
            } else {
                const size_t bit = size_t(x) * depth;
                // Samples are packed from the highest bit down. At depth 2, pixel 5 starts at bit
                // 10, so byte 1 is shifted right by 4.
                sample = (row[bit / 8] >> (8 - depth - bit % 8)) & maxValue;
            }
            // Stretches the sample over the whole range: at depth 2 a sample of 2 becomes 2 * 255
            // / 3 = 170.
            alpha[size_t(y) * width + x] = Byte(sample * 255 / maxValue);
        }
        // The finished row becomes the one above; the old buffer is overwritten by the next row.
        previous.swap(row);
    }
    return true;
}

} // namespace

Bool readJNG(const Byte* data, ULong size, sDecodedImage& image, String& error)
{
    if (!data || size < 8 || std::memcmp(data, kSignature, 8) != 0) {
        error = "Not JNG data.";
        return false;
    }
    UInt width = 0, height = 0;
    Byte colorType = 0, alphaDepth = 0, alphaCompression = 0, alphaInterlace = 0, sampleDepth = 0;
    Bool header = false, ended = false;
    std::vector<Byte> colorStream, alphaPng, alphaJpeg;
    ULong at = 8;
    sPngChunk chunk;
    // Only IEND ends the loop normally. Chunks with tags not handled here are passed over.
    while (!ended) {
        if (!readPngChunk(data, size, at, chunk, "JNG", "IEND", error))
            return false;
        const String& tag = chunk.tag;
        const Byte* body = chunk.body;
        const ULong length = chunk.length;
        if (tag == "JHDR" && length == 16) {
            width = bigEndian32(body);
            height = bigEndian32(body + 4);
            colorType = body[8];
            sampleDepth = body[9];
            alphaDepth = body[12];
            alphaCompression = body[13];
            alphaInterlace = body[15];
            header = true;
        } else if (tag == "JDAT") {
            // The image data may be split over several chunks, and the pieces form one stream in
            // file order.
            colorStream.insert(colorStream.end(), body, body + length);
        } else if (tag == "IDAT") {
            alphaPng.insert(alphaPng.end(), body, body + length);
        } else if (tag == "JDAA") {
            alphaJpeg.insert(alphaJpeg.end(), body, body + length);
        } else if (tag == "IEND") {
            ended = true;
        }
    }
    if (!header || colorStream.empty()) {
        error = "JNG data without an image.";
        return false;
    }
    // Must come before the decoding: it bounds the alpha buffers, and decodeJpeg compares sizes
    // only when the expected width is not 0.
    if (width == 0 || height == 0 || !isWithinPixelBudget(width, height) || sampleDepth != 8) {
        error = "JNG image of an unsupported size or sample depth.";
        return false;
    }
    // Types 8 and 12 are grey, 10 and 14 are colour; 12 and 14 also carry alpha.
    const Bool grey = colorType == 8 || colorType == 12;
    const Bool hasAlpha = colorType == 12 || colorType == 14;
    if (!grey && colorType != 10 && colorType != 14) {
        error = "JNG image of an unknown colour type.";
        return false;
    }

    UInt w = 0, h = 0;
    std::vector<Byte> color;
    if (!decodeJpeg(colorStream.data(), ULong(colorStream.size()), grey ? 1 : 3, width, height, w, h, color, error))
        return false;
    // Fully opaque unless an alpha stream replaces it below.
    std::vector<Byte> alpha(size_t(width) * height, 0xFF);
    if (hasAlpha) {
        // Method 8 is a grey JPEG stream from the JDAA chunks; method 0 is PNG samples from the
        // IDAT chunks.
        if (alphaCompression == 8) {
            if (alphaJpeg.empty()) {
                error = "JNG image without its alpha data.";
                return false;
            }
            if (!decodeJpeg(alphaJpeg.data(), ULong(alphaJpeg.size()), 1, width, height, w, h, alpha, error))
                return false;
        } else {
            const Bool knownDepth = alphaDepth == 1 || alphaDepth == 2 || alphaDepth == 4 || alphaDepth == 8 ||
                                    alphaDepth == 16;
            if (alphaCompression != 0 || !knownDepth || alphaInterlace != 0) {
                error = "JNG alpha data of an unsupported kind.";
                return false;
            }
            if (alphaPng.empty()) {
                error = "JNG image without its alpha data.";
                return false;
            }
            if (!decodePngAlpha(alphaPng, width, height, alphaDepth, alpha, error))
                return false;
        }
    }

    image.width = width;
    image.height = height;
    image.pixels.resize(size_t(width) * height * 4, 0);
    for (size_t i = 0; i < size_t(width) * height; ++i) {
        Byte* out = &image.pixels[i * 4];
        if (grey) {
            out[0] = out[1] = out[2] = color[i];
        } else {
            // The JPEG samples are red, green, blue, while the image stores blue first.
            out[0] = color[i * 3 + 2];
            out[1] = color[i * 3 + 1];
            out[2] = color[i * 3 + 0];
        }
        out[3] = alpha[i];
    }
    return true;
}

} // namespace Engine
