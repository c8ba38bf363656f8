// The audio thread must not allocate, wait on a lock or open a file. This program replaces the C
// library's allocation functions (the framework's buffers allocate through malloc, not new) and
// every form of the global new and delete, and interposes the blocking mutex, read-write-lock
// and semaphore waits and the file-opening calls. It counts what one thread does while it runs
// processBlock; the loader threads and the test's own thread may do as they please.
//
// What it cannot see: spin locks and try-locks (which never wait), condition variables (whose
// waiting starts with a counted mutex lock), and system calls that the C library makes inside
// itself.
#include "EngineTestHelpers.h"
#include "engine/MorvaneAudioProcessor.h"
#include "engine/ParameterIds.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <fcntl.h>
#include <new>
#include <pthread.h>
#include <semaphore.h>
#include <thread>
#include <unistd.h>

// The C library's own allocator, which the replacements below hand on to.
extern "C"
{
void* __libc_malloc (size_t);
void* __libc_calloc (size_t, size_t);
void* __libc_realloc (void*, size_t);
void __libc_free (void*);
void* __libc_memalign (size_t, size_t);
void* __libc_valloc (size_t);
void* __libc_pvalloc (size_t);
}

namespace
{
// Each thread has its own copy, starting false, so only the thread that sets it inside
// watchOnAudioThread adds to the counters; every other thread goes through the same wrappers
// without counting.
thread_local bool watching = false;
// Only the watched thread increments these, but the test thread reads them after the join, and
// atomics keep those reads well defined; they are zeroed before each watched run.
std::atomic<int> allocations { 0 }, deallocations { 0 }, waits { 0 }, fileOpens { 0 };

void noteAllocation() noexcept
{
    if (watching)
        ++allocations;
}

// free and delete of a null pointer release nothing, so they are not counted as releases.
void noteRelease (void* memory) noexcept
{
    if (watching && memory != nullptr)
        ++deallocations;
}

void noteWait() noexcept
{
    if (watching)
        ++waits;
}

void noteFileOpen() noexcept
{
    if (watching)
        ++fileOpens;
}

// A zero size is raised to one so that new of zero bytes still returns a distinct non-null
// pointer, and a null result becomes std::bad_alloc, as the throwing forms of operator new
// require.
void* allocateOrThrow (std::size_t size)
{
    noteAllocation();
    if (void* memory = __libc_malloc (size == 0 ? 1 : size))
        return memory;
    throw std::bad_alloc();
}

// The aligned forms of new use __libc_memalign, so the alignment the type asks for, such as 64, is
// honoured; __libc_free later takes that block back like any other.
void* allocateAlignedOrThrow (std::size_t size, std::align_val_t alignment)
{
    noteAllocation();
    if (void* memory = __libc_memalign ((std::size_t) alignment, size == 0 ? 1 : size))
        return memory;
    throw std::bad_alloc();
}

// The nothrow forms of new report failure as a null pointer instead of throwing.
void* allocateOrNull (std::size_t size) noexcept
{
    noteAllocation();
    return __libc_malloc (size == 0 ? 1 : size);
}

void* allocateAlignedOrNull (std::size_t size, std::align_val_t alignment) noexcept
{
    noteAllocation();
    return __libc_memalign ((std::size_t) alignment, size == 0 ? 1 : size);
}

// Every form of free and delete ends here, and the size and alignment arguments are dropped
// because __libc_free needs neither.
void release (void* memory) noexcept
{
    noteRelease (memory);
    __libc_free (memory);
}

// With RTLD_NEXT, dlsym finds the next definition after this program's in lookup order, so each
// wrapper below forwards to the C library's function and not to itself.
template <typename Function>
Function next (const char* name)
{
    return reinterpret_cast<Function> (dlsym (RTLD_NEXT, name));
}

using Lock = int (*) (void*);
using TimedLock = int (*) (void*, const timespec*);
using ClockLock = int (*) (void*, clockid_t, const timespec*);
using Open = int (*) (const char*, int, ...);
using FileOpen = FILE* (*) (const char*, const char*);

// Looked up before any test runs, so the look-ups themselves are never counted.
const auto realMutexLock = next<Lock> ("pthread_mutex_lock");
const auto realMutexTimedLock = next<TimedLock> ("pthread_mutex_timedlock");
const auto realMutexClockLock = next<ClockLock> ("pthread_mutex_clocklock");
const auto realReadLock = next<Lock> ("pthread_rwlock_rdlock");
const auto realWriteLock = next<Lock> ("pthread_rwlock_wrlock");
const auto realTimedReadLock = next<TimedLock> ("pthread_rwlock_timedrdlock");
const auto realTimedWriteLock = next<TimedLock> ("pthread_rwlock_timedwrlock");
const auto realClockReadLock = next<ClockLock> ("pthread_rwlock_clockrdlock");
const auto realClockWriteLock = next<ClockLock> ("pthread_rwlock_clockwrlock");
const auto realSemaphoreWait = next<Lock> ("sem_wait");
const auto realSemaphoreTimedWait = next<TimedLock> ("sem_timedwait");
const auto realSemaphoreClockWait = next<ClockLock> ("sem_clockwait");
const auto realOpen = next<Open> ("open");
const auto realOpen64 = next<Open> ("open64");
const auto realOpenAt = next<int (*) (int, const char*, int, ...)> ("openat");
const auto realFopen = next<FileOpen> ("fopen");
const auto realFopen64 = next<FileOpen> ("fopen64");
} // namespace

//==============================================================================
// The C library's allocation functions.
extern "C" void* malloc (size_t size)
{
    // Handing on to __libc_malloc, not to malloc, keeps the replacement from calling itself.
    // Unlike new, a zero size is passed through unchanged, and the call counts even if it fails.
    noteAllocation();
    return __libc_malloc (size);
}

extern "C" void* calloc (size_t count, size_t size)
{
    noteAllocation();
    return __libc_calloc (count, size);
}

extern "C" void* realloc (void* memory, size_t size)
{
    // Every call counts as one allocation, whether it grows, shrinks or starts from null; the
    // probe realloc(nullptr, 16) gives exactly one.
    noteAllocation();
    return __libc_realloc (memory, size);
}

extern "C" void* reallocarray (void* memory, size_t count, size_t size)
{
    // The product count * size would wrap; for example, count 2^62 with size 8 on 64 bits gives
    // count > SIZE_MAX / 8, so the call returns null with ENOMEM and is never counted. A zero size
    // skips the division.
    if (size != 0 && count > SIZE_MAX / size)
    {
        errno = ENOMEM;
        return nullptr;
    }
    // This goes through the replaced realloc, which does the single count, so
    // reallocarray(nullptr, 4, 4) counts once as a 16-byte allocation.
    return realloc (memory, count * size);
}

extern "C" void free (void* memory)
{
    release (memory);
}

extern "C" void* aligned_alloc (size_t alignment, size_t size)
{
    // aligned_alloc and memalign both hand on to __libc_memalign with the caller's alignment
    // unchecked.
    noteAllocation();
    return __libc_memalign (alignment, size);
}

extern "C" void* memalign (size_t alignment, size_t size)
{
    noteAllocation();
    return __libc_memalign (alignment, size);
}

extern "C" int posix_memalign (void** result, size_t alignment, size_t size)
{
    noteAllocation();
    // The count comes before the check, so even a rejected call is counted. The alignment must be
    // a power of two no smaller than a pointer: 64 passes, since 64 & 63 is 0, while 48 fails,
    // since 48 & 47 is 32. On failure *result is left as it was and the error code is returned,
    // not placed in errno.
    if (alignment < sizeof (void*) || (alignment & (alignment - 1)) != 0)
        return EINVAL;
    void* memory = __libc_memalign (alignment, size);
    if (memory == nullptr)
        return ENOMEM;
    *result = memory;
    return 0;
}

// valloc and pvalloc keep the C library's page alignment by handing on to its own versions.
extern "C" void* valloc (size_t size)
{
    noteAllocation();
    return __libc_valloc (size);
}

extern "C" void* pvalloc (size_t size)
{
    noteAllocation();
    return __libc_pvalloc (size);
}

//==============================================================================
// Every form of the global new and delete.
void* operator new (std::size_t size) { return allocateOrThrow (size); }
// The array forms share the scalar helpers, so all eight forms of new reduce to four cases:
// throwing or not, plain or aligned.
void* operator new[] (std::size_t size) { return allocateOrThrow (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept { return allocateOrNull (size); }
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept { return allocateOrNull (size); }
void* operator new (std::size_t size, std::align_val_t alignment) { return allocateAlignedOrThrow (size, alignment); }
void* operator new[] (std::size_t size, std::align_val_t alignment) { return allocateAlignedOrThrow (size, alignment); }
void* operator new (std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return allocateAlignedOrNull (size, alignment);
}
void* operator new[] (std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return allocateAlignedOrNull (size, alignment);
}

// Each of the twelve delete forms, sized, aligned or nothrow, counts one release for a non-null
// pointer.
void operator delete (void* memory) noexcept { release (memory); }
void operator delete[] (void* memory) noexcept { release (memory); }
void operator delete (void* memory, std::size_t) noexcept { release (memory); }
void operator delete[] (void* memory, std::size_t) noexcept { release (memory); }
void operator delete (void* memory, const std::nothrow_t&) noexcept { release (memory); }
void operator delete[] (void* memory, const std::nothrow_t&) noexcept { release (memory); }
void operator delete (void* memory, std::align_val_t) noexcept { release (memory); }
void operator delete[] (void* memory, std::align_val_t) noexcept { release (memory); }
void operator delete (void* memory, std::size_t, std::align_val_t) noexcept { release (memory); }
void operator delete[] (void* memory, std::size_t, std::align_val_t) noexcept { release (memory); }
void operator delete (void* memory, std::align_val_t, const std::nothrow_t&) noexcept { release (memory); }
void operator delete[] (void* memory, std::align_val_t, const std::nothrow_t&) noexcept { release (memory); }

//==============================================================================
// Waits on mutexes, read-write locks and semaphores.
extern "C" int pthread_mutex_lock (pthread_mutex_t* mutex)
{
    // The count comes before the real lock, so a mutex that is free and taken at once still
    // counts; what is counted is each call that could block, not each actual wait.
    noteWait();
    return realMutexLock (mutex);
}

extern "C" int pthread_mutex_timedlock (pthread_mutex_t* mutex, const timespec* until)
{
    // The timed and clock variants count the same way, whatever their deadline.
    noteWait();
    return realMutexTimedLock (mutex, until);
}

extern "C" int pthread_mutex_clocklock (pthread_mutex_t* mutex, clockid_t clock, const timespec* until)
{
    noteWait();
    return realMutexClockLock (mutex, clock, until);
}

extern "C" int pthread_rwlock_rdlock (pthread_rwlock_t* lock)
{
    // The read and write locks count alike, whether or not the lock is contended.
    noteWait();
    return realReadLock (lock);
}

extern "C" int pthread_rwlock_wrlock (pthread_rwlock_t* lock)
{
    noteWait();
    return realWriteLock (lock);
}

extern "C" int pthread_rwlock_timedrdlock (pthread_rwlock_t* lock, const timespec* until)
{
    noteWait();
    return realTimedReadLock (lock, until);
}

extern "C" int pthread_rwlock_timedwrlock (pthread_rwlock_t* lock, const timespec* until)
{
    noteWait();
    return realTimedWriteLock (lock, until);
}

extern "C" int pthread_rwlock_clockrdlock (pthread_rwlock_t* lock, clockid_t clock, const timespec* until)
{
    noteWait();
    return realClockReadLock (lock, clock, until);
}

extern "C" int pthread_rwlock_clockwrlock (pthread_rwlock_t* lock, clockid_t clock, const timespec* until)
{
    noteWait();
    return realClockWriteLock (lock, clock, until);
}

extern "C" int sem_wait (sem_t* semaphore)
{
    // sem_wait counts even when the semaphore's value is positive and the call returns at once.
    noteWait();
    return realSemaphoreWait (semaphore);
}

extern "C" int sem_timedwait (sem_t* semaphore, const timespec* until)
{
    noteWait();
    return realSemaphoreTimedWait (semaphore, until);
}

extern "C" int sem_clockwait (sem_t* semaphore, clockid_t clock, const timespec* until)
{
    noteWait();
    return realSemaphoreClockWait (semaphore, clock, until);
}

//==============================================================================
// Opening files.
extern "C" int open (const char* path, int flags, ...)
{
    // A variadic argument list cannot be handed on as it stands, so the mode is taken out of it
    // and passed to the real open as a fixed third argument.
    noteFileOpen();
    va_list args;
    va_start (args, flags);
    const auto mode = va_arg (args, int);
    va_end (args);
    return realOpen (path, flags, mode);
}

extern "C" int open64 (const char* path, int flags, ...)
{
    noteFileOpen();
    va_list args;
    va_start (args, flags);
    const auto mode = va_arg (args, int);
    va_end (args);
    return realOpen64 (path, flags, mode);
}

extern "C" int openat (int directory, const char* path, int flags, ...)
{
    // openat counts the same way as open, and its directory descriptor is passed through
    // untouched.
    noteFileOpen();
    va_list args;
    va_start (args, flags);
    const auto mode = va_arg (args, int);
    va_end (args);
    return realOpenAt (directory, path, flags, mode);
}

extern "C" FILE* fopen (const char* path, const char* mode)
{
    // A stream open counts one file open here, before the C library's own fopen runs.
    noteFileOpen();
    return realFopen (path, mode);
}

extern "C" FILE* fopen64 (const char* path, const char* mode)
{
    noteFileOpen();
    return realFopen64 (path, mode);
}

//==============================================================================
namespace
{
namespace id = ParameterIds;

// A snapshot of the four counters; the defaulted == lets EXPECT_EQ compare whole snapshots, and
// operator<< below prints them when a comparison fails.
struct Counts
{
    int allocations = 0, deallocations = 0, waits = 0, fileOpens = 0;
    bool operator== (const Counts&) const = default;
};

std::ostream& operator<< (std::ostream& stream, const Counts& counts)
{
    return stream << counts.allocations << " allocations, " << counts.deallocations << " releases, "
                  << counts.waits << " waits, " << counts.fileOpens << " file opens";
}

// Runs body on a thread of its own, as a host runs processBlock on its audio thread, and counts
// what that thread alone does inside body.
template <typename Body>
Counts watchOnAudioThread (Body&& body)
{
    // Counters are zeroed before the thread starts. The std::thread is built on the calling
    // thread, which never sets watching, so its setup cost is never counted; watching is cleared
    // before the lambda returns, so the thread's own teardown is not counted either.
    allocations = deallocations = waits = fileOpens = 0;
    std::thread audioThread ([&]
    {
        watching = true;
        body();
        watching = false;
    });
    // The join comes before the loads, so every increment made inside body is visible in the
    // returned snapshot.
    audioThread.join();
    return { allocations.load(), deallocations.load(), waits.load(), fileOpens.load() };
}

// The MIDI buffer is made and destroyed on the calling thread, outside the watch, so only
// processBlock itself is counted.
Counts watchedProcessBlock (MorvaneAudioProcessor& processor, juce::AudioBuffer<float>& buffer)
{
    juce::MidiBuffer midi;
    return watchOnAudioThread ([&] { processor.processBlock (buffer, midi); });
}

// A block is clean only if all four counts are zero; what labels the failure message.
void expectClean (const Counts& counts, const std::string& what)
{
    EXPECT_EQ (counts, Counts {}) << what;
}

// Keeps the compiler from removing an allocation whose memory nobody reads.
template <typename Pointer>
Pointer escape (Pointer pointer)
{
    // The empty asm takes the pointer as an input and clobbers memory, so the compiler must assume
    // the memory is used and cannot drop a malloc/free or new/delete pair.
    asm volatile ("" : : "g"(pointer) : "memory");
    return pointer;
}

struct Probe
{
    // what labels a failure, run is executed on the watched thread, and expected is the exact
    // snapshot that run must produce.
    const char* what;
    std::function<void()> run;
    Counts expected;
};
} // namespace

TEST (RealTimeSafety, TheWatchSeesEveryKindOfCallItCounts)
{
    // Without this the other tests could pass with a broken interposition.
    static pthread_mutex_t mutex;
    // These are static so that lambdas with empty captures can reach them.
    static pthread_rwlock_t rwlock;
    static sem_t semaphore;
    pthread_mutex_init (&mutex, nullptr);
    pthread_rwlock_init (&rwlock, nullptr);
    // Starting the semaphore at 100 means each of the two semaphore probes takes one unit without
    // ever blocking.
    sem_init (&semaphore, 0, 100);
    // The deadline is ten seconds ahead on CLOCK_REALTIME, the clock these timed waits measure
    // against. Since the locks are free, the timed calls return at once.
    const auto later = []
    {
        timespec t {};
        clock_gettime (CLOCK_REALTIME, &t);
        t.tv_sec += 10;
        return t;
    };

    // Allocated with __libc_malloc on the test thread, so the allocation is never counted and the
    // free probe sees exactly {0, 1, 0, 0}.
    void* toRelease = __libc_malloc (16);

    // The expected shapes: one allocation; one release; an allocation and its release; one wait.
    const Counts allocation { 1, 0, 0, 0 }, release { 0, 1, 0, 0 }, both { 1, 1, 0, 0 }, wait { 0, 0, 1, 0 };
    const std::vector<Probe> probes {
        { "malloc", [] { escape (malloc (16)); }, allocation },
        { "calloc", [] { escape (calloc (4, 4)); }, allocation },
        { "realloc", [] { escape (realloc (nullptr, 16)); }, allocation },
        { "reallocarray", [] { escape (reallocarray (nullptr, 4, 4)); }, allocation },
        { "aligned_alloc", [] { escape (aligned_alloc (64, 64)); }, allocation },
        { "memalign", [] { escape (memalign (64, 64)); }, allocation },
        { "posix_memalign", [] { void* p = nullptr; posix_memalign (&p, 64, 64); escape (p); }, allocation },
        { "valloc", [] { escape (valloc (16)); }, allocation },
        { "free", [&] { free (escape (toRelease)); }, release },
        { "new", [] { delete escape (new int (1)); }, both },
        { "new[]", [] { delete[] escape (new int[4]); }, both },
        { "nothrow new", [] { delete escape (new (std::nothrow) int (1)); }, both },
        { "nothrow new[]", [] { delete[] escape (new (std::nothrow) int[4]); }, both },
        { "aligned new", [] { struct alignas (64) Wide { float x[16]; }; delete escape (new Wide()); }, both },
        { "aligned new[]", [] { struct alignas (64) Wide { float x[16]; }; delete[] escape (new Wide[2]); }, both },
        { "aligned nothrow new",
          [] { operator delete (escape (operator new (64, std::align_val_t { 64 }, std::nothrow)), std::align_val_t { 64 }, std::nothrow); },
          both },
        { "sized delete", [] { operator delete (escape (operator new (16)), 16); }, both },
        { "sized aligned delete[]",
          [] { operator delete[] (escape (operator new[] (64, std::align_val_t { 64 })), 64, std::align_val_t { 64 }); },
          both },
        { "a framework buffer growing", [] { juce::AudioBuffer<float> b (2, 64); b.setSize (2, 4096); escape (&b); },
          { 2, 2, 0, 0 } },
        { "mutex", [] { pthread_mutex_lock (&mutex); pthread_mutex_unlock (&mutex); }, wait },
        { "timed mutex", [&] { const auto t = later(); pthread_mutex_timedlock (&mutex, &t); pthread_mutex_unlock (&mutex); }, wait },
        { "a framework critical section", [] { juce::CriticalSection section; const juce::ScopedLock lock (section); }, wait },
        { "read lock", [] { pthread_rwlock_rdlock (&rwlock); pthread_rwlock_unlock (&rwlock); }, wait },
        { "write lock", [] { pthread_rwlock_wrlock (&rwlock); pthread_rwlock_unlock (&rwlock); }, wait },
        { "timed read lock", [&] { const auto t = later(); pthread_rwlock_timedrdlock (&rwlock, &t); pthread_rwlock_unlock (&rwlock); }, wait },
        { "timed write lock", [&] { const auto t = later(); pthread_rwlock_timedwrlock (&rwlock, &t); pthread_rwlock_unlock (&rwlock); }, wait },
        { "semaphore", [] { sem_wait (&semaphore); }, wait },
        { "timed semaphore", [&] { const auto t = later(); sem_timedwait (&semaphore, &t); }, wait },
        { "open", [] { const int fd = open ("/dev/null", O_RDONLY); if (fd >= 0) close (fd); }, { 0, 0, 0, 1 } },
    };

    // Each probe runs on a fresh watched thread with its counters zeroed, so no probe's counts
    // leak into the next. The buffer-growing probe expects two allocations and two releases over
    // construction, growth and destruction. The critical-section probe expects the framework's
    // lock to reach the interposed pthread_mutex_lock.
    for (const auto& probe : probes)
        EXPECT_EQ (watchOnAudioThread (probe.run), probe.expected) << probe.what;

    // fopen allocates its stream as well: what matters is that the opening is seen.
    EXPECT_EQ (watchOnAudioThread ([] { if (auto* file = fopen ("/dev/null", "r")) fclose (file); }).fileOpens, 1);

    // Teardown happens on the test thread after every probe has run. The semaphore is left at 98
    // by then.
    sem_destroy (&semaphore);
    pthread_rwlock_destroy (&rwlock);
    pthread_mutex_destroy (&mutex);
}

TEST (RealTimeSafety, OnlyTheWatchedThreadIsCounted)
{
    // Stage 1 means the audio thread is watching, and stage 2 lets it finish. It spins on the
    // atomic rather than blocking, because a blocking wait on the watched thread would itself be
    // counted.
    std::atomic<int> stage { 0 };
    // This test builds its thread by hand rather than through watchOnAudioThread, so it zeroes the
    // counters itself.
    allocations = deallocations = waits = fileOpens = 0;
    std::thread audioThread ([&]
    {
        watching = true;
        stage = 1;
        while (stage.load() != 2) {}
        watching = false;
    });
    while (stage.load() != 1) {}
    // The test's thread (a loader thread, the message thread) allocates and locks while the
    // audio thread is being watched.
    std::vector<int> elsewhere (1000, 1);
    // The vector's allocation and this lock happen on the test thread while the audio thread is
    // watching, so an all-zero result shows that the thread-local flag keeps them out of the
    // counts.
    juce::CriticalSection section;
    {
        const juce::ScopedLock lock (section);
        escape (elsewhere.data());
    }
    stage = 2;
    audioThread.join();
    EXPECT_EQ (Counts ({ allocations.load(), deallocations.load(), waits.load(), fileOpens.load() }), Counts {});
}

TEST (RealTimeSafety, EveryMachineWithEveryStageOnAndOnEverySwitch)
{
    for (const int channels : { 2, 1 })
    {
        // A fresh processor for each layout. The mono layout is set before prepareToPlay, and the
        // prepare runs outside any watch, so its allocations do not count.
        MorvaneAudioProcessor processor;
        if (channels == 1)
        {
            juce::AudioProcessor::BusesLayout mono;
            mono.inputBuses.add (juce::AudioChannelSet::mono());
            mono.outputBuses.add (juce::AudioChannelSet::mono());
            ASSERT_TRUE (processor.setBusesLayout (mono));
        }
        auto& tree = processor.getValueTreeState();
        processor.prepareToPlay (48000.0, 256);

        for (const bool everyStage : { false, true })
        {
            // The defaults pass runs first. Once every stage is switched on, it stays on for all
            // twelve machines of that pass.
            if (everyStage)
                EngineTest::setEveryStageOn (tree);

            for (int machine = 0; machine < 12; ++machine)
            {
                // The type parameters are set one-hot on machine % 6, and speed is 0 for machines
                // 0 to 5 and 1 for 6 to 11; for example, machine 8 turns on type 2 with speed 1.
                for (int type = 0; type < 6; ++type)
                    EngineTest::setParameter (tree, id::types[type], type == machine % 6 ? 1.0f : 0.0f);
                EngineTest::setParameter (tree, id::speed, machine >= 6 ? 1.0f : 0.0f);

                const auto what = std::to_string (channels) + " channel(s), machine " + std::to_string (machine)
                                  + (everyStage ? ", every stage on" : ", defaults");
                // The first block after a switch and a following steady block are checked apart,
                // using different noise seeds (machine and machine + 50).
                auto switchBlock = EngineTest::noise (channels, 256, machine);
                expectClean (watchedProcessBlock (processor, switchBlock), what + ", switch block");
                auto steadyBlock = EngineTest::noise (channels, 256, machine + 50);
                expectClean (watchedProcessBlock (processor, steadyBlock), what + ", steady block");
            }
        }
    }
}

TEST (RealTimeSafety, OddBlocksBadSamplesSwitchesPowerBypassAndAnOversamplingChange)
{
    MorvaneAudioProcessor processor;
    auto& tree = processor.getValueTreeState();
    EngineTest::setEveryStageOn (tree);
    processor.prepareToPlay (44100.0, 128);

    // before runs on the test thread outside the watch, as a host's parameter change would; spoil
    // edits the buffer before it is processed.
    struct Case { const char* what; int samples; std::function<void()> before; std::function<void (juce::AudioBuffer<float>&)> spoil; };
    const auto none = [] (juce::AudioBuffer<float>&) {};
    // The cases run in order on one processor, so each starts from the state the one before it
    // left. For instance, the block on the new machine follows the typeF switch, and the next case
    // turns typeF off again. The sizes 0, 17 and 1000 sit around the prepared 128.
    const Case cases[] = {
        { "zero samples", 0, [] {}, none },
        { "shorter than prepared", 17, [] {}, none },
        { "longer than prepared", 1000, [] {}, none },
        { "a crosstalk change in a long block", 1000, [&] { EngineTest::setParameter (tree, id::crosstalk, 0.9f); }, none },
        { "NaN and infinity", 128, [] {},
          [] (juce::AudioBuffer<float>& b) { b.setSample (0, 3, NAN); b.setSample (1, 9, INFINITY); } },
        { "oversampling change", 128, [&] { EngineTest::setParameter (tree, id::oversampling, 3.0f); }, none },
        { "machine switch in a long block", 700, [&] { EngineTest::setParameter (tree, id::typeF, 1.0f); }, none },
        { "a block on the new machine", 128, [] {}, none },
        { "back to a machine that played before, which starts clean", 128,
          [&] { EngineTest::setParameter (tree, id::typeF, 0.0f); }, none },
        { "a gain step under gain lock", 128, [&] { EngineTest::setParameter (tree, id::inputGain, -20.0f); }, none },
        { "power off", 128, [&] { EngineTest::setParameter (tree, id::power, 0.0f); }, none },
        { "power on again, from clean stages", 128, [&] { EngineTest::setParameter (tree, id::power, 1.0f); }, none },
        { "after the host's bypass, from clean stages", 128,
          [&]
          {
              // The bypass case checks its own bypassed block inside before, and the ordinary
              // block that follows is then checked by the loop.
              auto bypassed = EngineTest::noise (2, 128, 4);
              juce::MidiBuffer midi;
              expectClean (watchOnAudioThread ([&] { processor.processBlockBypassed (bypassed, midi); }),
                           "the host's bypassed block");
          },
          none },
    };
    for (const auto& c : cases)
    {
        c.before();
        // Every case gets the same noise seed, 3, with the case's own block length.
        auto buffer = EngineTest::noise (2, c.samples, 3);
        c.spoil (buffer);
        expectClean (watchedProcessBlock (processor, buffer), c.what);
    }
}

TEST (RealTimeSafety, AtEveryRateAndBlockSizeAHostMayUse)
{
    // Rates from 8 to 768 kHz and odd ones, prepared for one sample or many: machine switches in
    // every block (and in blocks without samples), the power and the host's bypass going off and
    // on, the host stopping and going on, gain steps, all straight after the prepare.
    for (const double rate : { 8000.0, 44101.0, 47999.5, 192000.0, 768000.0 })
        for (const int prepared : { 1, 7, 512 })
        {
            // Each rate and prepared size gets a new processor, so every schedule starts straight
            // after a prepare.
            MorvaneAudioProcessor processor;
            auto& tree = processor.getValueTreeState();
            processor.prepareToPlay (rate, prepared);
            juce::MidiBuffer midi;
            auto block = EngineTest::noise (2, prepared, 8);
            // Two channels and zero samples, so the blocks without samples reach processBlock.
            juce::AudioBuffer<float> empty (2, 0);

            for (int step = 0; step < 48; ++step)
            {
                // The host's changes arrive between blocks, on another thread.
                EngineTest::setParameter (tree, id::types[step % 6], 1.0f);
                EngineTest::setParameter (tree, id::types[(step + 5) % 6], 0.0f);
                EngineTest::setParameter (tree, id::speed, (float) (step / 6 % 2));
                EngineTest::setParameter (tree, id::inputGain, step % 3 == 0 ? -24.0f : 24.0f);
                // Power goes off at steps 3, 10, 17, 24, 31, 38 and 45 and comes back on at the
                // step after each.
                EngineTest::setParameter (tree, id::power, step % 7 == 3 ? 0.0f : 1.0f);

                expectClean (watchOnAudioThread ([&]
                {
                    // Empty blocks come at steps 2, 7, 12 and so on. reset runs at steps 8, 21, 34
                    // and 47, inside the watch, so it must be clean as well. The bypassed path is
                    // taken at steps 5, 16, 27 and 38.
                    if (step % 5 == 2)
                        processor.processBlock (empty, midi);
                    if (step % 13 == 8)
                        processor.reset(); // the host stops, then goes on
                    if (step % 11 == 5)
                        processor.processBlockBypassed (block, midi);
                    else
                        processor.processBlock (block, midi);
                }), std::to_string (rate) + " Hz, prepared " + std::to_string (prepared) + ", step " + std::to_string (step));
            }
        }
}

TEST (RealTimeSafety, TheRmsMetersTakeBlocksOfAnyLengthWithoutAllocating)
{
    // Prepared for long blocks, fed one-sample blocks for more than the meters' 300 ms window
    // (their entries turn over and their totals are summed afresh), then blocks longer than it.
    MorvaneAudioProcessor processor;
    // At 44100 Hz the 300 ms window is 13230 samples. The 20000 one-sample blocks cover about 453
    // ms and the 300 blocks of 64 about 435 ms, both past the window, and the 20000-sample block
    // is longer than the whole window.
    processor.prepareToPlay (44100.0, 32768);
    auto one = EngineTest::noise (2, 1, 4);
    auto some = EngineTest::noise (2, 64, 5);
    auto longer = EngineTest::noise (2, 20000, 6);
    juce::MidiBuffer midi;

    expectClean (watchOnAudioThread ([&]
    {
        for (int block = 0; block < 20000; ++block)
            processor.processBlock (one, midi);
        for (int block = 0; block < 300; ++block)
            processor.processBlock (some, midi);
        processor.processBlock (longer, midi);
    }), "blocks of 1, 64 and 20000 samples");
    // A positive left RMS shows that the meters took in the noise they were fed and did not skip
    // it.
    EXPECT_GT (processor.rmsLeft(), 0.0f);
}
