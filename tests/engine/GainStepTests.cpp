// Preset loads, A/B, undo and host automation change the gains in one step. Under gain lock the
// input and output gains then move in opposite directions at once, and a preset may do the same
// with the lock off: their ramps must cancel from sample to sample, or the output bursts far over
// the level it has before and after the step. What remains is the chain's own memory (its filters
// and responses still hold the louder signal while the output gain rises).
#include "EngineTestHelpers.h"
#include "engine/MorvaneAudioProcessor.h"
#include "engine/ParameterIds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
namespace id = ParameterIds;

constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr int secondOfSamples = 48000;
constexpr int windowSamples = 9600; // 200 ms

struct Gains
{
    float input, output;
};

void setGains (juce::AudioProcessorValueTreeState& tree, Gains gains)
{
    EngineTest::setParameter (tree, id::inputGain, gains.input);
    EngineTest::setParameter (tree, id::outputGain, gains.output);
}

// A 100 Hz sine at -20 dBFS through machine A fast (the defaults): a second at the first gains,
// then the second ones in one host change and on for another 1.2 s. Returns how far the output
// peaks within 200 ms of the step over the larger of its steady peaks before and after, in dB.
float overshootDb (bool gainLock, Gains from, Gains to)
{
    MorvaneAudioProcessor processor;
    auto& tree = processor.getValueTreeState();
    EngineTest::setParameter (tree, id::gainLock, gainLock ? 1.0f : 0.0f);
    setGains (tree, from);
    processor.prepareToPlay (sampleRate, blockSize);

    EngineTest::Sine sine (100.0, 0.1f, sampleRate);
    std::vector<float> magnitudes; // of the louder channel, sample by sample
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    const auto play = [&] (int numSamples)
    {
        for (int done = 0; done < numSamples; done += blockSize)
        {
            sine.fill (buffer);
            processor.processBlock (buffer, midi);
            for (int i = 0; i < blockSize; ++i)
                magnitudes.push_back (std::max (std::abs (buffer.getSample (0, i)), std::abs (buffer.getSample (1, i))));
        }
    };
    const auto peakOver = [&] (int start, int length)
    { return *std::max_element (magnitudes.begin() + start, magnitudes.begin() + start + length); };

    play (secondOfSamples);
    const auto step = (int) magnitudes.size();
    setGains (tree, to);
    play (secondOfSamples + 2 * windowSamples);

    const auto steady = std::max (peakOver (step - windowSamples, windowSamples),
                                  peakOver (step + secondOfSamples, windowSamples));
    return juce::Decibels::gainToDecibels (peakOver (step, windowSamples) / steady);
}

juce::String describe (Gains from, Gains to)
{
    return "input " + juce::String (from.input) + " -> " + juce::String (to.input) + " dB, output "
           + juce::String (from.output) + " -> " + juce::String (to.output) + " dB";
}
} // namespace

TEST (GainStep, UnderGainLockAStepOfTheInputGainStaysNearTheSteadyLevel)
{
    struct Case
    {
        float from, to, limitDb;
    };
    // Rising steps leave almost nothing; falling ones keep what the chain still holds of the
    // louder signal while the output gain comes up.
    const Case cases[] = {
        { -24.0f, 24.0f, 1.5f }, { -12.0f, 12.0f, 1.5f }, { 0.0f, 24.0f, 1.5f }, { -24.0f, 0.0f, 1.6f },
        { 24.0f, -24.0f, 12.0f }, { 12.0f, -12.0f, 5.7f }, { 24.0f, 0.0f, 5.2f }, { 0.0f, -24.0f, 5.8f },
    };

    for (const auto& c : cases)
    {
        const Gains from { c.from, 0.0f }, to { c.to, 0.0f };
        const auto overshoot = overshootDb (true, from, to);
        RecordProperty (describe (from, to).toStdString(), juce::String (overshoot, 1).toStdString());
        EXPECT_LE (overshoot, c.limitDb) << describe (from, to);
    }
}

TEST (GainStep, WithoutGainLockAPresetThatMovesBothGainsApartStaysNearTheSteadyLevel)
{
    struct Case
    {
        Gains from, to;
        float limitDb;
    };
    const Case cases[] = {
        { { -18.0f, 9.0f }, { 6.0f, -15.0f }, 1.5f },
        { { 6.0f, -15.0f }, { -18.0f, 9.0f }, 5.7f },
    };

    for (const auto& c : cases)
    {
        const auto overshoot = overshootDb (false, c.from, c.to);
        RecordProperty (describe (c.from, c.to).toStdString(), juce::String (overshoot, 1).toStdString());
        EXPECT_LE (overshoot, c.limitDb) << describe (c.from, c.to);
    }
}
