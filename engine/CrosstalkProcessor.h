#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// Lets the channels bleed into each other: every channel is blended with the mono sum at gains
// whose squares add up to one, so the blend keeps the power of uncorrelated material.
class CrosstalkProcessor
{
public:
    CrosstalkProcessor() = default;

    // Audio thread, every block. A change is ramped over the next processed block.
    void setAmount (float newAmount);

    void prepare (double sampleRate, int maximumBlockSize);

    // In place, one or two channels, any length: a block longer than prepared runs in pieces.
    void process (juce::AudioBuffer<float>& buffer);

    float getAmount() const { return amount; }

private:
    // Half the sum of the piece's channels, in the mono buffer.
    const float* mixToMono (const juce::AudioBuffer<float>& piece);

    float amount = 0.0f;
    float previousAmount = 0.0f;
    juce::AudioBuffer<float> monoBuffer;

    JUCE_DECLARE_NON_COPYABLE (CrosstalkProcessor)
};
