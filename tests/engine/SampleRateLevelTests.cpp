// A session moved to another sample rate must sound the same: every machine's level at the low,
// middle and high end, measured through the processor as a listener hears it, stays put whatever
// rate the host runs at.
#include "EngineTestHelpers.h"
#include "engine/MorvaneAudioProcessor.h"
#include "engine/ParameterIds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <string>
#include <vector>

namespace
{
namespace id = ParameterIds;

const double hostRates[] = { 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0 };
const double probeFrequencies[] = { 100.0, 1000.0, 10000.0 };

// Quiet enough that the saturation of the bias stage and of the machines stays linear.
constexpr double probeAmplitude = 0.031622777; // -30 dBFS
constexpr double settleSeconds = 0.25;         // the 25 Hz shelf and 10 Hz high-pass settle
constexpr double measureSeconds = 0.1;         // a whole number of periods of every probe
constexpr double largestSpreadDb = 1.0;

void selectMachine (MorvaneAudioProcessor& processor, int machine)
{
    auto& tree = processor.getValueTreeState();
    for (int type = 0; type < 6; ++type)
        EngineTest::setParameter (tree, id::types[type], type == machine % 6 ? 1.0f : 0.0f);
    EngineTest::setParameter (tree, id::speed, machine >= 6 ? 1.0f : 0.0f);
}

// The gain in dB of each channel at the probe's frequency, from the output's component at that
// frequency over the measuring window.
std::array<double, 2> gainDb (MorvaneAudioProcessor& processor, double rate, double frequency)
{
    constexpr int blockSize = 512;
    const auto settle = (int) std::lround (settleSeconds * rate);
    const auto total = settle + (int) std::lround (measureSeconds * rate);
    const double step = juce::MathConstants<double>::twoPi * frequency / rate;

    std::array<std::complex<double>, 2> component {};
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    for (int start = 0; start < total; start += blockSize)
    {
        const auto n = std::min (blockSize, total - start);
        buffer.setSize (2, n, false, false, true);
        for (int i = 0; i < n; ++i)
            for (int channel = 0; channel < 2; ++channel)
                buffer.setSample (channel, i, (float) (probeAmplitude * std::sin (step * (start + i))));

        processor.processBlock (buffer, midi);

        for (int i = 0; i < n; ++i)
            if (start + i >= settle)
                for (int channel = 0; channel < 2; ++channel)
                    component[(size_t) channel] += (double) buffer.getSample (channel, i) * std::polar (1.0, -step * (start + i));
    }

    std::array<double, 2> db {};
    for (size_t channel = 0; channel < 2; ++channel)
    {
        const auto amplitude = 2.0 * std::abs (component[channel]) / (total - settle);
        db[channel] = 20.0 * std::log10 (amplitude / probeAmplitude);
    }
    return db;
}
} // namespace

class SampleRateLevel : public testing::TestWithParam<int>
{
};

TEST_P (SampleRateLevel, TheMachineKeepsItsLevelAtEveryRate)
{
    const int machine = GetParam();

    // levels[frequency][channel][rate]
    std::array<std::array<std::vector<double>, 2>, std::size (probeFrequencies)> levels;
    for (const auto rate : hostRates)
    {
        MorvaneAudioProcessor processor;
        selectMachine (processor, machine);
        processor.prepareToPlay (rate, 512);
        for (size_t f = 0; f < std::size (probeFrequencies); ++f)
        {
            const auto db = gainDb (processor, rate, probeFrequencies[f]);
            for (size_t channel = 0; channel < 2; ++channel)
                levels[f][channel].push_back (db[channel]);
        }
    }

    for (size_t f = 0; f < std::size (probeFrequencies); ++f)
        for (size_t channel = 0; channel < 2; ++channel)
        {
            const auto& byRate = levels[f][channel];
            const auto [lowest, highest] = std::minmax_element (byRate.begin(), byRate.end());
            juce::String row;
            for (size_t r = 0; r < byRate.size(); ++r)
                row << juce::String (hostRates[r] / 1000.0, 1) << " kHz: " << juce::String (byRate[r], 2) << " dB  ";
            EXPECT_LE (*highest - *lowest, largestSpreadDb)
                << probeFrequencies[f] << " Hz, channel " << channel << ": " << row;
        }
}

// Machine index = type + 6 x speed: types A to F at speed 0, then at speed 1.
INSTANTIATE_TEST_SUITE_P (EveryMachine, SampleRateLevel, testing::Range (0, 12),
                          [] (const testing::TestParamInfo<int>& machine)
                          { return std::string (1, (char) ('A' + machine.param % 6)) + (machine.param < 6 ? "_slow" : "_fast"); });
