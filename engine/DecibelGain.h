#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// A gain set in decibels that moves to a new setting linearly in decibels, over a fixed time.
// The input and output gains often move together: under gain lock (and in a preset, an undo step
// or an A/B switch that turns one up and the other down) they step in opposite directions in the
// same block. Ramped in decibels over the same number of samples, their sum in decibels, and so
// their product, stays where it was from sample to sample. Ramped linearly in amplitude, as the
// framework's gain does it, the product bulges halfway through the ramp: by 36 dB for a 48 dB step.
class DecibelGain
{
public:
    // Sets the ramp time and jumps to the target, so that a fresh instance starts at its
    // parameters' gains instead of fading in from where it was constructed.
    void prepare (double sampleRate, double rampSeconds);

    // A new target starts a ramp from wherever the gain is now, in the middle of a ramp too; the
    // same target again changes nothing. Before the first prepare the gain jumps.
    void setTargetDecibels (float decibels);

    // In place, every channel alike, blocks of any length: a ramp runs on from block to block.
    void process (juce::AudioBuffer<float>& buffer);

    // Settled at exactly one: processing would leave every sample as it is.
    bool isUnity() const noexcept { return ! isRamping() && juce::exactlyEqual (targetGain, 1.0f); }
    bool isRamping() const noexcept { return rampPosition < rampLength; }

    float getCurrentDecibels() const noexcept;

private:
    float startDecibels = 0.0f, targetDecibels = 0.0f;
    float targetGain = 1.0f;   // as the framework converts decibels, so a settled gain plays as before
    int rampLength = 0;        // samples
    int rampPosition = 0;      // samples of the current ramp played; at rampLength it is settled
};
