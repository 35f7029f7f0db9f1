#include "engine/graphics/decoders/MngReader.h"

#include "engine/graphics/decoders/PngChunk.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include <libmng.h>

namespace Engine {

namespace {

const Byte kSignature[8] = {0x8A, 'M', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
// Everything libmng allocates for one stream: a 16-bit RGBA image of the
// largest size and as much again for the objects around it.
constexpr size_t kMemoryBudget = size_t(kImagePixelBudget) * 8 * 2;
// The canvas rows libmng may compose into, counted in pixels: many layers for
// the first frame, but never endless work.
constexpr ULongLong kCanvasWork = kImagePixelBudget * 16;

// libmng's allocator has no user data, so its account is one plain global (the
// images are read on the main thread only). The blocks are chained so that what
// libmng leaves behind on damaged data can be freed after it.
struct alignas(16) sBlock {
    size_t length;
    sBlock* previous;
    sBlock* next;
};

struct sHeap {
    size_t allocated = 0;
    sBlock* last = nullptr;
};
sHeap gHeap;

mng_ptr MNG_DECL allocate(mng_size_t length)
{
    if (length > kMemoryBudget - gHeap.allocated)
        return MNG_NULL;
    sBlock* block = static_cast<sBlock*>(std::calloc(1, sizeof(sBlock) + length));
    if (!block)
        return MNG_NULL;
    block->length = length;
    block->previous = gHeap.last;
    if (gHeap.last)
        gHeap.last->next = block;
    gHeap.last = block;
    gHeap.allocated += length;
    return block + 1;
}

void MNG_DECL release(mng_ptr pointer, mng_size_t)
{
    if (!pointer)
        return;
    sBlock* block = static_cast<sBlock*>(pointer) - 1;
    if (block->previous)
        block->previous->next = block->next;
    if (block->next)
        block->next->previous = block->previous;
    else
        gHeap.last = block->previous;
    gHeap.allocated -= block->length;
    std::free(block);
}

void releaseAll()
{
    while (gHeap.last)
        release(gHeap.last + 1, 0);
}

struct sMngSource {
    std::vector<Byte> stream;
    size_t at = 0;
    ULong width = 0;
    ULong height = 0;
    PixelBytes canvas;
    // Given to libmng in place of a canvas row once the work is used up: a null
    // row would make it crash.
    std::vector<Byte> spare;
    ULongLong work = 0;
    Bool drawn = false;
    Bool overrun = false;
};

sMngSource& sourceOf(mng_handle handle)
{
    return *static_cast<sMngSource*>(mng_get_userdata(handle));
}

mng_bool MNG_DECL openStream(mng_handle)
{
    return MNG_TRUE;
}

mng_bool MNG_DECL readData(mng_handle handle, mng_ptr buffer, mng_uint32 length, mng_uint32p read)
{
    sMngSource& source = sourceOf(handle);
    const size_t n = std::min<size_t>(length, source.stream.size() - source.at);
    std::memcpy(buffer, source.stream.data() + source.at, n);
    source.at += n;
    *read = mng_uint32(n);
    return MNG_TRUE;
}

// The frame size was checked before libmng ran; the canvas is made only for it.
mng_bool MNG_DECL processHeader(mng_handle handle, mng_uint32 width, mng_uint32 height)
{
    sMngSource& source = sourceOf(handle);
    if (width != source.width || height != source.height || !source.canvas.empty())
        return MNG_FALSE;
    // Nothing may be thrown through libmng.
    try {
        source.canvas.assign(size_t(width) * height * 4, 0);
        source.spare.assign(size_t(width) * 4, 0);
    } catch (...) {
        return MNG_FALSE;
    }
    return mng_set_canvasstyle(handle, MNG_CANVAS_BGRA8) == MNG_NOERROR ? MNG_TRUE : MNG_FALSE;
}

mng_ptr MNG_DECL canvasLine(mng_handle handle, mng_uint32 line)
{
    sMngSource& source = sourceOf(handle);
    source.work += source.width;
    if (line >= source.height || source.work > kCanvasWork) {
        source.overrun = true;
        return source.spare.data();
    }
    source.drawn = true;
    return source.canvas.data() + size_t(line) * source.width * 4;
}

// Answering false stops libmng.
mng_bool MNG_DECL refresh(mng_handle handle, mng_uint32, mng_uint32, mng_uint32, mng_uint32)
{
    return sourceOf(handle).overrun ? MNG_FALSE : MNG_TRUE;
}

mng_uint32 MNG_DECL tickCount(mng_handle)
{
    return 0;
}

// The first frame is complete when libmng asks to wait for the next one.
mng_bool MNG_DECL setTimer(mng_handle handle, mng_uint32)
{
    return sourceOf(handle).overrun ? MNG_FALSE : MNG_TRUE;
}

// The chunks handed on to libmng: images (PNG and JNG), frames and the
// background. Its object operations (definitions, clones, pastes, deltas,
// magnification ...) crash on damaged values, so streams that use them are
// refused.
const char* const kKeptChunks[] = {"MHDR", "MEND", "IHDR", "PLTE", "tRNS", "IDAT", "IEND", "JHDR",
                                   "JDAT", "JDAA", "JSEP", "FRAM", "BACK"};
// Dropped: loops, termination and markers only repeat or label what comes
// before (with them even a small stream could keep libmng busy for ever).
// Colour and other ancillary chunks are dropped too: samples are taken as
// they are stored, as the other image readers do.
const char* const kDroppedChunks[] = {"LOOP", "ENDL", "TERM", "SAVE", "SEEK"};

Bool listed(const String& tag, const char* const* first, const char* const* last)
{
    return std::find_if(first, last, [&](const char* name) { return tag == name; }) != last;
}

// Checks the stream's structure and keeps the chunks that matter for the first
// frame.
Bool prepare(const Byte* data, ULong size, sMngSource& source, String& error)
{
    if (!isMNG(data, size)) {
        error = "Not MNG data.";
        return false;
    }
    source.stream.assign(data, data + 8);
    ULong at = 8;
    Bool header = false;
    sPngChunk chunk;
    for (;;) {
        if (!readPngChunk(data, size, at, chunk, "MNG", "MEND", error))
            return false;
        const Byte* body = chunk.body;
        if (!header) {
            if (chunk.tag != "MHDR" || chunk.length != 28) {
                error = "MNG data without its MHDR chunk.";
                return false;
            }
            source.width = bigEndian32(body);
            source.height = bigEndian32(body + 4);
            if (!isWithinPixelBudget(source.width, source.height)) {
                error = "MNG frame of an unsupported size.";
                return false;
            }
            header = true;
        } else if ((chunk.tag == "IHDR" || chunk.tag == "JHDR" || chunk.tag == "BASI") &&
                   (chunk.length < 8 || !isWithinPixelBudget(bigEndian32(body), bigEndian32(body + 4)))) {
            error = "MNG image of an unsupported size.";
            return false;
        }
        const Bool ancillary = (chunk.tag[0] & 0x20) != 0;
        if (listed(chunk.tag, std::begin(kKeptChunks), std::end(kKeptChunks))) {
            source.stream.insert(source.stream.end(), data + chunk.at, chunk.body + chunk.length + 4);
        } else if (!ancillary && !listed(chunk.tag, std::begin(kDroppedChunks), std::end(kDroppedChunks))) {
            error = "MNG data with a " + chunk.tag + " chunk, which is not supported.";
            return false;
        }
        if (chunk.tag == "MEND")
            return true;
    }
}

} // namespace

Bool isMNG(const Byte* data, ULong size)
{
    return data && size >= 8 && std::memcmp(data, kSignature, 8) == 0;
}

Bool readMNG(const Byte* data, ULong size, sDecodedImage& image, String& error)
{
    sMngSource source;
    if (!prepare(data, size, source, error))
        return false;
    mng_handle handle = mng_initialize(&source, allocate, release, MNG_NULL);
    if (handle == MNG_NULL) {
        releaseAll();
        error = "MNG decoder can't be started.";
        return false;
    }
    const Bool ready = mng_setcb_openstream(handle, openStream) == MNG_NOERROR &&
                       mng_setcb_closestream(handle, openStream) == MNG_NOERROR &&
                       mng_setcb_readdata(handle, readData) == MNG_NOERROR &&
                       mng_setcb_processheader(handle, processHeader) == MNG_NOERROR &&
                       mng_setcb_getcanvasline(handle, canvasLine) == MNG_NOERROR &&
                       mng_setcb_refresh(handle, refresh) == MNG_NOERROR &&
                       mng_setcb_gettickcount(handle, tickCount) == MNG_NOERROR &&
                       mng_setcb_settimer(handle, setTimer) == MNG_NOERROR &&
                       mng_set_storechunks(handle, MNG_FALSE) == MNG_NOERROR;
    mng_retcode result = ready ? mng_read(handle) : MNG_APPMISCERROR;
    if (result == MNG_NOERROR)
        result = mng_display(handle);
    mng_cleanup(&handle);
    releaseAll();
    if ((result != MNG_NOERROR && result != MNG_NEEDTIMERWAIT) || !source.drawn || source.overrun) {
        error = "MNG data is damaged or holds no image.";
        return false;
    }
    image.width = source.width;
    image.height = source.height;
    image.pixels.swap(source.canvas);
    return true;
}

} // namespace Engine
