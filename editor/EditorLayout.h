#pragma once

#include <juce_graphics/juce_graphics.h>

// The window's geometry. Every control lives in a fixed design space and the whole window is
// scaled by one ratio (window width / design width), so the skin always draws at design size.
namespace EditorLayout
{
inline constexpr int designWidth = 967;
inline constexpr int designHeight = 502;
inline constexpr int topBarHeight = 62;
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

// Design-space bounds of every scaled child of the window.
namespace Bounds
{
inline const juce::Rectangle<int> logo { 17, 16, 30, 30 };
inline const juce::Rectangle<int> topBarMeter { 57, 16, 70, 30 };
inline const juce::Rectangle<int> undo { 161, 16, 30, 30 };
inline const juce::Rectangle<int> redo { 197, 16, 30, 30 };
inline const juce::Rectangle<int> heart { 261, 16, 30, 30 };
inline const juce::Rectangle<int> presetBrowser { 299, 16, 180, 30 };
inline const juce::Rectangle<int> previous { 485, 16, 27, 30 };
inline const juce::Rectangle<int> next { 518, 16, 27, 30 };
inline const juce::Rectangle<int> save { 579, 16, 27, 30 };
inline const juce::Rectangle<int> remove { 612, 16, 27, 30 };
inline const juce::Rectangle<int> slotA { 673, 16, 27, 30 };
inline const juce::Rectangle<int> slotB { 706, 16, 27, 30 };
inline const juce::Rectangle<int> oversamplingCaption { 765, 16, 34, 30 };
inline const juce::Rectangle<int> oversampling { 801, 16, 64, 30 };
inline const juce::Rectangle<int> bias { 740, 189, 78, 77 };
inline const juce::Rectangle<int> comp { 740, 307, 78, 77 };
inline const juce::Rectangle<int> crosstalk { 862, 253, 45, 60 };
inline const juce::Rectangle<int> lowPass { 147, 307, 78, 77 };
inline const juce::Rectangle<int> highPass { 147, 189, 78, 77 };
inline const juce::Rectangle<int> inputGain { 272, 234, 83, 83 };
inline const juce::Rectangle<int> outputGain { 614, 234, 83, 83 };
inline const juce::Rectangle<int> types[6] = { { 237, 397, 82, 39 }, { 320, 397, 82, 39 }, { 402, 397, 82, 39 },
                                               { 485, 397, 82, 39 }, { 567, 397, 82, 39 }, { 650, 397, 82, 39 } };
inline const juce::Rectangle<int> speed { 859, 403, 51, 26 };
inline const juce::Rectangle<int> gainLock { 294, 337, 36, 19 };
// Starts three units left of the window edge: the switch's picture has a wide margin.
inline const juce::Rectangle<int> power { -3, 364, 103, 103 };
inline const juce::Rectangle<int> vuMeter { 395, 179, 176, 200 };
inline const juce::Rectangle<int> info { 10, 467, 26, 26 };
inline const juce::Rectangle<int> statusLine { 42, 467, 900, 26 };
inline const juce::Rectangle<int> bypass { 847, 467, 100, 26 };
} // namespace Bounds
} // namespace EditorLayout
