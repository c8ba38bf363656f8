#include "engine/MorvaneAudioProcessor.h"
#include "engine/ParameterIds.h"

namespace
{
using Layout = juce::AudioProcessorValueTreeState::ParameterLayout;

// Every parameter's label is its own identifier (the choice's is its own text).
void addFloat (Layout& layout, const char* id, const char* name, float start, float end,
               float skew, float defaultValue)
{
    constexpr float interval = 0.01f;
    layout.add (std::make_unique<juce::AudioParameterFloat> (
        juce::ParameterID { id, 0 }, name, juce::NormalisableRange<float> (start, end, interval, skew),
        defaultValue, juce::AudioParameterFloatAttributes().withLabel (id)));
}

void addBool (Layout& layout, const char* id, const char* name, bool defaultValue)
{
    layout.add (std::make_unique<juce::AudioParameterBool> (
        juce::ParameterID { id, 0 }, name, defaultValue,
        juce::AudioParameterBoolAttributes().withLabel (id)));
}
} // namespace

juce::AudioProcessorValueTreeState::ParameterLayout MorvaneAudioProcessor::generateLayout()
{
    namespace id = ParameterIds;

    // The filters' skew spreads the audible decades evenly over the knob's travel.
    constexpr float filterSkew = 0.22f;

    Layout layout;
    addFloat (layout, id::bias, "Bias Knob", 0.0f, 0.5f, 1.0f, 0.0f);
    addFloat (layout, id::comp, "Comp Knob", 0.0f, 10.0f, 1.0f, 0.0f);
    addFloat (layout, id::crosstalk, "Crosstalk Knob", 0.0f, 1.0f, 1.0f, 0.0f);
    addFloat (layout, id::lowPass, "Low Pass Knob", id::lowestFilterHz, id::highestFilterHz, filterSkew, id::highestFilterHz);
    addFloat (layout, id::highPass, "High Pass Knob", id::lowestFilterHz, id::highestFilterHz, filterSkew, id::lowestFilterHz);
    addFloat (layout, id::inputGain, "Input Gain Knob", -24.0f, 24.0f, 1.0f, 0.0f);
    addFloat (layout, id::outputGain, "Output Gain Knob", -24.0f, 24.0f, 1.0f, 0.0f);
    addBool (layout, id::speed, "Speed", true);
    addBool (layout, id::gainLock, "GainLock", true);
    addBool (layout, id::power, "Main Power", true);
    addBool (layout, id::typeA, "Type A", true);
    addBool (layout, id::typeB, "Type B", false);
    addBool (layout, id::typeC, "Type C", false);
    addBool (layout, id::typeD, "Type D", false);
    addBool (layout, id::typeE, "Type E", false);
    addBool (layout, id::typeF, "Type F", false);
    layout.add (std::make_unique<juce::AudioParameterChoice> (
        juce::ParameterID { id::oversampling, 0 }, "OverSampling", oversamplingChoices, 0,
        juce::AudioParameterChoiceAttributes().withLabel ("Oversampling Factor")));

    // A frequency display for a normalised value (2 kHz up to the current sample rate). It is
    // deliberately attached to no parameter: every parameter shows the framework's default text.
    [[maybe_unused]] const auto rateOrDefault = [this]
    { return getSampleRate() < 100.0 ? 48000.0 : getSampleRate(); };
    [[maybe_unused]] const auto valueToText = [rateOrDefault] (float v, int)
    { return juce::String (juce::roundToInt (2000.0 + v * (rateOrDefault() - 2000.0))); };
    [[maybe_unused]] const auto textToValue = [rateOrDefault] (const juce::String& text)
    { return (float) ((text.getDoubleValue() - 2000.0) / (rateOrDefault() - 2000.0)); };

    return layout;
}
