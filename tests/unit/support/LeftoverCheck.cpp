#include "unit/support/LeftoverCheck.h"

#include "engine/Ui/DrawList.h"
#include "engine/Ui/LiveCounts.h"
#include "engine/Ui/ViewSets.h"
#include "engine/Ui/cControl.h"
#include "engine/Ui/cView.h"
#include "engine/platform/desktop/LostWindow.h"
#include "engine/runtime/cSleepingTask.h"
#include "engine/util/cSingleton.h"

#include <SDL.h>
#include <cxxabi.h>

#include <dirent.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <typeinfo>

extern char** environ;

namespace TestSupport {

namespace {

template <class Container>
std::set<const void*> addresses(const Container& _items)
{
    return std::set<const void*>(_items.begin(), _items.end());
}

std::string readable(const char* _mangled)
{
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(_mangled, nullptr, nullptr, &status),
                                                std::free);
    return status == 0 && name ? name.get() : _mangled;
}

// How many of the entries now were not there before.
std::size_t added(const std::set<const void*>& _before, const std::set<const void*>& _now)
{
    std::size_t count = 0;
    for (const void* item : _now)
        count += _before.count(item) == 0;
    return count;
}

std::string eventName(Uint32 _type)
{
    switch (_type) {
    case SDL_QUIT:
        return "QUIT";
    case SDL_WINDOWEVENT:
        return "WINDOWEVENT";
    case SDL_SYSWMEVENT:
        return "SYSWMEVENT";
    case SDL_KEYDOWN:
        return "KEYDOWN";
    case SDL_KEYUP:
        return "KEYUP";
    case SDL_TEXTINPUT:
        return "TEXTINPUT";
    case SDL_MOUSEMOTION:
        return "MOUSEMOTION";
    case SDL_MOUSEBUTTONDOWN:
        return "MOUSEBUTTONDOWN";
    case SDL_MOUSEBUTTONUP:
        return "MOUSEBUTTONUP";
    case SDL_MOUSEWHEEL:
        return "MOUSEWHEEL";
    default:
        break;
    }
    std::ostringstream text;
    if (_type >= SDL_USEREVENT)
        text << "user event " << _type - SDL_USEREVENT;
    else
        text << "event 0x" << std::hex << _type;
    return text.str();
}

// A window's notice with what it tells and of which window, so that a report
// says whether the window is the test's own or one that lives on.
std::string windowEventName(const SDL_WindowEvent& _event)
{
    std::ostringstream text;
    text << "WINDOWEVENT " << int(_event.event) << " of window " << _event.windowID;
    if (SDL_Window* window = SDL_GetWindowFromID(_event.windowID))
        text << " \"" << SDL_GetWindowTitle(window) << "\""
             << ((SDL_GetWindowFlags(window) & SDL_WINDOW_HIDDEN) ? " (hidden)" : "");
    return text.str();
}

// What the window system still says of a window that a test has already
// closed (its size, exposure, the pointer over it, its raw notices) arrives
// when the server gets to it, maybe after the test: it names no window that
// lives, and the next test's pump passes it over. A quit, a key, a click or a
// word typed is never such a notice.
bool aboutAGoneWindow(const SDL_Event& _event)
{
    switch (_event.type) {
    case SDL_SYSWMEVENT:
        return true;
    case SDL_WINDOWEVENT:
        return SDL_GetWindowFromID(_event.window.windowID) == nullptr;
    case SDL_MOUSEMOTION:
        return SDL_GetWindowFromID(_event.motion.windowID) == nullptr;
    default:
        return false;
    }
}

// The events waiting in SDL's queue, by type: the next test's message pump takes
// them. What the window system and the signals have handed SDL but it has not
// queued yet is queued first, as the next look at the queue would.
std::multiset<std::string> queuedEvents()
{
    std::multiset<std::string> found;
    if (SDL_WasInit(SDL_INIT_EVENTS) == 0)
        return found;
    SDL_PumpEvents();
    SDL_Event events[64];
    const int count = SDL_PeepEvents(events, 64, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
    for (int i = 0; i < count; ++i)
        if (!aboutAGoneWindow(events[i]))
            found.insert(events[i].type == SDL_WINDOWEVENT ? windowEventName(events[i].window)
                                                           : eventName(events[i].type));
    return found;
}

// The message pump's own: a window lost from outside whose quit it has not
// given yet (until another window is watched, every pump gives it).
std::multiset<std::string> pumpMessages()
{
    std::multiset<std::string> found = queuedEvents();
    if (Engine::Platform::lossWaiting())
        found.insert("QUIT of a lost window");
    return found;
}

// The processes this one started and theirs, each as "pid (name)", and
// " waiting to be reaped" for one that ended unseen. A test's server or helper
// left running outlives the run, often by far.
std::set<std::string> startedProcesses()
{
    std::set<std::string> found;
    siginfo_t info{};
    // One call tells whether there is any child at all; only then is /proc read.
    if (::waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT) != 0)
        return found;
    std::map<pid_t, std::pair<pid_t, std::string>> table;
    std::unique_ptr<DIR, int (*)(DIR*)> proc(::opendir("/proc"), ::closedir);
    if (!proc)
        return found;
    while (const dirent* entry = ::readdir(proc.get())) {
        const pid_t pid = static_cast<pid_t>(std::atoi(entry->d_name));
        if (pid <= 0)
            continue;
        // "pid (name) state ppid ...": the name may hold spaces and brackets.
        std::ifstream stat(std::string("/proc/") + entry->d_name + "/stat");
        std::string line;
        if (!std::getline(stat, line))
            continue;
        const auto open = line.find('('), close = line.rfind(')');
        if (open == std::string::npos || close == std::string::npos || close + 4 >= line.size())
            continue;
        std::istringstream rest(line.substr(close + 2));
        char state = 0;
        pid_t parent = 0;
        rest >> state >> parent;
        table[pid] = {parent, line.substr(open, close - open + 1) + (state == 'Z' ? " waiting to be reaped" : "")};
    }
    std::set<pid_t> ours{::getpid()};
    for (bool grew = true; grew;) {
        grew = false;
        for (const auto& [pid, parentAndName] : table)
            if (ours.count(parentAndName.first) && ours.insert(pid).second) {
                found.insert(std::to_string(pid) + " " + parentAndName.second);
                grew = true;
            }
    }
    return found;
}

// What is in `_now` and was not in `_before`, each as often as it is more.
std::multiset<std::string> addedEntries(const std::multiset<std::string>& _before,
                                        std::multiset<std::string> _now)
{
    for (const std::string& name : _before) {
        auto it = _now.find(name);
        if (it != _now.end())
            _now.erase(it);
    }
    return _now;
}

} // namespace

LeftoverCheck::State LeftoverCheck::take()
{
    State state;
    state.views = addresses(Engine::getLiveViews());
    state.process = addresses(Engine::UI::getProcess());
    state.absoluteProcess = addresses(Engine::UI::getAbsoluteProcess());
    state.fading = addresses(Engine::UI::getTransparenty());
    state.drawList = addresses(Engine::UI::getDrawList());
    state.sleepingTasks = addresses(Engine::cSleepingTask::getRegistry());
    state.tasks = Engine::getLiveTaskCount();
    state.events = pumpMessages();
    state.processes = startedProcesses();
    for (const char* name : Engine::liveSingletons())
        state.singletons.insert(readable(name));
    for (char** entry = environ; entry && *entry; ++entry) {
        const std::string text = *entry;
        const auto equals = text.find('=');
        // The audio libraries' quiet and pace are set once for the process, as OpenAL reads them once.
        if (text.rfind("ALSOFT_LOGLEVEL=", 0) == 0 || text.rfind("ALSOFT_CONF=/proc/self/fd/", 0) == 0)
            continue;
        state.environment[text.substr(0, equals)] = equals == std::string::npos ? "" : text.substr(equals + 1);
    }
    return state;
}

void LeftoverCheck::OnTestStart(const ::testing::TestInfo&) { before = take(); }

void LeftoverCheck::OnTestEnd(const ::testing::TestInfo& _test)
{
    const State after = take();
    std::ostringstream left;
    const auto report = [&left](const char* _what, std::size_t _count) {
        if (_count)
            left << "\n  " << _count << " " << _what;
    };
    report("view(s) still alive", added(before.views, after.views));
    // A live view can say what it is; one only in a set below may be deleted already.
    for (const void* view : after.views)
        if (!before.views.count(view))
            left << " " << readable(typeid(*static_cast<const Engine::cView*>(view)).name());
    report("view(s) in the process set", added(before.process, after.process));
    report("view(s) in the absolute process set", added(before.absoluteProcess, after.absoluteProcess));
    report("view(s) in the fading set", added(before.fading, after.fading));
    report("control(s) in the draw list", added(before.drawList, after.drawList));
    report("timed call(s) still waiting", added(before.sleepingTasks, after.sleepingTasks));
    if (after.tasks > before.tasks)
        report("task(s) still alive", after.tasks - before.tasks);
    for (const std::string& name : addedEntries(before.singletons, after.singletons))
        left << "\n  the single instance " << name;
    for (const std::string& name : addedEntries(before.events, after.events))
        left << "\n  the event " << name << " in the message pump's queue";
    for (const auto& [name, value] : after.environment) {
        auto it = before.environment.find(name);
        if (it == before.environment.end())
            left << "\n  the environment variable " << name << "=" << value;
        else if (it->second != value)
            left << "\n  the environment variable " << name << " changed to " << value;
    }
    for (const auto& [name, value] : before.environment)
        if (!after.environment.count(name))
            left << "\n  the environment variable " << name << " removed";
    for (const std::string& process : after.processes)
        if (!before.processes.count(process))
            left << "\n  the process " << process;
    if (left.str().empty())
        return;
    const char* mode = std::getenv("UNIT_LEFTOVER_CHECK");
    if (mode && std::string(mode) == "fail")
        ADD_FAILURE() << _test.test_suite_name() << "." << _test.name()
                      << " left behind for the next test:" << left.str();
    else
        std::cerr << _test.test_suite_name() << "." << _test.name() << " left behind for the next test:"
                  << left.str() << std::endl;
}

} // namespace TestSupport
