#include "EngineTestHelpers.h"
#include "engine/CrosstalkProcessor.h"

#include <gtest/gtest.h>

namespace
{
constexpr int blockSize = 64;

juce::AudioBuffer<float> stereoInput()
{
    juce::AudioBuffer<float> buffer (2, blockSize);
    for (int i = 0; i < blockSize; ++i)
    {
        buffer.setSample (0, i, 0.5f + 0.001f * (float) i);
        buffer.setSample (1, i, -0.25f + 0.002f * (float) i);
    }
    return buffer;
}

// Processes two blocks at a held amount and returns the second (the first ramps from 0).
juce::AudioBuffer<float> settled (CrosstalkProcessor& crosstalk, float amount, juce::AudioBuffer<float> input)
{
    crosstalk.setAmount (amount);
    auto first = input;
    crosstalk.process (first);
    crosstalk.process (input);
    return input;
}
} // namespace

TEST (Crosstalk, HeldAmountsBlendWithTheMonoSumAtGainsWhoseSquaresAddUpToOne)
{
    for (const float amount : { 0.0f, 0.25f, 0.5f, 1.0f })
    {
        SCOPED_TRACE (amount);
        CrosstalkProcessor crosstalk;
        crosstalk.prepare (48000.0, blockSize);
        const auto input = stereoInput();
        const auto output = settled (crosstalk, amount, input);

        const float dry = std::sqrt (1.0f - amount), wet = std::sqrt (amount);
        for (int i = 0; i < blockSize; ++i)
        {
            const float left = input.getSample (0, i), right = input.getSample (1, i);
            const float mono = 0.5f * (left + right);
            ASSERT_NEAR (output.getSample (0, i), dry * left + wet * mono, 1e-6f);
            ASSERT_NEAR (output.getSample (1, i), dry * right + wet * mono, 1e-6f);
        }
    }
}

TEST (Crosstalk, FixedPoints)
{
    CrosstalkProcessor zero;
    zero.prepare (48000.0, blockSize);
    const auto input = stereoInput();
    auto unchanged = input;
    zero.process (unchanged);
    EXPECT_EQ (EngineTest::maxDifference (unchanged, input), 0.0f);

    CrosstalkProcessor half;
    half.prepare (48000.0, blockSize);
    const auto blended = settled (half, 0.5f, input);
    EXPECT_NEAR (blended.getSample (0, 3),
                 0.70711f * input.getSample (0, 3) + 0.35355f * (input.getSample (0, 3) + input.getSample (1, 3)), 1e-5f);

    CrosstalkProcessor full;
    full.prepare (48000.0, blockSize);
    const auto mono = settled (full, 1.0f, input);
    for (int i = 0; i < blockSize; ++i)
    {
        ASSERT_NEAR (mono.getSample (0, i), 0.5f * (input.getSample (0, i) + input.getSample (1, i)), 1e-6f);
        ASSERT_EQ (mono.getSample (0, i), mono.getSample (1, i));
    }

    // A single channel blended completely with half of itself comes out at half its level.
    CrosstalkProcessor single;
    single.prepare (48000.0, blockSize);
    juce::AudioBuffer<float> monoInput (1, blockSize);
    monoInput.copyFrom (0, 0, input, 0, 0, blockSize);
    const auto halved = settled (single, 1.0f, monoInput);
    for (int i = 0; i < blockSize; ++i)
        ASSERT_NEAR (halved.getSample (0, i), 0.5f * monoInput.getSample (0, i), 1e-6f);
}

TEST (Crosstalk, TheBlendChangesThePowerByWhatTheChannelsHoldInCommon)
{
    // The mono signal holds half of each channel, so gains whose squares add up to one do not
    // keep the power: uncorrelated channels get louder and then quieter, a centred source louder,
    // what the channels hold in opposite polarity quieter.
    constexpr int length = 1 << 16;
    const auto uncorrelated = EngineTest::noise (2, length, 21);
    auto alike = uncorrelated, opposite = uncorrelated;
    alike.copyFrom (1, 0, uncorrelated, 0, 0, length);
    opposite.copyFrom (1, 0, uncorrelated, 0, 0, length);
    opposite.applyGain (1, 0, length, -1.0f);

    const auto powerRatioDb = [] (const juce::AudioBuffer<float>& input, float amount, int channel)
    {
        CrosstalkProcessor crosstalk;
        crosstalk.prepare (48000.0, length);
        const auto output = settled (crosstalk, amount, input);
        return juce::Decibels::gainToDecibels (output.getRMSLevel (channel, 0, length) / input.getRMSLevel (channel, 0, length));
    };
    const auto decibels = [] (float powerRatio) { return 10.0f * std::log10 (powerRatio); };

    for (const float amount : { 0.1f, 0.28f, 0.5f, 0.8f, 0.99f, 1.0f })
    {
        SCOPED_TRACE (amount);
        const float dry = std::sqrt (1.0f - amount), wet = std::sqrt (amount);
        for (int channel = 0; channel < 2; ++channel)
        {
            EXPECT_NEAR (powerRatioDb (uncorrelated, amount, channel),
                         decibels (1.0f - amount / 2.0f + std::sqrt (amount * (1.0f - amount))), 0.05f);
            EXPECT_NEAR (powerRatioDb (alike, amount, channel), decibels ((dry + wet) * (dry + wet)), 0.001f);
            if (amount < 1.0f)
            {
                EXPECT_NEAR (powerRatioDb (opposite, amount, channel), decibels (1.0f - amount), 0.001f);
            }
        }
    }

    // The loudest blend of uncorrelated channels, and the centred source's at 0.5.
    EXPECT_NEAR (powerRatioDb (uncorrelated, 0.2764f, 0), 1.17f, 0.05f);
    EXPECT_NEAR (powerRatioDb (alike, 0.5f, 0), 3.01f, 0.01f);
}

TEST (Crosstalk, ChangeRampsLinearlyOverOneBlock)
{
    CrosstalkProcessor crosstalk;
    crosstalk.prepare (48000.0, blockSize);
    crosstalk.setAmount (0.3f); // several changes before a block ramp once, to the last
    crosstalk.setAmount (1.0f);

    const auto input = stereoInput();
    auto ramped = input;
    crosstalk.process (ramped);

    EXPECT_EQ (ramped.getSample (0, 0), input.getSample (0, 0));
    const float step = 1.0f / blockSize;
    for (int i = 0; i < blockSize; ++i)
    {
        const float k = (float) i * step;
        const float left = input.getSample (0, i), right = input.getSample (1, i);
        ASSERT_NEAR (ramped.getSample (0, i), (1.0f - k) * left + k * 0.5f * (left + right), 1e-5f) << i;
    }

    // The next block uses the new amount throughout; the same amount again starts no ramp.
    crosstalk.setAmount (1.0f);
    auto next = input;
    crosstalk.process (next);
    EXPECT_NEAR (next.getSample (0, 0), 0.5f * (input.getSample (0, 0) + input.getSample (1, 0)), 1e-6f);
}

TEST (Crosstalk, ABlockLongerThanPreparedRampsOverItsWholeLength)
{
    // Prepared for 64 samples, given 1000: the stage splits the block itself and the ramp still
    // runs over all 1000 samples, exactly as on a stage prepared for the whole block.
    CrosstalkProcessor small, large;
    small.prepare (48000.0, 64);
    large.prepare (48000.0, 1024);

    for (const float amount : { 0.7f, 0.7f, 0.1f })
    {
        small.setAmount (amount);
        large.setAmount (amount);
        const auto input = EngineTest::noise (2, 1000, 11);
        auto a = input, b = input;
        small.process (a);
        large.process (b);
        EXPECT_EQ (EngineTest::maxDifference (a, b), 0.0f) << amount;
        EXPECT_NE (a.getSample (0, 999), input.getSample (0, 999)) << amount;
    }
}

TEST (Crosstalk, EmptyBlockDoesNothing)
{
    CrosstalkProcessor crosstalk;
    crosstalk.prepare (48000.0, blockSize);
    crosstalk.setAmount (0.5f);
    juce::AudioBuffer<float> empty (2, 0);
    crosstalk.process (empty);

    // The empty block completed no ramp: the next one still starts from the old amount.
    const auto input = stereoInput();
    auto next = input;
    crosstalk.process (next);
    EXPECT_EQ (next.getSample (0, 0), input.getSample (0, 0));
}
