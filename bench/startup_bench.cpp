// Start-up and idle: the time from process start to the first presented frame of
// the game, against a minimal SDL2 + GL program that opens a window and presents
// once; then the CPU the game uses while it shows an unchanged screen. Both
// programs run with the present probe preloaded. Needs a display (xvfb-run works).
//
// Start-up is also timed on a copy of the data whose frame cap (Time/MaxFps) is
// 200 instead of the shipped 60: the first frame is padded to 1/MaxFps counted
// from the frame timer's construction, so the difference between the two lines
// is what the cap costs the first frame.
//
// A returning player: the bench starts itself as the game (the same engine and
// data, in-process) for one player whose user folder and level save stay from
// run to run, and stamps the frame the main menu first runs, then presses Play
// and Continue (the level saved by the run before) and stamps the frame the
// board first shows, the start count aside; beside the minimal program's start.
//
// BENCH_EARLIER_GAME=<path of another build's executable> times that build in
// the same rounds; BENCH_START_ONLY=1 stops after the start-up line(s).

#include "BenchTools.h"
#include "GameRun.h"

#include "Common/cApplication.h"
#include "Common/cModule.h"
#include "Common/cPlayer.h"
#include "Game/Board/cBoard.h"
#include "Game/cGame.h"
#include "Game/cGameModule.h"
#include "MainMenu/cMenuModule.h"
#include "main/GameCallbacks.h"

#include "engine/Ui/cView.h"
#include "engine/runtime/cLogic.h"

#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace {

double monotonic()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

std::string scratch;
// Seconds a program may take to its first present.
constexpr double kPresentLimit = 60.0;

pid_t spawn(const std::string& program, const std::vector<std::string>& extraEnvironment,
            const std::vector<std::string>& arguments = {})
{
    std::vector<std::string> environment{std::string("LD_PRELOAD=") + BENCH_PROBE,
                                         "XDG_DATA_HOME=" + scratch + "/appdata",
                                         // The game's single-instance lock lives here: apart from every other run.
                                         "XDG_RUNTIME_DIR=" + scratch, "CI=1"};
    environment.insert(environment.end(), extraEnvironment.begin(), extraEnvironment.end());
    std::vector<std::string> words{program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    // What the programs print (audio warnings and the like) goes to a file.
    return pid_t(Bench::spawnLogged(words, environment, scratch + "/output.log"));
}

// Seconds from the spawn to the first present (or to present number `_present`).
double timeToFirstPresent(const std::string& program, const std::vector<std::string>& arguments = {},
                          int _present = 1)
{
    const std::string stamp = scratch + "/stamp";
    std::remove(stamp.c_str());
    const double start = monotonic();
    const pid_t pid = spawn(program,
                            {"BENCH_PRESENT_STAMP=" + stamp, "BENCH_EXIT_AT_PRESENT=1",
                             "BENCH_STAMPED_PRESENT=" + std::to_string(_present)},
                            arguments);
    // A program that never presents (or whose presents the probe misses) is
    // ended after the limit, and the bench fails.
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (monotonic() - start > kPresentLimit) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            throw std::runtime_error(program + " did not present within " + std::to_string(int(kPresentLimit)) +
                                     " s");
        }
        usleep(2000);
    }
    std::ifstream in(stamp);
    double presented = 0.0;
    if (!(in >> presented))
        throw std::runtime_error(program + " ended without presenting");
    return presented - start;
}

// A copy of the game's data beside the scratch folder with Time/MaxFps set to
// `_cap`; empty when the shipped constants have no such attribute.
std::string dataWithFrameCap(const std::string& _cap)
{
    namespace fs = std::filesystem;
    const fs::path shipped = fs::path(BENCH_GAME).parent_path() / "Data";
    const fs::path copy = fs::path(scratch) / ("data-maxfps-" + _cap);
    fs::copy(shipped, copy, fs::copy_options::recursive);
    const fs::path constants = copy / "sys" / "constants.xml";
    std::string text;
    {
        std::ifstream in(constants, std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const std::string key = "MaxFps=\"";
    const size_t at = text.find(key);
    if (at == std::string::npos)
        return std::string();
    const size_t end = text.find('"', at + key.size());
    text.replace(at + key.size(), end - at - key.size(), _cap);
    fs::remove(constants);
    std::ofstream(constants, std::ios::binary) << text;
    return copy.string();
}

double cpuSeconds(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(in, line);
    // The fields after the command name, which ends with the last ')'.
    std::string rest = line.substr(line.rfind(')') + 2);
    std::vector<std::string> fields;
    size_t at = 0;
    while (at < rest.size()) {
        const size_t space = rest.find(' ', at);
        fields.push_back(rest.substr(at, space - at));
        at = space == std::string::npos ? rest.size() : space + 1;
    }
    // utime and stime are fields 14 and 15 of the whole line.
    return double(std::stoull(fields[11]) + std::stoull(fields[12])) / double(sysconf(_SC_CLK_TCK));
}

// The returning player's run, in the process the bench started: stamps (CLOCK_MONOTONIC)
// written to BENCH_PLAY_STAMPS as "menu", "play" and "board" lines.
std::FILE* playStamps = nullptr;

void stamp(const char* _what)
{
    std::fprintf(playStamps, "%s %.6f\n", _what, monotonic());
    std::fflush(playStamps);
}

class cPlayDriver : public Engine::cView {
public:
    cPlayDriver() : cView(nullptr) {}

    void process() override
    {
        cView::process();
        if (phase == 0) {
            cMenuModule* menu = cMenuModule::getInstance();
            if (menu && menu->getStatus() == MODULE_RUNNING) {
                stamp("menu");
                ++phase;
                // The first run makes the player (as the name dialog does); later runs found it.
                if (!cPlayer::exists())
                    new cPlayer(L"Bench");
            }
        } else if (phase == 1) {
            // As Play and then Yes to continuing the saved level do.
            stamp("play");
            cApplication::getInstance()->startModule(cGameModule::getInstance());
            ++phase;
        } else if (phase == 2) {
            cGameModule* module = cGameModule::getInstance();
            ++frames;
            // Where the wait goes: the fade out, the loading, the building, the fade in.
            static const char* const steps[] = {"hybernating", "loading", "creating", "prepared", "running", "finished"};
            if (module && module->getStatus() != lastStatus && module->getStatus() < 6) {
                lastStatus = module->getStatus();
                std::fprintf(playStamps, "step-%s %.6f %d\n", steps[lastStatus], monotonic(), frames);
            }
            cBoard* board = cBoard::getInstance();
            if (module && module->getStatus() == MODULE_RUNNING && board && board->isVisible()) {
                stamp("board");
                ++phase;
                // Leaving with the level open saves it for the next run.
                Engine::cLogic::getInstance()->exit();
            }
        }
    }

private:
    int phase = 0;
    int frames = 0;
    Engine::UInt lastStatus = 99;
};

std::unique_ptr<cPlayDriver> playDriver;

Engine::Bool playStart(void* _data)
{
    if (!initializeAll(_data))
        return false;
    playDriver = std::make_unique<cPlayDriver>();
    playDriver->show();
    playDriver->enable();
    return true;
}

Engine::Bool playStop(void* _data)
{
    playDriver.reset();
    return releaseAll(_data);
}

int playRun(const char* _stamps)
{
    playStamps = std::fopen(_stamps, "w");
    if (!playStamps)
        return 1;
    const int status = Bench::runGame("startup-play", BENCH_DATA, &playStart, &playStop);
    std::fclose(playStamps);
    return status;
}

struct sPlayTimes {
    double menu = 0.0;
    double board = 0.0;
};

// One returning player's start: seconds from the spawn to the menu, and from Play to the board.
sPlayTimes timePlay()
{
    const std::string stamps = scratch + "/play-stamps";
    std::remove(stamps.c_str());
    const double start = monotonic();
    const pid_t pid = spawn("/proc/self/exe", {"BENCH_PLAY_STAMPS=" + stamps, "BENCH_APPDATA=" + scratch + "/player"},
                            {"play"});
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (monotonic() - start > kPresentLimit) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            throw std::runtime_error("the returning player's run did not end within " +
                                     std::to_string(int(kPresentLimit)) + " s");
        }
        usleep(2000);
    }
    std::ifstream in(stamps);
    std::string line;
    double menu = -1.0, play = -1.0, board = -1.0;
    std::string steps;
    while (std::getline(in, line)) {
        char what[32] = {};
        double when = 0.0;
        int frame = 0;
        const int got = std::sscanf(line.c_str(), "%31s %lf %d", what, &when, &frame);
        const std::string name = what;
        if (got == 3) {
            char text[96];
            std::snprintf(text, sizeof(text), " %s %.2f s (frame %d)", name.c_str() + 5, when - play, frame);
            steps += text;
        } else if (got == 2)
            (name == "menu" ? menu : name == "play" ? play : board) = when;
    }
    if (std::getenv("BENCH_PLAY_STEPS"))
        std::printf("  after Play:%s\n", steps.c_str());
    if (menu < 0.0 || play < 0.0 || board < 0.0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("the returning player's run did not reach the board");
    return {menu - start, board - play};
}

// The returning player: a first run makes the player and leaves a level saved.
void reportReturningPlayer(int rounds)
{
    timePlay();
    std::vector<double> menus;
    std::vector<double> boards;
    std::vector<double> theirs;
    for (int i = 0; i < rounds; ++i) {
        const sPlayTimes times = timePlay();
        menus.push_back(times.menu);
        boards.push_back(times.board);
        theirs.push_back(timeToFirstPresent(BENCH_MINIMAL));
    }
    auto sorted = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v;
    };
    menus = sorted(menus);
    boards = sorted(boards);
    theirs = sorted(theirs);
    const size_t mid = menus.size() / 2;
    std::printf("returning player (%d rounds; median / minimum)\n  process start to the main menu %.2f / %.2f s "
                "(%.1f / %.1f x the minimal program's start to its first frame, %.3f / %.3f s)\n"
                "  Play and Continue to the board, the start count aside %.2f / %.2f s (goal at most 1.5 s "
                "on a calm machine: %s)\n",
                rounds, menus[mid], menus.front(), menus[mid] / theirs[mid], menus.front() / theirs.front(),
                theirs[mid], theirs.front(), boards[mid], boards.front(), boards[mid] <= 1.5 ? "met" : "missed");
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::string(argv[1]) == "play")
        return playRun(std::getenv("BENCH_PLAY_STAMPS"));
    if (!std::getenv("DISPLAY")) {
        std::printf("start-up: no display (run under xvfb-run)\n");
        return 0;
    }
    const int rounds = Bench::roundsFromEnvironment(9);
    scratch = Bench::makeScratch("startup");
    if (chdir(scratch.c_str()) != 0)
        return 1;
    if (std::getenv("BENCH_PLAY_ONLY")) {
        reportReturningPlayer(rounds);
        Bench::removeScratch(scratch);
        return 0;
    }

    Bench::sComparison startup;
    Bench::sComparison drawn;
    Bench::sComparison uncapped;
    // Another build of the game (its data beside it, as in the build folder),
    // timed in the same alternating rounds, so that a change is measured against
    // the tree before it under the same load.
    const char* const earlierEnv = std::getenv("BENCH_EARLIER_GAME");
    const std::string earlierGame = earlierEnv ? earlierEnv : "";
    Bench::sComparison earlier;
    const std::string cap200 = std::getenv("BENCH_START_ONLY") ? std::string() : dataWithFrameCap("200");
    {
        std::vector<double> ours;
        std::vector<double> oursDrawn;
        std::vector<double> ours200;
        std::vector<double> theirs;
        std::vector<double> before;
        timeToFirstPresent(BENCH_GAME);
        timeToFirstPresent(BENCH_MINIMAL);
        if (!earlierGame.empty())
            timeToFirstPresent(earlierGame);
        for (int i = 0; i < rounds; ++i) {
            ours.push_back(timeToFirstPresent(BENCH_GAME));
            theirs.push_back(timeToFirstPresent(BENCH_MINIMAL));
            // The game's window shows black as soon as its device is made, as the
            // minimal program's does; its first drawn frame is the present after.
            oursDrawn.push_back(timeToFirstPresent(BENCH_GAME, {}, 2));
            if (!earlierGame.empty())
                before.push_back(timeToFirstPresent(earlierGame));
            if (!cap200.empty())
                ours200.push_back(timeToFirstPresent(BENCH_GAME, {"-data", cap200}));
        }
        auto figures = [](std::vector<double> v) {
            std::sort(v.begin(), v.end());
            return v.empty() ? Bench::sFigures{} : Bench::sFigures{v[v.size() / 2], v.front()};
        };
        startup = {figures(ours), figures(theirs)};
        drawn = {figures(oursDrawn), figures(theirs)};
        uncapped = {figures(ours200), figures(theirs)};
        earlier = {figures(before), figures(theirs)};
    }
    Bench::report("start-up: process start to the first presented frame",
                  "minimal SDL2+GL program presenting once", startup);
    Bench::report("start-up: process start to the game's first drawn frame (its second present)",
                  "minimal SDL2+GL program presenting once", drawn);
    if (!earlierGame.empty())
        Bench::report("start-up of the earlier build " + earlierGame + ", in the same rounds",
                      "minimal SDL2+GL program presenting once", earlier);
    if (std::getenv("BENCH_START_ONLY")) {
        Bench::removeScratch(scratch);
        return 0;
    }

    reportReturningPlayer(rounds);
    if (!cap200.empty())
        Bench::report("start-up with the data's frame cap at 200 instead of 60 (what the cap costs the first frame)",
                      "minimal SDL2+GL program presenting once", uncapped);

    // Idle: the game left alone on its first screens, against the minimal program
    // presenting at the game's 60 frames a second, in turns.
    const std::string countFile = scratch + "/presents";
    {
        std::ofstream zero(countFile, std::ios::binary);
        const uint64_t none = 0;
        zero.write(reinterpret_cast<const char*>(&none), 8);
    }
    const int fd = open(countFile.c_str(), O_RDONLY);
    const auto* presents = static_cast<const volatile uint64_t*>(mmap(nullptr, 8, PROT_READ, MAP_SHARED, fd, 0));
    const double settle = 4.0;
    const double window = 5.0;
    auto idleRun = [&](const std::string& program, const std::vector<std::string>& arguments, double& rate) {
        const pid_t pid = spawn(program, {"BENCH_PRESENT_COUNT=" + countFile}, arguments);
        usleep(useconds_t(settle * 1e6));
        const double cpu0 = cpuSeconds(pid);
        const uint64_t presents0 = *presents;
        const double t0 = monotonic();
        usleep(useconds_t(window * 1e6));
        const double cpu1 = cpuSeconds(pid);
        const uint64_t presents1 = *presents;
        const double t1 = monotonic();
        kill(pid, SIGTERM);
        int status = 0;
        waitpid(pid, &status, 0);
        rate = double(presents1 - presents0) / (t1 - t0);
        return 100.0 * (cpu1 - cpu0) / (t1 - t0);
    };
    const int idleRounds = std::max(1, rounds / 4);
    std::vector<double> ours;
    std::vector<double> theirs;
    double ourRate = 0.0;
    double theirRate = 0.0;
    for (int i = 0; i < idleRounds; ++i) {
        ours.push_back(idleRun(BENCH_GAME, {}, ourRate));
        theirs.push_back(idleRun(BENCH_MINIMAL, {"idle"}, theirRate));
    }
    std::sort(ours.begin(), ours.end());
    std::sort(theirs.begin(), theirs.end());
    std::printf("idle: CPU on an unchanged screen (%.0f s after %.0f s, %d rounds)\n  project %.1f %% of a core "
                "(min %.1f), %.1f presents a second   minimal SDL2+GL program presenting 60 times a second %.1f %% "
                "(min %.1f), %.1f presents a second\n",
                window, settle, idleRounds, ours[ours.size() / 2], ours.front(), ourRate, theirs[theirs.size() / 2],
                theirs.front(), theirRate);
    if (chdir("/") != 0)
        return 1;
    Bench::removeScratch(scratch);
    return 0;
}
