#include "engine/DecibelGain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr double rampSeconds = 0.02;
constexpr int rampLength = 960;

// The gains the ramp applies, sample by sample: it processes ones in blocks of the given lengths.
std::vector<float> gainsOver (DecibelGain& gain, std::initializer_list<int> blockLengths)
{
    std::vector<float> gains;
    for (const auto length : blockLengths)
    {
        juce::AudioBuffer<float> ones (2, length);
        for (int channel = 0; channel < 2; ++channel)
            juce::FloatVectorOperations::fill (ones.getWritePointer (channel), 1.0f, length);
        gain.process (ones);
        for (int i = 0; i < length; ++i)
        {
            EXPECT_EQ (ones.getSample (0, i), ones.getSample (1, i)) << "channels alike";
            gains.push_back (ones.getSample (0, i));
        }
    }
    return gains;
}

float decibelsOf (float gain) { return 20.0f * std::log10 (gain); }
} // namespace

TEST (DecibelGain, RampsLinearlyInDecibelsOverBlocksOfAnyLengthAndEndsOnTheTarget)
{
    DecibelGain gain;
    gain.prepare (sampleRate, rampSeconds);
    EXPECT_TRUE (gain.isUnity());

    gain.setTargetDecibels (20.0f);
    EXPECT_FALSE (gain.isUnity());
    const auto gains = gainsOver (gain, { 100, 37, 1, 0, 822, 40 });

    for (int k = 1; k <= rampLength; ++k)
        ASSERT_NEAR (decibelsOf (gains[(size_t) k - 1]), 20.0f * (float) k / (float) rampLength, 1e-4f) << k;
    for (size_t i = rampLength - 1; i < gains.size(); ++i)
        ASSERT_EQ (gains[i], juce::Decibels::decibelsToGain (20.0f)) << i;
    EXPECT_FALSE (gain.isRamping());
}

TEST (DecibelGain, GainsMovingApartInTheSameBlockKeepTheirProductAtEverySample)
{
    // The input and output gains under gain lock: one goes up by what the other goes down, also
    // when a second step comes before the first has finished.
    DecibelGain input, output;
    input.setTargetDecibels (-24.0f);
    output.setTargetDecibels (24.0f);
    input.prepare (sampleRate, rampSeconds);
    output.prepare (sampleRate, rampSeconds);

    const auto step = [&] (float inputDb)
    {
        input.setTargetDecibels (inputDb);
        output.setTargetDecibels (-inputDb);
    };

    step (24.0f);
    auto in = gainsOver (input, { 512 }), out = gainsOver (output, { 512 });
    step (-12.0f);
    const auto laterIn = gainsOver (input, { 2000 }), laterOut = gainsOver (output, { 2000 });
    in.insert (in.end(), laterIn.begin(), laterIn.end());
    out.insert (out.end(), laterOut.begin(), laterOut.end());

    for (size_t i = 0; i < in.size(); ++i)
        ASSERT_NEAR (in[i] * out[i], 1.0f, 1e-5f) << i;
    EXPECT_NEAR (decibelsOf (in.back()), -12.0f, 1e-4f);
}

TEST (DecibelGain, ANewTargetStartsFromWhereTheGainIs)
{
    DecibelGain gain;
    gain.prepare (sampleRate, rampSeconds);
    gain.setTargetDecibels (24.0f);
    gainsOver (gain, { rampLength / 2 });
    EXPECT_NEAR (gain.getCurrentDecibels(), 12.0f, 1e-4f);

    // The same target again changes nothing; a new one ramps from +12 dB over a whole ramp.
    gain.setTargetDecibels (24.0f);
    EXPECT_NEAR (gain.getCurrentDecibels(), 12.0f, 1e-4f);
    gain.setTargetDecibels (0.0f);
    const auto gains = gainsOver (gain, { rampLength });
    EXPECT_NEAR (decibelsOf (gains.front()), 12.0f - 12.0f / rampLength, 1e-4f);
    EXPECT_NEAR (decibelsOf (gains[rampLength / 2 - 1]), 6.0f, 1e-4f);
    EXPECT_EQ (gains.back(), 1.0f);
    EXPECT_TRUE (gain.isUnity());
}

TEST (DecibelGain, JumpsToItsTargetBeforeAndAtPrepare)
{
    DecibelGain gain;
    gain.setTargetDecibels (-6.0f);
    EXPECT_FALSE (gain.isRamping());
    gain.prepare (sampleRate, rampSeconds);
    gain.setTargetDecibels (6.0f);
    EXPECT_TRUE (gain.isRamping());
    gain.prepare (sampleRate, rampSeconds);
    EXPECT_FALSE (gain.isRamping());
    EXPECT_EQ (gainsOver (gain, { 3 }), std::vector<float> (3, juce::Decibels::decibelsToGain (6.0f)));
}
