#pragma once

#include <csignal>
#include <sys/resource.h>

namespace TestFiles
{
// While it lives, no file of this process may grow past the given size, as under a quota or a full
// disk: a write that crosses the limit writes what fits and returns a short count, the next one
// fails. The signal the kernel would send instead is ignored, as a host may well do.
class ScopedFileSizeLimit
{
public:
    explicit ScopedFileSizeLimit (rlim_t bytes)
    {
        previousHandler = std::signal (SIGXFSZ, SIG_IGN);
        getrlimit (RLIMIT_FSIZE, &previous);
        const rlimit limited { bytes, previous.rlim_max };
        applied = setrlimit (RLIMIT_FSIZE, &limited) == 0;
    }

    ~ScopedFileSizeLimit()
    {
        setrlimit (RLIMIT_FSIZE, &previous);
        std::signal (SIGXFSZ, previousHandler);
    }

    bool isApplied() const { return applied; }

    ScopedFileSizeLimit (const ScopedFileSizeLimit&) = delete;
    ScopedFileSizeLimit& operator= (const ScopedFileSizeLimit&) = delete;

private:
    rlimit previous {};
    void (*previousHandler) (int) = nullptr;
    bool applied = false;
};
} // namespace TestFiles
