/*
 * Converts a bitmap held in memory to JPEG and saves it as a file. writeJpeg checks the header,
 * has bitmapToRgbRows flip the rows and reorder the channels into a temporary buffer, compresses
 * that into memory and only then writes the file. A failed conversion or compression therefore
 * never touches the destination. libjpeg reports fatal errors by a jump back into compress, which
 * turns them into a plain false.
 */
#include "engine/graphics/decoders/JpegWriter.h"

#include "engine/platform/system/PosixDirectory.h"
#include "engine/platform/system/PosixFile.h"
#include "engine/platform/system/Utf8.h"

#include <cstdio>
#include <csetjmp>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>

namespace Engine {

namespace {

// The manager must stay the first member: onJpegError casts libjpeg's pointer to it back to the
// whole struct.
struct sJpegFailure {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

// libjpeg's default handler ends the process, and this callback must not return to libjpeg, so it
// jumps to the setjmp in compress.
void onJpegError(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<sJpegFailure*>(info->err)->jump, 1);
}

// The 5-bit ramp of the 16-bit bitmaps: 0 and 31 reach the ends of the range.
Byte ramp5(UInt v)
{
    if (v == 0)
        return 0;
    if (v == 31)
        return 255;
    // Values 1 to 30 give 16 to 248. The same formula would give 256 for 31, which does not fit a
    // byte.
    return Byte(8 * (v + 1));
}

// Compresses top-down RGB rows into memory that the caller frees with free().
// Nothing with a destructor lives in this frame (see the jump out of libjpeg).
Bool compress(Byte* const* rows, UInt width, UInt height, unsigned char*& out, unsigned long& length)
{
    jpeg_compress_struct info;
    sJpegFailure failure;
    info.err = jpeg_std_error(&failure.manager);
    failure.manager.error_exit = onJpegError;
    // Cleared first, so that the caller's free() gets a null pointer if the failure comes before
    // any buffer exists.
    out = nullptr;
    length = 0;
    // Entered a second time, with a nonzero result, when onJpegError jumps here.
    if (setjmp(failure.jump)) {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &out, &length);
    info.image_width = width;
    info.image_height = height;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // Depends on the input colour space set above, and resets the quality, so it must stand
    // between the two.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 80, TRUE);
    jpeg_start_compress(&info, TRUE);
    // One call takes all rows, since the memory destination never suspends.
    jpeg_write_scanlines(&info, const_cast<JSAMPARRAY>(rows), height);
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

Bool writeWhole(const String& path, const unsigned char* data, unsigned long length)
{
    return Platform::replaceWholeFile(path, data, ULong(length)) == Platform::eWholeFileWrite::DONE;
}

} // namespace

// Rows are padded to a multiple of four bytes. Five pixels take 12 bytes at 16 bits (10 used) and
// 16 at 24 bits (15 used); 33 pixels at 1 bit take 8.
ULong bitmapStride(const sBitmapHeader& header)
{
    const ULong width = ULong(header.width);
    switch (header.bitCount) {
    case 16:
        return (width + 1) / 2 * 4;
    case 24:
        return (width * 3 + 3) / 4 * 4;
    case 32:
        return width * 4;
    default:
        return (width * header.bitCount + 31) / 32 * 4;
    }
}

// The caller supplies one buffer of width × 3 bytes for each row. A negative height is refused
// along with zero.
Bool bitmapToRgbRows(const Byte* bits, const sBitmapHeader* header, Byte* const* rows, WString& error)
{
    if (!header || !bits || !rows || header->width <= 0 || header->height <= 0) {
        error = L"Invalid input data";
        return false;
    }
    const UInt width = UInt(header->width);
    const UInt height = UInt(header->height);
    const ULong stride = bitmapStride(*header);
    switch (header->bitCount) {
    case 16:
    case 24:
    case 32:
        break;
    case 1:
    case 4:
    case 8:
        // Their colours are in a palette that the header does not carry.
        error = L"Palette bitmaps are not supported";
        return false;
    default:
        error = L"Invalid bitmap bit count";
        return false;
    }
    for (UInt r = 0; r < height; ++r) {
        // Output row 0 comes from the last stored row: with a height of 3, r = 0 reads row 2.
        const Byte* in = bits + size_t(height - 1 - r) * stride;
        Byte* out = rows[r];
        for (UInt x = 0; x < width; ++x, out += 3) {
            if (header->bitCount == 16) {
                const UInt p = UInt(in[x * 2]) | (UInt(in[x * 2 + 1]) << 8);
                out[0] = ramp5((p >> 10) & 31);
                out[1] = ramp5((p >> 5) & 31);
                out[2] = ramp5(p & 31);
            } else {
                // The step is 3 or 4 bytes, so the fourth byte of a 32-bit pixel is skipped.
                const Byte* p = in + size_t(x) * (header->bitCount / 8);
                out[0] = p[2];
                out[1] = p[1];
                out[2] = p[0];
            }
        }
    }
    return true;
}

// The `error` string is required: without it the call returns false before doing any work.
Bool writeJpeg(const Byte* bits, const WString& path, const sBitmapHeader* header, WString* error)
{
    if (!error)
        return false;
    if (!header || path.empty()) {
        *error = L"Invalid input data";
        return false;
    }
    // Needed because the final result is read from whether this string is still empty.
    error->clear();
    // Checked before the casts below, where a negative side would turn into a huge buffer size.
    if (header->width <= 0 || header->height <= 0) {
        *error = L"Invalid input data";
        return false;
    }
    const UInt width = UInt(header->width);
    const UInt height = UInt(header->height);
    std::vector<Byte> pixels(size_t(width) * 3 * height);
    std::vector<Byte*> rows(height);
    for (UInt r = 0; r < height; ++r)
        rows[r] = &pixels[size_t(r) * width * 3];
    if (!bitmapToRgbRows(bits, header, rows.data(), *error))
        return false;

    unsigned char* jpeg = nullptr;
    unsigned long length = 0;
    if (!compress(rows.data(), width, height, jpeg, length)) {
        std::free(jpeg);
        *error = L"Cannot compress the image";
        return false;
    }
    const Bool written = writeWhole(Platform::encodeUtf8(path), jpeg, length);
    // The buffer comes from libjpeg's malloc, so it is released with free() whether or not the
    // write succeeded.
    std::free(jpeg);
    if (!written)
        *error = L"Cannot open " + path;
    return error->empty();
}

} // namespace Engine
