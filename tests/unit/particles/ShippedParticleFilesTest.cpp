// The default data's particle files: each one is what pyrogen makes of its
// description, opens through the engine's file adapter, makes its textures, and
// every emitter in it bears, draws and bounds its particles.

#include "engine/files/cRealFile.h"
#include "engine/graphics/cFilePyro.h"
#include "engine/particles/cPyroParticleLibrary.h"
#include "engine/util/Random.h"
#include "unit/graphics/GraphicsFakes.h"
#include "unit/particles/PyroKitFiles.h"
#include "unit/support/LogScratch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

using namespace Engine;
using namespace PyroParticles;
using namespace PyroTest;
using namespace TestSupport;

namespace fs = std::filesystem;

// Each directory entry is loaded through the library, then each of its emitters is played alone on
// a recording device, with totals judged after the last frame. The stems gathered on the way are
// checked once all files have played.
TEST(ShippedParticleFiles, EveryEffectLoadsAndPlays)
{
    const fs::path folder = fs::path(SHIPPED_DATA_DIR) / "particles";
    std::set<std::string> names;
    SnapshotDevice device(800, 600);
    cPyroDevice kitDevice(device);
    kitDevice.createQuadIndices(cPyroParticleLibrary::kMaxQuads);
    cPyroParticleLibrary library;
    library.setDevice(&kitDevice);
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        SCOPED_TRACE(name);
        EXPECT_EQ(entry.path().extension(), ".pyro");
        names.insert(entry.path().stem().string());
        // The stream is given the address of this file object, so the file is declared first and
        // is destroyed after the stream and the particle file.
        cRealFile real(entry.path().string(), GENERIC_READ, OPEN_EXISTING);
        cFilePyro stream(&real);
        std::unique_ptr<iParticleFile> file(library.loadFile(stream));
        file->createTextures();
        ULong system = 0, texture = 0;
        file->getMemoryUsage(system, texture);
        EXPECT_GT(texture, 0u);
        // A failure here leaves the whole test, so later files and the names check do not run.
        ASSERT_GE(file->getEmitterCount(), 1u);
        for (UInt e = 0; e < file->getEmitterCount(); ++e) {
            // Seeding again for each emitter keeps its run independent of the emitters before it
            // and of the directory's order, which is unspecified.
            seedRandom(1);
            auto effect = instanceOf(*file, file->getEmitter(e)->getName());
            ASSERT_TRUE(effect);
            effect->setPosition(0, 0, 0);
            EffectClock clock;
            UInt most = 0;
            size_t draws = 0;
            // 120 frames of 1/60 s play two seconds of the effect.
            for (int frame = 0; frame < 120; ++frame) {
                clock.run(*effect, 1, 1.0f / 60.0f, 400.0f, 300.0f);
                // The peak is kept because particles may be gone by the last frame; with counts 0,
                // 5, 2 it stays 5.
                most = std::max(most, effect->getParticleCount());
                // Without clearing, draws of earlier frames would be added again: one draw a frame
                // would sum to 1 + 2 + 3 instead of 3 after three frames.
                device.draws.clear();
                effect->render();
                draws += device.draws.size();
            }
            EXPECT_GT(most, 0u);
            EXPECT_LE(most, cPyroEmitterInstance::kMaxParticles);
            EXPECT_GT(draws, 0u);
        }
    }
    // The names the game's effects are made from.
    for (const char* wanted : {"sparkle", "dust", "glow", "burst", "trail", "steam"})
        EXPECT_EQ(names.count(wanted), 1u) << wanted;
}

TEST(ShippedParticleFiles, EveryFileIsMadeFromItsDescription)
{
    const fs::path descriptions = fs::path(SHIPPED_DATA_DIR) / "../tools/pyro/data";
    const fs::path files = fs::path(SHIPPED_DATA_DIR) / "particles";
    std::set<std::string> described, shipped;
    for (const fs::directory_entry& entry : fs::directory_iterator(descriptions)) {
        const fs::path& description = entry.path();
        described.insert(description.stem().string());
        const fs::path file = files / (description.stem().string() + ".pyro");
        const std::string made = PyroTools::PyroWriter::save(
            PyroTools::PyroDescription::parse(TestSupport::readFile(description), descriptions.string()));
        // Comparing inside EXPECT_TRUE keeps both files' contents out of the failure message,
        // which gives the command instead. A missing file is not read; an empty string takes its
        // place.
        EXPECT_TRUE(made == (fs::exists(file) ? TestSupport::readFile(file) : std::string()))
            << "run: pyrogen tools/pyro/data/" << description.filename().string() << " data/particles/"
            << file.filename().string();
    }
    for (const fs::directory_entry& entry : fs::directory_iterator(files))
        shipped.insert(entry.path().stem().string());
    // The loop over descriptions cannot notice a shipped file that has none; comparing the two
    // sets of stems does.
    EXPECT_EQ(described, shipped);
}
