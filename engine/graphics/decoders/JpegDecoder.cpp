#include "engine/graphics/decoders/JpegDecoder.h"

#include <csetjmp>
#include <cstdio>
#include <new>

#include <jpeglib.h>

namespace Engine {

namespace {

// A progressive stream may hold any number of scans, each a pass over the
// whole image; damaged data could keep the decoder busy for minutes.
constexpr int kMaxScans = 1000;
// An 8×8 block takes a few bits at the very least, so no stream describes more
// than this many pixels per byte.
constexpr ULongLong kPixelsPerByte = 1024;

struct sJpegFailure {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void onJpegError(j_common_ptr _info)
{
    sJpegFailure* failure = reinterpret_cast<sJpegFailure*>(_info->err);
    _info->err->format_message(_info, failure->message);
    std::longjmp(failure->jump, 1);
}

void quietJpegMessage(j_common_ptr) {}

void limitScans(j_common_ptr _info)
{
    const j_decompress_ptr info = reinterpret_cast<j_decompress_ptr>(_info);
    if (info->input_scan_number > kMaxScans) {
        sJpegFailure* failure = reinterpret_cast<sJpegFailure*>(_info->err);
        std::snprintf(failure->message, sizeof failure->message, "more than %d scans", kMaxScans);
        std::longjmp(failure->jump, 1);
    }
}

} // namespace

// No object with a destructor lives in this frame, so the jump out of libjpeg
// skips nothing; the one allocation of our own is caught here.
Bool decodeJpeg(const Byte* _data, ULong _size, int _components, UInt _expected_width, UInt _expected_height,
                UInt& _width, UInt& _height, std::vector<Byte>& _samples, String& _error)
{
    jpeg_decompress_struct info;
    jpeg_progress_mgr progress;
    sJpegFailure failure;
    info.err = jpeg_std_error(&failure.manager);
    failure.manager.error_exit = onJpegError;
    failure.manager.output_message = quietJpegMessage;
    failure.message[0] = 0;
    if (setjmp(failure.jump)) {
        jpeg_destroy_decompress(&info);
        _error = String("JPEG data: ") + failure.message;
        return false;
    }
    jpeg_create_decompress(&info);
    progress.progress_monitor = limitScans;
    info.progress = &progress;
    jpeg_mem_src(&info, const_cast<Byte*>(_data), static_cast<unsigned long>(_size));
    jpeg_read_header(&info, TRUE);
    const char* refusal = nullptr;
    if (_expected_width != 0 && (info.image_width != _expected_width || info.image_height != _expected_height))
        refusal = "JPEG data differs in size from its header.";
    else if (!isWithinPixelBudget(info.image_width, info.image_height))
        refusal = "JPEG image is empty or larger than the pixel budget.";
    else if (!couldHoldPixels(info.image_width, info.image_height, _size, kPixelsPerByte))
        refusal = "JPEG data is too short for its frame size.";
    if (refusal) {
        jpeg_destroy_decompress(&info);
        _error = refusal;
        return false;
    }
    info.out_color_space = _components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_start_decompress(&info);
    if (info.output_components != _components) {
        jpeg_destroy_decompress(&info);
        _error = "JPEG data of an unexpected colour type.";
        return false;
    }
    const UInt width = info.output_width;
    const UInt height = info.output_height;
    Bool allocated = true;
    try {
        _samples.resize(size_t(width) * height * size_t(_components));
    } catch (const std::bad_alloc&) {
        allocated = false;
    }
    if (!allocated) {
        jpeg_destroy_decompress(&info);
        _error = "JPEG image does not fit in memory.";
        return false;
    }
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = &_samples[size_t(info.output_scanline) * width * size_t(_components)];
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    _width = width;
    _height = height;
    return true;
}

} // namespace Engine
