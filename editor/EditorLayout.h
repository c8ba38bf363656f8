#pragma once

#include "engine/resources/DesignSpace.h"

#include <juce_graphics/juce_graphics.h>

// The window's geometry. Every control lives in a fixed design space and the whole window is
// scaled by one ratio (window width / design width), so the skin always draws at design size.
namespace EditorLayout
{
inline constexpr int designWidth = DesignSpace::width;
inline constexpr int designHeight = DesignSpace::height;
inline constexpr int topBarHeight = DesignSpace::topBarHeight;
inline constexpr double aspectRatio = (double) designWidth / (double) designHeight;

inline constexpr int minimumWidth = 241;
inline constexpr int minimumHeight = 125;
inline constexpr int maximumWidth = 1450;
inline constexpr int maximumHeight = 753;

// What a fresh installation opens with.
inline constexpr double defaultRatio = 0.75;

// The ratio of a window of this width, in single precision as it is stored.
float ratioForWidth (int width);

// A stored ratio made usable: the default for anything that is not a finite positive number,
// otherwise clamped to the window's size limits.
double usableRatio (double storedRatio);

// The window size for a usable ratio. The width is the rounded product, so a window reopens at
// the width it was stored with although the ratio was stored in single precision; the height
// follows the width through the design aspect ratio.
juce::Point<int> windowSizeFor (double ratio);

// The top bar and the picture below it, in window pixels.
int topBarHeightFor (float ratio);

// The status line lives in window pixels, not in design units, so its text stays sharp.
juce::Rectangle<int> statusLineBoundsFor (float ratio);
float statusLineFontHeightFor (float ratio);

// Design-space bounds of every scaled child of the window, from the table the artwork is drawn
// against.
inline juce::Rectangle<int> toRectangle (const DesignSpace::Area& area)
{
    return { area.x, area.y, area.width, area.height };
}

namespace Bounds
{
inline const juce::Rectangle<int> logo = toRectangle (DesignSpace::logo);
inline const juce::Rectangle<int> topBarMeter = toRectangle (DesignSpace::topBarMeter);
inline const juce::Rectangle<int> undo = toRectangle (DesignSpace::undo);
inline const juce::Rectangle<int> redo = toRectangle (DesignSpace::redo);
inline const juce::Rectangle<int> heart = toRectangle (DesignSpace::heart);
inline const juce::Rectangle<int> presetBrowser = toRectangle (DesignSpace::presetBrowser);
inline const juce::Rectangle<int> previous = toRectangle (DesignSpace::previous);
inline const juce::Rectangle<int> next = toRectangle (DesignSpace::next);
inline const juce::Rectangle<int> save = toRectangle (DesignSpace::save);
inline const juce::Rectangle<int> remove = toRectangle (DesignSpace::remove);
inline const juce::Rectangle<int> slotA = toRectangle (DesignSpace::slotA);
inline const juce::Rectangle<int> slotB = toRectangle (DesignSpace::slotB);
inline const juce::Rectangle<int> oversamplingCaption = toRectangle (DesignSpace::oversamplingCaption);
inline const juce::Rectangle<int> oversampling = toRectangle (DesignSpace::oversampling);
inline const juce::Rectangle<int> bias = toRectangle (DesignSpace::bias);
inline const juce::Rectangle<int> comp = toRectangle (DesignSpace::comp);
inline const juce::Rectangle<int> crosstalk = toRectangle (DesignSpace::crosstalk);
inline const juce::Rectangle<int> lowPass = toRectangle (DesignSpace::lowPass);
inline const juce::Rectangle<int> highPass = toRectangle (DesignSpace::highPass);
inline const juce::Rectangle<int> inputGain = toRectangle (DesignSpace::inputGain);
inline const juce::Rectangle<int> outputGain = toRectangle (DesignSpace::outputGain);
inline const juce::Rectangle<int> types[6] = { toRectangle (DesignSpace::types[0]), toRectangle (DesignSpace::types[1]),
                                               toRectangle (DesignSpace::types[2]), toRectangle (DesignSpace::types[3]),
                                               toRectangle (DesignSpace::types[4]), toRectangle (DesignSpace::types[5]) };
inline const juce::Rectangle<int> speed = toRectangle (DesignSpace::speed);
inline const juce::Rectangle<int> gainLock = toRectangle (DesignSpace::gainLock);
inline const juce::Rectangle<int> power = toRectangle (DesignSpace::power);
inline const juce::Rectangle<int> vuMeter = toRectangle (DesignSpace::vuMeter);
inline const juce::Rectangle<int> info = toRectangle (DesignSpace::info);
inline const juce::Rectangle<int> statusLine = toRectangle (DesignSpace::statusLine);
inline const juce::Rectangle<int> bypass = toRectangle (DesignSpace::bypass);
} // namespace Bounds
} // namespace EditorLayout
