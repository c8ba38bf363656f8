#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Drawing rules shared by the two preset popups.
namespace PresetBrowserStyle
{
inline const juce::Colour accent { 0xffff9944 };
inline const juce::Colour favouriteRed { 0xffff6b6b };

// The popups draw with the platform's default sans-serif face, never the skin's embedded one.
juce::Font defaultSansSerifFont();

void styleScrollBar (juce::ScrollBar& bar);

// Soft shadow inside the window's own edge: `layers` + 1 rounded rectangles, each grown by
// `growPerLayer` on every side, darker towards the body.
void paintShadow (juce::Graphics& g, juce::Rectangle<float> bounds, int layers, float growPerLayer, float corner);

// Fine noise; the fixed seed keeps it identical on every paint.
void paintGrain (juce::Graphics& g, juce::int64 seed, int dots, float width, float height, float dotSize, float alphaScale);

// A heart centred on x with its dip at y: halfWidth to either side, the lower tip at
// y + 0.9 verticalUnit.
juce::Path heartPath (float x, float y, float halfWidth, float verticalUnit);
} // namespace PresetBrowserStyle
