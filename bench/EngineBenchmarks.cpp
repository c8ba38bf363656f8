// The processor against a bare zero-latency convolution of the default machine's response,
// measured in one run. Each case reports its time per host block, its ratio to that reference
// and how many times faster than real time it runs.
#include "BinaryData.h"
#include "engine/MorvaneAudioProcessor.h"
#include "engine/ParameterIds.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <ctime>
#include <cstdlib>
#include <unistd.h>

namespace
{
double referenceMicroseconds = 0.0;

juce::AudioBuffer<float> makeNoise (int numSamples)
{
    juce::AudioBuffer<float> noise (2, numSamples);
    juce::Random random (42);
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < numSamples; ++i)
            noise.setSample (channel, i, 0.25f * (random.nextFloat() * 2.0f - 1.0f));
    return noise;
}

// Runs body once per iteration and publishes the per-block figures.
template <typename Body>
void measureBlocks (benchmark::State& state, int blockSize, double sampleRate, Body&& body)
{
    // The thread's own processor time: on a shared machine wall time also counts the moments
    // other programs run.
    const auto threadMicroseconds = []
    {
        timespec now {};
        clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
        return (double) now.tv_sec * 1.0e6 + (double) now.tv_nsec / 1.0e3;
    };
    const auto start = threadMicroseconds();
    for (auto _ : state)
        body();
    const double total = threadMicroseconds() - start;

    const double perBlock = total / (double) state.iterations();
    const double blockDuration = 1.0e6 * blockSize / sampleRate;
    state.counters["us_per_block"] = perBlock;
    state.counters["ns_per_sample"] = 1000.0 * perBlock / blockSize;
    state.counters["x_reference"] = referenceMicroseconds > 0.0 ? perBlock / referenceMicroseconds : 0.0;
    state.counters["x_real_time"] = blockDuration / perBlock;
}

struct Settings
{
    int type = 0, speed = 1;
    float bias = 0.0f, comp = 0.0f, lowPass = 20000.0f, highPass = 20.0f, crosstalk = 0.0f;
    bool power = true;
};

void apply (MorvaneAudioProcessor& processor, const Settings& settings)
{
    auto& tree = processor.getValueTreeState();
    const auto set = [&] (const char* id, float value) { *tree.getRawParameterValue (id) = value; };
    for (int type = 0; type < 6; ++type)
        set (ParameterIds::types[type], type == settings.type ? 1.0f : 0.0f);
    set (ParameterIds::speed, (float) settings.speed);
    set (ParameterIds::bias, settings.bias);
    set (ParameterIds::comp, settings.comp);
    set (ParameterIds::lowPass, settings.lowPass);
    set (ParameterIds::highPass, settings.highPass);
    set (ParameterIds::crosstalk, settings.crosstalk);
    set (ParameterIds::power, settings.power ? 1.0f : 0.0f);
}

void runProcessor (benchmark::State& state, const Settings& settings, double sampleRate,
                   int preparedSize, int blockSize)
{
    MorvaneAudioProcessor processor;
    apply (processor, settings);
    processor.prepareToPlay (sampleRate, preparedSize);

    const auto noise = makeNoise (blockSize);
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    for (int warmUp = 0; warmUp < 4; ++warmUp)
        processor.processBlock (buffer, midi);

    measureBlocks (state, blockSize, sampleRate, [&]
    {
        buffer.makeCopyOf (noise, true);
        processor.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    });
}

void bareConvolution (benchmark::State& state)
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;
    juce::dsp::Convolution convolution { juce::dsp::Convolution::Latency { 0 } };
    convolution.loadImpulseResponse (BinaryData::typeA_15_ir_wav, (size_t) BinaryData::typeA_15_ir_wavSize,
                                     juce::dsp::Convolution::Stereo::yes, juce::dsp::Convolution::Trim::yes,
                                     0, juce::dsp::Convolution::Normalise::yes);
    convolution.prepare ({ sampleRate, (juce::uint32) blockSize, 2 });

    const auto noise = makeNoise (blockSize);
    juce::AudioBuffer<float> buffer (2, blockSize);
    referenceMicroseconds = 0.0;
    measureBlocks (state, blockSize, sampleRate, [&]
    {
        buffer.makeCopyOf (noise, true);
        juce::dsp::AudioBlock<float> block (buffer);
        convolution.process (juce::dsp::ProcessContextReplacing<float> (block));
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    });
    referenceMicroseconds = state.counters["us_per_block"];
}

void machineDefaults (benchmark::State& state)
{
    Settings settings;
    settings.type = (int) state.range (0) % 6;
    settings.speed = (int) state.range (0) / 6;
    runProcessor (state, settings, 48000.0, 512, 512);
}

Settings everyStageOn()
{
    Settings settings;
    settings.bias = 0.5f;
    settings.comp = 10.0f;
    settings.lowPass = 5000.0f;
    settings.highPass = 100.0f;
    settings.crosstalk = 0.5f;
    return settings;
}

void allStagesOn (benchmark::State& state)
{
    Settings settings = everyStageOn();
    settings.type = (int) state.range (0) % 6;
    settings.speed = (int) state.range (0) / 6;
    runProcessor (state, settings, 48000.0, 512, 512);
}

void machineSwitch (benchmark::State& state)
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;
    MorvaneAudioProcessor processor;
    processor.prepareToPlay (sampleRate, blockSize);
    auto& tree = processor.getValueTreeState();
    auto* typeA = tree.getRawParameterValue (ParameterIds::typeA);
    auto* typeB = tree.getRawParameterValue (ParameterIds::typeB);

    const auto noise = makeNoise (blockSize);
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    bool onB = false;
    measureBlocks (state, blockSize, sampleRate, [&]
    {
        // Every block changes the machine, so every block crossfades two engines.
        onB = ! onB;
        *typeB = onB ? 1.0f : 0.0f;
        *typeA = onB ? 0.0f : 1.0f;
        buffer.makeCopyOf (noise, true);
        processor.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    });
}

void powerOff (benchmark::State& state)
{
    Settings settings;
    settings.power = false;
    runProcessor (state, settings, 48000.0, 512, 512);
}

void hostBlocks (benchmark::State& state)
{
    runProcessor (state, Settings {}, 48000.0, (int) state.range (0), (int) state.range (1));
}

void allStagesHostBlocks (benchmark::State& state)
{
    runProcessor (state, everyStageOn(), 48000.0, (int) state.range (0), (int) state.range (1));
}

void sampleRates (benchmark::State& state)
{
    runProcessor (state, Settings {}, (double) state.range (0), 512, 512);
}

void prepareToPlay (benchmark::State& state)
{
    MorvaneAudioProcessor processor;
    for (auto _ : state)
        processor.prepareToPlay (48000.0, 512);
}

void constructAndDestroy (benchmark::State& state)
{
    for (auto _ : state)
    {
        MorvaneAudioProcessor processor;
        benchmark::DoNotOptimize (&processor);
    }
}
} // namespace

BENCHMARK (bareConvolution)->Name ("reference/bare_convolution/48k/512");
BENCHMARK (machineDefaults)->Name ("defaults/machine")->DenseRange (0, 11);
BENCHMARK (allStagesOn)->Name ("every_stage_on/machine")->Arg (6)->Arg (11);
BENCHMARK (machineSwitch)->Name ("machine_switch_every_block/48k/512");
BENCHMARK (powerOff)->Name ("power_off/48k/512");
BENCHMARK (hostBlocks)->Name ("defaults/prepared_vs_host_block")->Args ({ 512, 32 })->Args ({ 512, 64 })->Args ({ 4096, 64 })->Args ({ 512, 512 })->Args ({ 512, 4096 });
BENCHMARK (allStagesHostBlocks)->Name ("every_stage_on/prepared_vs_host_block")->Args ({ 512, 32 })->Args ({ 512, 512 });
BENCHMARK (sampleRates)->Name ("defaults/sample_rate_512")->Arg (44100)->Arg (96000);
BENCHMARK (prepareToPlay)->Name ("prepareToPlay/48k/512")->Unit (benchmark::kMicrosecond);
BENCHMARK (constructAndDestroy)->Name ("construct_and_destroy")->Unit (benchmark::kMillisecond);

int main (int argc, char** argv)
{
    // The processor keeps a preset folder below HOME: measure against a throw-away one.
    char home[] = "/tmp/tavorine-bench-XXXXXX";
    if (mkdtemp (home) == nullptr)
        return 1;
    setenv ("HOME", home, 1);

    juce::ScopedJuceInitialiser_GUI framework;
    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    juce::File (home).deleteRecursively();
    return 0;
}
