#include "unit/support/LeftoverCheck.h"

#include "engine/Ui/DrawList.h"
#include "engine/Ui/LiveCounts.h"
#include "engine/Ui/ViewSets.h"
#include "engine/Ui/cControl.h"
#include "engine/Ui/cView.h"
#include "engine/runtime/cSleepingTask.h"
#include "engine/util/cSingleton.h"

#include <cxxabi.h>

#include <cstdlib>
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
    for (const char* name : Engine::liveSingletons())
        state.singletons.insert(readable(name));
    for (char** entry = environ; entry && *entry; ++entry) {
        const std::string text = *entry;
        const auto equals = text.find('=');
        // The audio libraries' quiet is set once for the process, as OpenAL reads it once.
        if (text.rfind("ALSOFT_LOGLEVEL=", 0) == 0)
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
    std::multiset<std::string> singletons = after.singletons;
    for (const std::string& name : before.singletons) {
        auto it = singletons.find(name);
        if (it != singletons.end())
            singletons.erase(it);
    }
    for (const std::string& name : singletons)
        left << "\n  the single instance " << name;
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
