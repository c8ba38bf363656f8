#include "editor/StatusLine.h"

#include <gtest/gtest.h>

namespace
{
TEST (StatusLine, sampleRateLabelsByBand)
{
    const std::pair<double, const char*> cases[] = {
        { 0.0, "44.1k" },     { 22050.0, "44.1k" }, { 44100.0, "44.1k" },  { 44100.5, "48k" },
        { 48000.0, "48k" },   { 50000.0, "88.2k" }, { 88200.0, "88.2k" },  { 96000.0, "96k" },
        { 176400.0, "176.4k" }, { 192000.0, "192k" }, { 200000.0, "192k" },
    };

    for (const auto& [rate, label] : cases)
        EXPECT_EQ (StatusLine::sampleRateLabel (rate), juce::String (label)) << rate;
}

TEST (StatusLine, oversamplingLabelRoundsHalvesToEven)
{
    const std::pair<float, const char*> cases[] = {
        { 0.0f, "OFF" }, { 0.5f, "OFF" }, { 1.0f, "2x" }, { 1.5f, "4x" }, { 2.0f, "4x" },
        { 2.5f, "4x" },  { 3.0f, "8x" },  { 7.0f, "8x" }, { -0.4f, "OFF" },
    };

    for (const auto& [raw, label] : cases)
        EXPECT_EQ (StatusLine::oversamplingLabel (raw), juce::String (label)) << raw;
}

TEST (StatusLine, defaultLineJoinsRateAndOversampling)
{
    EXPECT_EQ (StatusLine::defaultLine (96000.0, 2.0f), "SR: 96k | Oversampling: 4x");
    EXPECT_EQ (StatusLine::defaultLine (0.0, 0.0f), "SR: 44.1k | Oversampling: OFF");
}
} // namespace
