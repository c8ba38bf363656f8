#include "engine/TapeImpulseBank.h"

#include "engine/TapeMachines.h"

#include <cmath>
#include <system_error>
#include <thread>
#include <vector>

namespace
{
constexpr float butterworthQ = 0.70710677f;
constexpr double dcBlockerHz = 10.0;

constexpr int maximumConvolutionBlock = TapeImpulseEngine::maximumConvolutionBlock;

juce::dsp::AudioBlock<float> blockOf (juce::AudioBuffer<float>& buffer)
{
    return juce::dsp::AudioBlock<float> (buffer);
}

// The shelf and the high-pass have their poles very close to one, the closer the higher the rate.
// In single precision the coefficients can round to a pole on the unit circle or outside it (the
// high-pass from about 180 kHz, the shelf from about 700 kHz), and then a sound followed by
// silence leaves an offset or grows without end. Such a rounding is moved by the least steps
// that bring both poles inside; coefficients whose poles are inside stay exactly as designed.
void keepPolesInside (juce::dsp::IIR::Coefficients<float>& coefficients)
{
    // b0, b1, b2, a1, a2 of a second-order section, a0 being one: its poles are inside the unit
    // circle exactly when |a2| < 1 and |a1| < 1 + a2.
    auto* raw = coefficients.getRawCoefficients();
    const auto a1 = std::abs ((double) raw[3]);
    auto& a2 = raw[4];
    while (a2 < 1.0f && a1 >= 1.0 + (double) a2)
        a2 = std::nextafter (a2, 1.0f);
}

// A buffer that refers to the first channels and samples of another one without copying.
juce::AudioBuffer<float> viewOf (juce::AudioBuffer<float>& buffer, int numChannels, int numSamples)
{
    return juce::AudioBuffer<float> (buffer.getArrayOfWritePointers(), numChannels, 0, numSamples);
}
} // namespace

TapeImpulseEngine::TapeImpulseEngine (int type, int speed)
{
    for (const auto& machine : tapeMachines())
    {
        if (machine.type != type || machine.speed != speed)
            continue;

        response = std::make_unique<TapeResponse> (machine);
        preGain = machine.preGain;
        postGain = machine.postGain;
    }
}

void TapeImpulseEngine::prepare (double sampleRate, int maximumBlockSize)
{
    const juce::dsp::ProcessSpec spec { sampleRate, (juce::uint32) juce::jmax (1, maximumBlockSize), 2 };
    convolutionBlockSize = juce::jlimit (1, maximumConvolutionBlock, maximumBlockSize);

    // The response goes to the convolution already at the processing rate, which the framework
    // then takes as it is; the convolution's prepare installs it before it returns. Only a new
    // rate needs a new response, and hosts change the rate from their message thread: a prepare
    // on the audio thread (the AAX layer's, for a longer block) finds it in place.
    if (response != nullptr && ! juce::exactlyEqual (sampleRate, responseRate))
    {
        convolution->loadImpulseResponse (response->atRate (sampleRate), sampleRate, juce::dsp::Convolution::Stereo::yes,
                                         juce::dsp::Convolution::Trim::no, juce::dsp::Convolution::Normalise::no);
        responseRate = sampleRate;
    }
    convolution->prepare ({ sampleRate, (juce::uint32) convolutionBlockSize, 2 });
    *lowShelf.state = *juce::dsp::IIR::Coefficients<float>::makeLowShelf (sampleRate, shelfFrequency,
                                                                          butterworthQ, shelfGain);
    keepPolesInside (*lowShelf.state);
    lowShelf.prepare (spec);
}

void TapeImpulseEngine::process (juce::AudioBuffer<float>& buffer)
{
    const auto numSamples = buffer.getNumSamples();
    if (numSamples == 0)
        return;

    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
    {
        auto* samples = buffer.getWritePointer (channel);
        for (int i = 0; i < numSamples; ++i)
            samples[i] = std::atan (samples[i] * preGain) * twoOverPi;
    }

    auto block = blockOf (buffer);
    lowShelf.process (juce::dsp::ProcessContextReplacing<float> (block));

    for (int start = 0; start < numSamples; start += convolutionBlockSize)
    {
        auto piece = block.getSubBlock ((size_t) start,
                                        (size_t) juce::jmin (convolutionBlockSize, numSamples - start));
        convolution->process (juce::dsp::ProcessContextReplacing<float> (piece));
    }

    block.multiplyBy (postGain);
}

int TapeImpulseEngine::getLatency() const { return convolution->getLatency(); }

void TapeImpulseEngine::reset()
{
    convolution->reset();
    lowShelf.reset();
}

void TapeImpulseEngine::stopLoader()
{
    convolution.reset();
    loader.reset();
}

TapeImpulseBank::TapeImpulseBank()
    : engines { TapeImpulseEngine (0, 0), TapeImpulseEngine (1, 0), TapeImpulseEngine (2, 0),
                TapeImpulseEngine (3, 0), TapeImpulseEngine (4, 0), TapeImpulseEngine (5, 0),
                TapeImpulseEngine (0, 1), TapeImpulseEngine (1, 1), TapeImpulseEngine (2, 1),
                TapeImpulseEngine (3, 1), TapeImpulseEngine (4, 1), TapeImpulseEngine (5, 1) }
{
}

TapeImpulseBank::~TapeImpulseBank()
{
    // A loader looks at its queue every 10 ms and sleeps in between; stopping one waits for it to
    // wake up and finish what it is loading. Stopped one after another, the twelve waits added up
    // to about 100 ms for every instance a host closes; stopped side by side they cost one wait.
    std::vector<std::thread> stoppers;
    stoppers.reserve (engines.size());
    for (size_t index = 1; index < engines.size(); ++index)
    {
        auto& engine = engines[index];
        try
        {
            stoppers.emplace_back ([&engine] { engine.stopLoader(); });
        }
        catch (const std::system_error&)
        {
            engine.stopLoader(); // no thread to spare: this one waits in turn
        }
    }
    engines.front().stopLoader();

    for (auto& stopper : stoppers)
        stopper.join();
}

void TapeImpulseBank::selectMachine (int type, int speed)
{
    if (type >= 0 && type < numTypes && speed >= 0 && speed < numSpeeds)
        activeIndex = indexOf (type, speed);
}

void TapeImpulseBank::prepare (double sampleRate, int maximumBlockSize)
{
    for (auto& engine : engines)
        engine.prepare (sampleRate, maximumBlockSize);

    previousIndex = activeIndex;
    playedLast = activeIndex;
    fadedOutLast = noEngine;

    const auto fadeLength = juce::jmax (1, maximumBlockSize);
    if (fadeBuffer.getNumChannels() != 2 || fadeBuffer.getNumSamples() != fadeLength)
        fadeBuffer.setSize (2, fadeLength);

    // A block longer than the fade buffer fades in pieces that end where the engines' own
    // convolution pieces end, so the engines see the same calls as for the whole block.
    const auto convolutionBlock = juce::jlimit (1, maximumConvolutionBlock, fadeLength);
    fadePieceLength = fadeLength - fadeLength % convolutionBlock;

    *highPass.state = *juce::dsp::IIR::Coefficients<float>::makeHighPass (sampleRate, dcBlockerHz);
    keepPolesInside (*highPass.state);
    highPass.prepare ({ sampleRate, (juce::uint32) fadeLength, 2 });
}

void TapeImpulseBank::reset()
{
    // The machine that played last plays on, or fades out if a switch is pending; any other one
    // starts clean when it fades in.
    engines[(size_t) previousIndex].reset();
    playedLast = previousIndex;
    fadedOutLast = noEngine;
    highPass.reset();
}

void TapeImpulseBank::process (juce::AudioBuffer<float>& buffer)
{
    // A block without samples has nothing to fade over: a switch completed there would stop the
    // old machine in one sample and start the new one from silence. It stays pending for the next
    // block that has samples.
    const auto numSamples = buffer.getNumSamples();
    if (numSamples == 0)
        return;

    const auto numChannels = juce::jmin (buffer.getNumChannels(), fadeBuffer.getNumChannels());

    if (activeIndex != previousIndex)
    {
        if (! holdsWhatJustPlayed (activeIndex))
            engines[(size_t) activeIndex].reset();

        crossfade (buffer, numChannels);
        playedLast = activeIndex;
        fadedOutLast = previousIndex;
        previousIndex = activeIndex;
    }
    else
    {
        engines[(size_t) activeIndex].process (buffer);
        playedLast = activeIndex;
        fadedOutLast = noEngine;
    }

    auto block = blockOf (buffer).getSubsetChannelBlock (0, (size_t) numChannels);
    highPass.process (juce::dsp::ProcessContextReplacing<float> (block));
}

void TapeImpulseBank::crossfade (juce::AudioBuffer<float>& buffer, int numChannels)
{
    // Both machines hear the same input; the gains move over the whole block, however many
    // pieces the fade buffer takes to hold it, and are accumulated by repeated addition.
    const auto numSamples = buffer.getNumSamples();
    const float step = 1.0f / (float) juce::jmax (1, numSamples);
    float rising = 0.0f, falling = 1.0f;

    for (int start = 0; start < numSamples; start += fadePieceLength)
    {
        const auto length = juce::jmin (fadePieceLength, numSamples - start);
        juce::AudioBuffer<float> piece (buffer.getArrayOfWritePointers(), numChannels, start, length);
        auto fade = viewOf (fadeBuffer, numChannels, length);
        for (int channel = 0; channel < numChannels; ++channel)
            fade.copyFrom (channel, 0, piece, channel, 0, length);

        engines[(size_t) activeIndex].process (piece);
        engines[(size_t) previousIndex].process (fade);

        float pieceRising = rising, pieceFalling = falling;
        for (int channel = 0; channel < numChannels; ++channel)
        {
            auto* incoming = piece.getWritePointer (channel);
            const auto* outgoing = fade.getReadPointer (channel);
            pieceRising = rising;
            pieceFalling = falling;
            for (int i = 0; i < length; ++i)
            {
                incoming[i] = incoming[i] * pieceRising + outgoing[i] * pieceFalling;
                pieceRising += step;
                pieceFalling -= step;
            }
        }
        rising = pieceRising;
        falling = pieceFalling;
    }
}
