#include "EngineTestHelpers.h"
#include "engine/MorvaneAudioProcessor.h"
#include "engine/ProcessorState.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
juce::MemoryBlock stateOf (MorvaneAudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

void setParameter (MorvaneAudioProcessor& processor, const char* id, float value)
{
    auto* parameter = processor.getValueTreeState().getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

float valueOf (MorvaneAudioProcessor& processor, const char* id)
{
    return processor.getValueTreeState().getRawParameterValue (id)->load();
}

TEST (ProcessorState, ReplacesTheBlockContentRatherThanAppending)
{
    MorvaneAudioProcessor processor;
    const auto fresh = stateOf (processor);

    juce::MemoryBlock block ("leftover bytes", 14);
    processor.getStateInformation (block);
    EXPECT_EQ (block, fresh);
}

TEST (ProcessorState, IncludesAChangeMadeJustBeforeTheSave)
{
    MorvaneAudioProcessor processor;
    setParameter (processor, "compKnob", 7.5f);

    // No message loop has run: the live tree has not caught up yet, the saved state must.
    const auto block = stateOf (processor);
    const auto tree = juce::ValueTree::readFromData (block.getData(), block.getSize());
    EXPECT_FLOAT_EQ ((float) tree.getChildWithProperty ("id", "compKnob").getProperty ("value"), 7.5f);
}

TEST (ProcessorState, RoundTripsEveryValueAndTheRootProperties)
{
    MorvaneAudioProcessor source;
    setParameter (source, "biasKnob", 0.25f);
    setParameter (source, "lpfKnob", 5000.0f);
    setParameter (source, "typeAbutton", 0.0f);
    setParameter (source, "typeEbutton", 1.0f);
    setParameter (source, "os", 2.0f);
    source.getValueTreeState().state.setProperty ("Current_Selected_Preset", "Warm", nullptr);
    source.getValueTreeState().state.setProperty ("Preset_Has_Been_Modified", true, nullptr);
    const auto block = stateOf (source);

    MorvaneAudioProcessor restored;
    restored.setStateInformation (block.getData(), (int) block.getSize());

    for (auto* parameter : source.getParameters())
    {
        const auto id = dynamic_cast<juce::RangedAudioParameter*> (parameter)->getParameterID();
        EXPECT_FLOAT_EQ (valueOf (restored, id.toRawUTF8()), valueOf (source, id.toRawUTF8())) << id;
    }
    EXPECT_EQ (restored.getValueTreeState().state.getProperty ("Current_Selected_Preset").toString(), "Warm");
    EXPECT_TRUE ((bool) restored.getValueTreeState().state.getProperty ("Preset_Has_Been_Modified"));
}

TEST (ProcessorState, AcceptsAForeignRootTypeThatCarriesParameters)
{
    juce::ValueTree foreign ("SomethingElse");
    foreign.appendChild (juce::ValueTree ("PARAM", { { "id", "compKnob" }, { "value", 3.0 } }), nullptr);
    juce::MemoryOutputStream bytes;
    foreign.writeToStream (bytes);

    MorvaneAudioProcessor processor;
    processor.setStateInformation (bytes.getData(), (int) bytes.getDataSize());
    EXPECT_FLOAT_EQ (valueOf (processor, "compKnob"), 3.0f);
}

struct RejectedState
{
    const char* what;
    juce::MemoryBlock bytes;
};

std::vector<RejectedState> rejectedStates()
{
    MorvaneAudioProcessor source;
    setParameter (source, "compKnob", 9.0f);
    const auto good = stateOf (source);

    std::vector<RejectedState> cases;
    cases.push_back ({ "empty", {} });
    cases.push_back ({ "text", juce::MemoryBlock ("hello world, not a tree", 23) });
    cases.push_back ({ "truncated by one byte", juce::MemoryBlock (good.getData(), good.getSize() - 1) });
    cases.push_back ({ "truncated to half", juce::MemoryBlock (good.getData(), good.getSize() / 2) });

    juce::ValueTree noParameters ("TapeMachine", { { "Current_Selected_Preset", "x" } });
    juce::MemoryOutputStream noParametersBytes;
    noParameters.writeToStream (noParametersBytes);
    cases.push_back ({ "a tree without PARAM children", noParametersBytes.getMemoryBlock() });

    juce::ValueTree unknownIds ("TapeMachine");
    unknownIds.appendChild (juce::ValueTree ("PARAM", { { "id", "volume" }, { "value", 1.0 } }), nullptr);
    juce::MemoryOutputStream unknownIdsBytes;
    unknownIds.writeToStream (unknownIdsBytes);
    cases.push_back ({ "PARAM children with unknown ids", unknownIdsBytes.getMemoryBlock() });

    // A type name, no properties, then a child count of 2^31 - 1: the framework's reader would
    // try to reserve space for that many children.
    const unsigned char hugeChildCount[] = { 'T', 0, 0, 4, 0xff, 0xff, 0xff, 0x7f };
    cases.push_back ({ "a huge child count", juce::MemoryBlock (hugeChildCount, sizeof (hugeChildCount)) });

    const unsigned char badCompressedInt[] = { 'T', 0, 9, 1, 2, 3, 4, 5, 6, 7, 8, 9 };
    cases.push_back ({ "a compressed integer of nine bytes",
                       juce::MemoryBlock (badCompressedInt, sizeof (badCompressedInt)) });

    // Nested deeper than any state the plug-in writes.
    juce::MemoryOutputStream deep;
    for (int i = 0; i < 10000; ++i)
    {
        deep.writeString ("T");
        deep.writeCompressedInt (0);
        deep.writeCompressedInt (1);
    }
    cases.push_back ({ "nesting ten thousand deep", deep.getMemoryBlock() });
    return cases;
}

TEST (ProcessorState, IgnoresDataThatIsNotACompleteStateWithParameters)
{
    for (const auto& c : rejectedStates())
    {
        SCOPED_TRACE (c.what);
        MorvaneAudioProcessor processor;
        setParameter (processor, "biasKnob", 0.3f);
        const auto before = stateOf (processor);

        processor.setStateInformation (c.bytes.getData(), (int) c.bytes.getSize());

        EXPECT_EQ (stateOf (processor), before);
        EXPECT_FALSE (ProcessorState::read (c.bytes.getData(), c.bytes.getSize()).isValid());
    }
}

TEST (ProcessorState, ANonFiniteValueCountsAsMissingAndTheParameterKeepsItsValue)
{
    // Host projects and binary presets both arrive here; a value that is not a number would
    // otherwise reach the audio thread (crosstalk NaN: every sample NaN; input gain NaN: silence)
    // and be written back by the next save.
    const juce::var badValues[] = { std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                                    -std::numeric_limits<double>::infinity(), "1e999", "-1e999" };
    struct Target { const char* id; float current; };
    const Target targets[] = { { "crosstalkKnob", 0.3f }, { "inputGainKnob", -5.0f }, { "typeCbutton", 1.0f } };

    for (const auto& target : targets)
    {
        for (const auto& bad : badValues)
        {
            SCOPED_TRACE (juce::String (target.id) + " = " + bad.toString());
            MorvaneAudioProcessor source;
            setParameter (source, "compKnob", 4.0f);
            const auto good = stateOf (source);
            auto tree = juce::ValueTree::readFromData (good.getData(), good.getSize());
            tree.getChildWithProperty ("id", target.id).setProperty ("value", bad, nullptr);
            juce::MemoryOutputStream bytes;
            tree.writeToStream (bytes);

            MorvaneAudioProcessor processor;
            setParameter (processor, target.id, target.current);
            processor.setStateInformation (bytes.getData(), (int) bytes.getDataSize());

            EXPECT_FLOAT_EQ (valueOf (processor, target.id), target.current);
            EXPECT_FLOAT_EQ (valueOf (processor, "compKnob"), 4.0f); // the rest of the state is taken

            const auto saved = stateOf (processor);
            const auto savedTree = juce::ValueTree::readFromData (saved.getData(), saved.getSize());
            EXPECT_FLOAT_EQ ((float) savedTree.getChildWithProperty ("id", target.id).getProperty ("value"),
                             target.current);

            processor.prepareToPlay (48000.0, 256);
            auto buffer = EngineTest::noise (2, 256);
            juce::MidiBuffer midi;
            processor.processBlock (buffer, midi);
            EXPECT_TRUE (EngineTest::allFinite (buffer));
            EXPECT_GT (EngineTest::peak (buffer), 0.01f);
        }
    }
}

TEST (ProcessorState, ANonFiniteValueInALaterDuplicateChildIsReplacedToo)
{
    // The framework binds a parameter to one of several children with its id: every one of them
    // is cleaned, not only the first.
    MorvaneAudioProcessor source;
    const auto good = stateOf (source);
    auto tree = juce::ValueTree::readFromData (good.getData(), good.getSize());
    tree.appendChild (juce::ValueTree ("PARAM", { { "id", "crosstalkKnob" }, { "value", std::numeric_limits<double>::quiet_NaN() } }),
                      nullptr);
    juce::MemoryOutputStream bytes;
    tree.writeToStream (bytes);

    MorvaneAudioProcessor processor;
    setParameter (processor, "crosstalkKnob", 0.3f);
    processor.setStateInformation (bytes.getData(), (int) bytes.getDataSize());
    EXPECT_TRUE (std::isfinite (valueOf (processor, "crosstalkKnob")));
    for (const auto& child : processor.getValueTreeState().copyState())
        EXPECT_TRUE (std::isfinite ((double) child.getProperty ("value", 0.0))) << child.getProperty ("id").toString();
}

TEST (ProcessorState, NegativeSizeChangesNothing)
{
    MorvaneAudioProcessor processor;
    const auto before = stateOf (processor);
    const char byte = 'T';
    processor.setStateInformation (&byte, -5);
    processor.setStateInformation (nullptr, 0);
    EXPECT_EQ (stateOf (processor), before);
}

TEST (ProcessorState, EveryTruncationOfAGoodStateIsRejectedWithoutCrashing)
{
    MorvaneAudioProcessor source;
    const auto good = stateOf (source);
    for (size_t size = 0; size < good.getSize(); ++size)
        EXPECT_FALSE (ProcessorState::read (good.getData(), size).isValid()) << size;
    EXPECT_TRUE (ProcessorState::read (good.getData(), good.getSize()).isValid());
}
} // namespace
