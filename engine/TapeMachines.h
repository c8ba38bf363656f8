#pragma once

// The voicing of the twelve tape machines, shared by the tape stage, the response plot, the
// resource tests and the benchmark: which embedded response each machine's convolution loads,
// with which loading arguments, and the gains around it.
#include "BinaryData.h"

#include <juce_dsp/juce_dsp.h>

#include <array>

struct TapeMachine
{
    int type, speed;         // type 0 to 5 for A to F, speed 0 (slow) or 1 (fast)
    const char* resourceName; // its identifier in the resource table
    const char* data;
    int dataSize;
    juce::dsp::Convolution::Stereo stereo;
    juce::dsp::Convolution::Trim trim;
    size_t size; // frames read from the file; 0 reads all of it
    juce::dsp::Convolution::Normalise normalise;
    float preGain, postGain;
};

// 2/pi in single precision: atan(x) times this maps any input into -1 to 1.
inline constexpr float twoOverPi = 0.63661975f;

// The machines in bank order (index = type + 6 x speed). Types C and E convolve with only the
// first 2 frames of their files and type F with the first 10: those machines are mostly
// saturation and shelf.
inline const std::array<TapeMachine, 12>& tapeMachines()
{
    using namespace BinaryData;
    using Stereo = juce::dsp::Convolution::Stereo;
    using Trim = juce::dsp::Convolution::Trim;
    using Normalise = juce::dsp::Convolution::Normalise;

    static const std::array<TapeMachine, 12> table { {
        { 0, 0, "typeA_75_ir_wav", typeA_75_ir_wav, typeA_75_ir_wavSize, Stereo::yes, Trim::no, 0, Normalise::no, 0.18f, 1.9f },
        { 1, 0, "typeB_gain4_2_wav", typeB_gain4_2_wav, typeB_gain4_2_wavSize, Stereo::no, Trim::yes, 0, Normalise::yes, 1.8f, 5.7f },
        { 2, 0, "TypeC_IR_7_5_wav", TypeC_IR_7_5_wav, TypeC_IR_7_5_wavSize, Stereo::yes, Trim::yes, 2, Normalise::yes, 4.5f, 2.7f },
        { 3, 0, "TypeD_3_34_ips_2_wav", TypeD_3_34_ips_2_wav, TypeD_3_34_ips_2_wavSize, Stereo::yes, Trim::yes, 0, Normalise::yes, 1.5f, 4.4f },
        { 4, 0, "typeE_k20_6_dc_96_wav", typeE_k20_6_dc_96_wav, typeE_k20_6_dc_96_wavSize, Stereo::no, Trim::yes, 2, Normalise::yes, 1.5f, 7.9f },
        { 5, 0, "typeF_7_5__96_wav", typeF_7_5__96_wav, typeF_7_5__96_wavSize, Stereo::yes, Trim::no, 10, Normalise::yes, 3.0f, 3.0f },
        { 0, 1, "typeA_15_ir_wav", typeA_15_ir_wav, typeA_15_ir_wavSize, Stereo::yes, Trim::yes, 0, Normalise::yes, 0.9f, 12.0f },
        { 1, 1, "typeB_gain1_2_wav", typeB_gain1_2_wav, typeB_gain1_2_wavSize, Stereo::no, Trim::yes, 0, Normalise::no, 1.5f, 2.4f },
        { 2, 1, "TypeC_IR_15a_wav", TypeC_IR_15a_wav, TypeC_IR_15a_wavSize, Stereo::no, Trim::yes, 2, Normalise::yes, 1.5f, 8.9f },
        { 3, 1, "TypeD_7_12_ips_2_wav", TypeD_7_12_ips_2_wav, TypeD_7_12_ips_2_wavSize, Stereo::yes, Trim::yes, 0, Normalise::yes, 1.5f, 5.6f },
        { 4, 1, "typeE_k20_6_dc_96_30ips_wav", typeE_k20_6_dc_96_30ips_wav, typeE_k20_6_dc_96_30ips_wavSize, Stereo::no, Trim::yes, 2, Normalise::yes, 1.5f, 7.9f },
        { 5, 1, "typeF_3_75_96_wav", typeF_3_75_96_wav, typeF_3_75_96_wavSize, Stereo::yes, Trim::yes, 10, Normalise::yes, 1.5f, 5.8f },
    } };
    return table;
}
