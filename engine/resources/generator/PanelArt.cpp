// The machine face behind the controls and the two-frame toggles (off above, on below).
#include "ArtCommon.h"

namespace resources::art
{
namespace
{
constexpr float pi = juce::MathConstants<float>::pi;

// The window's design space: 967 units wide, the picture starts under the 62-unit top bar and is
// stored at twice the design size.
constexpr float topBar = 62.0f;
constexpr float pictureScale = 2.0f;

juce::Image twoFrames (int width, int frameHeight, const std::function<void (juce::Graphics&, bool, juce::Rectangle<float>)>& draw)
{
    return filmStrip (width, frameHeight, 2, [&draw] (juce::Graphics& g, int frame, juce::Rectangle<float> bounds)
    {
        draw (g, frame == 1, bounds);
    });
}

void drawLed (juce::Graphics& g, juce::Point<float> centre, float radius, bool lit)
{
    const auto led = juce::Rectangle<float> (radius * 2.0f, radius * 2.0f).withCentre (centre);
    if (lit)
    {
        g.setColour (palette::accent.withAlpha (0.25f));
        g.fillEllipse (led.expanded (radius * 0.9f));
        g.setColour (palette::accent);
    }
    else
    {
        g.setColour (juce::Colour (0xff3a3024));
    }
    g.fillEllipse (led);
}

void drawSlideSwitch (juce::Graphics& g, juce::Rectangle<float> bounds, bool on)
{
    const auto track = bounds.reduced (bounds.getHeight() * 0.12f);
    const float corner = track.getHeight() * 0.5f;
    g.setColour (on ? palette::accent.withAlpha (0.85f) : palette::recess);
    g.fillRoundedRectangle (track, corner);
    g.setColour (palette::edgeLight);
    g.drawRoundedRectangle (track.reduced (1.0f), corner - 1.0f, 2.0f);

    const float thumbSize = track.getHeight() - 6.0f;
    const auto thumb = juce::Rectangle<float> (thumbSize, thumbSize)
                           .withCentre ({ on ? track.getRight() - corner : track.getX() + corner, track.getCentreY() });
    g.setColour (juce::Colours::black.withAlpha (0.4f));
    g.fillEllipse (thumb.translated (0.0f, 2.0f));
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xfff2efe8), thumb.getCentreX(), thumb.getY(),
                                             juce::Colour (0xffb9b6ae), thumb.getCentreX(), thumb.getBottom(), false));
    g.fillEllipse (thumb);
}

struct Knob
{
    juce::Point<float> centre; // design units
    float radius;              // of the knob's value arc
    const char* label;
    const char* low;
    const char* middle;
    const char* high;
};

void drawKnobScale (juce::Graphics& g, const Knob& knob)
{
    const float start = -0.75f * pi, end = 0.75f * pi;
    const float inner = knob.radius + 4.0f, outer = knob.radius + 7.0f;
    g.setColour (palette::dimMarking);
    for (int tick = 0; tick <= 10; ++tick)
    {
        const float angle = start + (end - start) * (float) tick / 10.0f;
        const bool major = tick == 0 || tick == 5 || tick == 10;
        g.drawLine ({ knob.centre.getPointOnCircumference (inner, angle),
                      knob.centre.getPointOnCircumference (major ? outer + 1.5f : outer, angle) }, major ? 1.2f : 0.8f);
    }
    const float textHeight = 8.5f;
    g.setFont (font (textHeight));
    g.setColour (palette::dimMarking);
    const auto at = [&knob, outer] (float angle, float extra) { return knob.centre.getPointOnCircumference (outer + extra, angle); };
    g.drawText (knob.low, juce::Rectangle<float> (30.0f, 10.0f).withCentre (at (start, 8.0f)).translated (-4.0f, 4.0f),
                juce::Justification::centred, false);
    g.drawText (knob.high, juce::Rectangle<float> (30.0f, 10.0f).withCentre (at (end, 8.0f)).translated (4.0f, 4.0f),
                juce::Justification::centred, false);
    if (*knob.middle != 0)
        g.drawText (knob.middle, juce::Rectangle<float> (30.0f, 10.0f).withCentre (at (0.0f, 7.0f)),
                    juce::Justification::centred, false);

    const float labelY = knob.centre.y - outer - (*knob.middle != 0 ? 22.0f : 14.0f);
    drawEngraved (g, knob.label, juce::Rectangle<float> (120.0f, 11.0f).withCentre ({ knob.centre.x, labelY + 5.5f }), 9.5f,
                  juce::Justification::centred, palette::marking, 0.16f);
}
} // namespace

juce::Image machineTypeToggle (const juce::String& letter)
{
    return twoFrames (165, 78, [letter] (juce::Graphics& g, bool on, juce::Rectangle<float> bounds)
    {
        const auto button = bounds.reduced (7.0f, 6.0f);
        g.setColour (juce::Colours::black.withAlpha (0.5f));
        g.fillRoundedRectangle (button.translated (0.0f, 3.0f), 10.0f);
        g.setGradientFill (juce::ColourGradient (on ? juce::Colour (0xff3c414a) : juce::Colour (0xff30343b), 0.0f, button.getY(),
                                                 on ? juce::Colour (0xff2a2e34) : juce::Colour (0xff202328), 0.0f, button.getBottom(), false));
        g.fillRoundedRectangle (button, 10.0f);
        g.setColour (on ? palette::accent : palette::edgeLight);
        g.drawRoundedRectangle (button.reduced (1.0f), 9.0f, 2.0f);

        drawLed (g, { button.getX() + 22.0f, button.getCentreY() }, 5.5f, on);
        drawEngraved (g, "TYPE", button.withTrimmedLeft (40.0f).withWidth (58.0f), 17.0f,
                      juce::Justification::centredRight, on ? palette::marking : palette::dimMarking, 0.1f);
        g.setFont (font (36.0f));
        g.setColour (on ? palette::marking : palette::dimMarking);
        g.drawText (letter, button.withTrimmedLeft (102.0f).withTrimmedRight (12.0f), juce::Justification::centred, false);
    });
}

juce::Image speedToggle()
{
    return twoFrames (103, 52, [] (juce::Graphics& g, bool on, juce::Rectangle<float> bounds)
    {
        drawSlideSwitch (g, bounds.reduced (2.0f, 0.0f), on);
    });
}

juce::Image gainLockToggle()
{
    return twoFrames (73, 39, [] (juce::Graphics& g, bool on, juce::Rectangle<float> bounds)
    {
        drawSlideSwitch (g, bounds.reduced (2.0f, 0.0f), on);
    });
}

juce::Image powerToggle()
{
    return twoFrames (206, 206, [] (juce::Graphics& g, bool on, juce::Rectangle<float> bounds)
    {
        const auto centre = bounds.getCentre();
        const auto ring = bounds.withSizeKeepingCentre (120.0f, 120.0f);
        if (on)
        {
            for (int i = 4; i > 0; --i)
            {
                g.setColour (palette::accent.withAlpha (0.05f * (float) (5 - i)));
                g.fillEllipse (ring.expanded (6.0f * (float) i));
            }
        }
        g.setColour (juce::Colours::black.withAlpha (0.5f));
        g.fillEllipse (ring.translated (0.0f, 4.0f));
        g.setGradientFill (juce::ColourGradient (palette::knobTop, centre.x, ring.getY(),
                                                 palette::knobBottom, centre.x, ring.getBottom(), false));
        g.fillEllipse (ring);
        g.setColour (on ? palette::accent : palette::edgeLight);
        g.drawEllipse (ring.reduced (2.0f), 4.0f);

        const auto colour = on ? palette::accent : palette::dimMarking;
        juce::Path symbol;
        symbol.addCentredArc (centre.x, centre.y, 26.0f, 26.0f, 0.0f, 0.2f * pi, 1.8f * pi, true);
        symbol.startNewSubPath (centre.x, centre.y - 34.0f);
        symbol.lineTo (centre.x, centre.y - 6.0f);
        g.setColour (colour);
        g.strokePath (symbol, juce::PathStrokeType (7.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    });
}

juce::Image background()
{
    const int width = 1934, height = 880;
    juce::Image image (juce::Image::RGB, width, height, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::translation (0.0f, -topBar).scaled (pictureScale));

    // Everything below is in design units.
    const juce::Rectangle<float> face (0.0f, topBar, 967.0f, 502.0f - topBar);
    g.setGradientFill (juce::ColourGradient (palette::faceTop, 0.0f, face.getY(), palette::faceBottom, 0.0f, face.getBottom(), false));
    g.fillRect (face);
    g.setColour (palette::edgeLight);
    g.drawHorizontalLine ((int) topBar, 0.0f, 967.0f);
    g.fillRect (0.0f, topBar, 967.0f, 1.0f);

    // Name plate.
    drawEngraved (g, "TAVORINE", { 40.0f, 84.0f, 400.0f, 34.0f }, 30.0f, juce::Justification::centredLeft, palette::marking, 0.35f);
    drawEngraved (g, "REEL-TO-REEL TAPE MACHINE", { 42.0f, 120.0f, 400.0f, 14.0f }, 10.0f, juce::Justification::centredLeft,
                  palette::dimMarking, 0.3f);
    drawEngraved (g, juce::String (juce::CharPointer_UTF8 ("SIX MACHINES  \xc2\xb7  TWO SPEEDS")), { 527.0f, 120.0f, 400.0f, 14.0f }, 10.0f,
                  juce::Justification::centredRight, palette::dimMarking, 0.3f);
    g.setColour (palette::edgeLight);
    g.drawLine (40.0f, 148.0f, 927.0f, 148.0f, 1.0f);
    for (auto screw : { juce::Point<float> (16.0f, 78.0f), juce::Point<float> (951.0f, 78.0f) })
    {
        g.setColour (palette::recess);
        g.fillEllipse (juce::Rectangle<float> (9.0f, 9.0f).withCentre (screw));
        g.setColour (palette::edgeLight);
        g.drawLine (screw.x - 3.0f, screw.y - 3.0f, screw.x + 3.0f, screw.y + 3.0f, 1.2f);
    }

    // Knob scales: the knob strips draw their own value arc, the face the ticks and range.
    const Knob knobs[] = {
        { { 186.0f, 227.5f }, 25.2f, "HIGH PASS", "20", "1k", "20k" },
        { { 186.0f, 345.5f }, 25.2f, "LOW PASS", "20", "5k", "20k" },
        { { 313.5f, 275.5f }, 27.0f, "INPUT", "-24", "0", "+24" },
        { { 655.5f, 275.5f }, 27.0f, "OUTPUT", "-24", "0", "+24" },
        { { 779.0f, 227.5f }, 25.2f, "BIAS", "0", "", "MAX" },
        { { 779.0f, 345.5f }, 25.2f, "COMP", "0", "", "10" },
        { { 884.5f, 281.5f }, 18.0f, "CROSSTALK", "0", "", "1" },
    };
    for (const auto& knob : knobs)
        drawKnobScale (g, knob);

    // The needle meters' bezel; the 10-unit gap between the two meters shows the face.
    const juce::Rectangle<float> meters (395.0f, 179.0f, 176.0f, 200.0f);
    g.setColour (palette::recess);
    g.fillRoundedRectangle (meters.expanded (5.0f), 8.0f);
    g.setColour (palette::edgeLight);
    g.drawRoundedRectangle (meters.expanded (5.0f), 8.0f, 1.0f);

    // Gain lock under the input knob.
    drawEngraved (g, "GAIN LOCK", { 262.0f, 358.0f, 100.0f, 10.0f }, 7.5f, juce::Justification::centred, palette::dimMarking, 0.16f);

    // Machine selector row.
    const juce::Rectangle<float> types (237.0f, 397.0f, 495.0f, 39.0f);
    g.setColour (palette::recess);
    g.fillRoundedRectangle (types.expanded (4.0f, 3.0f), 7.0f);
    drawEngraved (g, "MACHINE", { types.getX(), 441.0f, types.getWidth(), 11.0f }, 8.5f, juce::Justification::centred,
                  palette::marking, 0.3f);

    // Tape speed.
    drawEngraved (g, "TAPE SPEED", { 834.5f, 389.0f, 100.0f, 11.0f }, 8.5f, juce::Justification::centred, palette::marking, 0.16f);
    drawEngraved (g, "LOW", { 847.0f, 431.0f, 30.0f, 10.0f }, 7.5f, juce::Justification::centredLeft, palette::dimMarking, 0.1f);
    drawEngraved (g, "HIGH", { 892.0f, 431.0f, 30.0f, 10.0f }, 7.5f, juce::Justification::centredRight, palette::dimMarking, 0.1f);

    // Power.
    drawEngraved (g, "POWER", { -1.5f, 352.0f, 100.0f, 11.0f }, 8.5f, juce::Justification::centred, palette::marking, 0.2f);

    // Status strip along the bottom edge.
    const juce::Rectangle<float> status (0.0f, 460.0f, 967.0f, 42.0f);
    g.setColour (juce::Colour (0xff141619));
    g.fillRect (status);
    g.setColour (palette::edgeLight);
    g.fillRect (0.0f, 460.0f, 967.0f, 0.5f);
    return image;
}
} // namespace resources::art
