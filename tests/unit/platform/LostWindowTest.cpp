// The game's window destroyed from outside (another client, a window manager's
// kill) on a real X display: the loss is seen, reported once, the server's
// errors about the window do not end the process, errors about other windows
// still reach the handler before ours, a restart of the video in one process
// is watched as the first start was, and the device releases nothing through
// a context it no longer holds. Skipped where there is no X display. The last
// call of a lost display is made once.

#include "engine/platform/gl/GlDevice.h"
#include "engine/platform/gl/GlHeaders.h"
#include "engine/platform/desktop/LostDisplay.h"
#include "engine/platform/desktop/LostWindow.h"
#include "unit/support/OwnProcess.h"
#include "unit/support/X11VideoTest.h"

#include <SDL.h>
#include <gtest/gtest.h>
// Xlib's macros (None, Bool) come after every header that uses those names.
#include <SDL_syswm.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace Engine::Platform;

namespace {

// The errors that reached the handler the watch was installed over.
int passedOn = 0;
unsigned long passedOnWindow = 0;
unsigned char passedOnCode = 0;

int countingHandler(Display*, XErrorEvent* _error)
{
    ++passedOn;
    passedOnWindow = _error->resourceid;
    passedOnCode = _error->error_code;
    return 0;
}

struct sX11Window {
    Display* display = nullptr;
    ::Window window = 0;
};

sX11Window x11Of(SDL_Window* _window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(_window, &info) || info.subsystem != SDL_SYSWM_X11)
        return {};
    return {info.info.x11.display, info.info.x11.window};
}

// Errors on a connection of the test's own are recorded while this lives:
// Xlib's default handler would end the process, and every test after this one
// with it. The handler is the process's; the scope syncs no other connection.
class RecordedXErrors {
public:
    RecordedXErrors() : before(XSetErrorHandler(&record)) { count = 0; }
    ~RecordedXErrors() { XSetErrorHandler(before); }
    RecordedXErrors(const RecordedXErrors&) = delete;
    RecordedXErrors& operator=(const RecordedXErrors&) = delete;
    static int count;

private:
    static int record(Display*, XErrorEvent*)
    {
        ++count;
        return 0;
    }
    XErrorHandler before;
};
int RecordedXErrors::count = 0;

// Another client destroys the window, as a window manager's kill would. The
// window's own connection is synced first, so that the server has made the
// window before another client names it. False, with the test failed, when
// there was no X11 window or the server refused.
bool destroyFromOutside(const sX11Window& _window)
{
    if (!_window.display || _window.window == 0) {
        ADD_FAILURE() << "no X11 window to destroy: " << SDL_GetError();
        return false;
    }
    XSync(_window.display, False);
    Display* other = XOpenDisplay(nullptr);
    if (!other) {
        ADD_FAILURE() << "no second connection to the display";
        return false;
    }
    RecordedXErrors errors;
    XDestroyWindow(other, _window.window);
    XSync(other, False);
    XCloseDisplay(other);
    EXPECT_EQ(RecordedXErrors::count, 0) << "the server refused to destroy window " << _window.window;
    return RecordedXErrors::count == 0;
}

// A window id the server knows no more: made by another client and destroyed.
::Window vanishedWindow()
{
    Display* other = XOpenDisplay(nullptr);
    if (!other)
        return 0;
    const ::Window made = XCreateSimpleWindow(other, DefaultRootWindow(other), 0, 0, 8, 8, 0, 0, 0);
    XDestroyWindow(other, made);
    XSync(other, False);
    XCloseDisplay(other);
    return made;
}

// Puts a 4×4 image from shared memory in the window, its rectangle reaching
// past the image, as a driver does that placed a copy for a larger window than
// its back buffer: the server refuses it (BadValue). False where the display
// has no shared memory to put from.
bool putPastTheImage(Display* _display, ::Window _window)
{
    if (!XShmQueryExtension(_display))
        return false;
    XShmSegmentInfo segment{};
    Visual* visual = DefaultVisual(_display, DefaultScreen(_display));
    const int depth = DefaultDepth(_display, DefaultScreen(_display));
    XImage* image = XShmCreateImage(_display, visual, unsigned(depth), ZPixmap, nullptr, &segment, 4, 4);
    if (!image)
        return false;
    segment.shmid = shmget(IPC_PRIVATE, size_t(image->bytes_per_line) * image->height, IPC_CREAT | 0600);
    bool put = false;
    if (segment.shmid >= 0) {
        segment.shmaddr = image->data = static_cast<char*>(shmat(segment.shmid, nullptr, 0));
        segment.readOnly = False;
        if (segment.shmaddr != reinterpret_cast<char*>(-1) && XShmAttach(_display, &segment)) {
            GC gc = XCreateGC(_display, _window, 0, nullptr);
            XShmPutImage(_display, _window, gc, image, 2, 2, 0, 0, 4, 4, False);
            XSync(_display, False);
            XFreeGC(_display, gc);
            XShmDetach(_display, &segment);
            XSync(_display, False);
            put = true;
        }
        if (segment.shmaddr && segment.shmaddr != reinterpret_cast<char*>(-1))
            shmdt(segment.shmaddr);
        shmctl(segment.shmid, IPC_RMID, nullptr);
    }
    image->data = nullptr;
    XDestroyImage(image);
    return put;
}

class LostWindow : public TestSupport::X11VideoTest {
public:
    void TearDown() override
    {
        // A window lost from outside is left to its holder: here, the test.
        for (SDL_Window* window : windows)
            if (destroyWatched(window) == false)
                SDL_DestroyWindow(window);
        if (Display* display = windows.empty() ? nullptr : lastDisplay)
            XSync(display, False);
        windows.clear();
        if (handlerReplaced)
            XSetErrorHandler(handlerBefore);
        X11VideoTest::TearDown();
    }

    SDL_Window* watchedWindow()
    {
        GlDevice::prepareWindowAttributes();
        SDL_Window* window = SDL_CreateWindow("lost window test", 0, 0, 64, 48, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        EXPECT_NE(window, nullptr) << SDL_GetError();
        if (!window)
            return nullptr;
        windows.push_back(window);
        lastDisplay = x11Of(window).display;
        watchForLoss(window);
        return window;
    }

    // Drops a window destroyed as the game would at its end.
    void close(SDL_Window* _window)
    {
        windows.erase(std::remove(windows.begin(), windows.end(), _window), windows.end());
        if (!destroyWatched(_window))
            SDL_DestroyWindow(_window);
    }

    // A test that put a handler of its own under the watch puts the one before back.
    bool handlerReplaced = false;
    XErrorHandler handlerBefore = nullptr;
    std::vector<SDL_Window*> windows;
    Display* lastDisplay = nullptr;
};

} // namespace

TEST_F(LostWindow, ADestroyedWindowIsSeenAndReportedOnceAndItsErrorsEndNothing)
{
    SDL_Window* window = watchedWindow();
    ASSERT_NE(window, nullptr);
    const sX11Window x = x11Of(window);
    ASSERT_NE(x.display, nullptr);
    EXPECT_FALSE(windowGone(window));
    EXPECT_FALSE(takeLoss(SDL_Event{}));

    ASSERT_TRUE(destroyFromOutside(x));
    EXPECT_TRUE(windowGone(window)) << "the server's answer about the window tells of the loss";
    EXPECT_TRUE(takeLoss(SDL_Event{}));
    EXPECT_FALSE(takeLoss(SDL_Event{})) << "reported once";

    // More requests for it fail at the server; the process goes on.
    XMapWindow(x.display, x.window);
    SDL_SetWindowTitle(window, "still here");
    XSync(x.display, False);
    EXPECT_TRUE(windowGone(window));
    // Left alone: SDL would wait for its unmapping.
    EXPECT_FALSE(destroyWatched(window));
}

TEST_F(LostWindow, ADestroyNoticeFromTheServerTellsOfTheLossToo)
{
    SDL_Window* window = watchedWindow();
    ASSERT_NE(window, nullptr);
    const sX11Window x = x11Of(window);
    SDL_Event event{};
    SDL_SysWMmsg message{};
    SDL_VERSION(&message.version);
    message.subsystem = SDL_SYSWM_X11;
    message.msg.x11.event.type = DestroyNotify;
    message.msg.x11.event.xdestroywindow.window = x.window + 1;
    event.type = SDL_SYSWMEVENT;
    event.syswm.msg = &message;
    EXPECT_FALSE(takeLoss(event)) << "another window's end";
    message.msg.x11.event.xdestroywindow.window = x.window;
    EXPECT_TRUE(takeLoss(event));
    EXPECT_FALSE(takeLoss(SDL_Event{}));
    // The window itself is still there for the server: it is let go as lost.
    EXPECT_TRUE(windowGone(window));
}

TEST_F(LostWindow, AnotherWindowsErrorReachesTheHandlerBeforeTheWatch)
{
    handlerBefore = XSetErrorHandler(&countingHandler);
    handlerReplaced = true;
    passedOn = 0;
    SDL_Window* window = watchedWindow();
    ASSERT_NE(window, nullptr);
    const sX11Window x = x11Of(window);
    const ::Window other = vanishedWindow();
    ASSERT_NE(other, 0u);
    XMapWindow(x.display, other);
    ::Window root = 0;
    int at = 0;
    unsigned size = 0;
    XGetGeometry(x.display, other, &root, &at, &at, &size, &size, &size, &size);
    XSync(x.display, False);
    EXPECT_EQ(passedOn, 2) << "a BadWindow and a BadDrawable of another window are not the watch's";
    EXPECT_EQ(passedOnWindow, other);
    EXPECT_FALSE(windowGone(window));
    close(window);
}

// Errors that name the watched window while it is still there: only an error
// that says the window does not exist tells of its loss; the others go to the
// handler before the watch, as any error not about a lost window does.
TEST_F(LostWindow, AnErrorAboutARequestOnTheLiveWindowIsNoLoss)
{
    // Errors the game has no answer for reach the handler that was there
    // before, which in the game is Xlib's own and ends the process. Focus
    // refused to the window while it is not viewable is met in play (a
    // window manager's focus offer answered after the window went or before
    // its frame shows): nothing is lost, and it must not end the game.
    handlerBefore = XSetErrorHandler(&countingHandler);
    handlerReplaced = true;
    SDL_Window* window = watchedWindow();
    ASSERT_NE(window, nullptr);
    const sX11Window x = x11Of(window);
    ASSERT_NE(x.display, nullptr);
    Display* other = XOpenDisplay(nullptr);
    ASSERT_NE(other, nullptr);
    const struct {
        const char* what;
        unsigned char code;
        bool passedOn;
        std::function<void()> request;
    } cases[] = {
        {"the focus given to the unmapped window", BadMatch, false,
         [&] { XSetInputFocus(x.display, x.window, RevertToNone, CurrentTime); }},
        {"the pointer's presses another client took first", BadAccess, true,
         [&] {
             XSelectInput(other, x.window, ButtonPressMask);
             XSync(other, False);
             XSelectInput(x.display, x.window, ButtonPressMask);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        passedOn = 0;
        passedOnWindow = 0;
        passedOnCode = 0;
        c.request();
        XSync(x.display, False);
        if (c.passedOn) {
            EXPECT_EQ(passedOn, 1) << "the error reaches the handler before the watch";
            EXPECT_EQ(passedOnWindow, x.window);
            EXPECT_EQ(passedOnCode, c.code);
        } else {
            EXPECT_EQ(passedOn, 0) << "the refusal is the watch's to take";
        }
        EXPECT_FALSE(windowGone(window));
        EXPECT_FALSE(takeLoss(SDL_Event{}));
    }
    XCloseDisplay(other);
    // The window's real loss is still seen.
    ASSERT_TRUE(destroyFromOutside(x));
    EXPECT_TRUE(windowGone(window));
    EXPECT_TRUE(takeLoss(SDL_Event{}));
}

TEST_F(LostWindow, AVideoRestartedInOneProcessIsWatchedAsTheFirst)
{
    close(watchedWindow());
    // SDL's video ends and starts again, putting back and setting handlers of its own.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    // SDL falls back to a driver that shows nothing when the display takes no
    // connection for a moment (a server resetting): asked again, as the game
    // asks, for up to five seconds.
    for (int attempt = 0; attempt < 20 && std::string(SDL_GetCurrentVideoDriver()) != "x11"; ++attempt) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        SDL_Delay(250);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    }
    if (std::string(SDL_GetCurrentVideoDriver()) != "x11") {
        // A display that takes the test's own connection but not SDL's is
        // a fault of the restart; one that takes none is gone from under the test.
        Display* fresh = XOpenDisplay(nullptr);
        if (fresh)
            XCloseDisplay(fresh);
        ASSERT_EQ(fresh, nullptr) << "the display answers, yet the video restarted on "
                                  << SDL_GetCurrentVideoDriver();
        GTEST_SKIP() << "the display " << XDisplayName(nullptr) << " took no connection after the video restart";
    }
    SDL_Window* window = watchedWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(destroyFromOutside(x11Of(window)));
    EXPECT_TRUE(windowGone(window)) << "the error about the lost window came to the watch";
    EXPECT_TRUE(takeLoss(SDL_Event{}));
}

// The device of a lost window, dropped while another context is current (a
// window of its own, a tool's), leaves that context's objects alone.
TEST_F(LostWindow, TheDeviceOfALostWindowReleasesNothingThroughAnotherContext)
{
    SDL_Window* window = watchedWindow();
    ASSERT_NE(window, nullptr);
    auto device = std::make_unique<GlDevice>(window, windowedParameters(64, 48));
    // The picture in a target of the device's own: framebuffer objects to release.
    device->allowPictureInWindow(false);
    ASSERT_TRUE(device->keepPicture(true));
    device->clear(CLEAR_TARGET, 0xFF000000, 0.0f, 0);
    EXPECT_EQ(device->present(), DR_OK);

    ASSERT_TRUE(destroyFromOutside(x11Of(window)));
    EXPECT_EQ(device->present(), DR_OK) << "nothing drawn into a lost window";
    EXPECT_EQ(SDL_GL_GetCurrentContext(), nullptr);
    // The loss is the game's quit: taken, as the message pump would, so that no
    // later pump in this process gives it.
    EXPECT_TRUE(takeLoss(SDL_Event{}));

    GlDevice::prepareWindowAttributes();
    SDL_Window* otherWindow = SDL_CreateWindow("other", 0, 0, 64, 48, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    ASSERT_NE(otherWindow, nullptr) << SDL_GetError();
    SDL_GLContext other = SDL_GL_CreateContext(otherWindow);
    ASSERT_NE(other, nullptr) << SDL_GetError();
    ASSERT_EQ(SDL_GL_MakeCurrent(otherWindow, other), 0);
    GLuint textures[16] = {};
    glGenTextures(16, textures);
    for (GLuint texture : textures)
        glBindTexture(GL_TEXTURE_2D, texture);
    GLuint framebuffers[4] = {};
    glGenFramebuffers(4, framebuffers);
    for (GLuint framebuffer : framebuffers)
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);

    device.reset();
    EXPECT_EQ(SDL_GL_GetCurrentContext(), other);
    for (GLuint texture : textures)
        EXPECT_TRUE(glIsTexture(texture)) << "texture " << texture;
    for (GLuint framebuffer : framebuffers)
        EXPECT_TRUE(glIsFramebuffer(framebuffer)) << "framebuffer " << framebuffer;
    glDeleteTextures(16, textures);
    glDeleteFramebuffers(4, framebuffers);
    SDL_GL_MakeCurrent(otherWindow, nullptr);
    SDL_GL_DeleteContext(other);
    SDL_DestroyWindow(otherWindow);
}

// Frames drawn into the window's back buffer and shown by copies leave the
// window's buffers as they are: the server is asked about the window before
// the first frame only, not at every frame (each question waits a round trip).
// A window destroyed meanwhile is still let go: the copy to it raises an
// error, and the context is released at that present.
TEST_F(LostWindow, FramesShownByCopiesAskTheServerOnceAndStillSeeTheLoss)
{
    SDL_Window* window = watchedWindow();
    ASSERT_NE(window, nullptr);
    auto device = std::make_unique<GlDevice>(window, windowedParameters(64, 48));
    if (!device->keepPicture(true) || !device->pictureInWindow())
        GTEST_SKIP() << "the display copies no part of a back buffer";
    const sPresentRect part{8, 8, 16, 16};
    const auto frame = [&] {
        EXPECT_EQ(device->clear(CLEAR_TARGET, 0xFF204060, 0.0f, 0), DR_OK);
        EXPECT_EQ(device->beginScene(), DR_OK);
        EXPECT_EQ(device->endScene(), DR_OK);
        EXPECT_EQ(device->presentRects(&part, 1), DR_OK);
    };
    const unsigned long before = windowQuestions();
    for (int i = 0; i < 6; ++i)
        frame();
    EXPECT_LE(windowQuestions() - before, 1u) << "six frames";

    ASSERT_TRUE(destroyFromOutside(x11Of(window)));
    frame();
    EXPECT_EQ(SDL_GL_GetCurrentContext(), nullptr) << "the context of the lost window was released";
    frame();
    EXPECT_EQ(SDL_GL_GetCurrentContext(), nullptr);
    EXPECT_TRUE(takeLoss(SDL_Event{})) << "the loss reaches the message pump as the game's quit";
    device.reset();
}

// The window manager resized the window between the driver's reading of its
// size and its copy to it: the server refuses the copy. Before, Xlib's own
// handler ended the game at once; now the present showed nothing, the window
// is still the game's, and the next frame is drawn and shown whole. A refused
// copy on another client's connection is still not the watch's.
TEST_F(LostWindow, ACopyTheServerRefusedEndsNothingAndTheNextFrameIsShownWhole)
{
    SDL_Window* window = watchedWindow();
    ASSERT_NE(window, nullptr);
    const sX11Window x = x11Of(window);
    auto device = std::make_unique<GlDevice>(window, windowedParameters(64, 48));
    ASSERT_TRUE(device->keepPicture(true));
    const auto frame = [&] {
        EXPECT_EQ(device->clear(CLEAR_TARGET, 0xFF204060, 0.0f, 0), DR_OK);
        EXPECT_EQ(device->beginScene(), DR_OK);
        EXPECT_EQ(device->endScene(), DR_OK);
        EXPECT_EQ(device->present(), DR_OK);
    };
    frame();
    if (!putPastTheImage(x.display, x.window))
        GTEST_SKIP() << "the display has no shared memory to put an image from";
    EXPECT_FALSE(windowGone(window)) << "a refused copy is no loss of the window";
    const Engine::ULong before = device->pictureLosses();
    frame();
    EXPECT_EQ(device->pictureLosses(), before + 1) << "the picture shown was counted lost";
    frame();
    EXPECT_EQ(device->pictureLosses(), before + 1) << "once";
    EXPECT_FALSE(takeRefusedCopy());

    handlerBefore = XSetErrorHandler(&countingHandler);
    handlerReplaced = true;
    passedOn = 0;
    watchForLoss(window);
    Display* other = XOpenDisplay(nullptr);
    ASSERT_NE(other, nullptr);
    const ::Window otherWindow = XCreateSimpleWindow(other, DefaultRootWindow(other), 0, 0, 8, 8, 0, 0, 0);
    EXPECT_TRUE(putPastTheImage(other, otherWindow));
    EXPECT_EQ(passedOn, 1) << "another connection's refused copy reached the handler before the watch";
    EXPECT_FALSE(takeRefusedCopy());
    XDestroyWindow(other, otherWindow);
    XCloseDisplay(other);
    device.reset();
}

// Xlib calls its handler of a broken connection for each connection that
// breaks, and may meet another (the GL driver's, SDL's) as the process ends:
// the save made from there is made once, whatever follows it.
TEST(LostDisplay, TheLastCallIsMadeOnceHoweverManyConnectionsBreak)
{
    // The call is once in a process: the test makes it in one of its own.
    TestSupport::inItsOwnProcess([] {
        static int calls = 0;
        onLostDisplay([] { ++calls; });
        makeLostDisplayCall();
        makeLostDisplayCall();
        EXPECT_EQ(calls, 1);
        onLostDisplay(nullptr);
    });
}
