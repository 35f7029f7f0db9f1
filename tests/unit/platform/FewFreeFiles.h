#pragma once
// The process short of descriptors: its soft limit of open files lowered and
// every descriptor under it taken but `_free` of them. Everything is given
// back when the object goes.

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

class cFewFreeFiles {
public:
    explicit cFewFreeFiles(int _free)
    {
        if (getrlimit(RLIMIT_NOFILE, &saved) != 0)
            return;
        // Low enough that filling it is quick; what is open above it stays open.
        rlimit lowered = saved;
        lowered.rlim_cur = std::min<rlim_t>(saved.rlim_cur, 256);
        if (setrlimit(RLIMIT_NOFILE, &lowered) != 0)
            return;
        lowered_ = true;
        for (int descriptor; (descriptor = open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;)
            held.push_back(descriptor);
        for (int i = 0; i < _free && !held.empty(); ++i) {
            close(held.back());
            held.pop_back();
        }
    }
    ~cFewFreeFiles()
    {
        for (int descriptor : held)
            close(descriptor);
        if (lowered_)
            setrlimit(RLIMIT_NOFILE, &saved);
    }
    cFewFreeFiles(const cFewFreeFiles&) = delete;
    cFewFreeFiles& operator=(const cFewFreeFiles&) = delete;

    // Whether the process is as short as asked.
    bool ready() const { return lowered_ && !held.empty(); }

private:
    rlimit saved{};
    bool lowered_ = false;
    std::vector<int> held;
};
