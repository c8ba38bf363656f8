// Measures what the tape stage does with each embedded impulse response: the response as the
// stage hands it to the framework's convolution at a given rate (read with the machine's loading
// arguments at the file's rate, then resampled), run at that rate, times the stage's small-signal
// gain. The response plot and the resource tests share it.
#pragma once

#include "engine/TapeMachines.h"
#include "engine/TapeResponse.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <cmath>
#include <complex>
#include <vector>

namespace tape_probe
{
struct Row
{
    const char* label;
    const char* resource; // identifier in the resource table
    const char* data;
    int size;
    bool stereo, trim;
    int sizeLimit;
    bool normalise;
    float preGain, postGain;
    double speedIps; // the tape speed the file models
    const TapeMachine* machine;
};

// The tape stage's machines (engine/TapeMachines.h) in engine index order (type + 6 x speed),
// with a label and the tape speed each file models.
inline const std::array<Row, 12>& rows()
{
    static const std::array<Row, 12> table = []
    {
        constexpr const char* labels[] = { "A 7.5 ips", "B 7.5 ips", "C 7.5 ips", "D 3.75 ips", "E 15 ips", "F 7.5 ips",
                                           "A 15 ips", "B 15 ips", "C 15 ips", "D 7.5 ips", "E 30 ips", "F 3.75 ips" };
        constexpr double speedsIps[] = { 7.5, 7.5, 7.5, 3.75, 15.0, 7.5, 15.0, 15.0, 15.0, 7.5, 30.0, 3.75 };
        using juce::dsp::Convolution;

        std::array<Row, 12> result {};
        for (size_t i = 0; i < result.size(); ++i)
        {
            const auto& machine = tapeMachines()[i];
            result[i] = { labels[i], machine.resourceName, machine.data, machine.dataSize,
                          machine.stereo == Convolution::Stereo::yes, machine.trim == Convolution::Trim::yes,
                          (int) machine.size, machine.normalise == Convolution::Normalise::yes,
                          machine.preGain, machine.postGain, speedsIps[i], &machine };
        }
        return result;
    }();
    return table;
}

// Small-signal gain of the stage around the convolution: pre-gain, the arctangent's slope at
// zero, post-gain.
inline double smallSignalGain (const Row& row)
{
    return (double) row.preGain * (double) twoOverPi * (double) row.postGain;
}

// Impulse response (left channel) of the convolution as the stage loads it, at the given rate.
inline std::vector<float> convolutionResponse (const Row& row, double sampleRate, int length = 16384)
{
    using juce::dsp::Convolution;
    Convolution convolution { Convolution::Latency { 0 } };
    convolution.loadImpulseResponse (TapeResponse (*row.machine).atRate (sampleRate), sampleRate,
                                     Convolution::Stereo::yes, Convolution::Trim::no, Convolution::Normalise::no);
    constexpr int blockSize = 512;
    convolution.prepare ({ sampleRate, (juce::uint32) blockSize, 2 });

    juce::AudioBuffer<float> buffer (2, blockSize);
    std::vector<float> response;
    for (int start = 0; start < length; start += blockSize)
    {
        buffer.clear();
        if (start == 0)
        {
            buffer.setSample (0, 0, 1.0f);
            buffer.setSample (1, 0, 1.0f);
        }
        juce::dsp::AudioBlock<float> block (buffer);
        convolution.process (juce::dsp::ProcessContextReplacing<float> (block));
        response.insert (response.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + blockSize);
    }
    response.resize ((size_t) length);
    return response;
}

inline double magnitudeAt (const std::vector<float>& response, double sampleRate, double frequency)
{
    std::complex<double> sum;
    const double w = 2.0 * juce::MathConstants<double>::pi * frequency / sampleRate;
    for (size_t n = 0; n < response.size(); ++n)
        sum += (double) response[n] * std::polar (1.0, -w * (double) n);
    return std::abs (sum);
}

// Gain in dB of the stage (without its 25 Hz shelf and 10 Hz high-pass) at each frequency.
inline std::vector<double> stageResponseDb (const Row& row, double sampleRate, const std::vector<double>& frequencies)
{
    const auto response = convolutionResponse (row, sampleRate);
    std::vector<double> db;
    for (auto f : frequencies)
        db.push_back (20.0 * std::log10 (std::max (1e-12, smallSignalGain (row) * magnitudeAt (response, sampleRate, f))));
    return db;
}
} // namespace tape_probe
