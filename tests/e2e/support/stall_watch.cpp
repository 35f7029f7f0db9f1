// Tells when a processor of this machine stood still: one thread on each
// processor this program may use, at a real-time priority just under the
// highest, sleeps 5 ms again and again; a sleep that ends more than 40 ms late
// means nothing ran on that processor meanwhile, as when a virtual machine's
// processor is not given its host's time. No ordinary thread can hold such a
// thread back, nor a sound server's real-time one (PulseAudio's runs at 5,
// PipeWire's and JACK's at up to 95): what it sees is the machine, not another
// program. The highest priority is left to the kernel's own threads.
// Each such stretch is a line on standard output, "START END CPU", in seconds
// of the wall clock (Python's time.time()), until the program is ended.
//
// A sound checked beside such a stretch may break whatever the game does: no
// output can hold a sound through 100 ms of a stopped machine and still begin
// it within the latency a click allows. A check can thus tell the game's own
// faults from the machine's.
//
// Exits with 3, printing nothing on standard output, where it may not have a
// real-time priority: a late ordinary thread proves nothing.

#include <pthread.h>
#include <sched.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

namespace {

constexpr std::chrono::milliseconds kSleep(5);
constexpr std::chrono::milliseconds kStill(40);

std::mutex printing;

double wallSeconds(std::chrono::system_clock::time_point _at)
{
    return std::chrono::duration<double>(_at.time_since_epoch()).count();
}

void watch(int _cpu)
{
    for (;;) {
        const auto before = std::chrono::steady_clock::now();
        const auto wallBefore = std::chrono::system_clock::now();
        std::this_thread::sleep_for(kSleep);
        const auto late = std::chrono::steady_clock::now() - before - kSleep;
        if (late <= kStill)
            continue;
        const auto wallAfter = std::chrono::system_clock::now();
        const std::lock_guard<std::mutex> lock(printing);
        std::printf("%.3f %.3f %d\n", wallSeconds(wallBefore), wallSeconds(wallAfter), _cpu);
        std::fflush(stdout);
    }
}

// Keeps the calling thread on `_cpu`.
void placeOn(int _cpu)
{
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(_cpu, &one);
    pthread_setaffinity_np(pthread_self(), sizeof one, &one);
}

} // namespace

int main()
{
    // Asked once, before any watcher starts: the watchers inherit it, and a
    // refusal ends the program before it has said anything.
    sched_param priority = {};
    priority.sched_priority = sched_get_priority_max(SCHED_FIFO) - 1;
    if (pthread_setschedparam(pthread_self(), SCHED_FIFO, &priority) != 0) {
        std::fprintf(stderr, "stall_watch: no real-time priority here\n");
        return 3;
    }
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0)
        return 3;
    std::vector<std::thread> watchers;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &allowed))
            watchers.emplace_back([cpu] {
                placeOn(cpu);
                watch(cpu);
            });
    for (std::thread& watcher : watchers)
        watcher.join();
}
