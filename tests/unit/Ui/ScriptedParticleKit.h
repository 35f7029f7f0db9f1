/*
 * Stands in for the particle library, so that controls can be tested without real effects. The
 * fixture writes small scripts to the data folder, installs the kit and builds a renderer that
 * holds the kit's library. A control's file then goes through loadFile, which parses the script
 * into a ScriptedFile, and createEmitterInstance, which makes the ScriptedEffect the control moves
 * and emits from. Library, files and effects all write to the one sKitRecord inside the kit, which
 * must therefore outlive them.
 */
#pragma once
// A particle kit whose files are scripts, and a fixture that gives particle
// controls what they use: a data folder, resources, a clock and a renderer that
// holds the kit's library.
//
// A file's lines: "emitter NAME" (one per emitter, in order), "textures FAILURE"
// (texture creation fails with that text), "reject FAILURE" (loading fails),
// "memory SYSTEM TEXTURE". Every call the control makes is recorded.

#include "unit/Ui/UiTestSupport.h"
#include "unit/runtime/RuntimeFakes.h"
#include "unit/support/FileManagerScratch.h"

#include "engine/Ui/DrawList.h"
#include "engine/Ui/ViewSets.h"
#include "engine/Ui/cPyroEffect.h"
#include "engine/Ui/cScavenger.h"
#include "engine/particles/ParticleKit.h"
#include "engine/particles/PyroException.h"
#include "engine/resources/cResourceManager.h"

#include <memory>
#include <sstream>

namespace PyroTest {

using namespace Engine;

struct sKitRecord {
    int loads = 0;
    // Goes up in the effect's constructor and down in its destructor, so a leaked instance shows
    // as a count that stays too high.
    int liveInstances = 0;
    // In order of creation; names stay after their instances have died.
    std::vector<std::string> instanceNames;
};

class ScriptedEffect : public iParticleEffect {
public:
    ScriptedEffect(sKitRecord& _record, std::string _name) : record(_record), name(std::move(_name))
    {
        ++record.liveInstances;
        record.instanceNames.push_back(name);
    }
    ~ScriptedEffect() override { --record.liveInstances; }

    void setScale(Float) override {}
    void setPosition(Float, Float, Float) override {}
    void setTransform(const Float (&)[3][4]) override {}
    void render() override {}
    void move(Float _time, Float _step) override { moves.push_back({_time, _step}); }
    // The last argument is dropped, so tests see times and position only.
    void emit(Float _time, Float _step, Float _x, Float _y, Float _z, Bool) override
    {
        emits.push_back({_time, _step, _x, _y, _z});
    }
    void getColor(Float& _r, Float& _g, Float& _b, Float& _a) const override
    {
        _r = color[0], _g = color[1], _b = color[2], _a = color[3];
    }
    void setColor(Float _r, Float _g, Float _b, Float _a) override
    {
        color[0] = _r, color[1] = _g, color[2] = _b, color[3] = _a;
    }
    void clearParticles() override { ++clears; }
    UInt getEmitterCount() const override { return 1; }

    std::vector<std::vector<Float>> moves;
    std::vector<std::vector<Float>> emits;
    // Three different colour values, so that swapped channels would show.
    Float color[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    int clears = 0;

private:
    sKitRecord& record;
    const std::string name;
};

class ScriptedEmitter : public iParticleEmitter {
public:
    explicit ScriptedEmitter(std::string _name) : name(std::move(_name)) {}
    const char* getName() const override { return name.c_str(); }

private:
    std::string name;
};

class ScriptedFile : public iParticleFile {
public:
    // Reads a keyword and takes the rest of its line as the value, so "emitter Spark" gives the
    // word "emitter" and the name "Spark". Unknown words are passed over. A reject line throws out
    // of the constructor, and no file object comes into being.
    ScriptedFile(sKitRecord& _record, const std::string& _script) : record(_record)
    {
        std::istringstream lines(_script);
        std::string word;
        while (lines >> word) {
            std::string rest;
            std::getline(lines, rest);
            // The rest begins with the space after the keyword. If nothing but spaces follows, the
            // search finds no position and the whole text is erased.
            rest.erase(0, rest.find_first_not_of(' '));
            if (word == "emitter")
                emitters.emplace_back(rest);
            else if (word == "textures")
                textureFailure = rest;
            else if (word == "reject")
                throw PyroParticles::CPyroException(rest);
            else if (word == "memory")
                std::istringstream(rest) >> system >> texture;
        }
    }
    void createTextures() override
    {
        // Fails separately from loading, so a file can be read successfully and still have no
        // textures.
        if (!textureFailure.empty())
            throw PyroParticles::CPyroException(textureFailure);
    }
    UInt getEmitterCount() const override { return UInt(emitters.size()); }
    iParticleEmitter* getEmitter(UInt _index) override
    {
        // The pointer stays valid as long as the file does, because emitters are added in the
        // constructor alone.
        return _index < emitters.size() ? &emitters[_index] : nullptr;
    }
    iParticleEmitter* findEmitter(const char* _name) override
    {
        for (ScriptedEmitter& emitter : emitters)
            if (std::string(emitter.getName()) == _name)
                return &emitter;
        return nullptr;
    }
    iParticleEffect* createEmitterInstance(const char* _name) override
    {
        // An unknown name throws instead of giving null.
        if (!findEmitter(_name))
            throw PyroParticles::CPyroException(std::string("Unable to find Pyro emitter '") + _name + "'");
        return new ScriptedEffect(record, _name);
    }
    void getMemoryUsage(ULong& _system, ULong& _texture) const override
    {
        _system = system;
        _texture = texture;
    }

private:
    sKitRecord& record;
    std::vector<ScriptedEmitter> emitters;
    std::string textureFailure;
    ULong system = 0;
    ULong texture = 0;
};

class ScriptedLibrary : public iParticleLibrary {
public:
    explicit ScriptedLibrary(sKitRecord& _record) : record(_record) {}
    void setDevice(iParticleDevice*) override {}
    UInt getMaxQuads() const override { return 0; }
    iParticleFile* loadFile(iParticleStream& _stream) override
    {
        // Counted before reading and parsing, so a rejected file counts as a load too.
        ++record.loads;
        std::string script;
        char buffer[256];
        // Reads pieces of up to 256 bytes until Read returns zero or less; got is the number of
        // valid bytes, as the last piece may be shorter.
        for (Long got; (got = _stream.Read(buffer, sizeof buffer)) > 0;)
            script.append(buffer, size_t(got));
        return new ScriptedFile(record, script);
    }
    void shutdown() override {}

private:
    sKitRecord& record;
};

class ScriptedKit : public iParticleKit {
public:
    // Every library gets the same record, so the counts belong to the kit and not to one library.
    iParticleLibrary* createLibrary() override { return new ScriptedLibrary(record); }
    iParticleDevice* createDevice(Platform::iGraphicsDevice&) override { return nullptr; }
    sKitRecord record;
};

// A renderer that holds the installed kit's library and records the particle records it is given.
class PyroGraphics : public RuntimeTest::FakeGraphics {
public:
    // Asks the installed kit for its library, so installParticleKit must have been called before.
    explicit PyroGraphics(RuntimeTest::Log& _log)
        : FakeGraphics(_log), library(getParticleKit().createLibrary())
    {
    }
    iParticleLibrary* getPyroLibrary() override { return library.get(); }
    void render(sPyroData& _data, ULong _render_type) override { drawn.push_back({&_data, _render_type}); }

    // Holds addresses of the controls' own records, which are good for comparing but not for
    // reading once the control is gone.
    std::vector<std::pair<sPyroData*, ULong>> drawn;

private:
    std::unique_ptr<iParticleLibrary> library;
};

class PyroFixture : public TestSupport::FileManagerTest {
protected:
    // The order matters: all data is written before start(), and the kit is installed before the
    // renderer, whose constructor asks it for a library.
    void SetUp() override
    {
        FileManagerTest::SetUp();
        putData("fx/spark.pyro", "emitter Spark\nemitter Other\nmemory 100 2000\n");
        putData("fx/smoke.pyro", "emitter Smoke\ntextures no room for textures\nmemory 30 0\n");
        putData("fx/empty.pyro", "memory 1 2\n");
        putData("fx/bad.pyro", "reject Invalid .pyro file\n");
        putData("fx/layout.xml", "<effect pyro_file=\"fx/spark.pyro\" LiveTime=\"3\"/>");
        putMoreData();
        start();
        installParticleKit(&kit);
        graphics = std::make_unique<PyroGraphics>(graphicsLog);
        resources = std::make_unique<cResourceManager>();
    }
    void TearDown() override
    {
        // Comes first, so that discarded views are really gone when the three lists are checked.
        cScavenger::freeAll();
        EXPECT_TRUE(UI::getProcess().empty()) << "a deleted view stayed in the process set";
        EXPECT_TRUE(UI::getDrawList().empty()) << "a deleted control stayed in the draw list";
        EXPECT_TRUE(cPyroEffect::getLiveEffects().empty()) << "an effect outlived its test";
        // The cache is static and its files refer to the kit's record, so it is emptied while kit
        // and library still exist; the next test then loads its files anew.
        cPyroEffect::freeFileCache();
        cPyroEffect::particlesOn() = true;
        resources.reset();
        graphics.reset();
        // Comes after the renderer has released its library. The kit is a member and dies with the
        // fixture, so it must not stay installed.
        installParticleKit(nullptr);
        FileManagerTest::TearDown();
    }

    // The data of a derived fixture, written before the file manager indexes the folder.
    virtual void putMoreData() {}
    void frame(Float _delta) { UiTest::runFrame(timer, _delta); }
    void frames(int _count, Float _delta)
    {
        for (int i = 0; i < _count; ++i)
            frame(_delta);
    }
    // The control must have an instance: a null one would be dereferenced here. The cast holds
    // because the scripted kit makes every instance.
    static ScriptedEffect& kitEffect(const cPyroEffect& _effect)
    {
        return *static_cast<ScriptedEffect*>(_effect.getParticleEffect());
    }
    // The syslog's entries without their line ends.
    std::vector<std::string> syslogEntries() const
    {
        std::vector<std::string> entries = TestSupport::entryTexts(syslog());
        // Keeps everything up to the last character that is no line end. In an entry of line ends
        // alone the search gives npos, which plus 1 wraps to 0, and the entry becomes empty.
        for (std::string& entry : entries)
            entry.erase(entry.find_last_not_of("\r\n") + 1);
        return entries;
    }

    // Declared before the renderer and so destroyed after it, which keeps the record alive for the
    // library.
    ScriptedKit kit;
    RuntimeTest::Log graphicsLog;
    std::unique_ptr<PyroGraphics> graphics;
    std::unique_ptr<cResourceManager> resources;
    UiTest::StepTimer timer;
};

} // namespace PyroTest
