#pragma once
// The control that plays one particle effect: the first emitter of a ".pyro"
// file, loaded once per path for the whole process, advanced every frame by
// the scaled frame time and drawn through the renderer's particle record.
//
// A run lasts the given time or "LiveTime" (0: endless). At its end the finish
// callback runs, and the effect loops, renews itself as a fresh copy, discards
// itself (one-shot) or stays stopped. The timing runs even without an emitter
// instance (particles switched off, or a file without emitters), so effects
// that must vanish after one run do vanish and call back.

#include "engine/Ui/cControl.h"
#include "engine/graphics/sPyroData.h"

#include <map>
#include <vector>

namespace Engine {

class iFile;
class iParticleFile;

class cPyroEffect : public cControl {
public:
    // The finish callback; its result is not used.
    using fCallback = Bool (*)(void* _data);
    using FILE_CACHE = std::map<String, iParticleFile*>;

    cPyroEffect(cView* parent, String xml_file);
    cPyroEffect(const cPyroEffect& proto);
    ~cPyroEffect() noexcept(false) override;

    UInt getType() const override;
    void process() override;
    // A run moves every frame, but where everything it drew last frame lay
    // under an opaque picture over the whole screen its moves show nowhere:
    // what uncovers it is another view's change.
    Float restFor() const override;
    // The drawing's place in the frame, as the frame walk draws the run.
    void noteDrawn(Long _position, ULongLong _frame)
    {
        drawnPosition = _position;
        drawnFrame = _frame;
    }
    void loadXML(iXML* xml_doc) override;
    void enabled() override;
    void disabled() override;
    void setAngle(const Float& v) override;
    void setAlpha(const Float& v) override;
    void setPosition(const Vector2& _position) override;

    virtual const Float& getTimeMultiplier() const;
    virtual void setTimeMultiplier(const Float& _value);
    virtual const Float& getStartDelay() const;
    virtual void setStartDelay(const Float& _value);
    virtual const Bool& getUseLocalMatrix() const;
    virtual void setUseLocalMatrix(const Bool& _value);
    // A new effect of the same class copied from this one (under the same parent);
    // a recreated effect renews itself through it.
    virtual cPyroEffect* clone() const;

    void createFromFile();
    // Begins a run. The callback is kept only for a one-shot run with time left.
    void start(Bool _once, Float _time, fCallback _callback, void* _data);
    void processPyroEffect(Float dt, Bool force);
    void destroy();
    void setPyroScale(Float _scale);
    // Clears every live particle, so that a restart begins empty.
    void clearParticles();
    // Writes the cached files and the live effects to "syslog"; `file` is not used.
    void makeEffectsStats(iFile* file) const;

    // Cleared to stop the effect emitting and ending its run.
    Bool& running() { return started; }
    Bool isStarted() const { return started; }
    iParticleEffect* getParticleEffect() const { return effect; }
    const String& getPyroFile() const { return pyroFile; }
    const sPyroData& getPyroData() const { return pyroData; }
    sPyroData& getPyroData() { return pyroData; }
    const Float& getLiveTime() const { return liveTime; }
    void setLiveTime(Float _time) { liveTime = _time; }
    const Float& getTimeDelta() const { return timeDelta; }
    Bool getLoop() const { return loop; }
    void setLoop(Bool _loop) { loop = _loop; }
    Bool getRecreate() const { return recreate; }
    void setRecreate(Bool _recreate) { recreate = _recreate; }
    Float getRemainingTime() const { return remainingTime; }
    Float getClock() const { return clock; }

    // The process-wide switch; "-pyro_off" clears it.
    static Bool& particlesOn();
    static const FILE_CACHE& getFileCache();
    // Deletes the cached files; only for the end of a run of the library (and tests).
    static void freeFileCache();
    static const std::vector<cPyroEffect*>& getLiveEffects();

protected:
    static iParticleFile* loadPyroFile(const String& _path);
    // Reads the run's timing; the record's placement is read only with an instance.
    void readRunKeys(const iXML& _xml);
    void endRun();

    String pyroFile;
    iParticleEffect* effect = nullptr;
    fCallback callback = nullptr;
    void* callbackData = nullptr;
    Bool started = false;
    Float remainingTime = 0.0f;
    Float liveTime = 0.0f;
    Float timeDelta = 0.0f;
    Bool loop = false;
    Float startDelay = 0.0f;
    Bool recreate = false;
    Float timeMultiplier = 1.0f;
    Bool once = false;
    Float runTime = 0.0f;
    Float delayLeft = 0.0f;
    Long drawnPosition = -1;
    ULongLong drawnFrame = 0;
    // Effect time since the start of the run.
    Float clock = 0.0f;
    sPyroData pyroData;
};

} // namespace Engine
