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

// What becomes of a window size when a host checks it with the plug-in before showing it. The
// VST3 client answers in single precision, within the size limits: a window wider than the
// design proportions takes its width from its height, any other its height from its width, both
// rounded. So 725 x 376 becomes 724 x 376 (376 x 967 / 502 = 724.3), while 724 x 376 stays.
juce::Point<int> settledSize (juce::Point<int> size);

// The window size for a usable ratio: the rounded product for the width, so a window reopens at
// the width it was stored with although the ratio was stored in single precision, and the height
// through the design aspect ratio; then settled, so that a host shows the size the window asked
// for and the window stores the ratio it shows. Three quarters of the design size opens at
// 724 x 376.
juce::Point<int> windowSizeFor (double ratio);

// Where the design space lies in a window of any size. A window of the design's proportions (to
// a pixel) within the size limits is all design space, scaled by its width. In any other, as a
// host that ignores the limits and the aspect ratio may make it, the design space takes the
// widest window of the design's proportions that fits, within the size limits, centred; the rest
// of the window is background.
struct Content
{
    float ratio;
    juce::Rectangle<int> area;

    // Design units to window pixels.
    juce::AffineTransform transform() const;
};

Content contentFor (int width, int height);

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
