#include "skin/SkinMath.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace SkinMath
{
float knobSkewFor (double minimum, double maximum, double skewMidPoint)
{
    return (float) (std::log (0.5) / std::log ((skewMidPoint - minimum) / (maximum - minimum)));
}

int knobFrame (double value, double minimum, double maximum, std::optional<double> skewMidPoint)
{
    const auto range = maximum - minimum;

    if (! (range > 0.0))
        return 0;

    // Clamped first: a position below 0 raised to a fractional power would be NaN.
    auto position = std::clamp ((value - minimum) / range, 0.0, 1.0);

    if (std::isnan (position))
        position = 0.0;

    if (skewMidPoint.has_value())
        position = std::pow (position, (double) knobSkewFor (minimum, maximum, *skewMidPoint));

    const auto frame = std::ceil (position * knobLastFrame);

    if (! (frame > 0.0))
        return 0;

    return frame >= knobLastFrame ? knobLastFrame : (int) frame;
}

int stripFrame (float value, std::uint64_t frameCount)
{
    jassert (frameCount > 0);

    if (! (value > 0.0f) || frameCount == 0)
        return 0;

    const auto lastFrame = frameCount - 1;
    const auto product = value * (float) frameCount;

    // Capped while still a float: huge values and infinity do not fit an integer.
    if (! (product < (float) lastFrame))
        return (int) std::min<std::uint64_t> (lastFrame, (std::uint64_t) std::numeric_limits<int>::max());

    return std::min ((int) product, (int) lastFrame);
}

std::optional<juce::Rectangle<int>> stripFrameSource (float value, std::uint64_t frameCount, int imageWidth,
                                                      int imageHeight)
{
    if (frameCount == 0 || imageWidth <= 0 || imageHeight <= 0)
        return std::nullopt;

    const auto frameHeight = (int) ((std::uint64_t) imageHeight / frameCount);

    if (frameHeight == 0)
        return std::nullopt;

    const auto frame = stripFrame (value, frameCount);
    return juce::Rectangle<int> (0, frame * frameHeight, imageWidth, frameHeight);
}

juce::Rectangle<int> toggleFrameSource (bool on, int imageWidth, int imageHeight)
{
    const auto frameHeight = imageHeight / 2;
    return { 0, on ? frameHeight : 0, imageWidth, frameHeight };
}

float meterLevel (float linearValue)
{
    // Also false for NaN, which shows as silence.
    if (! (linearValue > 0.00001f))
        return 0.0f;

    constexpr float floorDecibels = 48.0f;
    const auto level = (20.0f * std::log10 (linearValue) + floorDecibels) / floorDecibels;
    return std::clamp (level, 0.0f, 1.0f);
}

void MeterBallistics::advance (float mappedRms, float mappedVu)
{
    if (mappedRms > level)
        level = mappedRms;
    else
        level *= levelFall;

    if (mappedVu > peak)
    {
        peak = mappedVu;
        peakHold = peakHoldTicks;
    }
    else if (peakHold > 0)
    {
        --peakHold;
    }
    else
    {
        peak *= peakFall;
    }
}

juce::Rectangle<int> tooltipBounds (juce::Point<int> mouseOnScreen, int measuredTextWidth, float fontHeight,
                                    int wrappedLayoutHeight)
{
    const auto width = std::min (measuredTextWidth, TooltipGeometry::wrapWidth);
    const auto topLeft = mouseOnScreen.translated (-TooltipGeometry::offsetLeft, TooltipGeometry::offsetDown);

    if (width < TooltipGeometry::wrapWidth)
        return { topLeft.x, topLeft.y, width + TooltipGeometry::padding,
                 (int) (fontHeight + (float) TooltipGeometry::padding) };

    return { topLeft.x, topLeft.y, TooltipGeometry::wrapWidth + TooltipGeometry::padding,
             std::min (wrappedLayoutHeight, TooltipGeometry::maxWrappedHeight) + TooltipGeometry::padding };
}
} // namespace SkinMath
