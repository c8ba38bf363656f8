// A host may hand the plug-in a sample that is not a number, or one far outside any signal. The
// filters and the compressor would keep such a value in their state for good; the chain must play
// on as if the sample had been silence.
#include "EngineTestHelpers.h"
#include "engine/MorvaneAudioProcessor.h"
#include "engine/ParameterIds.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace
{
namespace id = ParameterIds;
using Tree = juce::AudioProcessorValueTreeState;

constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;
constexpr int badPosition = 100;

struct Setting
{
    const char* what;
    std::function<void (Tree&)> apply;
};

const Setting settings[] = {
    { "defaults", [] (Tree&) {} },
    { "the compressor as the only stage on", [] (Tree& tree) { EngineTest::setParameter (tree, id::comp, 10.0f); } },
    { "every stage on, +24 dB in",
      [] (Tree& tree)
      {
          EngineTest::setEveryStageOn (tree);
          EngineTest::setParameter (tree, id::inputGain, 24.0f);
      } },
};

struct Input
{
    const char* what;
    float bad;       // what the host sends
    float playedAs;  // what the chain must make of it
};

constexpr float inf = std::numeric_limits<float>::infinity();
constexpr float largest = std::numeric_limits<float>::max();

void process (MorvaneAudioProcessor& processor, juce::AudioBuffer<float>& buffer)
{
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);
}

// The processor and its twin with the same settings, prepared alike.
void prepareBoth (MorvaneAudioProcessor& processor, MorvaneAudioProcessor& twin, const std::function<void (Tree&)>& apply)
{
    for (auto* p : { &processor, &twin })
    {
        apply (p->getValueTreeState());
        p->prepareToPlay (sampleRate, blockSize);
    }
}

std::array<float, 4> metersOf (const MorvaneAudioProcessor& processor)
{
    return { processor.vuLeft(), processor.rmsLeft(), processor.vuRight(), processor.rmsRight() };
}
} // namespace

TEST (NonFiniteInput, ABadSampleIsPlayedAsSilenceAndTheChainRecoversAtOnce)
{
    const Input inputs[] = {
        { "NaN", std::numeric_limits<float>::quiet_NaN(), 0.0f },
        { "infinity", inf, 0.0f },
        { "minus infinity", -inf, 0.0f },
    };

    for (const auto& setting : settings)
    {
        for (const auto& input : inputs)
        {
            SCOPED_TRACE (std::string (setting.what) + ", " + input.what);
            // The twin hears the same blocks with the bad sample already replaced.
            MorvaneAudioProcessor processor, twin;
            prepareBoth (processor, twin, setting.apply);

            for (int block = 0; block < 4; ++block)
            {
                auto buffer = EngineTest::noise (2, blockSize, 300 + block);
                auto expected = buffer;
                if (block == 1)
                {
                    buffer.setSample (0, badPosition, input.bad);
                    expected.setSample (0, badPosition, input.playedAs);
                }
                process (processor, buffer);
                process (twin, expected);

                EXPECT_TRUE (EngineTest::allFinite (buffer)) << "block " << block;
                EXPECT_EQ (EngineTest::maxDifference (buffer, expected), 0.0f) << "block " << block;
                EXPECT_EQ (metersOf (processor), metersOf (twin)) << "block " << block;
            }
        }
    }
}

TEST (NonFiniteInput, AnInfiniteSampleLeavesTheCompressorReducingAsBefore)
{
    // The symptom: a detector stuck at NaN reads as the floor, so the channel loses its gain
    // reduction but keeps the make-up gain and plays about 10 dB louder from then on.
    MorvaneAudioProcessor processor, clean;
    prepareBoth (processor, clean, [] (Tree& tree) { EngineTest::setParameter (tree, id::comp, 10.0f); });

    for (int block = 0; block < 20; ++block)
    {
        auto buffer = EngineTest::noise (2, blockSize, 400 + block);
        auto reference = buffer;
        if (block == 2)
            buffer.setSample (1, badPosition, inf);
        process (processor, buffer);
        process (clean, reference);

        if (block <= 2)
            continue;

        for (int channel = 0; channel < 2; ++channel)
        {
            EXPECT_NEAR (juce::Decibels::gainToDecibels (buffer.getRMSLevel (channel, 0, blockSize)),
                         juce::Decibels::gainToDecibels (reference.getRMSLevel (channel, 0, blockSize)), 0.1f)
                << "block " << block << ", channel " << channel;
        }
    }
}

TEST (NonFiniteInput, SamplesBeyondAnySignalAreHeldWhereTheGainsCannotOverflow)
{
    // With +24 dB of input gain the largest float overflows to infinity before the filters and
    // the compressor, which then lose their state as they do on an infinite sample.
    constexpr float held = MorvaneAudioProcessor::largestInputMagnitude;
    for (const auto& setting : settings)
    {
        SCOPED_TRACE (setting.what);
        MorvaneAudioProcessor processor, twin;
        prepareBoth (processor, twin, [&] (Tree& tree)
        {
            setting.apply (tree);
            EngineTest::setParameter (tree, id::inputGain, 24.0f);
        });

        for (int block = 0; block < 4; ++block)
        {
            auto buffer = EngineTest::noise (2, blockSize, 500 + block);
            auto expected = buffer;
            if (block == 1)
            {
                for (int i = 0; i < blockSize; i += 3)
                {
                    buffer.setSample (i % 2, i, i % 4 == 0 ? largest : -largest);
                    expected.setSample (i % 2, i, i % 4 == 0 ? held : -held);
                }
                buffer.setSample (1, 1, 2.0f * held);
                expected.setSample (1, 1, held);
            }
            process (processor, buffer);
            process (twin, expected);
            EXPECT_TRUE (EngineTest::allFinite (buffer)) << "block " << block;
            EXPECT_EQ (EngineTest::maxDifference (buffer, expected), 0.0f) << "block " << block;
            EXPECT_EQ (metersOf (processor), metersOf (twin)) << "block " << block;
        }
    }
}

TEST (NonFiniteInput, AParameterValueThatIsNotANumberKeepsTheValueTheChainWasPlaying)
{
    // A host's automation reaches the parameters unchecked: the VST3 layer hands a NaN on as the
    // parameter's value. The chain keeps playing the value it had until a number arrives again.
    const auto setUp = [] (Tree& tree)
    {
        EngineTest::setEveryStageOn (tree);
        EngineTest::setParameter (tree, id::typeA, 0.0f);
        EngineTest::setParameter (tree, id::typeE, 1.0f); // inverts polarity too
        EngineTest::setParameter (tree, id::outputGain, 2.0f);
    };

    for (const auto* parameterId : id::all)
    {
        SCOPED_TRACE (parameterId);
        // The twin never hears the NaN.
        MorvaneAudioProcessor processor, twin;
        prepareBoth (processor, twin, setUp);
        auto* parameter = processor.getValueTreeState().getParameter (parameterId);
        const auto value = parameter->getValue();

        for (int block = 0; block < 5; ++block)
        {
            if (block == 1)
                parameter->setValueNotifyingHost (std::numeric_limits<float>::quiet_NaN());
            if (block == 3)
                parameter->setValueNotifyingHost (value);

            auto buffer = EngineTest::noise (2, blockSize, 600 + block);
            auto expected = buffer;
            process (processor, buffer);
            process (twin, expected);

            EXPECT_TRUE (EngineTest::allFinite (buffer)) << "block " << block;
            EXPECT_EQ (EngineTest::maxDifference (buffer, expected), 0.0f) << "block " << block;
            EXPECT_EQ (metersOf (processor), metersOf (twin)) << "block " << block;
        }
    }
}

TEST (NonFiniteInput, AStateSavedWhileAParameterIsNotANumberHoldsTheValueTheChainPlays)
{
    // The host saves its project, or the window records an undo step, while a parameter holds the
    // NaN its automation sent: the state must hold what the chain plays, and give it back.
    const auto stateOf = [] (MorvaneAudioProcessor& p)
    {
        juce::MemoryBlock data;
        p.getStateInformation (data);
        return juce::ValueTree::readFromData (data.getData(), data.getSize());
    };

    for (const auto* parameterId : id::all)
    {
        SCOPED_TRACE (parameterId);
        MorvaneAudioProcessor processor, twin;
        prepareBoth (processor, twin, [] (Tree& tree) { EngineTest::setEveryStageOn (tree); });

        for (auto* p : { &processor, &twin })
        {
            auto buffer = EngineTest::noise (2, blockSize, 700);
            process (*p, buffer);
        }

        processor.getValueTreeState().getParameter (parameterId)->setValueNotifyingHost (std::numeric_limits<float>::quiet_NaN());
        auto buffer = EngineTest::noise (2, blockSize, 701);
        process (processor, buffer);

        const auto saved = stateOf (processor);
        const auto expected = stateOf (twin);
        EXPECT_TRUE (saved.isEquivalentTo (expected)) << saved.toXmlString() << "\nexpected\n" << expected.toXmlString();

        MorvaneAudioProcessor restored;
        juce::MemoryBlock data;
        processor.getStateInformation (data);
        restored.setStateInformation (data.getData(), (int) data.getSize());
        EXPECT_TRUE (stateOf (restored).isEquivalentTo (expected));
    }
}

TEST (NonFiniteInput, AValueThatArrivesBetweenBlocksIsTheOneANaNKeeps)
{
    // The chain reads its parameters once a block, but a value can arrive while no block plays: a
    // host restores its project, or a knob is turned with the transport stopped. A NaN that follows
    // before the next block must keep that value, in the sound and in the state saved.
    const auto stateOf = [] (MorvaneAudioProcessor& p)
    {
        juce::MemoryBlock data;
        p.getStateInformation (data);
        return juce::ValueTree::readFromData (data.getData(), data.getSize());
    };

    struct Arrival
    {
        const char* what;
        std::function<void (MorvaneAudioProcessor& processor, MorvaneAudioProcessor& twin)> deliver;
    };
    const Arrival arrivals[] = {
        { "set through the parameter",
          [] (MorvaneAudioProcessor& processor, MorvaneAudioProcessor& twin)
          { processor.getValueTreeState().getParameter (id::bias)->setValueNotifyingHost (twin.getValueTreeState().getParameter (id::bias)->getValue()); } },
        { "restored from a saved state",
          [] (MorvaneAudioProcessor& processor, MorvaneAudioProcessor& twin)
          {
              juce::MemoryBlock data;
              twin.getStateInformation (data);
              processor.setStateInformation (data.getData(), (int) data.getSize());
          } },
    };

    for (const auto& arrival : arrivals)
    {
        SCOPED_TRACE (arrival.what);
        MorvaneAudioProcessor processor, twin;
        prepareBoth (processor, twin, [] (Tree& tree) { EngineTest::setEveryStageOn (tree); });
        for (auto* p : { &processor, &twin })
        {
            auto first = EngineTest::noise (2, blockSize, 800);
            process (*p, first);
        }

        // The twin takes the value plainly and hands it to the processor.
        EngineTest::setParameter (twin.getValueTreeState(), id::bias, 0.25f);
        arrival.deliver (processor, twin);
        processor.getValueTreeState().getParameter (id::bias)->setValueNotifyingHost (std::numeric_limits<float>::quiet_NaN());

        const auto saved = stateOf (processor);
        EXPECT_FLOAT_EQ (saved.getChildWithProperty ("id", id::bias).getProperty ("value"), 0.25f);

        auto buffer = EngineTest::noise (2, blockSize, 801);
        auto expected = buffer;
        process (processor, buffer);
        process (twin, expected);
        EXPECT_EQ (EngineTest::maxDifference (buffer, expected), 0.0f);
    }
}
