// The machine face behind the controls and the two-frame toggles (off above, on below).
#include "ArtCommon.h"

namespace resources::art
{
namespace
{
constexpr float pi = juce::MathConstants<float>::pi;

// The face starts below the top bar, so every design-space y on the face is at least topBar;
// background() shifts drawing up by this amount so that design y = topBar lands on image row 0.
constexpr float topBar = (float) DesignSpace::topBarHeight;

// Widens the design-space integer area to floats for the juce geometry calls.
juce::Rectangle<float> toRectangle (const DesignSpace::Area& area)
{
    return { (float) area.x, (float) area.y, (float) area.width, (float) area.height };
}

// The machine-type buttons' pictures: a rounded key with a lamp on the left, the legend "TYPE"
// and the machine's letter.
constexpr int typeWidth = 165, typeFrameHeight = 78;
// The key is inset 7 units left and right and 6 top and bottom, giving 151 x 66 at (7, 6). Its
// shadow, drawn 3 units lower, therefore ends at y 75 and stays inside the 78-unit frame.
// machineTypeLamp and machineTypeEngravings measure from this same rectangle, so the lamp and
// legends line up with the key.
const juce::Rectangle<float> typeKey = juce::Rectangle<float> ((float) typeWidth, (float) typeFrameHeight).reduced (7.0f, 6.0f);

// Maps filmStrip's frame index to the on flag: frame 0 is drawn off and frame 1 on, so callers
// only see a bool.
juce::Image twoFrames (int width, int frameHeight, const std::function<void (juce::Graphics&, bool, juce::Rectangle<float>)>& draw)
{
    return filmStrip (width, frameHeight, 2, [&draw] (juce::Graphics& g, int frame, juce::Rectangle<float> bounds)
    {
        draw (g, frame == 1, bounds);
    });
}

// When lit, a halo is drawn first: an accent ellipse at 25% alpha, grown by 0.9 radius on every
// side. The solid accent lamp then goes on top of it; for radius 5.5 the halo reaches 10.45. When
// unlit, only the lamp is drawn, in the unlit colour.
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
        g.setColour (palette::unlitLamp);
    }
    g.fillEllipse (led);
}

void drawSlideSwitch (juce::Graphics& g, juce::Rectangle<float> bounds, bool on)
{
    // The track is inset by 12% of the height on every side, and its corner is half the track
    // height, so its ends are full semicircles. For speedToggle's 99 x 52 area, the track is 86.52
    // x 39.52 with corner 19.76.
    const auto track = bounds.reduced (bounds.getHeight() * 0.12f);
    const float corner = track.getHeight() * 0.5f;
    g.setColour (on ? palette::accent.withAlpha (0.85f) : palette::switchTrackOff);
    g.fillRoundedRectangle (track, corner);
    g.setColour (palette::edgeLight);
    // The outline sits 1 unit in with a corner 1 smaller, so the 2-unit stroke stays inside the
    // filled track.
    g.drawRoundedRectangle (track.reduced (1.0f), corner - 1.0f, 2.0f);

    // The thumb is 6 units shorter than the track, leaving 3 units above and below. Its centre is
    // the centre of the track's left end when off and of the right end when on.
    const float thumbSize = track.getHeight() - 6.0f;
    const auto thumb = juce::Rectangle<float> (thumbSize, thumbSize)
                           .withCentre ({ on ? track.getRight() - corner : track.getX() + corner, track.getCentreY() });
    g.setColour (juce::Colours::black.withAlpha (0.4f));
    g.fillEllipse (thumb.translated (0.0f, 2.0f));
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xfff2efe8), thumb.getCentreX(), thumb.getY(),
                                             juce::Colour (0xffb9b6ae), thumb.getCentreX(), thumb.getBottom(), false));
    g.fillEllipse (thumb);
}

// Ticks every tenth of the travel, longer at the ends and the middle, the range's figures at the
// ends. The figure at the top and the knob's name above it are engravings of the face.
void drawKnobScale (juce::Graphics& g, const KnobArt& knob)
{
    const auto centre = knob.centre();
    // The travel is 270 degrees. With juce's angles measured clockwise from 12 o'clock, -0.75 pi
    // is lower left, 0 is the top and 0.75 pi is lower right. The eleven ticks are therefore 27
    // degrees apart, and tick 5 points straight up.
    const float start = -0.75f * pi, end = 0.75f * pi;
    const float inner = knob.arcRadius() + 4.0f, outer = knob.arcRadius() + 7.0f;
    g.setColour (palette::dimMarking);
    for (int tick = 0; tick <= 10; ++tick)
    {
        const float angle = start + (end - start) * (float) tick / 10.0f;
        // The end and middle ticks reach 1.5 units further and are drawn thicker (1.2 against
        // 0.8).
        const bool major = tick == 0 || tick == 5 || tick == 10;
        g.drawLine ({ centre.getPointOnCircumference (inner, angle),
                      centre.getPointOnCircumference (major ? outer + 1.5f : outer, angle) }, major ? 1.2f : 0.8f);
    }
}

// Where a knob's engravings go: the figures at the ends of the travel below it, the middle
// figure over the top tick and the name above that, all clear of the ticks.
void addKnobEngravings (std::vector<Engraving>& engravings, const KnobArt& knob)
{
    const auto centre = knob.centre();
    const float start = -0.75f * pi, end = 0.75f * pi;
    // The same radius as the outer end of the minor ticks, so the positions below are measured
    // from the tick tops.
    const float outer = knob.arcRadius() + 7.0f;
    const float height = smallestTextHeight;
    const juce::Rectangle<float> figureBox (34.0f, height + 2.0f);
    const auto at = [&] (float angle, float distance) { return centre.getPointOnCircumference (outer + distance, angle); };

    // The low figure is centred 9 units beyond the start tick, then moved 4 left and 4 down. The
    // high figure below mirrors it with 4 right and 4 down.
    engravings.push_back ({ knob.low, figureBox.withCentre (at (start, 9.0f)).translated (-4.0f, 4.0f), height,
                            juce::Justification::centred, palette::figure, 0.0f });
    engravings.push_back ({ knob.high, figureBox.withCentre (at (end, 9.0f)).translated (4.0f, 4.0f), height,
                            juce::Justification::centred, palette::figure, 0.0f });

    // By default the label's bottom edge is 3 units above the minor tick radius, which leaves 1.5
    // units clear of the longer top tick.
    auto labelBottom = centre.y - outer - 3.0f;
    // A middle figure whose first character is the terminator is left out, and the label then sits
    // straight over the ticks.
    if (*knob.middle != 0)
    {
        // The middle box's bottom edge is at the default label bottom, and the label then moves up
        // to 1 unit above the box.
        const auto middle = figureBox.withCentre ({ centre.x, centre.y - outer - 3.0f - figureBox.getHeight() / 2.0f });
        engravings.push_back ({ knob.middle, middle, height, juce::Justification::centred, palette::figure, 0.0f });
        labelBottom = middle.getY() - 1.0f;
    }

    // The label box is 120 wide, centred on the knob, and one text row (height + 2) tall, with its
    // bottom at labelBottom.
    const juce::Rectangle<float> label (centre.x - 60.0f, labelBottom - (height + 2.0f), 120.0f, height + 2.0f);
    engravings.push_back ({ knob.label, label, height, juce::Justification::centred, palette::marking, 0.16f });
}
} // namespace

Lamp machineTypeLamp()
{
    // The lamp is 20 units in from the key's left edge and vertically centred, at (27, 39) in the
    // frame, with radius 5.5. machineTypeToggle reads its position from here.
    return { { typeKey.getX() + 20.0f, typeKey.getCentreY() }, 5.5f };
}

std::vector<Engraving> machineTypeEngravings (const juce::String& letter, bool on)
{
    // Both legends are bright on the pressed key and dim otherwise.
    const auto colour = on ? palette::marking : palette::dimMarking;
    return {
        { "TYPE", typeKey.withTrimmedLeft (32.0f).withWidth (64.0f), 2.0f * smallestTextHeight,
          juce::Justification::centredRight, colour, 0.06f },
        { letter, typeKey.withTrimmedLeft (100.0f).withTrimmedRight (8.0f), 36.0f, juce::Justification::centred, colour,
          0.0f },
    };
}

juce::Image machineTypeToggle (const juce::String& letter)
{
    // Drawn back to front: the shadow 3 units down, then the gradient body (lighter when on), then
    // the outline (accent when on), then the lamp and legends on top.
    return twoFrames (typeWidth, typeFrameHeight, [letter] (juce::Graphics& g, bool on, juce::Rectangle<float>)
    {
        const auto button = typeKey;
        g.setColour (juce::Colours::black.withAlpha (0.5f));
        g.fillRoundedRectangle (button.translated (0.0f, 3.0f), 10.0f);
        g.setGradientFill (juce::ColourGradient (on ? juce::Colour (0xff3c414a) : juce::Colour (0xff30343b), 0.0f, button.getY(),
                                                 on ? juce::Colour (0xff2a2e34) : juce::Colour (0xff202328), 0.0f, button.getBottom(), false));
        g.fillRoundedRectangle (button, 10.0f);
        g.setColour (on ? palette::accent : palette::edgeLight);
        // Inset 1 with corner 9, so the 2-unit stroke follows the body's 10-unit corner from
        // inside.
        g.drawRoundedRectangle (button.reduced (1.0f), 9.0f, 2.0f);

        const auto lamp = machineTypeLamp();
        drawLed (g, lamp.centre, lamp.radius, on);
        for (const auto& engraving : machineTypeEngravings (letter, on))
            drawEngraved (g, engraving);
    });
}

juce::Image speedToggle()
{
    // 103 x 52 frame; the 2-unit side margin leaves a 99 x 52 area for the switch.
    return twoFrames (103, 52, [] (juce::Graphics& g, bool on, juce::Rectangle<float> bounds)
    {
        drawSlideSwitch (g, bounds.reduced (2.0f, 0.0f), on);
    });
}

juce::Image gainLockToggle()
{
    // For the 73 x 39 frame the switch area is 69 x 39, giving a 59.64 x 29.64 track and a 23.64
    // thumb.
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
        // A 120-unit ring in the 206-unit frame leaves room for the glow, whose largest ring is
        // 168 across.
        const auto ring = bounds.withSizeKeepingCentre (120.0f, 120.0f);
        if (on)
        {
            // The glow rings are drawn from the widest (grown 24 units, alpha 0.05) to the
            // narrowest (grown 6, alpha 0.2). Each overlays the last, so the glow builds up toward
            // the ring.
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
        // With angles clockwise from 12 o'clock, an arc from 0.2 pi to 1.8 pi leaves a 72-degree
        // opening at the top. The stroke from 34 units to 6 units above the centre runs down
        // through that opening.
        symbol.addCentredArc (centre.x, centre.y, 26.0f, 26.0f, 0.0f, 0.2f * pi, 1.8f * pi, true);
        symbol.startNewSubPath (centre.x, centre.y - 34.0f);
        symbol.lineTo (centre.x, centre.y - 6.0f);
        g.setColour (colour);
        g.strokePath (symbol, juce::PathStrokeType (7.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    });
}

// Positions are in design units measured from the top of the whole design space, not the face.
// background() draws these after the face's fills and recesses.
std::vector<Engraving> faceEngravings()
{
    using namespace DesignSpace;
    const auto height = smallestTextHeight;
    const auto row = height + 2.0f;
    std::vector<Engraving> engravings {
        { "TAVORINE", { 40.0f, 84.0f, 400.0f, 34.0f }, 30.0f, juce::Justification::centredLeft, palette::marking, 0.35f },
        { "REEL-TO-REEL TAPE MACHINE", { 42.0f, 120.0f, 400.0f, 14.0f }, height, juce::Justification::centredLeft,
          palette::dimMarking, 0.3f },
        { juce::String (juce::CharPointer_UTF8 ("SIX MACHINES  \xc2\xb7  TWO SPEEDS")), { 527.0f, 120.0f, 400.0f, 14.0f },
          height, juce::Justification::centredRight, palette::dimMarking, 0.3f },
    };

    // Each knob adds two to four engravings: both end figures, an optional middle figure and its
    // name.
    for (const auto& knob : knobs())
        addKnobEngravings (engravings, knob);

    // Under the gain-lock switch, under the machine buttons, over the tape-speed switch with its
    // two positions at its ends, over the power switch.
    const auto lock = toRectangle (gainLock);
    // Centred under the switch, 2 units below its bottom edge.
    engravings.push_back ({ "GAIN LOCK", { lock.getCentreX() - 50.0f, lock.getBottom() + 2.0f, 100.0f, row }, height,
                            juce::Justification::centred, palette::dimMarking, 0.16f });

    // The union of the first and last machine areas spans all six buttons; background() uses the
    // same union for their recess.
    const auto typeRow = toRectangle (types[0]).getUnion (toRectangle (types[5]));
    // Placed 5 units below the row, which is 2 units below the recess that reaches 3 units under
    // it.
    engravings.push_back ({ "MACHINE", { typeRow.getX(), typeRow.getBottom() + 5.0f, typeRow.getWidth(), row }, height,
                            juce::Justification::centred, palette::marking, 0.3f });

    const auto tapeSpeed = toRectangle (speed);
    engravings.push_back ({ "TAPE SPEED", { tapeSpeed.getCentreX() - 50.0f, tapeSpeed.getY() - 3.0f - row, 100.0f, row },
                            height, juce::Justification::centred, palette::marking, 0.16f });
    // LOW starts 12 units left of the switch and is left-justified. HIGH ends 12 units past the
    // right edge (right - 22 + 34) and is right-justified, so the pair is symmetric.
    engravings.push_back ({ "LOW", { tapeSpeed.getX() - 12.0f, tapeSpeed.getBottom() + 2.0f, 34.0f, row }, height,
                            juce::Justification::centredLeft, palette::dimMarking, 0.1f });
    engravings.push_back ({ "HIGH", { tapeSpeed.getRight() - 22.0f, tapeSpeed.getBottom() + 2.0f, 34.0f, row }, height,
                            juce::Justification::centredRight, palette::dimMarking, 0.1f });

    const auto powerSwitch = toRectangle (power);
    // The box's top is 14 units above the switch, so its row overlaps the switch's top edge by 14
    // minus the row height.
    engravings.push_back ({ "POWER", { powerSwitch.getCentreX() - 50.0f, powerSwitch.getY() - 14.0f, 100.0f, row }, height,
                            juce::Justification::centred, palette::marking, 0.2f });
    return engravings;
}

juce::Image background()
{
    using namespace DesignSpace;
    const auto scale = pixelsPerDesignUnit;
    // The image holds only the face, without the top bar. Its size is width x (height -
    // topBarHeight) in design units, times the pixels-per-unit scale, and it starts cleared.
    juce::Image image (juce::Image::RGB, (int) ((float) DesignSpace::width * scale),
                       (int) ((float) (DesignSpace::height - topBarHeight) * scale), true, juce::SoftwareImageType());
    juce::Graphics g (image);
    // The translation is applied before the scale, so a design point (x, y) lands at pixel (x *
    // scale, (y - topBar) * scale). For example, design y = topBar + 10 lands on row 10 * scale.
    g.addTransform (juce::AffineTransform::translation (0.0f, -topBar).scaled (scale));

    // Everything below is in design units.
    const juce::Rectangle<float> face (0.0f, topBar, (float) DesignSpace::width, (float) (DesignSpace::height - topBarHeight));
    g.setGradientFill (juce::ColourGradient (palette::faceTop, 0.0f, face.getY(), palette::faceBottom, 0.0f, face.getBottom(), false));
    g.fillRect (face);
    g.setColour (palette::edgeLight);
    // A 1-unit light edge along the top of the face.
    g.fillRect (0.0f, topBar, face.getWidth(), 1.0f);

    // Name plate: a rule under it and a screw in each top corner.
    g.setColour (palette::edgeLight);
    // The rule sits at y 148, under the two subtitle rows that end at y 134.
    g.drawLine (40.0f, 148.0f, 927.0f, 148.0f, 1.0f);
    for (auto screw : { juce::Point<float> (16.0f, 78.0f), juce::Point<float> (951.0f, 78.0f) })
    {
        g.setColour (palette::recess);
        // Each screw is a 9-unit recessed disc with a 6-unit diagonal slot.
        g.fillEllipse (juce::Rectangle<float> (9.0f, 9.0f).withCentre (screw));
        g.setColour (palette::edgeLight);
        g.drawLine (screw.x - 3.0f, screw.y - 3.0f, screw.x + 3.0f, screw.y + 3.0f, 1.2f);
    }

    // Knob scales: the knob strips draw their own value arc, the face the ticks around it.
    for (const auto& knob : knobs())
        drawKnobScale (g, knob);

    // The needle meters' bezel; the 10-unit gap between the two meters shows the face.
    const auto meters = toRectangle (vuMeter).expanded (5.0f);
    // The bezel is the meter area grown by 5 units on every side, filled with the recess colour
    // and outlined in 1 unit.
    g.setColour (palette::recess);
    g.fillRoundedRectangle (meters, 8.0f);
    g.setColour (palette::edgeLight);
    g.drawRoundedRectangle (meters, 8.0f, 1.0f);

    // The machine buttons sit in a recess.
    const auto typeRow = toRectangle (types[0]).getUnion (toRectangle (types[5]));
    g.setColour (palette::recess);
    g.fillRoundedRectangle (typeRow.expanded (4.0f, 3.0f), 7.0f);

    // The engravings come after every fill and recess, so none of them is covered; the status
    // strip below is drawn last.
    for (const auto& engraving : faceEngravings())
        drawEngraved (g, engraving);

    // The strip along the bottom edge that holds the status line.
    const auto strip = face.withTop ((float) statusLine.y - 7.0f);
    g.setColour (juce::Colour (0xff141619));
    g.fillRect (strip);
    g.setColour (palette::edgeLight);
    g.fillRect (0.0f, strip.getY(), face.getWidth(), 0.5f);
    return image;
}
} // namespace resources::art
