#pragma once
// While one lives, the calling thread is refused what a file's mode refuses,
// even when the tests run as the superuser: it drops the two capabilities that
// override modes from the thread's effective set and raises them again at the
// end. Without them in the first place it changes nothing.

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace TestSupport {

class HonouredModes {
public:
    HonouredModes()
    {
        if (!get(saved))
            return;
        __user_cap_data_struct lowered[2] = {saved[0], saved[1]};
        lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        dropped = set(lowered);
    }
    ~HonouredModes()
    {
        if (dropped)
            set(saved);
    }
    HonouredModes(const HonouredModes&) = delete;
    HonouredModes& operator=(const HonouredModes&) = delete;

private:
    static bool get(__user_cap_data_struct (&_data)[2])
    {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        return ::syscall(SYS_capget, &header, _data) == 0;
    }
    static bool set(__user_cap_data_struct (&_data)[2])
    {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        return ::syscall(SYS_capset, &header, _data) == 0;
    }

    __user_cap_data_struct saved[2] = {};
    bool dropped = false;
};

} // namespace TestSupport
