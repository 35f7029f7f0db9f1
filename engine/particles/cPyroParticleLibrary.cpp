/*
 * Loads particle files and keeps weak pointers to their contents, so it prolongs no file's life.
 * setDevice() comes before loadFile() for a file that is to be drawn. shutdown(), which the
 * destructor also runs, takes the textures and the device from the contents still alive.
 */
#include "engine/particles/cPyroParticleLibrary.h"

#include "engine/particles/PyroCurves.h"
#include "engine/particles/PyroReader.h"

#include <algorithm>

namespace PyroParticles {

cPyroParticleLibrary::~cPyroParticleLibrary()
{
    shutdown();
}

void cPyroParticleLibrary::setDevice(Engine::iParticleDevice* _device)
{
    device = dynamic_cast<cPyroDevice*>(_device);
}

Engine::iParticleFile* cPyroParticleLibrary::loadFile(Engine::iParticleStream& _stream)
{
    auto content = std::make_shared<sPyroFileContent>();
    content->library = PyroReader::load(_stream);
    for (PyroEmitter& emitter : content->library.emitters) {
        for (PyroCurve& curve : emitter.curves)
            sortPyroCurve(curve);
        for (PyroLayer& layer : emitter.layers)
            for (PyroCurve& curve : layer.curves)
                sortPyroCurve(curve);
    }
    // The file takes the device set at this moment; a later setDevice() does not reach it.
    content->device = device;
    // Forgets files whose content is gone, so the list does not grow with every load.
    loaded.erase(std::remove_if(loaded.begin(), loaded.end(),
                                [](const std::weak_ptr<sPyroFileContent>& f) { return f.expired(); }),
                 loaded.end());
    loaded.push_back(content);
    return new cPyroFile(content);
}

void cPyroParticleLibrary::shutdown()
{
    for (const std::weak_ptr<sPyroFileContent>& file : loaded)
        if (std::shared_ptr<sPyroFileContent> content = file.lock()) {
            content->releaseTextures();
            content->device = nullptr;
        }
    loaded.clear();
    device = nullptr;
}

} // namespace PyroParticles
