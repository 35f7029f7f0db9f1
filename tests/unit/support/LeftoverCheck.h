#pragma once
// Fails a test loudly when it leaves something behind for the next test in the
// same process: views alive or in the frame's view sets or draw list, running
// tasks and timed calls, single instances, events queued for the message pump,
// changed environment variables, or processes it started that still run or
// were never waited for (and theirs). The unit tests run many to a process
// (sharded, and in any order), so a leftover would make some later, unrelated
// test fail or pass by chance.
//
// UNIT_LEFTOVER_CHECK=fail makes a leftover a failure of the test; otherwise it
// is printed ("left behind for the next test") and the test keeps its result.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace TestSupport {

class LeftoverCheck : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo& _test) override;
    void OnTestEnd(const ::testing::TestInfo& _test) override;

private:
    struct State {
        std::set<const void*> views;
        std::set<const void*> process;
        std::set<const void*> absoluteProcess;
        std::set<const void*> fading;
        std::set<const void*> drawList;
        std::set<const void*> sleepingTasks;
        std::size_t tasks = 0;
        std::multiset<std::string> singletons;
        std::multiset<std::string> events;
        std::map<std::string, std::string> environment;
        std::set<std::string> processes;
    };
    static State take();

    State before;
};

} // namespace TestSupport
