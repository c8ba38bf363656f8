// What every piece of artwork shares: the palette, the typeface and film-strip assembly.
#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>

namespace resources::art
{
// A dark machine face with light markings and one warm accent for what is lit or active.
namespace palette
{
inline const juce::Colour faceTop { 0xff2b2f36 };
inline const juce::Colour faceBottom { 0xff1d2025 };
inline const juce::Colour recess { 0xff15171b };
inline const juce::Colour edgeLight { 0xff3d424b };
inline const juce::Colour marking { 0xffe8e4da };
inline const juce::Colour dimMarking { 0xff8d9099 };
inline const juce::Colour accent { 0xffffa640 };
inline const juce::Colour alert { 0xffe8553f };
inline const juce::Colour knobTop { 0xff50555e };
inline const juce::Colour knobBottom { 0xff24272c };
} // namespace palette

// The typeface the plug-in embeds, or the default sans when it could not be read.
void setTypeface (juce::Typeface::Ptr typeface);
juce::Font font (float height);

// Draws frames 0..numFrames-1 one below the other: draw (g, frame, frameBounds) with the origin
// at the frame's top-left corner, clipped to it.
juce::Image filmStrip (int frameWidth, int frameHeight, int numFrames,
                       const std::function<void (juce::Graphics&, int, juce::Rectangle<float>)>& draw);

// Text with widened letter spacing, the way a front panel is engraved.
void drawEngraved (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area, float height,
                   juce::Justification justification, juce::Colour colour, float tracking = 0.12f);

// The knob strips, the needle meters, the toggles, the background and the small icons.
juce::Image knobStrip (int frameWidth, int frameHeight, juce::Point<float> centre, float radius, bool bipolar);
juce::Image needleMeterStrip (const juce::String& channel);
juce::Image machineTypeToggle (const juce::String& letter);
juce::Image speedToggle();
juce::Image gainLockToggle();
juce::Image powerToggle();
juce::Image background();
juce::Image logo();
juce::Image smallIcon (int width, int height, const juce::String& kind);
} // namespace resources::art
