#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The preset popups are desktop windows of their own, so the framework would draw them at the
// desktop's scale rather than at the plug-in window's. A host that shows the window at twice its
// logical size (a VST3 host's content scale, which the framework applies to the editor as a
// transform) would then get popups half the size of everything else. Instead, the popups are
// measured in the logical pixels of the window they open over and drawn at that window's scale.
namespace PopupScale
{
// The scale a window is drawn at relative to the desktop's own: 1 for a window nobody scales,
// the host's content scale for a plug-in window in a host.
float of (const juce::Component& window);

// What a popup drawn at a window's scale answers to getDesktopScaleFactor.
float desktopScaleFor (float windowScale);

// The top-left position (in a popup's own coordinates on the desktop) that puts a popup drawn at
// a window's scale at a point of the screen, as the framework's screen coordinates give it,
// moved by an offset in the popup's own pixels. The point is taken unrounded: a window drawn at
// a scale has its edges between screen pixels.
juce::Point<int> topLeftFor (juce::Point<float> screenPoint, juce::Point<int> offset, float windowScale);
} // namespace PopupScale
