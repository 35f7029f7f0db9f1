// The renderer's side of the resource kinds: device textures from image files,
// index and vertex buffers, vertex shaders, and the pixel readers that the
// controls use for hit tests and colour samples.

#include "engine/graphics/cGraphics.h"
#include "engine/graphics/PictureDecodeAhead.h"

#include "engine/files/ReadWholeFile.h"
#include "engine/files/cFileManager.h"
#include "engine/graphics/DirectXError.h"
#include "engine/graphics/decoders/DdsDecoder.h"
#include "engine/graphics/decoders/JngReader.h"
#include "engine/graphics/decoders/PngDecoder.h"
#include "engine/graphics/decoders/PvrDecoder.h"
#include "engine/graphics/decoders/CommonImageDecoder.h"
#include "engine/util/ErrorCallStack.h"
#include "engine/util/MathUtils.h"

#include <cstring>
#include <memory>

namespace Engine {

using namespace Platform;

namespace {


// Builds the word byte by byte with the lowest byte first, so neither the alignment of the data
// nor the machine's byte order matters: 01 02 03 04 gives 0x04030201. Null or fewer than four
// bytes give 0.
ULong firstWord(const void* _data, ULong _size)
{
    if (!_data || _size < 4)
        return 0;
    const Byte* b = static_cast<const Byte*>(_data);
    return ULong(b[0]) | (ULong(b[1]) << 8) | (ULong(b[2]) << 16) | (ULong(b[3]) << 24);
}

// The size is tested first, so the tag is never read past the end of short data.
Bool hasPvrTag(const Byte* _data, ULong _size)
{
    return _size >= kPvrTagOffset + 4 && firstWord(_data + kPvrTagOffset, 4) == kPvrTag;
}

// Turns the reader's failure into an exception that carries its message as a String.
void decodeJng(const void* _source, ULong _size, sDecodedImage& _image)
{
    String error;
    if (!readJNG(static_cast<const Byte*>(_source), _size, _image, error))
        throw error;
}

// The formats past the engine's own (PVR, JNG, PNG): DDS, and what the
// general image reader knows. Data that none of them takes is invalid.
void decodeOtherImage(const Byte* _data, ULong _size, sDecodedImage& _image)
{
    // Data recognised as DDS is settled here: if its decoding fails, that is an error at once and
    // the general reader is not tried.
    if (isDDS(_data, _size)) {
        if (!decodeDDS(_data, _size, _image))
            throwDirectXError(DR_INVALIDDATA, "D3DXCreateTextureFromFileInMemoryEx(...)");
        return;
    }
    String error;
    if (decodeCommonImage(_data, _size, _image, &error))
        return;
    // A known format that is refused or damaged says why; data that is no
    // image at all is invalid data.
    if (!error.empty())
        throw error;
    throwDirectXError(DR_INVALIDDATA, "D3DXCreateTextureFromFileInMemoryEx(...)");
}

// Decodes the image a mask is made from; false for PVR data, which gives no mask.
Bool decodeMaskSource(const String& _path, sDecodedImage& _image)
{
    const std::vector<Byte> bytes = readWholeFile(_path);
    const ULong size = ULong(bytes.size());
    if (hasPvrTag(bytes.data(), size))
        return false;
    // PNG has no branch of its own here. It reaches decodeCommonImage through decodeOtherImage,
    // without asking PictureDecodeAhead as getTexture does.
    if (firstWord(bytes.data(), size) == kJngSignatureWord)
        decodeJng(bytes.data(), size, _image);
    else
        decodeOtherImage(bytes.data(), size, _image);
    return true;
}

} // namespace

// Indices are 16 bits wide, so 36 of them need 72 bytes. A failure comes back as the device's
// result code, which the caller must check.
Long cGraphics::getResource(UInt _count, iIndexBuffer*& _res, eResourceLoadType _load_type)
{
    ENGINE_TRY
        Long result = m_device->createIndexBuffer(_count * 2, USAGE_WRITEONLY, FMT_INDEX16, _load_type, _res);
        // Only a lack of video memory is worth a second try in the managed pool; other failures
        // are returned as they are.
        if (result == DR_OUTOFVIDEOMEMORY && _load_type == RLT_VIDEOMEM)
            result = m_device->createIndexBuffer(_count * 2, USAGE_WRITEONLY, FMT_INDEX16, POOL_MANAGED, _res);
        return result;
    ENGINE_CATCH("void cGraphics::getResource(UInt _count, IDirect3DIndexBuffer8*& _res, eResourceLoadType _load_type)")
}

// The load type is passed straight on as the device's pool, so its values must agree with the
// POOL_ constants. The fallback is the same as for index buffers.
Long cGraphics::getResource(UInt _vertices_count, UInt _vertex_size, ULong _fvf, iVertexBuffer*& _res,
                            eResourceLoadType _load_type)
{
    ENGINE_TRY
        const UInt length = _vertices_count * _vertex_size;
        Long result = m_device->createVertexBuffer(length, USAGE_WRITEONLY, _fvf, _load_type, _res);
        if (result == DR_OUTOFVIDEOMEMORY && _load_type == RLT_VIDEOMEM)
            result = m_device->createVertexBuffer(length, USAGE_WRITEONLY, _fvf, POOL_MANAGED, _res);
        return result;
    ENGINE_CATCH("void cGraphics::getResource(UInt _vertices_count, UInt _vertex_size, ULong _fvf, IDirect3DVertexBuffer8*& _res, eResourceLoadType _load_type)")
}

// The size comes in bytes, while the device is given a count of ULong words.
Long cGraphics::getResource(const ULong* _function, const ULong& _size, SHADER& _res)
{
    return m_device->createVertexShader(_function, _size / sizeof(ULong), _res);
}

void cGraphics::releaseResource(const SHADER& _res)
{
    ENGINE_TRY
        m_device->deleteVertexShader(_res);
    ENGINE_CATCH("void cGraphics::releaseResource(const SHADER &_res)")
}

// The image is not const because its pixels may be handed to the texture, so callers should not
// count on them afterwards. _res is set only on success; each failure throws.
void cGraphics::createImageTexture(sDecodedImage& _image, ULong _pool, UInt _w, UInt _h, iDeviceTexture*& _res)
{
    iDeviceTexture* texture = nullptr;
    Long result = m_device->createTexture(_w, _h, 1, 0, FMT_A8R8G8B8, _pool, texture);
    if (result == DR_OUTOFVIDEOMEMORY && _pool == POOL_DEFAULT)
        result = m_device->createTexture(_w, _h, 1, 0, FMT_A8R8G8B8, POOL_MANAGED, texture);
    // The last try rounds both sides up to powers of two, for a device that refuses other sizes:
    // 300 x 200 becomes 512 x 256. The default pool is replaced by the managed one here too.
    if (result != DR_OK)
        result = m_device->createTexture(nextPowerOfTwo(_w), nextPowerOfTwo(_h), 1, 0, FMT_A8R8G8B8,
                                         _pool == POOL_DEFAULT ? ULong(POOL_MANAGED) : _pool, texture);
    if (result != DR_OK)
        throwDirectXError(result, "CreateTexture(...)");

    // The size is read back from the texture, since it may differ from the image through the
    // rounding above or a size the caller asked for.
    sSurfaceDesc desc;
    texture->getLevelDesc(0, desc);
    // Whole pixels can be handed over only when both sizes agree; otherwise the rows would not
    // line up. If the texture does not take them, the copy below does the work.
    if (desc.width == _image.width && desc.height == _image.height &&
        texture->takePixels(_image.pixels) == DR_OK) {
        _res = texture;
        return;
    }
    sLockedRect locked;
    if ((result = texture->lockRect(0, locked, 0)) != DR_OK) {
        // The texture has not reached _res yet, so nobody else could release it once the exception
        // leaves.
        texture->release();
        throwDirectXError(result, "LockRect(...)");
    }
    // Rows of the image go into the top-left corner of a larger texture.
    const size_t pitch = size_t(locked.pitch) / 4 * 4;
    // The smaller size wins on each axis: an image larger than the texture is cropped, not scaled.
    const UInt rows = _image.height < desc.height ? _image.height : desc.height;
    const UInt columns = _image.width < desc.width ? _image.width : desc.width;
    Byte* bits = static_cast<Byte*>(locked.bits);
    // Copied row by row because a texture row may be longer than an image row. With a pitch of
    // 2048 and 300 columns, rows start 2048 bytes apart but take 1200 bytes each.
    for (UInt y = 0; y < rows; ++y)
        std::memcpy(bits + y * pitch, &_image.pixels[size_t(y) * _image.width * 4], size_t(columns) * 4);
    texture->unlockRect(0);
    _res = texture;
}

// The format is told from the data itself, not from a file name. False means that it is none of
// JNG, PVR or PNG, with _res and the image info untouched, so getResource can try other decoders.
// Data that is recognised but cannot be decoded throws instead.
Bool cGraphics::getTexture(const void* _source, const ULong& _source_size, iDeviceTexture*& _res,
                           sImageInfo* _image_info)
{
    ENGINE_TRY
        const Byte* data = static_cast<const Byte*>(_source);
        const ULong word = firstWord(_source, _source_size);
        sDecodedImage image;
        if (word == kJngSignatureWord) {
            decodeJng(_source, _source_size, image);
        } else if (_source_size > 48 && hasPvrTag(data, _source_size)) {
            Byte* pixels = nullptr;
            if (!decodePVR(data, _source_size, image.width, image.height, pixels))
                throw "PVR data of an unsupported kind, or shorter than its header says.";
            // The decoder hands over a plain array, which is copied into the image and then freed
            // with delete[].
            image.pixels.assign(pixels, pixels + size_t(image.width) * image.height * 4);
            delete[] pixels;
        } else if (word == kPngSignatureWord) {
            String error;
            // A picture obtained from PictureDecodeAhead saves the decoding here; otherwise it is
            // decoded on the spot.
            if (!PictureDecodeAhead::take(data, _source_size, image) &&
                !decodeCommonImage(data, _source_size, image, &error))
                throw String("PNG data can't be decoded: " + error);
        } else {
            return false;
        }
        // Reports the image's own size, which may be smaller than the texture's: a 300 x 200 image
        // is reported as such even when it lies in a 512 x 256 texture.
        if (_image_info) {
            _image_info->width = image.width;
            _image_info->height = image.height;
        }
        createImageTexture(image, POOL_MANAGED, image.width, image.height, _res);
        return true;
    ENGINE_CATCH("void getTexture(const void* _source, const ULong& _source_size, IDirect3DTexture8*& _res, D3DXIMAGE_INFO *_image_info)")
}

// Takes the data for JNG without looking at the signature, so anything else ends in an exception,
// not in a false result as with getTexture.
void cGraphics::getJNGTexture(const void* _source, const ULong& _source_size, iDeviceTexture*& _res,
                              sImageInfo* _image_info)
{
    ENGINE_TRY
        sDecodedImage image;
        decodeJng(_source, _source_size, image);
        if (_image_info) {
            _image_info->width = image.width;
            _image_info->height = image.height;
        }
        createImageTexture(image, POOL_MANAGED, image.width, image.height, _res);
    ENGINE_CATCH("void getJNGTexture(const void* _source, const ULong& _source_size, IDirect3DTexture8*& _res, D3DXIMAGE_INFO *_image_info)")
}

// Without source data this makes an empty texture of the given size. JNG, PVR and PNG go through
// getTexture, which uses the managed pool and the image's size, so the load type and the asked
// size have no effect on them. Both count for the remaining formats.
void cGraphics::getResource(const void* source, const ULong& source_size, iDeviceTexture*& res,
                            eResourceLoadType load_type, sImageInfo* image_info, ULong _w, ULong _h)
{
    ENGINE_TRY
        if (!source) {
            iDeviceTexture* texture = nullptr;
            Long result = m_device->createTexture(_w, _h, 1, 0, FMT_A8R8G8B8, load_type, texture);
            if (result == DR_OUTOFVIDEOMEMORY && load_type == RLT_VIDEOMEM)
                result = m_device->createTexture(_w, _h, 1, 0, FMT_A8R8G8B8, POOL_MANAGED, texture);
            if (result != DR_OK)
                throwDirectXError(result, "CreateTexture(...)");
            sLockedRect locked;
            if (texture->lockRect(0, locked, 0) == DR_OK) {
                // Zero in all four channels is transparent black. The pitch is used, not the
                // width, so that the padding of each row is covered as well.
                if (locked.bits)
                    std::memset(locked.bits, 0, size_t(locked.pitch) * _h);
                texture->unlockRect(0);
            }
            res = texture;
            return;
        }
        if (getTexture(source, source_size, res, image_info))
            return;
        // Every other format: decoded whole, placed unscaled into a texture of
        // the asked size (the image's own when 0).
        sDecodedImage image;
        decodeOtherImage(static_cast<const Byte*>(source), source_size, image);
        if (image_info) {
            image_info->width = image.width;
            image_info->height = image.height;
        }
        // Each side falls back on its own: a 300 x 200 image with _w 0 and _h 256 asks for a 300 x
        // 256 texture.
        createImageTexture(image, load_type, _w ? UInt(_w) : image.width, _h ? UInt(_h) : image.height, res);
    ENGINE_CATCH("void cGraphics::getResource(const void* source, const ULong& source_size, IDirect3DTexture8*& res, eResourceLoadType load_type = RLT_VIDEOMEM, ULong _w, ULong _h)")
}

// A point is set wherever the picture is not fully transparent, so even alpha 1 of 255 counts. PVR
// data leaves the mask as it was.
void cGraphics::getMask(const String& _texture, cMask& _res)
{
    ENGINE_TRY
        sDecodedImage image;
        if (!decodeMaskSource(_texture, image))
            return;
        _res.resize(image.width, image.height);
        // Alpha is the fourth byte of a pixel. In a picture 10 wide, the point x 2, y 1 is pixel
        // 12, and its alpha is byte 51.
        for (UInt y = 0; y < image.height; ++y)
            for (UInt x = 0; x < image.width; ++x)
                _res.set(x, y, image.pixels[(size_t(y) * image.width + x) * 4 + 3] > 0);
    ENGINE_CATCH("void cGraphics::getMask(const String &_texture, cMask &_res)")
}

// Colours are stored row by row, so point x, y is at y * _width + x. For PVR data neither the
// colours nor the sizes are changed.
void cGraphics::getColorMask(const String& _texture, std::vector<DXColor>& _res, UInt& _width, UInt& _height)
{
    ENGINE_TRY
        sDecodedImage image;
        if (!decodeMaskSource(_texture, image))
            return;
        _width = image.width;
        _height = image.height;
        _res.resize(size_t(image.width) * image.height);
        for (size_t i = 0; i < _res.size(); ++i) {
            const Byte* p = &image.pixels[i * 4];
            // The bytes lie in the order blue, green, red, alpha, while the colour takes red
            // first. Bytes 0, 51, 255, 255 give red 1.0, green 0.2, blue 0.0 and alpha 1.0.
            _res[i] = DXColor(p[2] / 255.0f, p[1] / 255.0f, p[0] / 255.0f, p[3] / 255.0f);
        }
    ENGINE_CATCH("cGraphics::getColorMask")
}

} // namespace Engine
