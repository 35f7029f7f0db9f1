/*
 * Connects a particle emitter to the life of a control: creating it, timing it, moving it and
 * ending it. Loaded files sit in one map shared by the process, while each control owns the
 * instance it makes from them and points pyroData at it. After start, process uses up the delay,
 * then lets processPyroEffect advance clock and remainingTime until endRun chooses what follows. A
 * second shared list holds the constructed controls, for makeEffectsStats to report on.
 */
#include "engine/Ui/cPyroEffect.h"

#include "engine/Ui/ViewSets.h"
#include "engine/Ui/cScavenger.h"
#include "engine/files/UserCopyFallback.h"
#include "engine/files/cFileManager.h"
#include "engine/graphics/cFilePyro.h"
#include "engine/graphics/iGraphics.h"
#include "engine/particles/ParticleKit.h"
#include "engine/particles/PyroException.h"
#include "engine/resources/cResourceManager.h"
#include "engine/util/ErrorCallStack.h"
#include "engine/util/MathUtils.h"
#include "engine/util/SysLog.h"
#include "engine/xml/ValueParsers.h"
#include "engine/xml/iXML.h"

#include <algorithm>
#include <memory>

namespace Engine {

namespace {

// The map owns its raw pointers until freeFileCache deletes them. An entry may be null, so readers
// have to check it.
cPyroEffect::FILE_CACHE& fileCache()
{
    static cPyroEffect::FILE_CACHE cache;
    return cache;
}

// Holds plain pointers without owning them: constructors add a control and the destructor takes it
// out.
std::vector<cPyroEffect*>& liveEffects()
{
    static std::vector<cPyroEffect*> effects;
    return effects;
}

} // namespace

// Returned by reference so that callers can write it. createFromFile reads it when making an
// instance, so clearing it leaves existing instances running.
Bool& cPyroEffect::particlesOn()
{
    static Bool on = true;
    return on;
}

const cPyroEffect::FILE_CACHE& cPyroEffect::getFileCache() { return fileCache(); }

void cPyroEffect::freeFileCache()
{
    for (auto& entry : fileCache())
        delete entry.second;
    // With the map emptied, a later loadPyroFile reads its path again instead of returning a
    // deleted file.
    fileCache().clear();
}

const std::vector<cPyroEffect*>& cPyroEffect::getLiveEffects() { return liveEffects(); }

cPyroEffect::cPyroEffect(cView* parent, String xml_file) : cControl(parent)
{
    ENGINE_TRY
        if (!xml_file.empty())
            loadXML(cResourceManager::getInstance()->getXML(xml_file));
        // Last, so a construction that failed leaves nothing behind in the list.
        liveEffects().push_back(this);
    ENGINE_CATCH("Engine::cPyroEffect::cPyroEffect( cView* parent, String xml_file )")
}

// Copies the settings but not the run: started, once, the callback and the clocks keep their
// defaults, so the copy does nothing until start is called. It makes its own instance, because
// each control deletes the one it holds.
cPyroEffect::cPyroEffect(const cPyroEffect& proto)
    : cControl(proto),
      pyroFile(proto.pyroFile),
      liveTime(proto.liveTime),
      timeDelta(proto.timeDelta),
      loop(proto.loop),
      startDelay(proto.startDelay),
      recreate(proto.recreate),
      timeMultiplier(proto.timeMultiplier)
{
    ENGINE_TRY
        createFromFile();
        if (effect) {
            const sPyroData& from = proto.pyroData;
            std::copy(std::begin(from.position), std::end(from.position), pyroData.position);
            std::copy(std::begin(from.offset), std::end(from.offset), pyroData.offset);
            pyroData.depth = from.depth;
            pyroData.scale = from.scale;
            pyroData.useTransform = from.useTransform;
            pyroData.angle = from.angle;
            pyroData.effect = effect;
        }
        if (proto.isVisible())
            show();
        liveEffects().push_back(this);
    ENGINE_CATCH("Engine::cPyroEffect::cPyroEffect( const cPyroEffect& proto )")
}

cPyroEffect::~cPyroEffect() noexcept(false)
{
    ENGINE_TRY
        std::vector<cPyroEffect*>& effects = liveEffects();
        // The control leaves the list before its parts go, since makeEffectsStats dereferences
        // each entry.
        auto found = std::find(effects.begin(), effects.end(), this);
        if (found != effects.end())
            effects.erase(found);
        destroy();
    ENGINE_CATCH("Engine::cPyroEffect::~cPyroEffect()")
}

UInt cPyroEffect::getType() const { return 5; }

cPyroEffect* cPyroEffect::clone() const { return new cPyroEffect(*this); }

iParticleFile* cPyroEffect::loadPyroFile(const String& _path)
{
    FILE_CACHE& cache = fileCache();
    auto cached = cache.find(_path);
    // A null entry counts as found, so a path that gave no file is not read again until the cache
    // is freed.
    if (cached != cache.end())
        return cached->second;
    iGraphics* graphics = iGraphics::getInstance();
    iParticleLibrary* library = graphics ? graphics->getPyroLibrary() : nullptr;
    // Nothing is cached on this way out, so the same path can still load once a library exists.
    if (!library)
        return nullptr;
    // A damaged particle file in the user folder is set aside and the shipped one read.
    std::unique_ptr<iParticleFile> file(readUserCopyOrShipped(_path, [library, &_path] {
        std::unique_ptr<iFile> source(cFileManager::getInstance()->open(_path));
        cFilePyro stream(source.get());
        try {
            return library->loadFile(stream);
        } catch (const PyroParticles::CPyroException& e) {
            // The library's exception is turned into a String that names the path.
            throw String("Particle file \"" + _path + "\" can't be read: " + e.GetMessage());
        }
    }));
    if (file) {
        try {
            file->createTextures();
        } catch (const PyroParticles::CPyroException& e) {
            // A failure to create textures is only logged. The file is still cached and handed
            // out.
            sysLog(_path + " - crashed: " + e.GetMessage());
        }
    }
    // The map takes the pointer before release gives it up, so if the insertion throws, the
    // unique_ptr still deletes the file.
    cache[_path] = file.get();
    return file.release();
}

void cPyroEffect::createFromFile()
{
    ENGINE_TRY
        if (!particlesOn() || pyroFile.empty())
            return;
        iParticleFile* file = loadPyroFile(pyroFile);
        iParticleEmitter* emitter = file ? file->getEmitter(0) : nullptr;
        // Leaving here, or above, keeps an instance from an earlier load in place.
        if (!emitter)
            return;
        // The new instance is made before the old one is deleted, so an exception here leaves
        // effect valid.
        iParticleEffect* made = file->createEmitterInstance(emitter->getName());
        // A second load of the same control replaces its instance.
        delete effect;
        effect = made;
        pyroData.effect = effect;
    ENGINE_CATCH("void Engine::cPyroEffect::createFromFile()")
}

void cPyroEffect::readRunKeys(const iXML& _xml)
{
    fromString(_xml[L"LiveTime"], liveTime);
    fromString(_xml[L"TimeDelta"], timeDelta);
    fromString(_xml[L"Loop"], loop);
    fromString(_xml[L"StartDelay"], startDelay);
    fromString(_xml[L"Recreate"], recreate);
    fromString(_xml[L"TimeMultiplier"], timeMultiplier);
}

void cPyroEffect::loadXML(iXML* xml_doc)
{
    ENGINE_TRY
        cControl::loadXML(xml_doc);
        const iXML& xml = *xml_doc;
        fromString(xml[L"pyro_file"], pyroFile);
        // Needs pyroFile from the line above, and decides whether the placement keys further down
        // are read at all.
        createFromFile();
        // Without an instance the run still ends on its time, so its timing counts.
        readRunKeys(xml);
        if (!effect)
            return;
        pyroData.position[0] = position.x;
        pyroData.position[1] = position.y;
        fromString(xml[L"PyroScale"], pyroData.scale);
        Vector2 offset(0.0f, 0.0f);
        fromString(xml[L"PyroOffset"], offset);
        pyroData.offset[0] = offset.x;
        pyroData.offset[1] = offset.y;
        fromString(xml[L"PyroOffsetZ"], pyroData.depth);
        fromString(xml[L"UseLocalMatrix"], pyroData.useTransform);
        pyroData.effect = effect;
    ENGINE_CATCH("void Engine::cPyroEffect::loadXML( iXML* xml_doc )")
}

void cPyroEffect::start(Bool _once, Float _time, fCallback _callback, void* _data)
{
    // Keeps the time as given, not the resolved one, so a repeated run picks its length afresh
    // from the current liveTime.
    runTime = _time;
    once = _once;
    delayLeft = startDelay;
    // Also without an instance: a one-shot effect must still end and call back.
    started = true;
    // A positive argument wins over liveTime: with a liveTime of 5, a _time of 2 gives 2 and a
    // _time of 0 gives 5.
    remainingTime = _time > 0.0f ? _time : (liveTime > 0.0f ? liveTime : 0.0f);
    clock = 0.0f;
    pyroData.dirty = true;
    // Otherwise the stored callback is left as it is. A looping effect restarts with _once false
    // and so still calls back at the end of each round.
    if (once && remainingTime > 0.0f) {
        callback = _callback;
        callbackData = _data;
    }
}

void cPyroEffect::process()
{
    ENGINE_TRY
        cControl::process();
        if (!started)
            return;
        // The delay is used up in scaled time too: a delay of 1 with a multiplier of 2 lasts 0.5
        // of frame time.
        const Float step = frameDelta() * timeMultiplier;
        if (delayLeft > 0.0f) {
            delayLeft -= step;
            // The frame that uses up the delay also stops here, so the run starts on the next one
            // and the overshoot is not carried over.
            return;
        }
        processPyroEffect(step, true);
        // A liveTime of exactly 0 never ends here, however far remainingTime has fallen below
        // zero. Other runs end once it is negative, not at zero.
        if (liveTime == 0.0f || remainingTime >= 0.0f)
            return;
        endRun();
    ENGINE_CATCH("void Engine::cPyroEffect::process()")
}

// While the delay runs, the rest is that delay turned back into unscaled time: 1 left at a
// multiplier of 2 gives 0.5, capped by controlRest. The multiplier must be positive there, which
// also keeps the division from meeting zero.
Float cPyroEffect::restFor() const
{
    if (!restsAs(typeid(cPyroEffect)))
        return 0.0f;
    if (!started)
        return controlRest();
    // Waiting for its start: nothing shows before.
    if (delayLeft > 0.0f && timeMultiplier > 0.0f)
        return std::min(delayLeft / timeMultiplier, controlRest());
    // A run that ends calls back: its end is due on time, covered or not.
    const iGraphics* graphics = iGraphics::getInstance();
    if (liveTime == 0.0f && graphics && isVisible() && graphics->drawnUnderCover(drawnPosition, drawnFrame))
        return controlRest();
    return 0.0f;
}

void cPyroEffect::endRun()
{
    remainingTime = 0.0f;
    // Cleared before the callback, which therefore sees a stopped effect. The callback must not
    // delete this control directly, because its members are read afterwards; discard puts the
    // deletion off.
    started = false;
    if (callback)
        callback(callbackData);
    // Loop wins over recreate, and both win over once. The flags are read after the callback, so
    // it can still change what follows.
    if (loop) {
        // start sets delayLeft again, so every round waits out startDelay.
        start(false, runTime, callback, callbackData);
        return;
    }
    if (recreate) {
        cPyroEffect* renewed = clone();
        renewed->start(false, runTime, callback, callbackData);
        // process is still running on this control, so it is recorded for later deletion instead
        // of being deleted here.
        discard(this);
        return;
    }
    if (once)
        discard(this);
}

void cPyroEffect::processPyroEffect(Float dt, Bool force)
{
    ENGINE_TRY
        clock += dt;
        // Both clocks move before the check for an instance, which lets a run without particles
        // reach its end.
        remainingTime -= dt;
        if (!effect)
            return;
        effect->move(clock, dt);
        // With useTransform the emitter gets the origin as its place, otherwise the position held
        // in pyroData.
        if (pyroData.useTransform)
            effect->emit(clock, dt, 0.0f, 0.0f, 0.0f, true);
        else
            effect->emit(clock, dt, pyroData.position[0], pyroData.position[1], pyroData.position[2], true);
    ENGINE_CATCH("void cPyroEffect::processPyroEffect( Float dt, Bool force )")
}

void cPyroEffect::destroy()
{
    ENGINE_TRY
        delete effect;
        // Clearing both pointers makes a second call harmless, as when the destructor follows an
        // explicit destroy.
        effect = nullptr;
        pyroData.effect = nullptr;
    ENGINE_CATCH("void cPyroEffect::destroy()")
}

void cPyroEffect::enabled()
{
    ENGINE_TRY
        cControl::enabled();
    ENGINE_CATCH("void cPyroEffect::enabled()")
}

void cPyroEffect::disabled()
{
    ENGINE_TRY
        cControl::disabled();
    ENGINE_CATCH("void cPyroEffect::disabled()")
}

void cPyroEffect::setPosition(const Vector2& _position)
{
    ENGINE_TRY
        cControl::setPosition(_position);
        // Reads the member back instead of the argument, so the record matches what the base class
        // stored.
        pyroData.position[0] = position.x;
        pyroData.position[1] = position.y;
        pyroData.dirty = true;
    ENGINE_CATCH("void cPyroEffect::setPosition( const Vector2& _position )")
}

void cPyroEffect::setAngle(const Float& v)
{
    cControl::setAngle(v);
    // The control's angle is in degrees and the record's in radians: 180 becomes about 3.14.
    pyroData.angle = v * kDegToRad;
    pyroData.dirty = true;
}

void cPyroEffect::setAlpha(const Float& v)
{
    ENGINE_TRY
        cControl::setAlpha(v);
        if (!effect)
            return;
        Float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;
        // The colour is read first because setColor takes all four parts, and only alpha should
        // change.
        effect->getColor(r, g, b, a);
        effect->setColor(r, g, b, v);
    ENGINE_CATCH("void cPyroEffect::setAlpha( const Float &v )")
}

void cPyroEffect::setPyroScale(Float _scale)
{
    pyroData.scale = _scale;
    pyroData.dirty = true;
}

void cPyroEffect::clearParticles()
{
    if (effect)
        effect->clearParticles();
}

const Float& cPyroEffect::getTimeMultiplier() const { return timeMultiplier; }
void cPyroEffect::setTimeMultiplier(const Float& _value) { timeMultiplier = _value; }
const Float& cPyroEffect::getStartDelay() const { return startDelay; }
void cPyroEffect::setStartDelay(const Float& _value) { startDelay = _value; }
const Bool& cPyroEffect::getUseLocalMatrix() const { return pyroData.useTransform; }
void cPyroEffect::setUseLocalMatrix(const Bool& _value) { pyroData.useTransform = _value; }

void cPyroEffect::makeEffectsStats(iFile* file) const
{
    ENGINE_TRY
        sysLog("=============== PYRO FILES LIST");
        ULong systemTotal = 0, textureTotal = 0;
        for (const auto& entry : fileCache()) {
            ULong system = 0, texture = 0;
            // A null entry is still listed, with both sizes 0.
            if (entry.second)
                entry.second->getMemoryUsage(system, texture);
            systemTotal += system;
            textureTotal += texture;
            sysLog(" " + entry.first + " (" + std::to_string(system) + ", " + std::to_string(texture) + ")");
        }
        sysLog("Pyro files count = " + std::to_string(fileCache().size()) + ", sys memory = "
               + std::to_string(systemTotal) + ", tex memory = " + std::to_string(textureTotal));
        sysLog("=============== PYRO EFFECTS LIST");
        size_t enabledCount = 0, visibleCount = 0, startedCount = 0;
        for (const cPyroEffect* live : liveEffects()) {
            const Bool e = live->isEnabled(), v = live->isVisible(), s = live->started;
            enabledCount += e;
            visibleCount += v;
            startedCount += s;
            // The flags stand for enabled, visible and started, so "ev-" is a shown effect with no
            // run in progress.
            sysLog(" " + live->pyroFile + " (" + (e ? "e" : "-") + (v ? "v" : "-") + (s ? "s" : "-") + ")");
        }
        sysLog("Effects count = " + std::to_string(liveEffects().size()) + ", enable = "
               + std::to_string(enabledCount) + ", visible = " + std::to_string(visibleCount)
               + ", start = " + std::to_string(startedCount));
    ENGINE_CATCH("void cPyroEffect::makeEffectsStats( iFile* file ) const")
}

} // namespace Engine
