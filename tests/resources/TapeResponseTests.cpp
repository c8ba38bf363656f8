// The impulse responses as the tape stage loads them: what the engine actually convolves with.
#include "engine/resources/TapeResponseProbe.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <gtest/gtest.h>

namespace
{
using tape_probe::Row;

std::unique_ptr<juce::AudioFormatReader> readerFor (const Row& row)
{
    static juce::WavAudioFormat wav;
    return std::unique_ptr<juce::AudioFormatReader> (wav.createReaderFor (
        new juce::MemoryInputStream (row.data, (size_t) row.size, false), true));
}

TEST (TapeResponses, TypeAFilesUseTheExtensibleHeaderAndTheOthersPlainPcm)
{
    for (const auto& row : tape_probe::rows())
    {
        SCOPED_TRACE (row.resource);
        ASSERT_GT (row.size, 68);
        const auto* bytes = reinterpret_cast<const unsigned char*> (row.data);
        const int formatTag = bytes[20] | (bytes[21] << 8);
        const bool typeA = row.label[0] == 'A';
        EXPECT_EQ (formatTag, typeA ? 0xfffe : 1);
        if (typeA)
        {
            const unsigned char pcmGuid[16] = { 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                                                0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71 };
            EXPECT_EQ (std::memcmp (bytes + 44, pcmGuid, sizeof (pcmGuid)), 0) << "PCM sub-format";
        }
    }
}

// Types C and E read two frames and type F ten: whatever lies there is the whole response, and
// a tap under the trimming threshold (1e-4) would be cut away.
TEST (TapeResponses, ShortResponsesStartWithTheirMainTapAndStayAboveTheTrimThreshold)
{
    for (const auto& row : tape_probe::rows())
    {
        if (row.sizeLimit == 0)
            continue;
        SCOPED_TRACE (row.resource);
        auto reader = readerFor (row);
        ASSERT_NE (reader, nullptr);
        juce::AudioBuffer<float> head ((int) reader->numChannels, row.sizeLimit);
        ASSERT_TRUE (reader->read (&head, 0, row.sizeLimit, 0, true, true));

        const int channelsRead = row.stereo ? std::min (2, head.getNumChannels()) : 1;
        for (int c = 0; c < channelsRead; ++c)
        {
            const float* x = head.getReadPointer (c);
            for (int i = 0; i < row.sizeLimit; ++i)
            {
                EXPECT_GE (std::abs (x[i]), 1e-4f) << "channel " << c << " frame " << i;
                // The main tap comes first: nothing before it to trim, no delay.
                if (i > 0)
                {
                    EXPECT_GT (std::abs (x[0]), std::abs (x[i])) << "channel " << c << " frame " << i;
                }
            }
        }
    }
}

// The engine applies these files' taps as they are, so their level is the machine's level, and
// the stage keeps it at every rate.
TEST (TapeResponses, UnnormalisedResponsesGiveUnityGainInTheMiddleOfTheBand)
{
    for (const auto rate : { 44100.0, 48000.0, 96000.0, 192000.0 })
        for (const auto& row : tape_probe::rows())
        {
            if (row.normalise)
                continue;
            SCOPED_TRACE (juce::String (row.resource) + " at " + juce::String (rate));
            for (auto gain : tape_probe::stageResponseDb (row, rate, { 500.0, 1000.0, 2000.0 }))
                EXPECT_NEAR (gain, 0.0, 1.5);
        }
}

TEST (TapeResponses, EveryMachineStaysWithinAUsableLevelRange)
{
    for (const auto& row : tape_probe::rows())
    {
        SCOPED_TRACE (row.resource);
        const auto gain = tape_probe::stageResponseDb (row, 48000.0, { 1000.0 }).front();
        EXPECT_GT (gain, -9.0);
        EXPECT_LT (gain, 9.0);
    }
}

// The top end relative to 1 kHz: the faster tape keeps more of it, at every rate.
TEST (TapeResponses, TheFasterSpeedOfEachTypeKeepsMoreTreble)
{
    const std::vector<double> frequencies { 1000.0, 12000.0 };
    for (const auto rate : { 44100.0, 48000.0, 96000.0 })
        for (int type = 0; type < 6; ++type)
        {
            const auto& first = tape_probe::rows()[(size_t) type];
            const auto& second = tape_probe::rows()[(size_t) type + 6];
            SCOPED_TRACE (juce::String (first.label) + " / " + second.label + " at " + juce::String (rate));
            const auto& slow = first.speedIps < second.speedIps ? first : second;
            const auto& fast = first.speedIps < second.speedIps ? second : first;
            const auto slowDb = tape_probe::stageResponseDb (slow, rate, frequencies);
            const auto fastDb = tape_probe::stageResponseDb (fast, rate, frequencies);
            EXPECT_GT ((fastDb[1] - fastDb[0]) - (slowDb[1] - slowDb[0]), 0.5);
        }
}

TEST (TapeResponses, TheSixTypesSoundDifferentAtEachSpeed)
{
    std::vector<double> frequencies;
    for (double f = 40.0; f < 20000.0; f *= 1.25)
        frequencies.push_back (f);

    for (int speed = 0; speed < 2; ++speed)
    {
        std::vector<std::vector<double>> curves;
        for (int type = 0; type < 6; ++type)
        {
            auto curve = tape_probe::stageResponseDb (tape_probe::rows()[(size_t) (type + 6 * speed)], 48000.0, frequencies);
            const double at1k = tape_probe::stageResponseDb (tape_probe::rows()[(size_t) (type + 6 * speed)], 48000.0, { 1000.0 }).front();
            for (auto& v : curve)
                v -= at1k; // the shape, not the level
            curves.push_back (curve);
        }
        for (int a = 0; a < 6; ++a)
            for (int b = a + 1; b < 6; ++b)
            {
                double largest = 0.0;
                for (size_t i = 0; i < frequencies.size(); ++i)
                    largest = std::max (largest, std::abs (curves[(size_t) a][i] - curves[(size_t) b][i]));
                EXPECT_GT (largest, 1.0) << "speed " << speed << ": types " << a << " and " << b;
            }
    }
}
} // namespace
