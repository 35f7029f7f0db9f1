#include "engine/graphics/ParticleImage.h"

#include "engine/graphics/decoders/JngReader.h"
#include "engine/graphics/decoders/CommonImageDecoder.h"
#include "engine/graphics/decoders/MngReader.h"
#include "engine/util/ErrorCallStack.h"

#include <cstring>
#include <vector>

namespace Engine {

namespace {

UInt littleEndian16(const Byte* _at)
{
    return UInt(_at[0]) | (UInt(_at[1]) << 8);
}

// The fields of a TGA header that can be checked: colour-map and image types,
// a size within the budget and a pixel depth the format has.
Bool isTga(const std::vector<Byte>& _data, UInt& _width, UInt& _height)
{
    if (_data.size() < 18)
        return false;
    const Byte mapType = _data[1];
    const Byte imageType = _data[2];
    const Byte depth = _data[16];
    const Bool mapped = imageType == 1 || imageType == 9;
    const Bool plain = imageType == 2 || imageType == 3 || imageType == 10 || imageType == 11;
    if (mapType > 1 || !(mapped || plain) || (mapped && mapType != 1))
        return false;
    if (depth != 8 && depth != 15 && depth != 16 && depth != 24 && depth != 32)
        return false;
    _width = littleEndian16(&_data[12]);
    _height = littleEndian16(&_data[14]);
    if (!isWithinPixelBudget(_width, _height))
        return false;
    // The decoder fills what is missing of an uncompressed image with zeros; a
    // cut file is refused instead.
    if (imageType > 3)
        return true;
    const ULongLong mapBytes = mapType ? ULongLong(littleEndian16(&_data[5])) * ((_data[7] + 7) / 8) : 0;
    const ULongLong needed = 18 + _data[0] + mapBytes + ULongLong(_width) * _height * ((depth + 7) / 8);
    return _data.size() >= needed;
}

} // namespace

Bool readParticleImage(iParticleBitmapStream& _stream, sParticleImage& _image)
{
    ENGINE_TRY
        const ULong size = _stream.getSize();
        if (size == 0)
            return false;
        std::vector<Byte> bytes(size);
        if (_stream.read(bytes.data(), size) != size)
            throw "Error to read pyro image file";
        sDecodedImage decoded;
        UInt width = 0, height = 0;
        if (isTga(bytes, width, height)) {
            // The decoder must have read it as the TGA the header describes.
            if (!decodeCommonImage(bytes.data(), size, decoded) || decoded.width != width ||
                decoded.height != height)
                return false;
        } else {
            String error;
            const Bool read = isMNG(bytes.data(), size) ? readMNG(bytes.data(), size, decoded, error)
                                                        : readJNG(bytes.data(), size, decoded, error);
            if (!read)
                return false;
        }
        Byte* pixels = new Byte[decoded.pixels.size()];
        std::memcpy(pixels, decoded.pixels.data(), decoded.pixels.size());
        _image.width = decoded.width;
        _image.height = decoded.height;
        _image.pixels = pixels;
        return true;
    ENGINE_CATCH("Bool readParticleImage( sParticleImage& _image )")
}

void freeParticleImage(void* _pixels)
{
    delete[] static_cast<Byte*>(_pixels);
}

} // namespace Engine
