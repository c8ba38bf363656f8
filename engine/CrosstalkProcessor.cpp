#include "engine/CrosstalkProcessor.h"

#include <cmath>

void CrosstalkProcessor::setAmount (float newAmount)
{
    if (! juce::exactlyEqual (newAmount, amount))
        amount = newAmount;
}

void CrosstalkProcessor::prepare (double, int maximumBlockSize)
{
    const auto length = juce::jmax (1, maximumBlockSize);
    if (monoBuffer.getNumChannels() != 1 || monoBuffer.getNumSamples() != length)
        monoBuffer.setSize (1, length);
}

void CrosstalkProcessor::process (juce::AudioBuffer<float>& buffer)
{
    const auto numSamples = buffer.getNumSamples();
    jassert (numSamples <= monoBuffer.getNumSamples());
    if (numSamples == 0 || numSamples > monoBuffer.getNumSamples())
        return;

    using Vector = juce::FloatVectorOperations;
    auto* mono = monoBuffer.getWritePointer (0);
    Vector::clear (mono, numSamples);
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        Vector::addWithMultiply (mono, buffer.getReadPointer (channel), 0.5f, numSamples);

    const float wet = std::sqrt (amount);
    const float dry = std::sqrt (1.0f - amount);

    if (juce::exactlyEqual (amount, previousAmount))
    {
        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        {
            auto* samples = buffer.getWritePointer (channel);
            Vector::multiply (samples, dry, numSamples);
            Vector::addWithMultiply (samples, mono, wet, numSamples);
        }
        return;
    }

    const float startDry = std::sqrt (1.0f - previousAmount);
    const float startWet = std::sqrt (previousAmount);
    const float dryStep = (dry - startDry) / (float) numSamples;
    const float wetStep = (wet - startWet) / (float) numSamples;

    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
    {
        auto* samples = buffer.getWritePointer (channel);
        float dryGain = startDry, wetGain = startWet;
        for (int i = 0; i < numSamples; ++i)
        {
            samples[i] = samples[i] * dryGain + mono[i] * wetGain;
            dryGain += dryStep;
            wetGain += wetStep;
        }
    }

    previousAmount = amount;
}
