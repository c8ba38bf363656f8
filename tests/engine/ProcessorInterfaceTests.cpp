#include "engine/MorvaneAudioProcessor.h"
#include "engine/ParameterIds.h"

#include <gtest/gtest.h>

namespace
{
struct ExpectedParameter
{
    const char* id;
    const char* name;
    float start, end, interval, skew, defaultValue;
    const char* label;
};

// The host-visible parameter list, in order.
const ExpectedParameter expectedParameters[] = {
    { "biasKnob", "Bias Knob", 0.0f, 0.5f, 0.01f, 1.0f, 0.0f, "biasKnob" },
    { "compKnob", "Comp Knob", 0.0f, 10.0f, 0.01f, 1.0f, 0.0f, "compKnob" },
    { "crosstalkKnob", "Crosstalk Knob", 0.0f, 1.0f, 0.01f, 1.0f, 0.0f, "crosstalkKnob" },
    { "lpfKnob", "Low Pass Knob", 20.0f, 20000.0f, 0.01f, 0.22f, 20000.0f, "lpfKnob" },
    { "hpfKnob", "High Pass Knob", 20.0f, 20000.0f, 0.01f, 0.22f, 20.0f, "hpfKnob" },
    { "inputGainKnob", "Input Gain Knob", -24.0f, 24.0f, 0.01f, 1.0f, 0.0f, "inputGainKnob" },
    { "outputGainKnob", "Output Gain Knob", -24.0f, 24.0f, 0.01f, 1.0f, 0.0f, "outputGainKnob" },
    { "speedPower", "Speed", 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, "speedPower" },
    { "gainlockPower", "GainLock", 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, "gainlockPower" },
    { "powerPower", "Main Power", 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, "powerPower" },
    { "typeAbutton", "Type A", 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, "typeAbutton" },
    { "typeBbutton", "Type B", 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, "typeBbutton" },
    { "typeCbutton", "Type C", 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, "typeCbutton" },
    { "typeDbutton", "Type D", 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, "typeDbutton" },
    { "typeEbutton", "Type E", 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, "typeEbutton" },
    { "typeFbutton", "Type F", 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, "typeFbutton" },
    { "os", "OverSampling", 0.0f, 3.0f, 1.0f, 1.0f, 0.0f, "Oversampling Factor" },
};

TEST (ProcessorInterface, PublishesSeventeenParametersInOrderWithRangesDefaultsAndLabels)
{
    MorvaneAudioProcessor processor;
    const auto& parameters = processor.getParameters();
    ASSERT_EQ (parameters.size(), 17);

    for (int i = 0; i < parameters.size(); ++i)
    {
        const auto& expected = expectedParameters[i];
        SCOPED_TRACE (expected.id);
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameters[i]);
        ASSERT_NE (ranged, nullptr);
        EXPECT_EQ (ranged->getParameterID(), expected.id);
        EXPECT_EQ (ranged->getVersionHint(), 0);
        EXPECT_EQ (ranged->getName (100), expected.name);
        EXPECT_EQ (ranged->getLabel(), expected.label);
        EXPECT_EQ (ranged->getCategory(), juce::AudioProcessorParameter::genericParameter);

        const auto& range = ranged->getNormalisableRange();
        EXPECT_FLOAT_EQ (range.start, expected.start);
        EXPECT_FLOAT_EQ (range.end, expected.end);
        EXPECT_FLOAT_EQ (range.interval, expected.interval);
        EXPECT_FLOAT_EQ (range.skew, expected.skew);
        EXPECT_FALSE (range.symmetricSkew);
        EXPECT_FLOAT_EQ (range.convertFrom0to1 (ranged->getDefaultValue()), expected.defaultValue);
        EXPECT_FLOAT_EQ (*processor.getValueTreeState().getRawParameterValue (expected.id),
                         expected.defaultValue);
    }
}

TEST (ProcessorInterface, ParameterKindsAndChoices)
{
    MorvaneAudioProcessor processor;
    auto& tree = processor.getValueTreeState();
    for (const char* id : { "biasKnob", "compKnob", "crosstalkKnob", "lpfKnob", "hpfKnob",
                            "inputGainKnob", "outputGainKnob" })
        EXPECT_NE (dynamic_cast<juce::AudioParameterFloat*> (tree.getParameter (id)), nullptr) << id;
    for (const char* id : ParameterIds::types)
        EXPECT_NE (dynamic_cast<juce::AudioParameterBool*> (tree.getParameter (id)), nullptr) << id;

    auto* os = dynamic_cast<juce::AudioParameterChoice*> (tree.getParameter ("os"));
    ASSERT_NE (os, nullptr);
    EXPECT_EQ (os->choices, juce::StringArray ({ "off", "2x", "4x", "8x" }));
    EXPECT_EQ (processor.getOversamplingChoices(), os->choices);
    // The framework's own text conversions apply: nothing custom is attached.
    EXPECT_EQ (tree.getParameter ("lpfKnob")->getText (1.0f, 100), "20000.00");
    EXPECT_EQ (tree.getParameter ("typeAbutton")->getText (1.0f, 100), "On");
}

TEST (ProcessorInterface, TrivialQueries)
{
    MorvaneAudioProcessor processor;
    EXPECT_EQ (processor.getName(), "Tavorine");
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
    EXPECT_EQ (processor.getBypassParameter(), nullptr);
    EXPECT_FALSE (processor.supportsDoublePrecisionProcessing());

    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getProgramName (0), "");
    processor.setCurrentProgram (5);
    processor.changeProgramName (0, "renamed");
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getProgramName (0), "");
}

TEST (ProcessorInterface, BusesAreStereoInAndOut)
{
    MorvaneAudioProcessor processor;
    ASSERT_EQ (processor.getBusCount (true), 1);
    ASSERT_EQ (processor.getBusCount (false), 1);
    EXPECT_EQ (processor.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (processor.getMainBusNumInputChannels(), 2);
    EXPECT_EQ (processor.getMainBusNumOutputChannels(), 2);
}

struct LayoutCase
{
    const char* what;
    juce::AudioChannelSet in, out;
    bool accepted;
};

TEST (ProcessorInterface, AcceptsOnlyMatchingMonoOrStereoLayouts)
{
    const LayoutCase cases[] = {
        { "stereo/stereo", juce::AudioChannelSet::stereo(), juce::AudioChannelSet::stereo(), true },
        { "mono/mono", juce::AudioChannelSet::mono(), juce::AudioChannelSet::mono(), true },
        { "mono/stereo", juce::AudioChannelSet::mono(), juce::AudioChannelSet::stereo(), false },
        { "stereo/mono", juce::AudioChannelSet::stereo(), juce::AudioChannelSet::mono(), false },
        { "disabled/stereo", juce::AudioChannelSet::disabled(), juce::AudioChannelSet::stereo(), false },
        { "5.1/5.1", juce::AudioChannelSet::create5point1(), juce::AudioChannelSet::create5point1(), false },
    };

    MorvaneAudioProcessor processor;
    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.in);
        layout.outputBuses.add (c.out);
        EXPECT_EQ (processor.isBusesLayoutSupported (layout), c.accepted) << c.what;
    }
}

TEST (ProcessorInterface, DefaultPresetFolderIsBelowTheUserApplicationDataFolder)
{
    const auto folder = MorvaneAudioProcessor::getDefaultPresetFolder();
    EXPECT_EQ (folder.getFileName(), "CorvidaV3");
    EXPECT_EQ (folder.getParentDirectory().getFileName(), "HV Presets");
    EXPECT_EQ (folder.getParentDirectory().getParentDirectory(),
               juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory));
}

TEST (ProcessorInterface, TheWindowComesFromTheFactoryTheProcessorIsGiven)
{
    // The engine alone has no window; the plug-in target hands it the editor's factory.
    MorvaneAudioProcessor processor;
    EXPECT_FALSE (processor.hasEditor());
    EXPECT_EQ (processor.createEditor(), nullptr);

    static MorvaneAudioProcessor* askedFor = nullptr;
    askedFor = nullptr;
    processor.setEditorFactory ([] (MorvaneAudioProcessor& owner) -> juce::AudioProcessorEditor*
    {
        askedFor = &owner;
        return new juce::GenericAudioProcessorEditor (owner);
    });
    EXPECT_TRUE (processor.hasEditor());
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (askedFor, &processor);
    EXPECT_EQ (editor->getAudioProcessor(), &processor);
}
} // namespace
