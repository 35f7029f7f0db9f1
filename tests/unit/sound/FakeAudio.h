#pragma once
// An audio output for tests: voices and buffers that only remember what was
// done to them. `FakeAudio` outlives the device (which the engine owns and
// deletes) and keeps every voice and buffer it handed out, in order.

#include "engine/sound/iSoundDevice.h"
#include "engine/sound/iSoundSettings.h"

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace SoundTest {

using namespace Engine;

struct FakeBuffer : iSoundBuffer {
    Bool create(UInt rate_, UInt bits_, UInt channels_) override
    {
        ++creates;
        rate = rate_;
        bits = bits_;
        channels = channels_;
        return !failCreate;
    }
    Bool setData(const void*, UInt size) override
    {
        uploaded = size;
        return true;
    }
    UInt rate = 0, bits = 0, channels = 0, uploaded = 0;
    int creates = 0;
    bool failCreate = false;
};

struct FakeSource : iSoundSource {
    enum eState { INITIAL, PLAYING, PAUSED, STOPPED };

    Int attach(iSoundBuffer* buffer_) override { buffer = buffer_; return 0; }
    Int detach() override { buffer = nullptr; return 0; }
    Bool hasBuffer() override { return buffer != nullptr; }
    Int play() override
    {
        ++plays;
        if (outputPaused && *outputPaused)
            ++playsUnresumed;
        state = PLAYING;
        return 0;
    }
    Int pause() override
    {
        ++pauses;
        if (state == PLAYING)
            state = PAUSED;
        return 0;
    }
    Int stop() override { state = STOPPED; return 0; }
    Int setLooping(Bool on) override { looping = on; return 0; }
    Bool isLooping() override { return looping; }
    Int setGain(Float value) override { gain = value; return 0; }
    Float getGain() override { return gain; }
    Int setPitch(Float value) override { pitch = value; return 0; }
    Float getPitch() override { return pitch; }
    Bool isPlaying() override { return state == PLAYING; }
    Bool isPaused() override { return state == PAUSED; }

    // The samples ran out.
    void finish() { state = STOPPED; }

    iSoundBuffer* buffer = nullptr;
    eState state = INITIAL;
    bool looping = false;
    Float gain = 1.0f, pitch = 1.0f;
    int plays = 0, pauses = 0;
    // The output's pause, as its device tells; a voice played while it holds
    // would not advance.
    const bool* outputPaused = nullptr;
    // Plays on a paused output that no resume of the output followed: such
    // a voice would be heard only at some later resume.
    int playsUnresumed = 0;
};

struct FakeAudio {
    bool opens = true;
    int sourcesLeft = 1000;
    bool buffersFail = false;
    int closes = 0;
    // Every voice and buffer handed out, in order; kept here so they can be
    // looked at after the engine let go of them. `live…` count those the
    // engine still holds.
    std::vector<std::unique_ptr<FakeSource>> sources;
    std::vector<std::unique_ptr<FakeBuffer>> buffers;
    int liveSources = 0, liveBuffers = 0;
    // What the output's watches find, one a watch; nothing changes after them.
    std::vector<iSoundDevice::eOutputChange> outputChanges;
    int watches = 0;
    // The output's mixing, paused and resumed.
    bool outputPaused = false;
    int outputPauses = 0;
    // Whether the output asks for looks now and then.
    bool watchNeeded = true;
    // The output's clock: what it has mixed, and how much of that it holds;
    // none at all when `clocked` is false.
    bool clocked = true;
    std::chrono::nanoseconds mixed{0};
    std::chrono::nanoseconds held{0};
};

// What the engine holds and deletes: a proxy, so the fake itself stays.
class HeldSource : public iSoundSource {
public:
    HeldSource(FakeSource& fake, int& live) : fake(fake), live(live) { ++live; }
    ~HeldSource() override { --live; }
    Int attach(iSoundBuffer* buffer) override { return fake.attach(buffer); }
    Int detach() override { return fake.detach(); }
    Bool hasBuffer() override { return fake.hasBuffer(); }
    Int play() override { return fake.play(); }
    Int pause() override { return fake.pause(); }
    Int stop() override { return fake.stop(); }
    Int setLooping(Bool on) override { return fake.setLooping(on); }
    Bool isLooping() override { return fake.isLooping(); }
    Int setGain(Float value) override { return fake.setGain(value); }
    Float getGain() override { return fake.getGain(); }
    Int setPitch(Float value) override { return fake.setPitch(value); }
    Float getPitch() override { return fake.getPitch(); }
    Bool isPlaying() override { return fake.isPlaying(); }
    Bool isPaused() override { return fake.isPaused(); }

private:
    FakeSource& fake;
    int& live;
};

class HeldBuffer : public iSoundBuffer {
public:
    HeldBuffer(FakeBuffer& fake, int& live) : fake(fake), live(live) { ++live; }
    ~HeldBuffer() override { --live; }
    Bool create(UInt rate, UInt bits, UInt channels) override { return fake.create(rate, bits, channels); }
    Bool setData(const void* data, UInt size) override { return fake.setData(data, size); }

    FakeBuffer& fake;

private:
    int& live;
};

class FakeDevice : public iSoundDevice {
public:
    explicit FakeDevice(FakeAudio& audio) : audio(audio) {}
    Bool open() override { return audio.opens; }
    void close() override { ++audio.closes; }
    std::unique_ptr<iSoundSource> createSource() override
    {
        if (audio.sourcesLeft == 0)
            return nullptr;
        --audio.sourcesLeft;
        audio.sources.emplace_back(new FakeSource);
        audio.sources.back()->outputPaused = &audio.outputPaused;
        return std::make_unique<HeldSource>(*audio.sources.back(), audio.liveSources);
    }
    eOutputChange watchOutput() override
    {
        const std::size_t watch = std::size_t(audio.watches++);
        return watch < audio.outputChanges.size() ? audio.outputChanges[watch] : eOutputChange::NONE;
    }
    std::unique_ptr<iSoundBuffer> createBuffer() override
    {
        audio.buffers.emplace_back(new FakeBuffer);
        audio.buffers.back()->failCreate = audio.buffersFail;
        return std::make_unique<HeldBuffer>(*audio.buffers.back(), audio.liveBuffers);
    }
    void suspend() override {}
    void resume() override {}
    void pauseOutput() override
    {
        audio.outputPauses += audio.outputPaused ? 0 : 1;
        audio.outputPaused = true;
    }
    void resumeOutput() override
    {
        audio.outputPaused = false;
        for (const auto& source : audio.sources)
            source->playsUnresumed = 0;
    }
    Bool needsWatch() const override { return audio.watchNeeded; }
    Bool readOutputClock(sOutputClock& clock) override
    {
        clock.mixed = audio.mixed;
        clock.held = audio.held;
        return audio.clocked;
    }

private:
    FakeAudio& audio;
};

// The fake behind a buffer the engine holds; null for none.
inline FakeBuffer* fakeOf(iSoundBuffer* buffer)
{
    auto* held = dynamic_cast<HeldBuffer*>(buffer);
    return held ? &held->fake : nullptr;
}

// Volumes by "section/name"; counts what the manager asked and wrote.
struct StoredVolumes {
    std::map<std::string, Float> values;
    int reads = 0;
    int writes = 0;
};

class FakeSettings : public iSoundSettings {
public:
    explicit FakeSettings(StoredVolumes& stored) : stored(stored) {}
    Bool getFloat(const String& section, const String& name, Float& value) override
    {
        ++stored.reads;
        const auto found = stored.values.find(section + "/" + name);
        if (found == stored.values.end())
            return false;
        value = found->second;
        return true;
    }
    void setFloat(const String& section, const String& name, Float value) override
    {
        ++stored.writes;
        stored.values[section + "/" + name] = value;
    }

private:
    StoredVolumes& stored;
};

// A canonical WAV file (44-byte header) with `frames` frames of silence.
inline std::string wavFile(unsigned channels, unsigned rate, unsigned bits, unsigned frames)
{
    auto u16 = [](unsigned v) { return std::string{char(v & 0xFF), char((v >> 8) & 0xFF)}; };
    auto u32 = [&](unsigned v) { return u16(v & 0xFFFF) + u16(v >> 16); };
    const unsigned block = channels * bits / 8;
    const std::string samples(std::size_t(frames) * block, bits == 8 ? '\x80' : '\0');
    const std::string format = u16(1) + u16(channels) + u32(rate) + u32(rate * block) + u16(block) + u16(bits);
    const std::string chunks = "fmt " + u32(16) + format + "data" + u32(unsigned(samples.size())) + samples;
    return "RIFF" + u32(unsigned(chunks.size() + 4)) + "WAVE" + chunks;
}

} // namespace SoundTest
