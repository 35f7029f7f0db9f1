#pragma once
// A test body run in a process of its own: libraries that read their
// configuration once per process (OpenAL's output) meet the test's, whatever
// ran before it, and what the body starts ends with that process. The body's
// failures, or a sanitizer's report that ends the process, fail the test;
// either is shown with the test, as the process printed it. The process runs
// the test anew up to the body: a fixture's test sets its fixture up there
// again, and has to end it in the body, as the process ends without it. A
// process that does not end (its body or its exit hangs) fails the test after
// a while, saying so.

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <string>
#include <unistd.h>

namespace TestSupport {

// The body's failures on the standard error, which the test shows (GoogleTest
// prints nothing of its own in such a process); false when it had any.
inline bool passesTelling(const std::function<void()>& body)
{
    ::testing::TestPartResultArray results;
    {
        const ::testing::ScopedFakeTestPartResultReporter collect(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ALL_THREADS, &results);
        body();
    }
    bool passed = true;
    for (int i = 0; i < results.size(); ++i) {
        const ::testing::TestPartResult& result = results.GetTestPartResult(i);
        if (!result.failed())
            continue;
        passed = false;
        std::cerr << (result.file_name() ? result.file_name() : "?") << ":" << result.line_number()
                  << ": Failure\n" << result.message() << std::endl;
    }
    return passed;
}

// How long a body and its exit may take: far longer than any takes on a busy
// machine, far shorter than ctest's limit.
constexpr unsigned kOwnProcessSeconds = 120;

// Ends this process with a failure after kOwnProcessSeconds.
inline void endIfHanging()
{
    std::signal(SIGALRM, [](int) {
        static const char told[] = "the process did not end within its time: its body or its exit hangs\n";
        (void)!write(2, told, sizeof told - 1);
        _exit(3);
    });
    alarm(kOwnProcessSeconds);
}

inline void inItsOwnProcess(const std::function<void()>& body)
{
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT((endIfHanging(), std::exit(passesTelling(body) ? 0 : 1)), ::testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, style);
}

} // namespace TestSupport
