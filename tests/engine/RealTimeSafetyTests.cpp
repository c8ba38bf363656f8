// The audio thread must not allocate, block on a lock or open a file. This program replaces the
// global allocation functions and interposes the C library's blocking mutex lock and file-opening
// calls, and counts what the calling thread does while it is inside processBlock. What it cannot
// see: spin locks and try-locks (which never wait), and system calls made from inside the C
// library itself.
#include "EngineTestHelpers.h"
#include "engine/MorvaneAudioProcessor.h"
#include "engine/ParameterIds.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <fcntl.h>
#include <new>
#include <pthread.h>

namespace
{
thread_local bool watching = false;
std::atomic<int> allocations { 0 }, deallocations { 0 }, locks { 0 }, fileOpens { 0 };

void* allocate (std::size_t size)
{
    if (watching)
        ++allocations;
    if (void* memory = std::malloc (size == 0 ? 1 : size))
        return memory;
    throw std::bad_alloc();
}

void release (void* memory) noexcept
{
    if (watching && memory != nullptr)
        ++deallocations;
    std::free (memory);
}

template <typename Function>
Function next (const char* name)
{
    return reinterpret_cast<Function> (dlsym (RTLD_NEXT, name));
}

using MutexLock = int (*) (pthread_mutex_t*);
using Open = int (*) (const char*, int, ...);
using FileOpen = FILE* (*) (const char*, const char*);

// Looked up before any test runs, so the look-up itself is never counted.
const MutexLock realMutexLock = next<MutexLock> ("pthread_mutex_lock");
const Open realOpen = next<Open> ("open");
const Open realOpen64 = next<Open> ("open64");
const FileOpen realFopen = next<FileOpen> ("fopen");
} // namespace

void* operator new (std::size_t size) { return allocate (size); }
void* operator new[] (std::size_t size) { return allocate (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept { return std::malloc (size == 0 ? 1 : size); }
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept { return std::malloc (size == 0 ? 1 : size); }
void operator delete (void* memory) noexcept { release (memory); }
void operator delete[] (void* memory) noexcept { release (memory); }
void operator delete (void* memory, std::size_t) noexcept { release (memory); }
void operator delete[] (void* memory, std::size_t) noexcept { release (memory); }

extern "C" int pthread_mutex_lock (pthread_mutex_t* mutex)
{
    if (watching)
        ++locks;
    return realMutexLock (mutex);
}

extern "C" int open (const char* path, int flags, ...)
{
    if (watching)
        ++fileOpens;
    va_list args;
    va_start (args, flags);
    const auto mode = va_arg (args, int);
    va_end (args);
    return realOpen (path, flags, mode);
}

extern "C" int open64 (const char* path, int flags, ...)
{
    if (watching)
        ++fileOpens;
    va_list args;
    va_start (args, flags);
    const auto mode = va_arg (args, int);
    va_end (args);
    return realOpen64 (path, flags, mode);
}

extern "C" FILE* fopen (const char* path, const char* mode)
{
    if (watching)
        ++fileOpens;
    return realFopen (path, mode);
}

namespace
{
namespace id = ParameterIds;

struct Counts
{
    int allocations, deallocations, locks, fileOpens;
};

Counts watchedProcessBlock (MorvaneAudioProcessor& processor, juce::AudioBuffer<float>& buffer)
{
    allocations = deallocations = locks = fileOpens = 0;
    juce::MidiBuffer midi;
    watching = true;
    processor.processBlock (buffer, midi);
    watching = false;
    return { allocations.load(), deallocations.load(), locks.load(), fileOpens.load() };
}

void expectClean (const Counts& counts, const std::string& what)
{
    EXPECT_EQ (counts.allocations, 0) << what;
    EXPECT_EQ (counts.deallocations, 0) << what;
    EXPECT_EQ (counts.locks, 0) << what;
    EXPECT_EQ (counts.fileOpens, 0) << what;
}

void setEveryStageOn (juce::AudioProcessorValueTreeState& tree)
{
    EngineTest::setParameter (tree, id::bias, 0.5f);
    EngineTest::setParameter (tree, id::comp, 10.0f);
    EngineTest::setParameter (tree, id::lowPass, 5000.0f);
    EngineTest::setParameter (tree, id::highPass, 100.0f);
    EngineTest::setParameter (tree, id::crosstalk, 0.5f);
    EngineTest::setParameter (tree, id::inputGain, 3.0f);
}
} // namespace

TEST (RealTimeSafety, TheWatchSeesWhatItCounts)
{
    // Without this the other tests could pass with a broken interposition.
    allocations = locks = fileOpens = 0;
    watching = true;
    auto* probe = new int (1);
    pthread_mutex_t mutex;
    pthread_mutex_init (&mutex, nullptr);
    pthread_mutex_lock (&mutex);
    pthread_mutex_unlock (&mutex);
    pthread_mutex_destroy (&mutex);
    if (auto* file = fopen ("/dev/null", "r"))
        fclose (file);
    watching = false;
    delete probe;
    EXPECT_EQ (allocations.load(), 1);
    EXPECT_EQ (locks.load(), 1);
    EXPECT_EQ (fileOpens.load(), 1);
}

TEST (RealTimeSafety, EveryMachineWithEveryStageOnAndOnEverySwitch)
{
    for (const int channels : { 2, 1 })
    {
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
            if (everyStage)
                setEveryStageOn (tree);

            for (int machine = 0; machine < 12; ++machine)
            {
                for (int type = 0; type < 6; ++type)
                    EngineTest::setParameter (tree, id::types[type], type == machine % 6 ? 1.0f : 0.0f);
                EngineTest::setParameter (tree, id::speed, machine >= 6 ? 1.0f : 0.0f);

                const auto what = std::to_string (channels) + " channel(s), machine " + std::to_string (machine)
                                  + (everyStage ? ", every stage on" : ", defaults");
                auto switchBlock = EngineTest::noise (channels, 256, machine);
                expectClean (watchedProcessBlock (processor, switchBlock), what + ", switch block");
                auto steadyBlock = EngineTest::noise (channels, 256, machine + 50);
                expectClean (watchedProcessBlock (processor, steadyBlock), what + ", steady block");
            }
        }
    }
}

TEST (RealTimeSafety, OddBlocksPowerOffAndAnOversamplingChange)
{
    MorvaneAudioProcessor processor;
    auto& tree = processor.getValueTreeState();
    setEveryStageOn (tree);
    processor.prepareToPlay (44100.0, 128);

    struct Case { const char* what; int samples; std::function<void()> before; };
    const Case cases[] = {
        { "zero samples", 0, [] {} },
        { "shorter than prepared", 17, [] {} },
        { "longer than prepared", 1000, [] {} },
        { "oversampling change", 128, [&] { EngineTest::setParameter (tree, id::oversampling, 3.0f); } },
        { "machine switch in a long block", 700, [&] { EngineTest::setParameter (tree, id::typeF, 1.0f); } },
        { "power off", 128, [&] { EngineTest::setParameter (tree, id::power, 0.0f); } },
    };
    for (const auto& c : cases)
    {
        c.before();
        auto buffer = EngineTest::noise (2, c.samples, 3);
        expectClean (watchedProcessBlock (processor, buffer), c.what);
    }
}
