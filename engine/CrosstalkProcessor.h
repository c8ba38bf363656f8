#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// Lets the channels bleed into each other: every channel is blended with the mono signal (half the
// sum of the channels), the channel at sqrt (1 - a) and the mono signal at sqrt (a) for an amount
// a. The squares of the two gains add up to one, but the mono signal holds half of the channel
// itself, so the blend does not keep the power:
// - two uncorrelated channels of equal power each come out at 1 - a/2 + sqrt (a (1 - a)) times
//   their power: up to 1.2 dB louder (near a = 0.28), 1.0 dB at 0.5, as loud at 0.8, and 3 dB
//   quieter at 1, where both channels are the mono signal;
// - what both channels hold alike comes out at (sqrt (1 - a) + sqrt (a))^2 times its power, up to
//   3 dB louder at 0.5 and as loud at 1; what they hold in opposite polarity at 1 - a, gone at 1;
// - a single channel is blended with half of itself, and at 1 comes out at half its level.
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
