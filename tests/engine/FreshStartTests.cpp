// A stage that was left aside still holds the sound it last played: a machine switched away from,
// the whole chain while the power was off or while the host bypassed the plug-in. When it plays
// again that sound must not come back, however long ago it was: silence in gives silence out.
#include "EngineTestHelpers.h"
#include "engine/MorvaneAudioProcessor.h"
#include "engine/ParameterIds.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
namespace id = ParameterIds;
using Tree = juce::AudioProcessorValueTreeState;

constexpr double sampleRate = 48000.0;
constexpr float silenceLimit = 1.0e-5f; // -100 dBFS

void selectMachine (Tree& tree, int type, bool fast)
{
    for (int t = 0; t < 6; ++t)
        EngineTest::setParameter (tree, id::types[t], t == type ? 1.0f : 0.0f);
    EngineTest::setParameter (tree, id::speed, fast ? 1.0f : 0.0f);
}

// Plays whole blocks through a processor and tells the output's peak.
class Player
{
public:
    Player (MorvaneAudioProcessor& p, int blockLength) : processor (p), buffer (2, blockLength) {}

    // A 150 Hz tone at -6 dBFS.
    float tone (double seconds) { return play (seconds, true, false); }
    float toneForOneBlock() { return play ((double) buffer.getNumSamples() / sampleRate, true, false); }
    float silence (double seconds) { return play (seconds, false, false); }
    float silenceBypassedByHost (double seconds) { return play (seconds, false, true); }

private:
    float play (double seconds, bool withTone, bool bypassed)
    {
        float peak = 0.0f;
        for (int done = 0; done < juce::roundToInt (seconds * sampleRate); done += buffer.getNumSamples())
        {
            if (withTone)
                sine.fill (buffer);
            else
                buffer.clear();

            juce::MidiBuffer midi;
            if (bypassed)
                processor.processBlockBypassed (buffer, midi);
            else
                processor.processBlock (buffer, midi);
            peak = std::max (peak, EngineTest::peak (buffer));
        }
        return peak;
    }

    MorvaneAudioProcessor& processor;
    juce::AudioBuffer<float> buffer;
    EngineTest::Sine sine { 150.0, 0.5f, sampleRate };
};

juce::String decibels (float peak)
{
    return juce::String (juce::Decibels::gainToDecibels (peak, -200.0f), 1) + " dBFS";
}
} // namespace

TEST (FreshStart, AMachineSwitchedBackToAfterAPauseDoesNotReplayItsOldSound)
{
    struct Case
    {
        const char* what;
        int type, otherType;
        bool fast;
        int blockSize;
    };
    const Case cases[] = {
        { "F -> A -> F fast", 5, 0, true, 64 },
        { "C -> D -> C fast", 2, 3, true, 64 },
        { "A -> B -> A fast, 512-sample blocks", 0, 1, true, 512 },
    };

    for (const auto& c : cases)
    {
        MorvaneAudioProcessor processor;
        auto& tree = processor.getValueTreeState();
        selectMachine (tree, c.type, c.fast);
        processor.prepareToPlay (sampleRate, c.blockSize);
        Player player (processor, c.blockSize);

        // The tone plays on through the switch block, in which the machine fades out, and stops.
        player.tone (1.0);
        selectMachine (tree, c.otherType, c.fast);
        player.toneForOneBlock();
        player.silence (1.5);
        selectMachine (tree, c.type, c.fast);
        const auto peak = player.silence (0.5);

        RecordProperty (c.what, decibels (peak).toStdString());
        EXPECT_LT (peak, silenceLimit) << c.what << ": " << decibels (peak);
    }
}
