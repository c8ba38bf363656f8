// Plain PCM WAV files written byte by byte, so the header is exactly the one asked for (the
// framework's writer picks the extensible form by itself).
#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace resources
{
struct WavFormat
{
    double sampleRate;
    int bitsPerSample; // 16 or 24
    bool extensible;   // WAVE_FORMAT_EXTENSIBLE with the PCM sub-format instead of plain PCM
};

// channels: one vector per channel, all of the same length, samples in -1..1.
juce::MemoryBlock makeWav (const WavFormat& format, const std::vector<std::vector<double>>& channels);
} // namespace resources
