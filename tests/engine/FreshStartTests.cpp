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

TEST (FreshStart, TheChainDoesNotReplayItsOldSoundWhenThePowerOrTheHostBypassEnds)
{
    enum class Pause
    {
        power,
        hostBypass,
        hostBypassInDoublePrecision,
        hostStopsProcessing
    };
    struct Case
    {
        const char* what;
        int type;
        bool fast;
        Pause pause;
    };
    const Case cases[] = {
        { "A fast, power", 0, true, Pause::power },
        { "C slow, power", 2, false, Pause::power },
        { "A fast, host bypass", 0, true, Pause::hostBypass },
        { "C slow, host bypass", 2, false, Pause::hostBypass },
        { "A fast, host bypass in double precision", 0, true, Pause::hostBypassInDoublePrecision },
        // A host that stops calling the plug-in (a stopped transport, a track put to sleep) says
        // so through reset, and later goes on without a new prepare.
        { "A fast, host stops processing", 0, true, Pause::hostStopsProcessing },
        { "C slow, host stops processing", 2, false, Pause::hostStopsProcessing },
    };

    for (const auto& c : cases)
    {
        MorvaneAudioProcessor processor;
        auto& tree = processor.getValueTreeState();
        selectMachine (tree, c.type, c.fast);
        processor.prepareToPlay (sampleRate, 64);
        Player player (processor, 64);

        player.tone (1.0);
        switch (c.pause)
        {
            case Pause::power:
                EngineTest::setParameter (tree, id::power, 0.0f);
                player.silence (1.0);
                EngineTest::setParameter (tree, id::power, 1.0f);
                break;
            case Pause::hostBypass:
                player.silenceBypassedByHost (1.0);
                break;
            case Pause::hostBypassInDoublePrecision:
            {
                juce::AudioBuffer<double> silence (2, 64);
                juce::MidiBuffer midi;
                for (int block = 0; block < 750; ++block)
                {
                    silence.clear();
                    processor.processBlockBypassed (silence, midi);
                }
                break;
            }
            case Pause::hostStopsProcessing:
                processor.reset();
                break;
        }
        const auto peak = player.silence (0.5);

        RecordProperty (c.what, decibels (peak).toStdString());
        EXPECT_LT (peak, silenceLimit) << c.what << ": " << decibels (peak);
    }
}

TEST (FreshStart, AMachineSwitchDuringAPauseStartsOnTheNewPolarity)
{
    // Types D to F play the signal in opposite polarity to A to C; a switch between them in play
    // turns the polarity through zero over the switch block. After a pause the stages start clean
    // and the old polarity is heard no more (the dry signal was, or nothing), so turning from it
    // cut a notch into the first block: the peak of a 1 kHz tone at -6 dBFS fell to between 0.04
    // and 0.08 in one of its periods after such a switch in the pause, against 0.43 for a switch
    // from A to B.
    enum class Pause
    {
        power,
        hostBypass,
        hostStopsProcessing
    };
    struct Case
    {
        const char* what;
        int type, otherType;
        Pause pause;
    };
    const Case cases[] = {
        { "A -> D, power", 0, 3, Pause::power },
        { "F -> C, host bypass", 5, 2, Pause::hostBypass },
        { "A -> D, host stops processing", 0, 3, Pause::hostStopsProcessing },
        { "A -> B, host stops processing (same polarity)", 0, 1, Pause::hostStopsProcessing },
    };

    constexpr int blockLength = 512, period = 48; // one period of the tone
    for (const auto& c : cases)
    {
        MorvaneAudioProcessor processor;
        auto& tree = processor.getValueTreeState();
        selectMachine (tree, c.type, true);
        processor.prepareToPlay (sampleRate, blockLength);

        EngineTest::Sine tone (1000.0, 0.5f, sampleRate);
        juce::AudioBuffer<float> buffer (2, blockLength);
        juce::MidiBuffer midi;
        for (int block = 0; block < 100; ++block)
        {
            tone.fill (buffer);
            processor.processBlock (buffer, midi);
        }

        selectMachine (tree, c.otherType, true);
        switch (c.pause)
        {
            case Pause::power:
                EngineTest::setParameter (tree, id::power, 0.0f);
                tone.fill (buffer);
                processor.processBlock (buffer, midi);
                EngineTest::setParameter (tree, id::power, 1.0f);
                break;
            case Pause::hostBypass:
                tone.fill (buffer);
                processor.processBlockBypassed (buffer, midi);
                break;
            case Pause::hostStopsProcessing:
                processor.reset();
                break;
        }

        // The lowest peak of a period of the tone in the first blocks after the pause, past the
        // first period, in which the clean machines build up.
        float lowest = 1.0f;
        for (int block = 0; block < 3; ++block)
        {
            tone.fill (buffer);
            processor.processBlock (buffer, midi);
            for (int start = block == 0 ? period : 0; start + period <= blockLength; start += period)
                lowest = std::min (lowest, buffer.getMagnitude (0, start, period));
        }

        RecordProperty (c.what, juce::String (lowest, 3).toStdString());
        EXPECT_GT (lowest, 0.3f) << c.what;
    }
}

TEST (FreshStart, APauseThatHeldNoSamplesLeavesTheChainPlayingOn)
{
    // Hosts send blocks without samples (to hand over parameter changes, say). The power off or
    // the host's bypass for such a block only, while a tone plays, paused nothing: clearing the
    // stages then would cut the tone to silence in one sample. The chain plays on exactly as one
    // that never paused.
    for (const bool byPower : { true, false })
    {
        SCOPED_TRACE (byPower ? "power" : "host bypass");
        MorvaneAudioProcessor paused, straight;
        for (auto* processor : { &paused, &straight })
            processor->prepareToPlay (sampleRate, 64);

        EngineTest::Sine toneA (60.0, 0.5f, sampleRate), toneB (60.0, 0.5f, sampleRate);
        juce::AudioBuffer<float> a (2, 64), b (2, 64), empty (2, 0);
        juce::MidiBuffer midi;
        const auto playBoth = [&]
        {
            toneA.fill (a);
            toneB.fill (b);
            paused.processBlock (a, midi);
            straight.processBlock (b, midi);
            return EngineTest::maxDifference (a, b);
        };

        for (int block = 0; block < 100; ++block)
            playBoth();

        if (byPower)
        {
            EngineTest::setParameter (paused.getValueTreeState(), id::power, 0.0f);
            paused.processBlock (empty, midi);
            EngineTest::setParameter (paused.getValueTreeState(), id::power, 1.0f);
        }
        else
        {
            paused.processBlockBypassed (empty, midi);
        }

        for (int block = 0; block < 4; ++block)
            EXPECT_EQ (playBoth(), 0.0f) << "block " << block;
    }
}

TEST (FreshStart, TheHostsBypassPassesTheBlockThrough)
{
    MorvaneAudioProcessor processor;
    EngineTest::setEveryStageOn (processor.getValueTreeState());
    processor.prepareToPlay (sampleRate, 256);

    const auto input = EngineTest::noise (2, 256, 5);
    auto buffer = input;
    juce::MidiBuffer midi;
    processor.processBlockBypassed (buffer, midi);
    EXPECT_EQ (EngineTest::maxDifference (buffer, input), 0.0f);
}

TEST (FreshStart, PowerOnRampsTheGainsOnFromWhereTheyStopped)
{
    // Two processors turn the output up by 18 dB in the same block; one is switched off about a
    // quarter into the ramp and on again a second later. Fed silence until then, its stages hold
    // nothing to clear, so from there on both must play alike: the ramp resumes where it stopped.
    MorvaneAudioProcessor paused, straight;
    for (auto* processor : { &paused, &straight })
    {
        EngineTest::setParameter (processor->getValueTreeState(), id::gainLock, 0.0f);
        processor->prepareToPlay (sampleRate, 256);
        EngineTest::setParameter (processor->getValueTreeState(), id::outputGain, 18.0f);
    }

    juce::AudioBuffer<float> silence (2, 256);
    juce::MidiBuffer midi;
    for (auto* processor : { &paused, &straight })
    {
        silence.clear();
        processor->processBlock (silence, midi);
    }

    EngineTest::setParameter (paused.getValueTreeState(), id::power, 0.0f);
    for (int block = 0; block < 200; ++block)
    {
        silence.clear();
        paused.processBlock (silence, midi);
    }
    EngineTest::setParameter (paused.getValueTreeState(), id::power, 1.0f);

    for (int block = 0; block < 6; ++block)
    {
        const auto input = EngineTest::noise (2, 256, 60 + block);
        auto a = input, b = input;
        paused.processBlock (a, midi);
        straight.processBlock (b, midi);
        EXPECT_EQ (EngineTest::maxDifference (a, b), 0.0f) << "block " << block;
    }
}
