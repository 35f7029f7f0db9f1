// The engine's start as the game makes it: its own window on the X display,
// sound through OpenAL's null output, one copy per user, pictures named ahead.
// Its threads (the GL driver's early load, the audio output's opening and
// OpenAL's mixing, the single-instance watchers, the pictures' decoding) run
// beside the file index, the window, the renderer and the first frames, which
// load pictures decoded ahead, play and stop a sound and ask the running copy
// to come forward. The thread-checked build (./test.sh --threads) sees every
// access they share; the end must stop every thread the start made.

#include "engine/files/ReadWholeFile.h"
#include "engine/graphics/PictureDecodeAhead.h"
#include "engine/resources/cResourceManager.h"
#include "engine/runtime/PlatformUtils.h"
#include "engine/runtime/cEngine.h"
#include "engine/runtime/cLogic.h"
#include "engine/runtime/cSingleInstance.h"
#include "engine/sound/SoundDevice.h"
#include "engine/sound/cSoundManager.h"
#include "engine/util/ErrorCallStack.h"
#include "engine/xml/TextEncoding.h"

#include "unit/support/LogScratch.h"
#include "unit/support/OwnProcess.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <iterator>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace Engine;
namespace fs = std::filesystem;

namespace {

// Pictures the start decodes ahead: the first ones the start callback loads
// as textures, the last one it takes from the decoding itself.
const char* const kLoadedPictures[] = {"textures/logo/logo.png", "textures/mainmenu/logo_quarry.png"};
const char* const kTakenPicture = "textures/mainmenu/logo_vesper.png";
const char* const kSound = "sounds/uiclick.wav";

// What the callbacks of one run found, and what they hold until its end.
struct sGameRun {
    fs::path runtimeFolder;
    std::vector<iResource*> held;
    sSound* sound = nullptr;
    int frames = 0;
    bool loaderTookThePictures = false;
    bool pictureDecodedAhead = false;
    bool soundPlayed = false;
    bool raiseHeard = false;
};
sGameRun* gameRun = nullptr;

void namePicturesAhead(std::vector<String>& _paths)
{
    _paths.assign(std::begin(kLoadedPictures), std::end(kLoadedPictures));
    _paths.push_back(kTakenPicture);
}

// True when a picture of exactly the file's bytes waits, decoded, and takes it.
bool takeDecoded(const char* _path)
{
    const std::vector<Byte> bytes = readWholeFile(_path);
    sDecodedImage image;
    return PictureDecodeAhead::take(bytes.data(), ULong(bytes.size()), image) && image.width > 0;
}

// Where the running copy listens for a second start.
fs::path instanceSocket()
{
    return gameRun->runtimeFolder / (utf16ToUtf8(cSingleInstance::makeName(getModulePath())) + ".sock");
}

// Connects to the running copy as a second start does and asks it to come
// forward. The watcher closes the connection once it has taken the request
// and woken the loop: true when it did within a generous limit.
bool askToComeForward()
{
    const std::string socketPath = instanceSocket().string();
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (socketPath.size() >= sizeof(address.sun_path))
        return false;
    std::memcpy(address.sun_path, socketPath.data(), socketPath.size());
    const int connection = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (connection < 0)
        return false;
    const char request = 'R';
    bool heard = ::connect(connection, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0
                 && ::send(connection, &request, 1, MSG_NOSIGNAL) == 1;
    pollfd answer{connection, POLLIN, 0};
    char byte = 0;
    heard = heard && ::poll(&answer, 1, 60000) == 1 && ::recv(connection, &byte, 1, 0) == 0;
    ::close(connection);
    return heard;
}

void runFrame(void*)
{
    switch (++gameRun->frames) {
    case 1:
        gameRun->raiseHeard = askToComeForward();
        break;
    case 2:
        cSoundManager::getInstance()->stop(gameRun->sound);
        delete gameRun->sound;
        gameRun->sound = nullptr;
        break;
    case 3:
        cLogic::getInstance()->exit();
        break;
    default:
        break;
    }
}

Bool startGame(void*)
{
    cSingleton<iEngine>::getInstance()->frameHook = &runFrame;
    cResourceManager* resources = cResourceManager::getInstance();
    for (const char* path : kLoadedPictures)
        gameRun->held.push_back(resources->getTexture(path));
    // A picture the loader took is handed out once: none waits for these bytes now.
    gameRun->loaderTookThePictures = !takeDecoded(kLoadedPictures[0]) && !takeDecoded(kLoadedPictures[1]);
    gameRun->pictureDecodedAhead = takeDecoded(kTakenPicture);
    iResource* sound = resources->getSound(kSound);
    gameRun->held.push_back(sound);
    cSoundManager* sounds = cSoundManager::getInstance();
    gameRun->sound = sounds->createSound(sound, true, true);
    gameRun->soundPlayed = sounds->isPlaying(gameRun->sound);
    return true;
}

Bool endGame(void*)
{
    for (iResource* resource : gameRun->held)
        resource->release();
    gameRun->held.clear();
    return true;
}

std::size_t threadCount()
{
    const fs::directory_iterator tasks("/proc/self/task");
    return std::size_t(std::distance(fs::begin(tasks), fs::end(tasks)));
}

void startRunAndEnd()
{
    TestSupport::TempFolder temp;
    const fs::path data = temp.path() / "data";
    const fs::path work = temp.path() / "work";
    fs::copy(SHIPPED_DATA_DIR, data, fs::copy_options::recursive);
    fs::create_directories(work);
    fs::current_path(work);
    sGameRun found;
    found.runtimeFolder = temp.path() / "run";
    gameRun = &found;
    TestSupport::ScopedEnvironment environment;
    environment.set("XDG_DATA_HOME", (temp.path() / "appdata").c_str());
    environment.set("XDG_RUNTIME_DIR", found.runtimeFolder.c_str());
    environment.set("ALSOFT_DRIVERS", "null");
    // The driver's early load starts only where SDL opens an X11 display.
    environment.set("SDL_VIDEODRIVER", nullptr);

    // ThreadSanitizer starts a thread of its own beside the first one made: it
    // is there before the count.
    std::thread([] {}).join();
    const std::size_t threadsBefore = threadCount();
    const std::string dataFolder = data.string();
    sContext context;
    context.noSound = false;
    context.singleInstance = true;
    context.dataFolder = dataFolder.c_str();
    context.initCallback = &startGame;
    context.releaseCallback = &endGame;
    context.picturesAhead = &namePicturesAhead;
    try {
        cEngine* engine = new cEngine(context);
        EXPECT_NE(context.hWnd, nullptr) << "the engine's own window";
        ASSERT_TRUE(cSoundManager::getInstance()->isEnabled()) << "OpenAL's null output opened on its thread";
        EXPECT_TRUE(engine->process());
        delete engine;
    } catch (const cString&) {
        FAIL() << getErrorCallStack();
    }
    EXPECT_TRUE(found.loaderTookThePictures);
    EXPECT_TRUE(found.pictureDecodedAhead) << "the start decodes the pictures named ahead";
    EXPECT_TRUE(found.soundPlayed);
    EXPECT_TRUE(found.raiseHeard) << "the running copy's watcher hears a second start";
    EXPECT_EQ(found.frames, 3);

    EXPECT_FALSE(cLogic::exists());
    EXPECT_FALSE(cSoundManager::exists());
    EXPECT_EQ(getSoundDevice(), nullptr);
    EXPECT_FALSE(fs::exists(instanceSocket())) << "the watcher's socket is let go";
    EXPECT_EQ(threadCount(), threadsBefore) << "every thread the start made has ended";
    gameRun = nullptr;
}

} // namespace

TEST(EngineThreads, TheGamesStartRunsItsThreadsBesideTheFirstFramesAndEndsThem)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no X display";
    TestSupport::inItsOwnProcess(&startRunAndEnd);
}
