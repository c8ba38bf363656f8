#include "editor/StatusLine.h"

#include <cmath>

juce::String StatusLine::sampleRateLabel (double sampleRate)
{
    struct Band
    {
        double upTo;
        const char* label;
    };

    static constexpr Band bands[] = { { 44100.0, "44.1k" }, { 48000.0, "48k" },   { 88200.0, "88.2k" },
                                      { 96000.0, "96k" },   { 176400.0, "176.4k" } };

    for (const auto& band : bands)
        if (sampleRate <= band.upTo)
            return band.label;

    return "192k";
}

juce::String StatusLine::oversamplingLabel (float rawChoice)
{
    if (! std::isfinite (rawChoice))
        return "8x";

    // nearbyint rounds in the current mode, which is to nearest with halves to even.
    switch ((int) std::nearbyint (rawChoice))
    {
        case 0: return "OFF";
        case 1: return "2x";
        case 2: return "4x";
        default: return "8x";
    }
}

juce::String StatusLine::defaultLine (double sampleRate, float rawOversamplingChoice)
{
    return "SR: " + sampleRateLabel (sampleRate) + " | Oversampling: " + oversamplingLabel (rawOversamplingChoice);
}
