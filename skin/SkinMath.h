#pragma once

#include "engine/resources/DesignSpace.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <optional>

// The arithmetic the skin's drawing depends on, kept apart from the drawing so that it can be
// checked with plain numbers.
namespace SkinMath
{
// Knob strips hold 129 frames: 0 shows the minimum, 128 the maximum.
constexpr int knobLastFrame = DesignSpace::knobFrames - 1;

// The knob frame for a slider value. Linear knobs pass no mid-point; the filter knobs pass the
// value that should sit at half travel. The ceiling (not rounding) means only the minimum
// itself shows frame 0. An empty or reversed range shows frame 0.
int knobFrame (double value, double minimum, double maximum, std::optional<double> skewMidPoint = {});

// The exponent that puts skewMidPoint at half travel of [minimum, maximum], in single precision
// as the strips were drawn against it.
float knobSkewFor (double minimum, double maximum, double skewMidPoint);

// The frame a film strip of frameCount frames shows for a value: value x count truncated, with
// negatives and NaN at frame 0 and everything from 1.0 up at the last frame. frameCount > 0.
int stripFrame (float value, std::uint64_t frameCount);

// The source rectangle of that frame in an image of the given size, or nothing when the strip
// has no frames or is shorter than its frame count (rows left over at the bottom never show).
std::optional<juce::Rectangle<int>> stripFrameSource (float value, std::uint64_t frameCount, int imageWidth,
                                                      int imageHeight);

// The upper (off) or lower (on) half of a two-frame toggle image.
juce::Rectangle<int> toggleFrameSource (bool on, int imageWidth, int imageHeight);

// A linear level on the top-bar meter's scale: 0 at -48 dBFS or below (and for NaN), 1 at
// 0 dBFS or above.
float meterLevel (float linearValue);

// One channel of the top-bar meter: the bar rises at once and falls by a fixed fraction per
// tick; the peak tick holds for a while, then falls.
struct MeterBallistics
{
    float level = 0.0f;
    float peak = 0.0f;
    int peakHold = 0;

    static constexpr float levelFall = 0.88f;
    static constexpr float peakFall = 0.97f;
    static constexpr int peakHoldTicks = 20;

    void advance (float mappedRms, float mappedVu);
};

// Where a tooltip window goes: measured at one size, it opens 50 left of and 50 below the
// mouse. Tips narrower than the wrap width get one line; wider ones the wrapped layout's height
// (at most maxWrappedHeight) and the full wrap width.
struct TooltipGeometry
{
    static constexpr int wrapWidth = 255;
    static constexpr int padding = 20;
    static constexpr int maxWrappedHeight = 180;
    static constexpr int offsetLeft = 50;
    static constexpr int offsetDown = 50;
};

juce::Rectangle<int> tooltipBounds (juce::Point<int> mouseOnScreen, int measuredTextWidth, float fontHeight,
                                    int wrappedLayoutHeight);
} // namespace SkinMath
