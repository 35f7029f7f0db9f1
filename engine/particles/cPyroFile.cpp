/*
 * Holds a loaded library and its device textures through content shared with the effect instances.
 * createTextures() runs a frame's bytes through an in-memory stream and the engine's image reader
 * into a device texture, and drops the bytes once all frames are done. Emitters are handed out as
 * pointers into the file object, so they end with it, while an instance shares the content and can
 * outlive the file.
 */
#include "engine/particles/cPyroFile.h"

#include "engine/graphics/ParticleImage.h"
#include "engine/particles/PyroException.h"
#include "engine/particles/cPyroEmitterInstance.h"

#include <algorithm>
#include <cstring>

namespace PyroParticles {

namespace {

// The bytes of one frame, handed to the engine's image reader.
class cFrameStream : public Engine::iParticleBitmapStream {
public:
    // Keeps a reference, so the string must outlive the stream. Reads go on where the last one
    // ended: of 10 bytes, reads of 8 give 8, 2, then 0.
    explicit cFrameStream(const String& _bytes) : bytes(_bytes) {}
    ULong getSize() override { return ULong(bytes.size()); }
    ULong read(void* _destination, ULong _count) override
    {
        const ULong count = std::min<ULong>(_count, ULong(bytes.size() - position));
        if (count == 0)
            return 0;
        std::memcpy(_destination, bytes.data() + position, count);
        position += count;
        return count;
    }

private:
    const String& bytes;
    std::size_t position = 0;
};

sPyroTexture textureOf(cPyroDevice& _device, const String& _frame)
{
    cFrameStream stream(_frame);
    Engine::sParticleImage image;
    if (!Engine::readParticleImage(stream, image))
        throw CPyroException("Unable to load bitmap");
    // The decoded pixels are this function's to free, whether createTexture() returns or throws.
    try {
        const sPyroTexture made = _device.createTexture(image);
        Engine::freeParticleImage(image.pixels);
        return made;
    } catch (...) {
        Engine::freeParticleImage(image.pixels);
        throw;
    }
}

} // namespace

void sPyroFileContent::releaseTextures()
{
    for (std::vector<sPyroTexture>& frames : textures)
        for (sPyroTexture& t : frames)
            if (t.texture)
                t.texture->release();
    // Emptying the list means that a second call, as from the destructor after a shutdown,
    // releases nothing twice.
    textures.clear();
}

cPyroFile::cPyroFile(std::shared_ptr<sPyroFileContent> _content) : content(std::move(_content))
{
    // Each cPyroEmitter points into the library's emitters, so that vector must not grow or shrink
    // afterwards; index i here is index i there.
    for (const PyroEmitter& e : content->library.emitters)
        emitters.emplace_back(e);
}

void cPyroFile::createTextures()
{
    if (!content->device || !content->textures.empty())
        return;
    std::vector<PyroImage>& images = content->library.images;
    // Sized up front so that a layer's image index also finds its textures, even when other images
    // have no frames.
    content->textures.resize(images.size());
    // An empty frame is left out of its image, so that one bad frame costs
    // neither the image's other frames nor the later images.
    const PyroImage* withEmptyFrame = nullptr;
    for (std::size_t i = 0; i < images.size(); ++i)
        for (const PyroFrame& frame : images[i].frames) {
            if (frame.data.empty()) {
                if (!withEmptyFrame)
                    withEmptyFrame = &images[i];
                continue;
            }
            content->textures[i].push_back(textureOf(*content->device, frame.data));
        }
    // Swapping with an empty string gives the memory back, where clear() may keep it.
    for (PyroImage& image : images)
        for (PyroFrame& frame : image.frames)
            String().swap(frame.data);
    if (withEmptyFrame)
        throw CPyroException("Empty bitmap in image '" + withEmptyFrame->name + "'");
}

UInt cPyroFile::getEmitterCount() const
{
    return UInt(emitters.size());
}

Engine::iParticleEmitter* cPyroFile::getEmitter(UInt _index)
{
    return _index < emitters.size() ? &emitters[_index] : nullptr;
}

Engine::iParticleEmitter* cPyroFile::findEmitter(const char* _name)
{
    for (cPyroEmitter& e : emitters)
        if (_name && e.get().name == _name)
            return &e;
    return nullptr;
}

Engine::iParticleEffect* cPyroFile::createEmitterInstance(const char* _name)
{
    const PyroEmitter& emitter = content->library.findEmitter(_name ? _name : "");
    return new cPyroEmitterInstance(content, emitter);
}

void cPyroFile::getMemoryUsage(ULong& _system, ULong& _texture) const
{
    ULongLong system = 0;
    ULongLong texture = 0;
    for (const PyroImage& image : content->library.images)
        for (const PyroFrame& frame : image.frames)
            system += frame.data.size();
    for (const std::vector<sPyroTexture>& frames : content->textures)
        for (const sPyroTexture& t : frames)
            texture += t.bytes;
    // Caps the total at 0xFFFFFFFF, where a plain cast to 32 bits would wrap.
    _system = ULong(std::min<ULongLong>(system, 0xFFFFFFFFu));
    _texture = ULong(std::min<ULongLong>(texture, 0xFFFFFFFFu));
}

} // namespace PyroParticles
