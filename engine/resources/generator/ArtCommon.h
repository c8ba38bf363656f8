// What every piece of artwork shares: the palette, the typeface, the texts and film-strip
// assembly, and the table of knobs that both the knob strips and the face's scales are drawn from.
#pragma once

#include "engine/resources/DesignSpace.h"

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <vector>

namespace resources::art
{
// A dark machine face with light markings and one warm accent for what is lit or active.
namespace palette
{
inline const juce::Colour faceTop { 0xff2b2f36 };
inline const juce::Colour faceBottom { 0xff1d2025 };
inline const juce::Colour recess { 0xff15171b };
// A slide switch's track while the switch is off: light enough against the face (at least 3:1)
// that an off switch still reads as a switch, dark enough that its light thumb stands out on it.
inline const juce::Colour switchTrackOff { 0xff70747c };
inline const juce::Colour edgeLight { 0xff3d424b };
inline const juce::Colour marking { 0xffe8e4da };
// Secondary legends and scale figures, and the legends of switches that are off: light enough
// to read at the window's default size (at least 3:1 against the face).
inline const juce::Colour dimMarking { 0xffa4a7ae };
// Scale figures: thin strokes (a lone "1") need more light than a word to read when small.
inline const juce::Colour figure { 0xffcfd0d4 };
// A lamp that is off: dark amber glass, still plainly a lamp, far below a lit one.
inline const juce::Colour unlitLamp { 0xff947d5e };
inline const juce::Colour accent { 0xffffa640 };
inline const juce::Colour alert { 0xffe8553f };
inline const juce::Colour knobTop { 0xff50555e };
inline const juce::Colour knobBottom { 0xff24272c };
} // namespace palette

// Every picture is stored at twice the size the window draws it in design units.
inline constexpr float pixelsPerDesignUnit = (float) DesignSpace::facePictureScale;

// The smallest text on any picture, in design units: 8.25 pixels tall in the window at its
// default width of 725 (a ratio of 0.75), where smaller text blurs into blobs.
inline constexpr float smallestTextHeight = 11.0f;

// The typeface the plug-in embeds, or the default sans when it could not be read.
void setTypeface (juce::Typeface::Ptr typeface);
juce::Font font (float height);

// Text with widened letter spacing, the way a front panel is engraved. Coordinates and height
// are in the units of the picture it is drawn on.
struct Engraving
{
    juce::String text;
    juce::Rectangle<float> area;
    float height;
    juce::Justification justification;
    juce::Colour colour;
    float tracking = 0.12f;
};

// Draws the engraving. A text wider than its area would be cut off: that is noted as a layout
// problem instead, for the generator to refuse the artwork.
void drawEngraved (juce::Graphics& g, const Engraving& engraving);
juce::StringArray takeLayoutProblems();

// Draws frames 0..numFrames-1 one below the other: draw (g, frame, frameBounds) with the origin
// at the frame's top-left corner, clipped to it.
juce::Image filmStrip (int frameWidth, int frameHeight, int numFrames,
                       const std::function<void (juce::Graphics&, int, juce::Rectangle<float>)>& draw);

// One knob: its place in the window, its strip and where the knob sits in a frame, and the
// scale the face prints around it.
struct KnobArt
{
    const char* fileName;
    DesignSpace::Area area;
    DesignSpace::KnobStrip strip;
    juce::Point<float> centreInFrame; // frame pixels
    float radius;                     // frame pixels; the value arc runs at 0.9 of it
    bool bipolar;                     // the arc grows from the top both ways
    const char* label;
    const char* low;
    const char* middle;
    const char* high;

    // Where the knob's centre lands in the window, and its value arc's radius, in design units.
    juce::Point<float> centre() const;
    float arcRadius() const;
};

const std::vector<KnobArt>& knobs();

// The lamp of a machine-type button, in the button picture's pixels.
struct Lamp
{
    juce::Point<float> centre;
    float radius;
};

Lamp machineTypeLamp();

// The texts of each picture, in its own units: design units for the face, pixels for the
// buttons and meters.
std::vector<Engraving> faceEngravings();
std::vector<Engraving> machineTypeEngravings (const juce::String& letter, bool on);
std::vector<Engraving> meterEngravings (const juce::String& channel);

// The knob strips, the needle meters, the toggles, the background and the small icons.
juce::Image knobStrip (const KnobArt& knob);
juce::Image needleMeterStrip (const juce::String& channel);
juce::Image machineTypeToggle (const juce::String& letter);
juce::Image speedToggle();
juce::Image gainLockToggle();
juce::Image powerToggle();
juce::Image background();
juce::Image logo();
juce::Image smallIcon (int width, int height, const juce::String& kind);
} // namespace resources::art
