/*
 * Times a project function against a reference and supplies what such benchmarks run in: scratch
 * folders, files and logged child processes. compare gathers the seconds of each round on a steady
 * clock and reduces them to median and minimum, which report prints in milliseconds.
 * enterScratchData builds on makeScratch and writeFile and changes the state of the whole process,
 * its current folder and XDG_DATA_HOME, so it belongs before code that reads either.
 */
#include "BenchTools.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace Bench {

namespace {

sFigures figuresOf(std::vector<double> samples)
{
    sFigures f;
    if (samples.empty())
        return f;
    std::sort(samples.begin(), samples.end());
    const size_t n = samples.size();
    // An odd count has a middle sample, an even one averages the two around the middle: 1, 2, 9
    // gives 2, while 1, 2, 4, 9 gives 0.5 * (2 + 4) = 3.
    f.median = n % 2 ? samples[n / 2] : 0.5 * (samples[n / 2 - 1] + samples[n / 2]);
    f.minimum = samples.front();
    return f;
}

double timed(const std::function<void()>& prepare, const std::function<void()>& run)
{
    // Preparations default to an empty function, and calling one would throw
    // std::bad_function_call. The clock starts only afterwards, so their time is not in the
    // sample.
    if (prepare)
        prepare();
    const double start = nowSeconds();
    run();
    return nowSeconds() - start;
}

} // namespace

double nowSeconds()
{
    using clock = std::chrono::steady_clock;
    return std::chrono::duration<double>(clock::now().time_since_epoch()).count();
}

sComparison compare(int rounds, const std::function<void()>& project, const std::function<void()>& reference,
                    const std::function<void()>& prepareProject, const std::function<void()>& prepareReference)
{
    timed(prepareProject, project);
    timed(prepareReference, reference);
    std::vector<double> ours;
    std::vector<double> theirs;
    for (int i = 0; i < rounds; ++i) {
        // Alternate which goes first, so neither always runs on a warmer cache.
        if (i % 2) {
            theirs.push_back(timed(prepareReference, reference));
            ours.push_back(timed(prepareProject, project));
        } else {
            ours.push_back(timed(prepareProject, project));
            theirs.push_back(timed(prepareReference, reference));
        }
    }
    return {figuresOf(ours), figuresOf(theirs)};
}

void report(const std::string& name, const std::string& reference, const sComparison& c)
{
    std::printf("%s\n  project %9.3f ms (min %9.3f)   %s %9.3f ms (min %9.3f)   ratio %.2f (min %.2f)\n",
                name.c_str(), c.project.median * 1e3, c.project.minimum * 1e3, reference.c_str(),
                c.reference.median * 1e3, c.reference.minimum * 1e3, c.project.median / c.reference.median,
                c.project.minimum / c.reference.minimum);
    std::fflush(stdout);
}

int roundsFromEnvironment(int fallback)
{
    const char* text = std::getenv("BENCH_ROUNDS");
    // atoi gives 0 for text that is no number, so unset, "abc", "0" and "-3" all end in the
    // fallback.
    const int rounds = text ? std::atoi(text) : 0;
    return rounds > 0 ? rounds : fallback;
}

std::string makeScratch(const std::string& tag)
{
    std::string pattern = (std::filesystem::temp_directory_path() / ("vq-bench-" + tag + "-XXXXXX")).string();
    // mkdtemp writes the chosen name over the six X in place, so it needs a writable,
    // null-terminated copy.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data()))
        throw std::runtime_error("cannot make a scratch folder");
    return buffer.data();
}

void removeScratch(const std::string& folder)
{
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

void writeFile(const std::string& path, const std::string& bytes)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

std::string enterScratchData(const std::string& tag, std::string& scratch)
{
    // Set before the later steps that can throw, so the caller knows which folder to remove even
    // then.
    scratch = makeScratch(tag);
    if (chdir(scratch.c_str()) != 0)
        throw std::runtime_error("cannot enter " + scratch);
    setenv("XDG_DATA_HOME", (scratch + "/appdata").c_str(), 1);
    const std::string data = scratch + "/data";
    writeFile(data + "/sys/constants.xml",
              "<?xml version=\"1.0\"?>\n<main><game app_directory=\"BenchUser\"/></main>\n");
    return data;
}

int spawnLogged(const std::vector<std::string>& _words, const std::vector<std::string>& _environment,
                const std::string& _log)
{
    // A variable given replaces the one inherited: the first of a name is the one read.
    auto given = [&](const std::string& _entry) {
        // The name keeps its '=' so that FOO=1 replaces FOO=2 but leaves FOOBAR=2 alone.
        const std::string name = _entry.substr(0, _entry.find('=') + 1);
        return std::any_of(_environment.begin(), _environment.end(),
                           [&](const std::string& _mine) { return _mine.compare(0, name.size(), name) == 0; });
    };
    std::vector<std::string> environment;
    for (char** e = environ; *e; ++e)
        if (!given(*e))
            environment.push_back(*e);
    environment.insert(environment.end(), _environment.begin(), _environment.end());
    // envp and argv point into the strings held here, so those vectors must not change or go away
    // before the spawn.
    std::vector<char*> envp;
    for (std::string& e : environment)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> words = _words;
    std::vector<char*> argv;
    for (std::string& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Order matters: descriptor 1 is opened on the log first, then 2 is made a copy of it, so both
    // streams append to one file.
    posix_spawn_file_actions_addopen(&actions, 1, _log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = 0;
    // posix_spawnp returns the error number itself, 0 for success. The child is not waited for;
    // that is left to the caller through the returned id.
    const int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (failed)
        throw std::runtime_error("cannot start " + _words[0]);
    return int(pid);
}

} // namespace Bench
