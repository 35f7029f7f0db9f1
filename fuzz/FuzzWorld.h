#pragma once
// What every fuzz target shares: one scratch world per process (a data folder
// with the constants the file manager needs, an application-data folder and a
// working folder for the logs), the files put into it for one input, and the
// file manager over it. Making a file manager walks both folders and reads the
// constants, which costs more than most inputs, so one manager serves input
// after input: the data files keep their names (each input replaces their
// bytes), and whatever an input leaves in the user folder is taken back out
// through the manager, so the next input finds the index as a fresh manager
// would build it.

#include "engine/files/cFileManager.h"
#include "engine/resources/cResourceManager.h"
#include "engine/runtime/cTimer.h"

#include "unit/graphics/GraphicsFakes.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace Fuzz {

class FuzzWorld {
public:
    static FuzzWorld& get();
    ~FuzzWorld();

    // Puts the bytes under the same name every time, so the index stays true.
    void putData(const std::string& relative, const std::string& bytes);
    // Writes a user file through the file manager, which indexes it.
    void putUser(const std::string& relative, const std::string& bytes);
    // Copies a file of the project's data folder into the data folder, once.
    void putShipped(const std::string& relative);

    // The file manager kept from input to input (made on first use).
    Engine::cFileManager& files();
    // A file manager made anew over the data folder as it is now, for the
    // readers that run while the index is built (packs).
    Engine::cFileManager& restartFiles();
    // Ends an input: every user file goes through the manager's deleteFile, which
    // gives its path back to the data folder. Anything that cannot be undone that
    // way drops the manager, and the next input gets a new one.
    void endInput();

    // The renderer over the recording device, made on first use with the
    // project's particle kit installed; it serves every later input.
    TestSupport::TestGraphics& renderer();
    TestSupport::SnapshotDevice& device();
    // Whether runFrames' next frame of this input is drawn: every frame, or
    // the first of every `_frames` after drawOneFrameIn. Counted per input, so
    // an input run alone draws the same frames.
    bool nextFrameDrawn();
    // For targets that run many frames of one screen: the drawing runs the
    // same code each frame, and took two fifths of a board input's frames.
    void drawOneFrameIn(std::size_t _frames) { framesPerDrawing = _frames; }
    // The frames runFrames ran for this input so far.
    std::size_t framesRun() const { return framesOfInput; }

    // The resource manager kept from input to input (see readWithKeptResources).
    Engine::cResourceManager& keptResources();
    // Ends an input on the kept manager: its documents go, so that the next
    // input reads each anew; everything else it loaded is held for the next.
    void dropDocuments();

    const std::filesystem::path& dataFolder() const { return data; }
    const std::filesystem::path& userFolder() const { return user; }

private:
    FuzzWorld();
    void trimLogs();

    std::filesystem::path root;
    std::filesystem::path data;
    std::filesystem::path user;
    std::unique_ptr<Engine::cFileManager> manager;
    struct sRenderer;
    std::unique_ptr<sRenderer> graphics;
    // After the renderer: its textures go first.
    std::unique_ptr<Engine::cResourceManager> resources;
    std::size_t inputs = 0;
    std::size_t framesOfInput = 0;
    std::size_t framesPerDrawing = 1;
};

// The input as bytes.
// A clock whose step the target chooses, for the views' frame passes.
class FuzzTimer : public Engine::cTimer {
public:
    FuzzTimer();
    void step(Engine::Float _seconds)
    {
        rawDelta = _seconds;
        delta = timeScale * _seconds;
    }
};

// One frame of the views as the game runs it: the process passes, the drawing
// of the controls on the renderer (unless `_draw` is false), then the deferred
// deletions.
void runViewFrame(FuzzTimer& _timer, Engine::Float _seconds, bool _draw = true);
// `_count` such frames of `_seconds` each, on one clock the process keeps,
// drawn as FuzzWorld::nextFrameDrawn says.
void runFrames(int _count, Engine::Float _seconds);

// The longest frame the game's timer gives (the shipped MinFps of 15): targets
// that play many frames an input take steps as long as a slow machine's, the
// fewest frames for the same game time.
constexpr Engine::Float kLongestFrame = 1.0f / 15.0f;

// A file of the project's data folder as bytes (empty when it cannot be read).
std::string shippedBytes(const std::string& _relative);

inline std::string bytesOf(const std::uint8_t* data, std::size_t size)
{
    return std::string(reinterpret_cast<const char*>(data), size);
}

// Runs a reader; every failure it reports is an expected outcome for damaged
// input. Crashes, sanitizer reports, time-outs and huge allocations are what
// the fuzzer looks for.
template <class F>
void expectAnyOutcome(F&& run)
{
    try {
        run();
    } catch (...) {
    }
}

// Reads with the file manager over the files put for this input and a fresh
// resource manager, then takes back what the input left in the user folder.
void readWithManagers(const std::function<void()>& read);

// As readWithManagers, for targets whose inputs replace documents only, never
// a picture, font or sound: one resource manager serves the whole process.
// The documents are read anew for every input, while what they name is
// decoded once; decoding every picture again took most of an input's time.
void readWithKeptResources(const std::function<void()>& read);

} // namespace Fuzz
