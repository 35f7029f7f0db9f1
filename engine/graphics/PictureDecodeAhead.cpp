#include "engine/graphics/PictureDecodeAhead.h"

#include "engine/files/ReadWholeFile.h"
#include "engine/graphics/decoders/PngDecoder.h"

#include <cstring>
#include <future>
#include <memory>

namespace Engine {

namespace {

struct sAhead {
    // The worker reads the bytes and writes the image until its decoding ends:
    // an entry dropped before that waits for it, before either goes.
    ~sAhead()
    {
        if (decoded.valid())
            decoded.wait();
    }

    std::vector<Byte> bytes;
    sDecodedImage image;
    // False when the bytes could not be decoded.
    std::future<Bool> decoded;
};

std::vector<std::unique_ptr<sAhead>>& pending()
{
    static std::vector<std::unique_ptr<sAhead>> entries;
    return entries;
}

const Byte kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

} // namespace

void PictureDecodeAhead::start(const std::vector<String>& _paths)
{
    for (const String& path : _paths) {
        auto entry = std::make_unique<sAhead>();
        try {
            entry->bytes = readWholeFile(path);
        } catch (...) {
            // The loader meets the missing file itself and says so.
            continue;
        }
        if (entry->bytes.size() < sizeof kPngSignature
            || std::memcmp(entry->bytes.data(), kPngSignature, sizeof kPngSignature) != 0)
            continue;
        sAhead* ahead = entry.get();
        ahead->decoded = std::async(std::launch::async, [ahead] {
            String error;
            return decodePng(ahead->bytes.data(), ULong(ahead->bytes.size()), ahead->image, error);
        });
        pending().push_back(std::move(entry));
    }
}

Bool PictureDecodeAhead::take(const Byte* _data, ULong _size, sDecodedImage& _image)
{
    auto& entries = pending();
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        sAhead& ahead = **it;
        if (ahead.bytes.size() != _size || std::memcmp(ahead.bytes.data(), _data, _size) != 0)
            continue;
        const Bool decoded = ahead.decoded.get();
        if (decoded)
            _image = std::move(ahead.image);
        entries.erase(it);
        return decoded;
    }
    return false;
}

void PictureDecodeAhead::forget()
{
    pending().clear();
}

} // namespace Engine
