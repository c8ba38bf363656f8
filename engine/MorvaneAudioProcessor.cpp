#include "engine/MorvaneAudioProcessor.h"

#include "engine/ParameterIds.h"
#include "engine/ProcessorState.h"
#include "presets/ProcessorPresetManager.h"

MorvaneAudioProcessor::MorvaneAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
{
    oversamplingChoices.addArray ({ "off", "2x", "4x", "8x" });

    valueTreeState = std::make_unique<juce::AudioProcessorValueTreeState> (*this, nullptr, "TapeMachine",
                                                                           generateLayout());
}

MorvaneAudioProcessor::~MorvaneAudioProcessor() = default;

const juce::String MorvaneAudioProcessor::getName() const { return "Tavorine"; }

void MorvaneAudioProcessor::prepareToPlay (double, int) {}

void MorvaneAudioProcessor::releaseResources() {}

void MorvaneAudioProcessor::processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) {}

double MorvaneAudioProcessor::getTailLengthSeconds() const { return 0.0; }
bool MorvaneAudioProcessor::acceptsMidi() const { return false; }
bool MorvaneAudioProcessor::producesMidi() const { return false; }
bool MorvaneAudioProcessor::isMidiEffect() const { return false; }

juce::AudioProcessorEditor* MorvaneAudioProcessor::createEditor()
{
    return new juce::GenericAudioProcessorEditor (*this);
}

bool MorvaneAudioProcessor::hasEditor() const { return true; }

int MorvaneAudioProcessor::getNumPrograms() { return 1; }
int MorvaneAudioProcessor::getCurrentProgram() { return 0; }
void MorvaneAudioProcessor::setCurrentProgram (int) {}
const juce::String MorvaneAudioProcessor::getProgramName (int) { return {}; }
void MorvaneAudioProcessor::changeProgramName (int, const juce::String&) {}

void MorvaneAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    // copyState flushes the parameter values into the tree first: the live tree only catches up
    // with the parameters on a timer, so a save right after a change would miss it.
    juce::MemoryOutputStream stream (destData, false);
    valueTreeState->copyState().writeToStream (stream);
}

void MorvaneAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (sizeInBytes <= 0)
        return;

    auto tree = ProcessorState::read (data, (size_t) sizeInBytes);
    if (tree.isValid())
        valueTreeState->state = tree;
}

bool MorvaneAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto out = layouts.getMainOutputChannelSet();
    if (out != juce::AudioChannelSet::mono() && out != juce::AudioChannelSet::stereo())
        return false;

    return layouts.getMainInputChannelSet() == out;
}

juce::File MorvaneAudioProcessor::getDefaultPresetFolder()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
        .getChildFile ("HV Presets")
        .getChildFile ("CorvidaV3");
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new MorvaneAudioProcessor();
}
