#pragma once

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace TestFiles
{
// While it lives, the calling thread obeys file permissions even when it runs as root (test runs in
// containers often do): it gives up the capabilities that override them, and takes them back at
// the end. A folder or file made read-only or unreadable with chmod is then so for the plug-in's
// code on this thread.
class ScopedWithoutRootFileAccess
{
public:
    ScopedWithoutRootFileAccess()
    {
        if (syscall (SYS_capget, &header, saved) != 0)
            return;

        __user_cap_data_struct reduced[2] = { saved[0], saved[1] };

        for (auto capability : { CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER })
            reduced[capability / 32].effective &= ~(1u << (capability % 32));

        applied = syscall (SYS_capset, &header, reduced) == 0;
    }

    ~ScopedWithoutRootFileAccess()
    {
        if (applied)
            syscall (SYS_capset, &header, saved);
    }

    bool isApplied() const { return applied; }

    ScopedWithoutRootFileAccess (const ScopedWithoutRootFileAccess&) = delete;
    ScopedWithoutRootFileAccess& operator= (const ScopedWithoutRootFileAccess&) = delete;

private:
    __user_cap_header_struct header { _LINUX_CAPABILITY_VERSION_3, 0 };
    __user_cap_data_struct saved[2] {};
    bool applied = false;
};
} // namespace TestFiles
