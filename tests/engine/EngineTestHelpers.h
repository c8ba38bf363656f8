#pragma once

#include "engine/ParameterIds.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>

namespace EngineTest
{
// Deterministic noise at about -12 dBFS.
inline juce::AudioBuffer<float> noise (int numChannels, int numSamples, juce::int64 seed = 1)
{
    juce::AudioBuffer<float> buffer (numChannels, numSamples);
    juce::Random random (seed);
    for (int channel = 0; channel < numChannels; ++channel)
        for (int i = 0; i < numSamples; ++i)
            buffer.setSample (channel, i, 0.25f * (2.0f * random.nextFloat() - 1.0f));
    return buffer;
}

inline float maxDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
        return INFINITY;

    float worst = 0.0f;
    for (int channel = 0; channel < a.getNumChannels(); ++channel)
        for (int i = 0; i < a.getNumSamples(); ++i)
            worst = std::max (worst, std::abs (a.getSample (channel, i) - b.getSample (channel, i)));
    return worst;
}

inline bool allFinite (const juce::AudioBuffer<float>& buffer)
{
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (! std::isfinite (buffer.getSample (channel, i)))
                return false;
    return true;
}

inline float peak (const juce::AudioBuffer<float>& buffer)
{
    return buffer.getMagnitude (0, buffer.getNumSamples());
}

// A sine that runs on from block to block, the same in every channel.
class Sine
{
public:
    Sine (double frequencyHz, float amplitude, double sampleRate)
        : increment (juce::MathConstants<double>::twoPi * frequencyHz / sampleRate), level (amplitude)
    {
    }

    void fill (juce::AudioBuffer<float>& buffer)
    {
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            const auto x = level * (float) std::sin (phase);
            for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
                buffer.setSample (channel, i, x);
            phase = std::fmod (phase + increment, juce::MathConstants<double>::twoPi);
        }
    }

private:
    double phase = 0.0;
    double increment;
    float level;
};

// Sets a parameter the way a host or the editor does (through the parameter, in its own units).
inline void setParameter (juce::AudioProcessorValueTreeState& tree, const char* id, float value)
{
    auto* parameter = tree.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}
// Every stage of the chain engaged: bias, compressor, both filters, crosstalk and input gain.
inline void setEveryStageOn (juce::AudioProcessorValueTreeState& tree)
{
    namespace id = ParameterIds;
    setParameter (tree, id::bias, 0.5f);
    setParameter (tree, id::comp, 10.0f);
    setParameter (tree, id::lowPass, 5000.0f);
    setParameter (tree, id::highPass, 100.0f);
    setParameter (tree, id::crosstalk, 0.5f);
    setParameter (tree, id::inputGain, 3.0f);
}
} // namespace EngineTest
