#include "engine/TapeResponse.h"

#include "engine/MinimumPhase.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numeric>
#include <vector>

namespace
{
using Stereo = juce::dsp::Convolution::Stereo;
using Trim = juce::dsp::Convolution::Trim;
using Normalise = juce::dsp::Convolution::Normalise;

//==============================================================================
// The framework's loading steps at the file's own rate, in its own arithmetic, so that a machine
// played at its file's rate convolves with exactly the samples it always did.

juce::AudioBuffer<float> readFile (const TapeMachine& machine, double& rate)
{
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (
        new juce::MemoryInputStream (machine.data, (size_t) machine.dataSize, false), true));

    rate = 0.0;
    if (reader == nullptr)
        return {};

    const auto fileLength = (size_t) juce::jmax ((juce::int64) 0, reader->lengthInSamples);
    const auto length = machine.size == 0 ? fileLength : juce::jmin (machine.size, fileLength);
    juce::AudioBuffer<float> buffer (juce::jlimit (1, 2, (int) reader->numChannels), (int) length);
    if (! reader->read (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), 0, buffer.getNumSamples()))
        buffer.clear();

    if (std::isfinite (reader->sampleRate) && reader->sampleRate > 0.0)
        rate = reader->sampleRate;
    return buffer;
}

// One channel for a machine that is not stereo; a single impulse for a file with nothing in it.
juce::AudioBuffer<float> keepChannels (const juce::AudioBuffer<float>& buffer, Stereo stereo)
{
    const auto numChannels = juce::jmin (buffer.getNumChannels(), stereo == Stereo::yes ? 2 : 1);
    juce::AudioBuffer<float> result (numChannels, buffer.getNumSamples());
    for (int channel = 0; channel < numChannels; ++channel)
        result.copyFrom (channel, 0, buffer, channel, 0, buffer.getNumSamples());

    if (result.getNumSamples() == 0 || result.getNumChannels() == 0)
    {
        result.setSize (1, 1);
        result.setSample (0, 0, 1.0f);
    }
    return result;
}

// Drops the frames before the first and after the last sample of -80 dB or more in any channel;
// a response with none such becomes one silent frame.
juce::AudioBuffer<float> trim (const juce::AudioBuffer<float>& buffer)
{
    const auto threshold = juce::Decibels::decibelsToGain (-80.0f);
    const auto numSamples = buffer.getNumSamples();
    const auto loud = [threshold] (float sample) { return std::abs (sample) >= threshold; };

    int first = numSamples, last = -1;
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
    {
        const auto* begin = buffer.getReadPointer (channel);
        const auto* end = begin + numSamples;
        if (const auto* found = std::find_if (begin, end, loud); found != end)
        {
            first = juce::jmin (first, (int) (found - begin));
            const auto lastFound = std::find_if (std::make_reverse_iterator (end), std::make_reverse_iterator (begin), loud);
            last = juce::jmax (last, (int) (lastFound.base() - begin) - 1);
        }
    }

    if (last < first)
    {
        juce::AudioBuffer<float> silent (buffer.getNumChannels(), 1);
        silent.clear();
        return silent;
    }

    juce::AudioBuffer<float> result (buffer.getNumChannels(), last - first + 1);
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        result.copyFrom (channel, 0, buffer, channel, first, result.getNumSamples());
    return result;
}

// Scales the channel with the most energy to the energy of 0.125 squared, and the other one by
// the same factor; a response with almost no energy is left as it is.
void normalise (juce::AudioBuffer<float>& buffer)
{
    const auto numSamples = buffer.getNumSamples();
    float largest = 0.0f;
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
    {
        const auto* samples = buffer.getReadPointer (channel);
        largest = juce::jmax (largest, std::accumulate (samples, samples + numSamples, 0.0f,
                                                        [] (float sum, float x) { return sum + x * x; }));
    }

    if (largest < 1e-8f)
        return;

    const auto factor = 0.125f / std::sqrt (largest);
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        juce::FloatVectorOperations::multiply (buffer.getWritePointer (channel), factor, numSamples);
}

//==============================================================================
// A low-pass that carries a response from one rate to another: it passes what lies below 0.43 of
// the lower of the two rates flat (within 0.03 dB, its table's interpolation included) and takes
// away what lies above half of it, where the faster rate would otherwise show images or the
// slower one aliases, by 60 dB or more (80 dB from 0.51 up). It is minimum-phase: the resampled
// response starts where the file's does, with nothing before it, and comes about 2.4 samples of
// the lower rate later, where a linear-phase low-pass would ring before the response's first tap
// or add half its length, 32 samples, as latency. Tabulated finely enough to be read at any time
// by linear interpolation.
class ResamplingLowPass
{
public:
    static constexpr int span = 64;           // its length in samples of the lower rate
    static constexpr int stepsPerSample = 16; // table entries per sample of the lower rate

    static const ResamplingLowPass& get()
    {
        static const ResamplingLowPass lowPass;
        return lowPass;
    }

    // Its impulse response at time t, in samples of the lower rate; 0 outside [0, span).
    double at (double t) const
    {
        if (! (t >= 0.0 && t < (double) span))
            return 0.0;
        const auto position = t * stepsPerSample;
        const auto index = (size_t) position;
        const auto fraction = position - (double) index;
        return taps[index] + fraction * (taps[index + 1] - taps[index]);
    }

private:
    ResamplingLowPass()
    {
        constexpr int length = span * stepsPerSample;
        constexpr double halfAmplitude = 0.4663; // cycles per sample of the lower rate
        constexpr double kaiserBeta = 7.0;
        constexpr int fftOrder = 13;              // eight times the length: little cepstral aliasing
        constexpr int fftSize = 1 << fftOrder;

        // A Kaiser-windowed sinc, linear-phase, at stepsPerSample times the lower rate.
        std::vector<double> window ((size_t) length);
        juce::dsp::WindowingFunction<double>::fillWindowingTables (window.data(), (size_t) length,
                                                                   juce::dsp::WindowingFunction<double>::kaiser,
                                                                   false, kaiserBeta);
        std::vector<std::complex<double>> spectrum ((size_t) fftSize);
        const double centre = 0.5 * (length - 1);
        for (int k = 0; k < length; ++k)
        {
            const double t = ((double) k - centre) / stepsPerSample;
            const double x = 2.0 * halfAmplitude * t;
            const double sinc = std::abs (x) < 1e-12 ? 1.0 : std::sin (juce::MathConstants<double>::pi * x) / (juce::MathConstants<double>::pi * x);
            spectrum[(size_t) k] = 2.0 * halfAmplitude * sinc * window[(size_t) k];
        }

        // Its minimum-phase twin, through the real cepstrum: the log-magnitude's cepstrum folded
        // onto positive times gives the log-spectrum of the causal filter with the same magnitude.
        MinimumPhase::transform (spectrum, false);
        double largest = 0.0;
        for (const auto& bin : spectrum)
            largest = std::max (largest, std::abs (bin));
        const double floor = largest * 1.0e-9; // the stop band's zeros would give log (0)
        for (auto& bin : spectrum)
            bin = std::log (std::max (std::abs (bin), floor));

        MinimumPhase::responseFromLogMagnitude (spectrum);

        // Unity gain at DC: the taps of one sample's span add up to one.
        taps.resize ((size_t) length + 1, 0.0);
        double sum = 0.0;
        for (int k = 0; k < length; ++k)
            sum += taps[(size_t) k] = spectrum[(size_t) k].real();
        for (auto& tap : taps)
            tap *= stepsPerSample / sum;
    }

    std::vector<double> taps;
};
} // namespace

TapeResponse::TapeResponse (const TapeMachine& machine)
{
    samples = keepChannels (readFile (machine, fileRate), machine.stereo);
    if (machine.trim == Trim::yes)
        samples = trim (samples);
    if (machine.normalise == Normalise::yes)
        normalise (samples);
}

juce::AudioBuffer<float> TapeResponse::atRate (double sampleRate) const
{
    if (fileRate <= 0.0 || ! (sampleRate > 0.0) || juce::exactlyEqual (sampleRate, fileRate))
        return samples;

    // The response as a continuous signal (its taps, band-limited by the low-pass at the lower of
    // the two rates) sampled at the new rate. Going up, each tap's share is spread over more
    // samples and so scaled by the ratio of the rates; the frequency response stays the file's.
    const auto& lowPass = ResamplingLowPass::get();
    const double lowerRate = juce::jmin (fileRate, sampleRate);
    const double scale = lowerRate / sampleRate;
    const auto numInput = samples.getNumSamples();
    // As long as the file's response lasts, or the low-pass when that is longer (the two- and
    // ten-frame responses): the low-pass rings out after the file's last frame, which in the long
    // responses has faded to almost nothing.
    const auto span = (double) ResamplingLowPass::span / lowerRate; // seconds
    const auto numOutput = (int) std::ceil (juce::jmax ((double) numInput / fileRate, span) * sampleRate);

    juce::AudioBuffer<float> result (samples.getNumChannels(), numOutput);
    for (int channel = 0; channel < samples.getNumChannels(); ++channel)
    {
        const auto* input = samples.getReadPointer (channel);
        auto* output = result.getWritePointer (channel);
        for (int m = 0; m < numOutput; ++m)
        {
            const double time = (double) m / sampleRate;
            const auto firstTap = juce::jmax (0, (int) std::ceil ((time - span) * fileRate));
            const auto lastTap = juce::jmin (numInput - 1, (int) std::floor (time * fileRate));
            double sum = 0.0;
            for (int n = firstTap; n <= lastTap; ++n)
                sum += (double) input[n] * lowPass.at (lowerRate * (time - (double) n / fileRate));
            output[m] = (float) (scale * sum);
        }
    }
    return result;
}
