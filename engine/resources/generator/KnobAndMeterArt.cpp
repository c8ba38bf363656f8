// The film strips: knobs whose pointer and value arc sweep their travel over 129 frames, and the
// needle meters whose needle crosses the scale over 76.
#include "ArtCommon.h"

#include <cmath>

namespace resources::art
{
namespace
{
constexpr float pi = juce::MathConstants<float>::pi;

// A knob turns through three quarters of a circle, from seven to five o'clock.
constexpr float travelStart = -0.75f * pi;
constexpr float travelEnd = 0.75f * pi;

void drawKnob (juce::Graphics& g, juce::Point<float> centre, float radius, float position, bool bipolar)
{
    const float angle = travelStart + (travelEnd - travelStart) * position;
    const float arcRadius = radius * 0.9f;
    const float arcWidth = radius * 0.085f;
    const juce::PathStrokeType arcStroke (arcWidth, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);

    juce::Path track;
    track.addCentredArc (centre.x, centre.y, arcRadius, arcRadius, 0.0f, travelStart, travelEnd, true);
    g.setColour (palette::recess);
    g.strokePath (track, arcStroke);

    const float from = bipolar ? 0.0f : travelStart;
    if (std::abs (angle - from) > 1.0e-4f)
    {
        juce::Path value;
        value.addCentredArc (centre.x, centre.y, arcRadius, arcRadius, 0.0f, from, angle, true);
        g.setColour (palette::accent);
        g.strokePath (value, arcStroke);
    }

    const float bodyRadius = radius * 0.7f;
    const auto body = juce::Rectangle<float> (bodyRadius * 2.0f, bodyRadius * 2.0f).withCentre (centre);
    g.setColour (juce::Colours::black.withAlpha (0.45f));
    g.fillEllipse (body.translated (0.0f, radius * 0.06f).expanded (radius * 0.03f));
    g.setGradientFill (juce::ColourGradient (palette::knobTop, centre.x, body.getY(),
                                             palette::knobBottom, centre.x, body.getBottom(), false));
    g.fillEllipse (body);
    g.setColour (palette::edgeLight);
    g.drawEllipse (body.reduced (0.75f), 1.5f);

    // A slightly dished cap, lit from above, so the knob reads as a solid part.
    const auto cap = body.reduced (bodyRadius * 0.18f);
    g.setGradientFill (juce::ColourGradient (palette::knobBottom.brighter (0.15f), centre.x, cap.getY(),
                                             palette::knobTop.darker (0.1f), centre.x, cap.getBottom(), false));
    g.fillEllipse (cap);

    const auto inner = centre.getPointOnCircumference (bodyRadius * 0.3f, angle);
    const auto tip = centre.getPointOnCircumference (bodyRadius * 0.9f, angle);
    g.setColour (palette::marking);
    g.drawLine ({ inner, tip }, radius * 0.075f);
    g.fillEllipse (juce::Rectangle<float> (radius * 0.075f, radius * 0.075f).withCentre (tip));
}

// Needle meter geometry: the pivot sits below the frame, the needle sweeps 100 degrees.
constexpr int meterWidth = 355, meterHeight = 190, meterFrames = 76;
const juce::Point<float> pivot { 177.5f, 238.0f };
constexpr float sweep = 50.0f * pi / 180.0f;

float needleAngle (float position) { return -sweep + 2.0f * sweep * position; }

// The needle follows the RMS amplitude linearly, so a mark in dB sits at 10^(dB/20) of the sweep.
float positionOfDb (float db) { return std::pow (10.0f, db / 20.0f); }

// The scale is marked every decibel from -10 up, and at -15 and -20; the marks with figures are
// the long ones.
bool isMajor (int db) { return db == -20 || db == -10 || db == -7 || db == -5 || db >= -3; }
bool isMarked (int db) { return db >= -10 || db == -15 || db == -20; }

constexpr float scaleRadius = 172.0f;

void drawMeterFace (juce::Graphics& g, const juce::String& channel)
{
    const auto frame = juce::Rectangle<float> ((float) meterWidth, (float) meterHeight);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff262a31), 0.0f, 0.0f,
                                             juce::Colour (0xff17191d), 0.0f, (float) meterHeight, false));
    g.fillRoundedRectangle (frame.reduced (2.0f), 12.0f);
    g.setColour (palette::edgeLight);
    g.drawRoundedRectangle (frame.reduced (3.0f), 11.0f, 2.0f);

    juce::Path scale;
    scale.addCentredArc (pivot.x, pivot.y, scaleRadius, scaleRadius, 0.0f, needleAngle (0.0f), needleAngle (1.0f), true);
    g.setColour (palette::dimMarking);
    g.strokePath (scale, juce::PathStrokeType (2.0f));

    juce::Path hot;
    hot.addCentredArc (pivot.x, pivot.y, scaleRadius + 4.0f, scaleRadius + 4.0f, 0.0f,
                       needleAngle (positionOfDb (-3.0f)), needleAngle (1.0f), true);
    g.setColour (palette::alert);
    g.strokePath (hot, juce::PathStrokeType (6.0f));

    for (int db = -20; db <= 0; ++db)
    {
        if (! isMarked (db))
            continue;
        const bool major = isMajor (db);
        const float angle = needleAngle (positionOfDb ((float) db));
        const float length = major ? 14.0f : 8.0f;
        g.setColour (db > -3 ? palette::alert : palette::marking);
        g.drawLine ({ pivot.getPointOnCircumference (scaleRadius, angle),
                      pivot.getPointOnCircumference (scaleRadius + length, angle) }, major ? 2.5f : 1.5f);
    }
    const float rest = needleAngle (0.0f);
    g.setColour (palette::dimMarking);
    g.drawLine ({ pivot.getPointOnCircumference (scaleRadius, rest), pivot.getPointOnCircumference (scaleRadius + 10.0f, rest) }, 2.0f);

    for (const auto& engraving : meterEngravings (channel))
        drawEngraved (g, engraving);
}

void drawNeedle (juce::Graphics& g, float position)
{
    const float angle = needleAngle (position);
    const auto base = pivot.getPointOnCircumference (70.0f, angle);
    const auto tip = pivot.getPointOnCircumference (184.0f, angle);
    g.setColour (juce::Colours::black.withAlpha (0.4f));
    g.drawLine ({ base.translated (2.0f, 3.0f), tip.translated (2.0f, 3.0f) }, 3.0f);
    g.setColour (palette::accent);
    g.drawLine ({ base, tip }, 2.5f);

    // The housing that hides the needle's root.
    const auto housing = juce::Rectangle<float> (120.0f, 120.0f).withCentre ({ pivot.x, (float) meterHeight + 28.0f });
    g.setGradientFill (juce::ColourGradient (palette::knobTop, pivot.x, housing.getY(),
                                             palette::knobBottom, pivot.x, (float) meterHeight, false));
    g.fillEllipse (housing);
    g.setColour (palette::edgeLight);
    g.drawEllipse (housing, 1.5f);
}
} // namespace

std::vector<Engraving> meterEngravings (const juce::String& channel)
{
    constexpr float figureHeight = 22.0f;
    std::vector<Engraving> engravings;

    for (int db = -20; db <= 0; ++db)
    {
        if (! isMajor (db))
            continue;
        const auto at = pivot.getPointOnCircumference (scaleRadius + 32.0f, needleAngle (positionOfDb ((float) db)));
        engravings.push_back ({ juce::String (db), juce::Rectangle<float> (48.0f, 24.0f).withCentre (at), figureHeight,
                                juce::Justification::centred, db > -3 ? palette::alert : palette::marking, 0.0f });
    }

    engravings.push_back ({ "RMS", { 0.0f, 104.0f, (float) meterWidth, 28.0f }, 24.0f, juce::Justification::centred,
                            palette::marking, 0.2f });
    engravings.push_back ({ channel, { 22.0f, 148.0f, 40.0f, 28.0f }, 26.0f, juce::Justification::centredLeft,
                            palette::dimMarking });
    engravings.push_back ({ "dBFS", { (float) meterWidth - 106.0f, 148.0f, 84.0f, 28.0f }, figureHeight,
                            juce::Justification::centredRight, palette::dimMarking });
    return engravings;
}

juce::Point<float> KnobArt::centre() const
{
    return { (float) area.x + centreInFrame.x * (float) strip.drawnWidth / (float) strip.frameWidth,
             (float) area.y + centreInFrame.y * (float) strip.drawnHeight / (float) strip.frameHeight };
}

float KnobArt::arcRadius() const
{
    return 0.9f * radius * (float) strip.drawnWidth / (float) strip.frameWidth;
}

const std::vector<KnobArt>& knobs()
{
    using namespace DesignSpace;

    // The large knobs sit in the middle of their frames. The crosstalk frame is drawn 50 wide into
    // a 45-wide area: its knob sits in the left 90 pixels of its 101 so nothing of it is cut off.
    constexpr juce::Point<float> largeKnob { 78.0f, 77.5f };
    constexpr juce::Point<float> gainKnob { 83.5f, 83.0f };
    constexpr juce::Point<float> crosstalkKnob { 45.0f, 57.0f };

    static const std::vector<KnobArt> table {
        { "HighPass_x129.png", highPass, filterAndDynamicsKnobStrip, largeKnob, 56.0f, false, "HIGH PASS", "20", "1k", "20k" },
        { "LowPass_x129.png", lowPass, filterAndDynamicsKnobStrip, largeKnob, 56.0f, false, "LOW PASS", "20", "5k", "20k" },
        { "Input_129.png", inputGain, gainKnobStrip, gainKnob, 60.0f, true, "INPUT", "-24", "0", "+24" },
        { "Output_129.png", outputGain, gainKnobStrip, gainKnob, 60.0f, true, "OUTPUT", "-24", "0", "+24" },
        { "Bias_x129.png", bias, filterAndDynamicsKnobStrip, largeKnob, 56.0f, false, "BIAS", "0", "", "MAX" },
        { "Comp_x129.png", comp, filterAndDynamicsKnobStrip, largeKnob, 56.0f, false, "COMP", "0", "", "10" },
        { "Crosswalk_x129.png", crosstalk, crosstalkKnobStrip, crosstalkKnob, 40.0f, false, "CROSSTALK", "0", "", "1" },
    };
    return table;
}

juce::Image knobStrip (const KnobArt& knob)
{
    return filmStrip (knob.strip.frameWidth, knob.strip.frameHeight, DesignSpace::knobFrames,
                      [&knob] (juce::Graphics& g, int frame, juce::Rectangle<float>)
                      {
                          drawKnob (g, knob.centreInFrame, knob.radius,
                                    (float) frame / (float) (DesignSpace::knobFrames - 1), knob.bipolar);
                      });
}

juce::Image needleMeterStrip (const juce::String& channel)
{
    // The face is drawn once and copied under every needle position.
    juce::Image face (juce::Image::ARGB, meterWidth, meterHeight, true, juce::SoftwareImageType());
    {
        juce::Graphics g (face);
        drawMeterFace (g, channel);
    }
    return filmStrip (meterWidth, meterHeight, meterFrames, [&face] (juce::Graphics& g, int frame, juce::Rectangle<float>)
    {
        g.drawImageAt (face, 0, 0);
        drawNeedle (g, (float) frame / (float) (meterFrames - 1));
    });
}
} // namespace resources::art
