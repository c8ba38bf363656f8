/*
 * Builds a whole RIFF/WAVE file in memory from per-channel samples in the range -1 to 1. It writes
 * the RIFF header, then a format chunk (16 bytes for plain PCM, 40 for the extensible form), then
 * a data chunk of interleaved little-endian integers. The first channel sets the frame count, so
 * the channel list must not be empty and no channel may be shorter than the first.
 */
#include "WavFile.h"

#include <cmath>

namespace resources
{
namespace
{
// Writes the low `bytes` bytes of value, least significant first; 0x1234 with 2 bytes gives 0x34
// then 0x12.
void writeLittleEndian (juce::MemoryOutputStream& out, juce::uint32 value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.writeByte ((char) ((value >> (8 * i)) & 0xff));
}
} // namespace

juce::MemoryBlock makeWav (const WavFormat& format, const std::vector<std::vector<double>>& channels)
{
    const auto numChannels = (juce::uint32) channels.size();
    const auto numFrames = (juce::uint32) channels.front().size();
    const auto bytesPerSample = (juce::uint32) format.bitsPerSample / 8;
    const auto blockAlign = numChannels * bytesPerSample;
    const auto dataSize = numFrames * blockAlign;
    const juce::uint32 fmtSize = format.extensible ? 40 : 16;

    juce::MemoryOutputStream out;
    out.write ("RIFF", 4);
    // Counts everything after this field: the 4-byte "WAVE" tag and both chunks with their 8-byte
    // headers. Stereo 24-bit, 1000 frames, plain: 4 + 24 + 8 + 6000 = 6036.
    writeLittleEndian (out, 4 + (8 + fmtSize) + (8 + dataSize), 4);
    out.write ("WAVE", 4);

    out.write ("fmt ", 4);
    writeLittleEndian (out, fmtSize, 4);
    writeLittleEndian (out, format.extensible ? 0xfffe : 1, 2);
    writeLittleEndian (out, numChannels, 2);
    writeLittleEndian (out, (juce::uint32) format.sampleRate, 4);
    writeLittleEndian (out, (juce::uint32) format.sampleRate * blockAlign, 4);
    writeLittleEndian (out, blockAlign, 2);
    writeLittleEndian (out, (juce::uint32) format.bitsPerSample, 2);
    if (format.extensible)
    {
        writeLittleEndian (out, 22, 2); // size of the extension
        writeLittleEndian (out, (juce::uint32) format.bitsPerSample, 2); // valid bits
        writeLittleEndian (out, numChannels == 1 ? 0x4 : 0x3, 4); // front centre, or front left and right
        // KSDATAFORMAT_SUBTYPE_PCM: 00000001-0000-0010-8000-00aa00389b71
        const unsigned char pcmGuid[16] = { 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                                            0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71 };
        out.write (pcmGuid, sizeof (pcmGuid));
    }

    out.write ("data", 4);
    writeLittleEndian (out, dataSize, 4);
    // 2^(bits - 1); for 24 bits this is 8388608.
    const double fullScale = std::ldexp (1.0, format.bitsPerSample - 1);
    for (juce::uint32 frame = 0; frame < numFrames; ++frame)
        for (const auto& channel : channels)
        {
            const double scaled = std::round (channel[frame] * fullScale);
            // The clamp maps +1.0 to 8388607 and -1.0 to -8388608. The cast keeps two's-complement
            // bits, so writing the low bytes yields the signed sample at the file's width.
            const auto value = (juce::int32) juce::jlimit (-fullScale, fullScale - 1.0, scaled);
            writeLittleEndian (out, (juce::uint32) value, (int) bytesPerSample);
        }

    return out.getMemoryBlock();
}
} // namespace resources
