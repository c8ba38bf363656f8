#include "ImpulseResponses.h"

#include "TapeModel.h"
#include "WavFile.h"

#include <algorithm>
#include <cmath>

namespace resources
{
namespace
{
enum Type { A, B, C, D, E, F };

// What the engine does to a small signal besides the convolution: the pre-gain, the arctangent's
// slope at zero (2/pi) and the post-gain. Files the engine loads without normalising carry the
// inverse of this at 1 kHz, so that machine sits at unity gain in the middle of the band.
constexpr double arctangentSlope = 0.63661975;
constexpr double typeASlowGain = 1.0 / (0.18 * arctangentSlope * 1.9);
constexpr double typeBFastGain = 1.0 / (1.5 * arctangentSlope * 2.4);

// Peak of the files the engine normalises: the level is theirs to set, this only keeps the taps
// far above the loader's trimming threshold and far below clipping.
constexpr double normalisedPeak = 0.5;
constexpr double maximumPeak = 0.98;

using Channels = std::vector<std::vector<double>>;

Channels longResponse (Type type, double speedIps, double rate, int frames, int numChannels, double gainAt1k)
{
    const auto& m = tape::machine (type);
    Channels channels;
    for (int c = 0; c < numChannels; ++c)
        channels.push_back (tape::minimumPhaseResponse (m, speedIps, rate, frames, gainAt1k, c == 1));

    // A response that would clip its file is turned down as a whole: its shape is what matters.
    double largest = 0.0;
    for (const auto& channel : channels)
        for (auto t : channel)
            largest = std::max (largest, std::abs (t));
    if (largest > maximumPeak)
        for (auto& channel : channels)
            for (auto& t : channel)
                t *= maximumPeak / largest;
    return channels;
}

Channels longNormalisedResponse (Type type, double speedIps, double rate, int frames, int numChannels)
{
    auto channels = longResponse (type, speedIps, rate, frames, numChannels, 1.0);
    double largest = 0.0;
    for (const auto& channel : channels)
        for (auto t : channel)
            largest = std::max (largest, std::abs (t));
    for (auto& channel : channels)
        for (auto& t : channel)
            t *= normalisedPeak / largest;
    return channels;
}

// The engines of types C, E and F read only the first few frames of their files: the response
// lives there, the rest of the file is silence.
Channels headResponse (Type type, double speedIps, double rate, int frames, int numChannels, int headTaps)
{
    const auto& m = tape::machine (type);
    Channels channels;
    for (int c = 0; c < numChannels; ++c)
    {
        auto taps = tape::shortResponse (m, speedIps, rate, headTaps, normalisedPeak, c == 1);
        taps.resize ((size_t) frames, 0.0);
        channels.push_back (std::move (taps));
    }
    return channels;
}

Channels unitImpulse (int frames, int numChannels)
{
    Channels channels ((size_t) numChannels, std::vector<double> ((size_t) frames, 0.0));
    for (auto& channel : channels)
        channel[0] = normalisedPeak;
    return channels;
}
} // namespace

bool writeImpulseResponses (const juce::File& folder)
{
    const WavFormat cd24 { 44100.0, 24, false };
    const WavFormat hd24 { 96000.0, 24, false };
    const WavFormat hd16ext { 96000.0, 16, true };

    struct File { const char* name; WavFormat format; Channels channels; };
    const File files[] = {
        // A flat reference for comparing the machines against.
        { "analysis.wav", cd24, unitImpulse (16396, 2) },
        { "typeF 3_75_96.wav", hd24, headResponse (F, 3.75, 96000.0, 35692, 2, 10) },
        { "typeF 7_5 _96.wav", hd24, headResponse (F, 7.5, 96000.0, 31795, 2, 10) },
        // The full-length responses that the two-tap type C files are fitted to.
        { "TYPEC_REF_7.5 ips_1.wav", cd24, longNormalisedResponse (C, 7.5, 44100.0, 26460, 2) },
        { "TYPEC_REF_30 ips_1.wav", cd24, longNormalisedResponse (C, 30.0, 44100.0, 26460, 2) },
        { "TypeC_IR_7_5.wav", cd24, headResponse (C, 7.5, 44100.0, 15165, 1, 2) },
        { "TypeC_IR_15a.wav", cd24, headResponse (C, 15.0, 44100.0, 14314, 1, 2) },
        { "typeB_gain1_2.wav", cd24, longResponse (B, 15.0, 44100.0, 689, 2, typeBFastGain) },
        { "typeB_gain4_2.wav", cd24, longNormalisedResponse (B, 7.5, 44100.0, 736, 2) },
        { "TypeD_3_34_ips_2.wav", cd24, longNormalisedResponse (D, 3.75, 44100.0, 173, 2) },
        { "TypeD_7_12_ips_2.wav", cd24, longNormalisedResponse (D, 7.5, 44100.0, 178, 2) },
        // Full-length type E responses at 7.5 and 15 ips, kept beside the ones the engine reads.
        { "typeE_k10 0_dc.wav", cd24, longNormalisedResponse (E, 7.5, 44100.0, 21736, 2) },
        { "typeE_k10 7_dc.wav", cd24, longNormalisedResponse (E, 15.0, 44100.0, 20606, 2) },
        { "typeE_k20 6_dc_96 30ips.wav", cd24, headResponse (E, 30.0, 44100.0, 21784, 2, 2) },
        { "typeE_k20 6_dc_96.wav", cd24, headResponse (E, 15.0, 44100.0, 21736, 2, 2) },
        { "typeA_15_ir.wav", hd16ext, longNormalisedResponse (A, 15.0, 96000.0, 1024, 1) },
        { "typeA_75_ir.wav", hd16ext, longResponse (A, 7.5, 96000.0, 1024, 1, typeASlowGain) },
    };

    bool ok = true;
    for (const auto& file : files)
    {
        const auto bytes = makeWav (file.format, file.channels);
        ok = folder.getChildFile (file.name).replaceWithData (bytes.getData(), bytes.getSize()) && ok;
    }
    return ok;
}
} // namespace resources
