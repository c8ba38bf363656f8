// What the processor costs, measured against what it cannot avoid: each case runs the chain and
// its reference side by side, chunk by chunk in the same loop, so that a machine busy with other
// work slows both alike. The reference of a machine is a bare zero-latency convolution of that
// machine's own response, loaded with the machine's own arguments and prepared and fed as the
// case is. A second, for information, is the same convolution run as the tape stage runs it
// (prepared for at most 64 samples and fed in pieces of that): what the chain costs beyond it is
// the chain's own work. Times are the thread's own processor time; every case repeats (5 times
// unless --benchmark_repetitions says otherwise) and the table at the end divides means, never
// single repetitions.
#include "engine/MorvaneAudioProcessor.h"
#include "engine/ParameterIds.h"
#include "engine/TapeMachines.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <unistd.h>

namespace
{
constexpr double rate48k = 48000.0;
constexpr double audioSecondsPerRepetition = 4.0;
constexpr int defaultRepetitions = 5;

double threadMicroseconds()
{
    timespec now {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
    return (double) now.tv_sec * 1.0e6 + (double) now.tv_nsec / 1.0e3;
}

double processMilliseconds()
{
    timespec now {};
    clock_gettime (CLOCK_PROCESS_CPUTIME_ID, &now);
    return (double) now.tv_sec * 1.0e3 + (double) now.tv_nsec / 1.0e6;
}

juce::AudioBuffer<float> makeNoise (int numSamples)
{
    juce::AudioBuffer<float> noise (2, numSamples);
    juce::Random random (42);
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < numSamples; ++i)
            noise.setSample (channel, i, 0.25f * (random.nextFloat() * 2.0f - 1.0f));
    return noise;
}

//==============================================================================
// One repetition of one case: the mean time per host block of the chain and of its reference.
struct Repetition
{
    double chain = 0.0, reference = 0.0, stageConvolution = 0.0;
};

struct CaseResult
{
    int blockSize = 0;
    double sampleRate = rate48k;
    std::vector<Repetition> repetitions;

    double meanChain() const { return mean (&Repetition::chain); }
    double meanReference() const { return mean (&Repetition::reference); }
    double meanStageConvolution() const { return mean (&Repetition::stageConvolution); }
    double timesRealTime() const { return 1.0e6 * blockSize / sampleRate / meanChain(); }
    double nanosecondsPerSample() const { return 1000.0 * meanChain() / blockSize; }

private:
    double mean (double Repetition::*member) const
    {
        double sum = 0.0;
        for (const auto& r : repetitions)
            sum += r.*member;
        return repetitions.empty() ? 0.0 : sum / (double) repetitions.size();
    }
};

std::map<std::string, CaseResult> results;
std::vector<std::string> caseOrder; // as registered, for the table

//==============================================================================
struct Settings
{
    int machine = 6; // type A, fast: the parameters' defaults
    float bias = 0.0f, comp = 0.0f, lowPass = 20000.0f, highPass = 20.0f, crosstalk = 0.0f;
    bool power = true;
};

Settings everyStageOn (int machine = 6)
{
    Settings settings;
    settings.machine = machine;
    settings.bias = 0.5f;
    settings.comp = 10.0f;
    settings.lowPass = 5000.0f;
    settings.highPass = 100.0f;
    settings.crosstalk = 0.5f;
    return settings;
}

void apply (MorvaneAudioProcessor& processor, const Settings& settings)
{
    auto& tree = processor.getValueTreeState();
    const auto set = [&] (const char* id, float value) { *tree.getRawParameterValue (id) = value; };
    for (int type = 0; type < 6; ++type)
        set (ParameterIds::types[type], type == settings.machine % 6 ? 1.0f : 0.0f);
    set (ParameterIds::speed, settings.machine >= 6 ? 1.0f : 0.0f);
    set (ParameterIds::bias, settings.bias);
    set (ParameterIds::comp, settings.comp);
    set (ParameterIds::lowPass, settings.lowPass);
    set (ParameterIds::highPass, settings.highPass);
    set (ParameterIds::crosstalk, settings.crosstalk);
    set (ParameterIds::power, settings.power ? 1.0f : 0.0f);
}

// The reference: the machine's response alone in the framework's zero-latency convolution.
// Prepared for preparedSize samples and fed in pieces of at most that many.
class BareConvolution
{
public:
    BareConvolution (int machine, double sampleRate, int preparedSize) : pieceSize (preparedSize)
    {
        const auto& m = tapeMachines()[(size_t) machine];
        convolution.loadImpulseResponse (m.data, (size_t) m.dataSize, m.stereo, m.trim, m.size, m.normalise);
        convolution.prepare ({ sampleRate, (juce::uint32) preparedSize, 2 });
    }

    void process (juce::AudioBuffer<float>& buffer)
    {
        juce::dsp::AudioBlock<float> block (buffer);
        for (int start = 0; start < buffer.getNumSamples(); start += pieceSize)
        {
            auto piece = block.getSubBlock ((size_t) start, (size_t) juce::jmin (pieceSize, buffer.getNumSamples() - start));
            convolution.process (juce::dsp::ProcessContextReplacing<float> (piece));
        }
    }

private:
    juce::dsp::Convolution convolution { juce::dsp::Convolution::Latency { 0 } };
    int pieceSize;
};

// Chain and reference take turns in chunks of about 16k samples, each timed on its own.
template <typename Chain>
void sideBySide (benchmark::State& state, const std::string& name, int blockSize, double sampleRate,
                 int referenceMachine, int referencePrepared, Chain&& chain)
{
    BareConvolution reference (referenceMachine, sampleRate, referencePrepared);
    BareConvolution stageConvolution (referenceMachine, sampleRate,
                                      juce::jmin (referencePrepared, TapeImpulseEngine::maximumConvolutionBlock));
    const auto noise = makeNoise (blockSize);
    juce::AudioBuffer<float> buffer (2, blockSize);

    const int blocksPerChunk = juce::jmax (1, 16384 / blockSize);
    const auto timeChunk = [&] (auto&& process)
    {
        const auto start = threadMicroseconds();
        for (int b = 0; b < blocksPerChunk; ++b)
        {
            buffer.makeCopyOf (noise, true);
            process (buffer);
            benchmark::DoNotOptimize (buffer.getReadPointer (0));
        }
        return threadMicroseconds() - start;
    };
    const auto runReference = [&] (juce::AudioBuffer<float>& b) { reference.process (b); };
    const auto runStageConvolution = [&] (juce::AudioBuffer<float>& b) { stageConvolution.process (b); };

    timeChunk (chain);
    timeChunk (runReference);
    timeChunk (runStageConvolution);

    double chainTime = 0.0, referenceTime = 0.0, stageConvolutionTime = 0.0;
    for (auto _ : state)
    {
        chainTime += timeChunk (chain);
        referenceTime += timeChunk (runReference);
        stageConvolutionTime += timeChunk (runStageConvolution);
    }

    const double blocks = (double) state.iterations() * blocksPerChunk;
    const Repetition repetition { chainTime / blocks, referenceTime / blocks, stageConvolutionTime / blocks };
    auto& result = results[name];
    result.blockSize = blockSize;
    result.sampleRate = sampleRate;
    result.repetitions.push_back (repetition);

    state.counters["us_per_block"] = repetition.chain;
    state.counters["x_reference"] = repetition.chain / repetition.reference;
    state.counters["x_real_time"] = 1.0e6 * blockSize / sampleRate / repetition.chain;
}

void runProcessor (benchmark::State& state, const std::string& name, const Settings& settings,
                   double sampleRate, int preparedSize, int blockSize)
{
    MorvaneAudioProcessor processor;
    apply (processor, settings);
    processor.prepareToPlay (sampleRate, preparedSize);
    juce::MidiBuffer midi;
    sideBySide (state, name, blockSize, sampleRate, settings.machine, preparedSize,
                [&] (juce::AudioBuffer<float>& buffer) { processor.processBlock (buffer, midi); });
}

void machineSwitchEveryBlock (benchmark::State& state, const std::string& name)
{
    MorvaneAudioProcessor processor;
    processor.prepareToPlay (rate48k, 512);
    auto& tree = processor.getValueTreeState();
    auto* typeA = tree.getRawParameterValue (ParameterIds::typeA);
    auto* typeB = tree.getRawParameterValue (ParameterIds::typeB);
    juce::MidiBuffer midi;
    bool onB = false;
    sideBySide (state, name, 512, rate48k, 6, 512, [&] (juce::AudioBuffer<float>& buffer)
    {
        // Every block changes the machine, so every block crossfades two engines.
        onB = ! onB;
        *typeB = onB ? 1.0f : 0.0f;
        *typeA = onB ? 0.0f : 1.0f;
        processor.processBlock (buffer, midi);
    });
}

void prepareToPlay (benchmark::State& state)
{
    MorvaneAudioProcessor processor;
    for (auto _ : state)
        processor.prepareToPlay (rate48k, 512);
}

//==============================================================================
// Wall time of making and of destroying an instance, with the processor time of every thread.
struct Lifetime
{
    double constructWall = 0.0, destroyWall = 0.0, processCpu = 0.0;
    int instances = 0;
};

Lifetime lifetime;

void constructAndDestroy (benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    const auto milliseconds = [] (Clock::duration d) { return std::chrono::duration<double, std::milli> (d).count(); };

    for (auto _ : state)
    {
        const auto cpuStart = processMilliseconds();
        const auto start = Clock::now();
        auto processor = std::make_unique<MorvaneAudioProcessor>();
        const auto made = Clock::now();
        benchmark::DoNotOptimize (processor.get());
        processor.reset();
        const auto gone = Clock::now();

        lifetime.constructWall += milliseconds (made - start);
        lifetime.destroyWall += milliseconds (gone - made);
        lifetime.processCpu += processMilliseconds() - cpuStart;
        ++lifetime.instances;
        state.SetIterationTime (std::chrono::duration<double> (gone - start).count());
    }
}

//==============================================================================
// The table: every case with its ratios from means, and each target met or missed.
struct Target
{
    std::string what;
    double value, limit;
    bool atMost; // the value must be at most the limit (else at least)

    bool met() const { return atMost ? value <= limit : value >= limit; }
};

void printTable()
{
    std::printf ("\n%-46s %9s %9s %7s %12s %9s %10s\n", "case (means of repetitions)", "us/block", "ref us", "x ref",
                 "x stage conv", "ns/sample", "x realtime");
    for (const auto& name : caseOrder)
    {
        const auto& result = results[name];
        if (result.repetitions.empty())
            continue;
        std::printf ("%-46s %9.2f %9.2f %7.2f %12.2f %9.1f %10.1f  (%zu)\n", name.c_str(), result.meanChain(),
                     result.meanReference(), result.meanChain() / result.meanReference(),
                     result.meanChain() / result.meanStageConvolution(), result.nanosecondsPerSample(),
                     result.timesRealTime(), result.repetitions.size());
    }
    std::printf ("(x ref: against the machine's response alone, prepared and fed as the case; x stage conv: against\n"
                 " the same convolution run as the tape stage runs it, for at most 64 samples at a time)\n");

    std::vector<Target> targets;
    const auto find = [] (const std::string& name) -> const CaseResult*
    {
        const auto it = results.find (name);
        return it != results.end() && ! it->second.repetitions.empty() ? &it->second : nullptr;
    };

    for (int machine = 0; machine < 12; ++machine)
    {
        const auto index = std::to_string (machine);
        if (const auto* r = find ("defaults/machine/" + index))
            targets.push_back ({ "defaults, machine " + index + ": x own reference", r->meanChain() / r->meanReference(), 1.7, true });
    }
    for (int machine = 0; machine < 12; ++machine)
    {
        const auto index = std::to_string (machine);
        if (const auto* r = find ("every_stage_on/machine/" + index))
            targets.push_back ({ "every stage on, machine " + index + ": x own reference", r->meanChain() / r->meanReference(), 4.0, true });
    }
    for (const auto& name : caseOrder)
        if (const auto* r = find (name); r != nullptr && name.rfind ("power_off", 0) != 0)
            targets.push_back ({ name + ": x real time", r->timesRealTime(), 50.0, false });

    const std::pair<const char*, const char*> perSample[] = {
        { "defaults/prepared_vs_host_block/512/32", "defaults/machine/6" },
        { "every_stage_on/prepared_vs_host_block/512/32", "every_stage_on/machine/6" },
    };
    for (const auto& [small, large] : perSample)
        if (const auto *s = find (small), *l = find (large); s != nullptr && l != nullptr)
            targets.push_back ({ std::string (small) + ": cost per sample x 512-sample blocks'",
                                 s->nanosecondsPerSample() / l->nanosecondsPerSample(), 3.0, true });

    if (lifetime.instances > 0)
    {
        const auto n = (double) lifetime.instances;
        std::printf ("\nconstruct %.2f ms + destroy %.2f ms of wall time per instance (%.2f ms of processor time, all threads; %d instances)\n",
                     lifetime.constructWall / n, lifetime.destroyWall / n, lifetime.processCpu / n, lifetime.instances);
        targets.push_back ({ "construct + destroy: wall ms", (lifetime.constructWall + lifetime.destroyWall) / n, 30.0, true });
    }

    int missed = 0;
    std::printf ("\n%-78s %9s %8s\n", "target", "value", "limit");
    for (const auto& t : targets)
    {
        std::printf ("%-78s %9.2f %s %6.1f  %s\n", t.what.c_str(), t.value, t.atMost ? "<=" : ">=", t.limit,
                     t.met() ? "met" : "MISSED");
        missed += t.met() ? 0 : 1;
    }
    std::printf ("\n%d of %zu targets met\n", (int) targets.size() - missed, targets.size());
}

// Iterations (chunks of about 16k samples) for a repetition of about four seconds of audio.
int chunksFor (int blockSize, double sampleRate)
{
    const int blocksPerChunk = juce::jmax (1, 16384 / blockSize);
    return juce::jmax (1, (int) (audioSecondsPerRepetition * sampleRate / (blockSize * blocksPerChunk)));
}

// A case of the processor under the given settings, prepared and fed as given.
void addCase (const std::string& name, const Settings& settings, double sampleRate, int preparedSize, int blockSize)
{
    caseOrder.push_back (name);
    benchmark::RegisterBenchmark (name.c_str(), [=] (benchmark::State& state)
                                  { runProcessor (state, name, settings, sampleRate, preparedSize, blockSize); })
        ->Iterations (chunksFor (blockSize, sampleRate));
}

void registerBenchmarks()
{
    for (int machine = 0; machine < 12; ++machine)
    {
        Settings settings;
        settings.machine = machine;
        addCase ("defaults/machine/" + std::to_string (machine), settings, rate48k, 512, 512);
    }
    for (int machine = 0; machine < 12; ++machine)
        addCase ("every_stage_on/machine/" + std::to_string (machine), everyStageOn (machine), rate48k, 512, 512);

    const std::string switchName = "machine_switch_every_block/48k/512";
    caseOrder.push_back (switchName);
    benchmark::RegisterBenchmark (switchName.c_str(), [switchName] (benchmark::State& state)
                                  { machineSwitchEveryBlock (state, switchName); })
        ->Iterations (chunksFor (512, rate48k));

    Settings off;
    off.power = false;
    addCase ("power_off/48k/512", off, rate48k, 512, 512);

    for (const auto& [prepared, block] : { std::pair { 512, 32 }, std::pair { 512, 64 }, std::pair { 4096, 64 },
                                           std::pair { 512, 4096 } })
        addCase ("defaults/prepared_vs_host_block/" + std::to_string (prepared) + "/" + std::to_string (block),
                 Settings {}, rate48k, prepared, block);
    for (const auto& [prepared, block] : { std::pair { 512, 32 }, std::pair { 32, 32 } })
        addCase ("every_stage_on/prepared_vs_host_block/" + std::to_string (prepared) + "/" + std::to_string (block),
                 everyStageOn(), rate48k, prepared, block);
    for (const int rate : { 44100, 96000 })
        addCase ("defaults/sample_rate_512/" + std::to_string (rate), Settings {}, (double) rate, 512, 512);

    benchmark::RegisterBenchmark ("prepareToPlay/48k/512", prepareToPlay)->Unit (benchmark::kMicrosecond);
    benchmark::RegisterBenchmark ("construct_and_destroy", constructAndDestroy)
        ->Unit (benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations (10);
}
} // namespace

int main (int argc, char** argv)
{
    // The processor keeps a preset folder below HOME: measure against a throw-away one.
    char home[] = "/tmp/tavorine-bench-XXXXXX";
    if (mkdtemp (home) == nullptr)
        return 1;
    setenv ("HOME", home, 1);

    // Every case repeats unless the caller asks otherwise.
    std::vector<char*> arguments (argv, argv + argc);
    std::string repetitions = "--benchmark_repetitions=" + std::to_string (defaultRepetitions);
    if (std::none_of (arguments.begin(), arguments.end(),
                      [] (const char* a) { return std::string (a).rfind ("--benchmark_repetitions", 0) == 0; }))
        arguments.push_back (repetitions.data());
    int count = (int) arguments.size();

    juce::ScopedJuceInitialiser_GUI framework;
    registerBenchmarks();
    benchmark::Initialize (&count, arguments.data());
    if (benchmark::ReportUnrecognizedArguments (count, arguments.data()))
        return 1;

    double load[3] {};
    if (getloadavg (load, 3) == 3)
        std::printf ("load average at start: %.2f %.2f %.2f on %ld processors\n", load[0], load[1], load[2],
                     sysconf (_SC_NPROCESSORS_ONLN));
    benchmark::RunSpecifiedBenchmarks();
    printTable();
    if (getloadavg (load, 3) == 3)
        std::printf ("load average at end: %.2f %.2f %.2f\n", load[0], load[1], load[2]);

    benchmark::Shutdown();
    juce::File (home).deleteRecursively();
    return 0;
}
