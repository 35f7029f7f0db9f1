#pragma once
// Timing for the benchmarks. The project and its reference run in turns, so that
// a change of machine load (other builds, other tests) hits both alike; the
// figures are the median and the minimum of the rounds, and the ratios compare
// those.

#include <functional>
#include <string>
#include <vector>

namespace Bench {

double nowSeconds();

struct sFigures {
    double median = 0.0;
    double minimum = 0.0;
};

struct sComparison {
    sFigures project;
    sFigures reference;
};

// One warm-up run of each, then `rounds` runs of each, alternating. The
// preparations, when given, run untimed before each run of their side.
sComparison compare(int rounds, const std::function<void()>& project, const std::function<void()>& reference,
                    const std::function<void()>& prepareProject = {},
                    const std::function<void()>& prepareReference = {});

// One line: both figures and the ratios project / reference (median, minimum).
void report(const std::string& name, const std::string& reference, const sComparison& c);

// The number given by the environment variable, else `fallback`.
int roundsFromEnvironment(int fallback);

// A fresh folder under the temporary folder, removed by removeScratch.
std::string makeScratch(const std::string& tag);
void removeScratch(const std::string& folder);
void writeFile(const std::string& path, const std::string& bytes);

// Makes a scratch folder the current folder (logs land there), points the
// application data there and writes a data folder with the constants a file
// manager needs; returns the data folder.
std::string enterScratchData(const std::string& tag, std::string& scratch);

// Starts the program _words[0] (looked up in PATH) with the arguments that
// follow, the environment with `_environment` added, its output appended to the
// file `_log`; returns its process id. Throws when it cannot start.
int spawnLogged(const std::vector<std::string>& _words, const std::vector<std::string>& _environment,
                const std::string& _log);

} // namespace Bench
