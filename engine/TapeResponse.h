#pragma once

#include "engine/TapeMachines.h"

#include <juce_audio_basics/juce_audio_basics.h>

// A tape machine's impulse response as the tape stage convolves with it, at any sample rate.
//
// The framework's convolution resamples a response to the processing rate and only then
// normalises its energy, so a normalised response came out about 3 dB louder for every doubling
// of the rate; its resampler (linear interpolation and a second-order filter, cut off at the
// response's last sample) also changed the level and shape of the unnormalised and the very short
// responses. Here the file is read once, at its own rate, exactly as the framework reads it there
// (the frames the machine asks for, one or two channels, trimmed below -80 dB, normalised to the
// framework's energy), which is what the machine sounds like at that rate. For any other rate
// that response is carried over by a band-limited resampler that keeps its frequency response,
// level included, and it is handed to the convolution at the processing rate, so that the
// framework neither resamples nor normalises it again.
class TapeResponse
{
public:
    explicit TapeResponse (const TapeMachine& machine);

    // The rate the file was made at; 0 when the file could not be read, in which case the
    // response is the framework's stand-in, a single impulse, the same at every rate.
    double getFileRate() const { return fileRate; }

    // One or two channels at the file's own rate, as the framework would load them there.
    const juce::AudioBuffer<float>& atFileRate() const { return samples; }

    // The response for processing at this rate: the file's own samples at its own rate, else
    // resampled. Allocates; a few hundred microseconds for the longest response at 192 kHz.
    juce::AudioBuffer<float> atRate (double sampleRate) const;

private:
    juce::AudioBuffer<float> samples;
    double fileRate = 0.0;
};
