// Measures what the tape stage does with each embedded impulse response: the response loaded
// with the stage's own loading arguments into the framework's convolution, run at a given rate,
// times the stage's small-signal gain. The response plot and the resource tests share it.
#pragma once

#include "BinaryData.h"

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
};

// The tape stage's table, in engine index order (type + 6 x speed).
inline const std::array<Row, 12>& rows()
{
    using namespace BinaryData;
    static const std::array<Row, 12> table { {
        { "A 7.5 ips", "typeA_75_ir_wav", typeA_75_ir_wav, typeA_75_ir_wavSize, true, false, 0, false, 0.18f, 1.9f, 7.5 },
        { "B 7.5 ips", "typeB_gain4_2_wav", typeB_gain4_2_wav, typeB_gain4_2_wavSize, false, true, 0, true, 1.8f, 5.7f, 7.5 },
        { "C 7.5 ips", "TypeC_IR_7_5_wav", TypeC_IR_7_5_wav, TypeC_IR_7_5_wavSize, true, true, 2, true, 4.5f, 2.7f, 7.5 },
        { "D 3.75 ips", "TypeD_3_34_ips_2_wav", TypeD_3_34_ips_2_wav, TypeD_3_34_ips_2_wavSize, true, true, 0, true, 1.5f, 4.4f, 3.75 },
        { "E 15 ips", "typeE_k20_6_dc_96_wav", typeE_k20_6_dc_96_wav, typeE_k20_6_dc_96_wavSize, false, true, 2, true, 1.5f, 7.9f, 15.0 },
        { "F 7.5 ips", "typeF_7_5__96_wav", typeF_7_5__96_wav, typeF_7_5__96_wavSize, true, false, 10, true, 3.0f, 3.0f, 7.5 },
        { "A 15 ips", "typeA_15_ir_wav", typeA_15_ir_wav, typeA_15_ir_wavSize, true, true, 0, true, 0.9f, 12.0f, 15.0 },
        { "B 15 ips", "typeB_gain1_2_wav", typeB_gain1_2_wav, typeB_gain1_2_wavSize, false, true, 0, false, 1.5f, 2.4f, 15.0 },
        { "C 15 ips", "TypeC_IR_15a_wav", TypeC_IR_15a_wav, TypeC_IR_15a_wavSize, false, true, 2, true, 1.5f, 8.9f, 15.0 },
        { "D 7.5 ips", "TypeD_7_12_ips_2_wav", TypeD_7_12_ips_2_wav, TypeD_7_12_ips_2_wavSize, true, true, 0, true, 1.5f, 5.6f, 7.5 },
        { "E 30 ips", "typeE_k20_6_dc_96_30ips_wav", typeE_k20_6_dc_96_30ips_wav, typeE_k20_6_dc_96_30ips_wavSize, false, true, 2, true, 1.5f, 7.9f, 30.0 },
        { "F 3.75 ips", "typeF_3_75_96_wav", typeF_3_75_96_wav, typeF_3_75_96_wavSize, true, true, 10, true, 1.5f, 5.8f, 3.75 },
    } };
    return table;
}

// Small-signal gain of the stage around the convolution: pre-gain, the arctangent's slope at
// zero, post-gain.
inline double smallSignalGain (const Row& row)
{
    return (double) row.preGain * 0.63661975 * (double) row.postGain;
}

// Impulse response (left channel) of the convolution as the stage loads it, at the given rate.
inline std::vector<float> convolutionResponse (const Row& row, double sampleRate, int length = 16384)
{
    using juce::dsp::Convolution;
    Convolution convolution { Convolution::Latency { 0 } };
    convolution.loadImpulseResponse (row.data, (size_t) row.size,
                                     row.stereo ? Convolution::Stereo::yes : Convolution::Stereo::no,
                                     row.trim ? Convolution::Trim::yes : Convolution::Trim::no,
                                     (size_t) row.sizeLimit,
                                     row.normalise ? Convolution::Normalise::yes : Convolution::Normalise::no);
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
