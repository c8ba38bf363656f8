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
    const auto capacity = monoBuffer.getNumSamples();
    jassert (capacity > 0);

    // An empty block keeps a pending change for the next block, where it ramps instead of
    // jumping: there is no sample to ramp over here.
    if (numSamples == 0 || capacity == 0)
        return;

    const bool ramping = ! juce::exactlyEqual (amount, previousAmount);

    // No crosstalk (dry 1, wet 0) leaves every sample as it is.
    if (! ramping && amount <= 0.0f)
        return;

    const float wet = std::sqrt (amount);
    const float dry = std::sqrt (1.0f - amount);

    // A change ramps over the whole block, which runs in pieces of the mono buffer's length.
    float dryGain = std::sqrt (1.0f - previousAmount), wetGain = std::sqrt (previousAmount);
    const float dryStep = (dry - dryGain) / (float) numSamples;
    const float wetStep = (wet - wetGain) / (float) numSamples;

    for (int start = 0; start < numSamples; start += capacity)
    {
        const auto length = juce::jmin (capacity, numSamples - start);
        juce::AudioBuffer<float> piece (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start, length);
        const auto* mono = mixToMono (piece);

        if (! ramping)
        {
            for (int channel = 0; channel < piece.getNumChannels(); ++channel)
            {
                auto* samples = piece.getWritePointer (channel);
                juce::FloatVectorOperations::multiply (samples, dry, length);
                juce::FloatVectorOperations::addWithMultiply (samples, mono, wet, length);
            }
            continue;
        }

        float pieceDry = dryGain, pieceWet = wetGain;
        for (int channel = 0; channel < piece.getNumChannels(); ++channel)
        {
            auto* samples = piece.getWritePointer (channel);
            pieceDry = dryGain;
            pieceWet = wetGain;
            for (int i = 0; i < length; ++i)
            {
                samples[i] = samples[i] * pieceDry + mono[i] * pieceWet;
                pieceDry += dryStep;
                pieceWet += wetStep;
            }
        }
        dryGain = pieceDry;
        wetGain = pieceWet;
    }

    previousAmount = amount;
}

const float* CrosstalkProcessor::mixToMono (const juce::AudioBuffer<float>& piece)
{
    auto* mono = monoBuffer.getWritePointer (0);
    const auto length = piece.getNumSamples();
    juce::FloatVectorOperations::clear (mono, length);
    for (int channel = 0; channel < piece.getNumChannels(); ++channel)
        juce::FloatVectorOperations::addWithMultiply (mono, piece.getReadPointer (channel), 0.5f, length);
    return mono;
}
