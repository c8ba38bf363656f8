#include "engine/DecibelGain.h"

#include <cmath>

namespace
{
float gainOfDecibels (float decibels)
{
    constexpr float ln10Over20 = 0.115129255f;
    return std::exp (decibels * ln10Over20);
}
} // namespace

void DecibelGain::prepare (double sampleRate, double rampSeconds)
{
    rampLength = juce::jmax (0, (int) std::floor (rampSeconds * sampleRate));
    rampPosition = rampLength;
    startDecibels = targetDecibels;
}

void DecibelGain::setTargetDecibels (float decibels)
{
    if (juce::exactlyEqual (decibels, targetDecibels))
        return;

    startDecibels = getCurrentDecibels();
    targetDecibels = decibels;
    targetGain = juce::Decibels::decibelsToGain (decibels);
    rampPosition = 0;
}

float DecibelGain::getCurrentDecibels() const noexcept
{
    if (! isRamping())
        return targetDecibels;

    return startDecibels + (targetDecibels - startDecibels) * ((float) rampPosition / (float) rampLength);
}

void DecibelGain::process (juce::AudioBuffer<float>& buffer)
{
    const auto numSamples = buffer.getNumSamples();
    const auto numChannels = buffer.getNumChannels();
    auto* const* channels = buffer.getArrayOfWritePointers();

    // Sample k of a ramp of n sits k/n of the way in decibels: two gains that started their ramps
    // in the same block sum to the same decibels at every sample. The last one is the target.
    int i = 0;
    const float span = targetDecibels - startDecibels;
    for (; i < numSamples && isRamping(); ++i)
    {
        ++rampPosition;
        const float gain = rampPosition == rampLength
                               ? targetGain
                               : gainOfDecibels (startDecibels + span * ((float) rampPosition / (float) rampLength));
        for (int channel = 0; channel < numChannels; ++channel)
            channels[channel][i] *= gain;
    }

    if (i < numSamples && ! juce::exactlyEqual (targetGain, 1.0f))
        for (int channel = 0; channel < numChannels; ++channel)
            juce::FloatVectorOperations::multiply (channels[channel] + i, targetGain, numSamples - i);
}
