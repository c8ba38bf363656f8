#pragma once

#include "engine/TapeResponse.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <memory>

// One IIR filter per channel, the channels sharing one set of coefficients.
using StereoIirFilter = juce::dsp::ProcessorDuplicator<juce::dsp::IIR::Filter<float>,
                                                       juce::dsp::IIR::Coefficients<float>>;

// One tape machine at one tape speed: drive into a soft clipper, a low shelf that takes the
// lowest frequencies down, the machine's impulse response, and make-up gain.
class TapeImpulseEngine
{
public:
    // The zero-latency convolution runs a forward and an inverse FFT of four times its partition
    // (twice above 128) on every call, however few samples the call brings, and its partition is
    // the prepared block size. The engines prepare their convolutions for at most this many
    // samples and feed them in pieces of it: the cost per sample stays nearly independent of the
    // host's block size, and the sound does not depend on the size the host prepared.
    static constexpr int maximumConvolutionBlock = 64;

    TapeImpulseEngine (int type, int speed);

    void prepare (double sampleRate, int maximumBlockSize);
    void process (juce::AudioBuffer<float>& buffer);
    int getLatency() const;

    // Clears what the shelf and the convolution hold of the sound played last, on the audio
    // thread: nothing is allocated, locked or waited for.
    void reset();

    float getPreGain() const { return preGain; }
    float getPostGain() const { return postGain; }

    // Ends the engine's loader thread together with its convolution; the engine processes
    // nothing afterwards. The bank stops its twelve engines side by side before it goes.
    void stopLoader();

private:
    // The engine's own loader thread, on which the framework frees the convolution engines it
    // replaces, away from the audio thread. It outlives the convolution that queues work on it.
    std::unique_ptr<juce::dsp::ConvolutionMessageQueue> loader = std::make_unique<juce::dsp::ConvolutionMessageQueue>();
    StereoIirFilter lowShelf { new juce::dsp::IIR::Coefficients<float>() };
    std::unique_ptr<juce::dsp::Convolution> convolution =
        std::make_unique<juce::dsp::Convolution> (juce::dsp::Convolution::Latency { 0 }, *loader);
    // The machine's response, read at construction and handed to the convolution at each new
    // rate; on the heap, away from what the engine touches while it plays.
    std::unique_ptr<TapeResponse> response;
    double responseRate = 0.0;
    float preGain = 1.0f;
    float postGain = 1.0f;
    float shelfFrequency = 25.0f;
    float shelfGain = 0.063095726f; // about -24 dB
    int convolutionBlockSize = 1;

    JUCE_DECLARE_NON_COPYABLE (TapeImpulseEngine)
};

// The twelve machines (six types at two speeds). Only the selected one runs; a change of machine
// is crossfaded over the next block that has samples, and a 10 Hz high-pass removes what the saturation shifts to DC.
// A machine that fades in starts clean: what it holds is what it played when it last ran, maybe
// long ago, and would come back as a stale burst of that sound.
class TapeImpulseBank
{
public:
    static constexpr int numTypes = 6;
    static constexpr int numSpeeds = 2;
    static constexpr int numEngines = numTypes * numSpeeds;

    static constexpr int indexOf (int type, int speed) { return type + numTypes * speed; }

    TapeImpulseBank();
    ~TapeImpulseBank();

    // Pairs outside the table leave the selection as it is.
    void selectMachine (int type, int speed);

    void prepare (double sampleRate, int maximumBlockSize);

    // Clears what the bank holds of the sound played so far, as a prepare leaves it, for sound
    // that resumes after a pause. On the audio thread: nothing is allocated, locked or waited for.
    void reset();

    // In place, one or two channels, any length: a block longer than prepared is faded in pieces;
    // a block without samples leaves everything as it is.
    void process (juce::AudioBuffer<float>& buffer);

    int getActiveIndex() const { return activeIndex; }
    bool isSwitchPending() const { return activeIndex != previousIndex; }
    TapeImpulseEngine& getEngine (int index) { return engines[(size_t) index]; }
    const TapeImpulseEngine& getActiveEngine() const { return engines[(size_t) activeIndex]; }

private:
    void crossfade (juce::AudioBuffer<float>& buffer, int numChannels);

    std::array<TapeImpulseEngine, numEngines> engines;
    int activeIndex = 0;
    int previousIndex = 0;

    // The machines that played the last block that had samples: the one that played it, and the
    // one that faded out in it, if any. They hold what has just played, so a switch to one of
    // them lets it run on instead of starting clean. A block without samples plays nothing and
    // changes nothing, a pending switch included.
    static constexpr int noEngine = -1;
    int playedLast = 0;
    int fadedOutLast = noEngine;
    bool holdsWhatJustPlayed (int index) const { return index == playedLast || index == fadedOutLast; }
    juce::AudioBuffer<float> fadeBuffer;
    int fadePieceLength = 1;
    StereoIirFilter highPass { new juce::dsp::IIR::Coefficients<float>() };

    JUCE_DECLARE_NON_COPYABLE (TapeImpulseBank)
};
