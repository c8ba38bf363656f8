// The machine face as the window shows it at its default size: texts large enough to read,
// switches whose unlit lamps and legends still show, and scales that sit where the window puts
// its controls. The pictures are the embedded ones; the generator's tables say where to look.
#include "ArtCommon.h"
#include "BinaryData.h"
#include "engine/resources/DesignSpace.h"

#include <juce_graphics/juce_graphics.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
namespace art = resources::art;

// The window's default width, where the face is drawn at three quarters of its design size.
constexpr float defaultRatio = 725.0f / (float) DesignSpace::width;

juce::Image decode (const char* data, int size)
{
    return juce::ImageFileFormat::loadFrom (data, (size_t) size);
}

// Relative luminance and contrast ratio as the web's accessibility guidelines define them.
double luminance (juce::Colour c)
{
    const auto linear = [] (juce::uint8 channel)
    {
        const auto v = channel / 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow ((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear (c.getRed()) + 0.7152 * linear (c.getGreen()) + 0.0722 * linear (c.getBlue());
}

double contrast (double a, double b)
{
    return (std::max (a, b) + 0.05) / (std::min (a, b) + 0.05);
}

// Part of a picture drawn into the window at the default size, as the window's transform
// draws it: `source` (picture pixels) fills `designSize` design units, scaled by the ratio.
juce::Image shownAtDefaultSize (const juce::Image& picture, juce::Rectangle<int> source, juce::Point<float> designSize)
{
    const auto w = (int) std::ceil (designSize.x * defaultRatio), h = (int) std::ceil (designSize.y * defaultRatio);
    juce::Image shown (juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
    juce::Graphics g (shown);
    g.addTransform (juce::AffineTransform::scale (defaultRatio));
    g.drawImage (picture, 0, 0, (int) designSize.x, (int) designSize.y, source.getX(), source.getY(), source.getWidth(),
                 source.getHeight(), false);
    return shown;
}

struct AreaLight
{
    double background; // the median: most of a text's area is what lies behind it
    double brightest;
};

AreaLight lightIn (const juce::Image& image, juce::Rectangle<int> area)
{
    std::vector<double> values;
    area = area.getIntersection (image.getBounds());
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            values.push_back (luminance (image.getPixelAt (x, y)));

    if (values.empty())
        return {};

    std::sort (values.begin(), values.end());
    return { values[values.size() / 2], values.back() };
}

// How many rows of the area hold ink: pixels at least half-way from the background to the
// brightest pixel.
int inkRows (const juce::Image& image, juce::Rectangle<int> area)
{
    const auto light = lightIn (image, area);
    const auto threshold = light.background + 0.5 * (light.brightest - light.background);
    int top = -1, bottom = -1;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (luminance (image.getPixelAt (x, y)) >= threshold)
            {
                top = top < 0 ? y : top;
                bottom = y;
            }
    return top < 0 ? 0 : bottom - top + 1;
}

juce::Typeface::Ptr embeddedTypeface()
{
    return juce::Typeface::createSystemTypefaceFor (BinaryData::VogieSemiBoldExpanded_ttf,
                                                    (size_t) BinaryData::VogieSemiBoldExpanded_ttfSize);
}

juce::Rectangle<int> inPicture (juce::Rectangle<float> designArea)
{
    return designArea.translated (0.0f, -(float) DesignSpace::topBarHeight)
        .transformedBy (juce::AffineTransform::scale (art::pixelsPerDesignUnit))
        .getSmallestIntegerContainer();
}

//==============================================================================
// In a window 725 wide every text is at least 8 pixels tall: the face's texts in design units,
// the buttons' and meters' in their pictures' pixels (stored at twice the design size).
TEST (FaceArtwork, EveryTextIsAtLeastEightPixelsTallAtTheDefaultSize)
{
    const auto check = [] (const std::vector<art::Engraving>& engravings, float pixelsPerDesignUnit)
    {
        for (const auto& e : engravings)
            EXPECT_GE (e.height / pixelsPerDesignUnit * defaultRatio, 8.0f) << e.text;
    };

    check (art::faceEngravings(), 1.0f);
    for (auto on : { false, true })
        check (art::machineTypeEngravings ("A", on), art::pixelsPerDesignUnit);
    check (art::meterEngravings ("L"), art::pixelsPerDesignUnit);
}

// The picture holds the texts at those sizes: each one's ink is at least as tall as a capital
// letter of the smallest size.
TEST (FaceArtwork, FaceTextsAreDrawnAtLeastAsTallAsTheSmallestCapital)
{
    const auto face = decode (BinaryData::Tape_Machine_BG_png, BinaryData::Tape_Machine_BG_pngSize);
    ASSERT_TRUE (face.isValid());

    const auto smallestPixels = art::smallestTextHeight * art::pixelsPerDesignUnit;
    juce::Image capital (juce::Image::RGB, 80, 80, true, juce::SoftwareImageType());
    {
        juce::Graphics g (capital);
        g.setColour (juce::Colours::white);
        g.setFont (juce::Font (juce::FontOptions (embeddedTypeface()).withHeight (smallestPixels)));
        g.drawText ("H", capital.getBounds(), juce::Justification::centred, false);
    }
    const auto capitalRows = inkRows (capital, capital.getBounds());
    ASSERT_GT (capitalRows, 10);

    for (const auto& e : art::faceEngravings())
        EXPECT_GE (inkRows (face, inPicture (e.area)), capitalRows - 1) << e.text;
}

// An unlit lamp or legend reads against its key (at least 3:1 at the default size), and a lit
// one is plainly brighter than an unlit one.
TEST (FaceArtwork, MachineTypeLampsAndLegendsReadLitOrNot)
{
    struct Toggle
    {
        const char* letter;
        const char* data;
        int size;
    };
    const Toggle toggles[] = {
        { "A", BinaryData::TypeA_png, BinaryData::TypeA_pngSize }, { "B", BinaryData::TypeB_png, BinaryData::TypeB_pngSize },
        { "C", BinaryData::TypeC_png, BinaryData::TypeC_pngSize }, { "D", BinaryData::TypeD_png, BinaryData::TypeD_pngSize },
        { "E", BinaryData::TypeE_png, BinaryData::TypeE_pngSize }, { "F", BinaryData::TypeF_png, BinaryData::TypeF_pngSize },
    };

    const auto lamp = art::machineTypeLamp();
    const auto key = DesignSpace::types[0];

    for (const auto& toggle : toggles)
    {
        SCOPED_TRACE (toggle.letter);
        const auto image = decode (toggle.data, toggle.size);
        ASSERT_TRUE (image.isValid());
        const auto frameHeight = image.getHeight() / 2;
        const auto toShown = juce::AffineTransform::scale ((float) key.width * defaultRatio / (float) image.getWidth(),
                                                           (float) key.height * defaultRatio / (float) frameHeight);

        double lampLight[2] {}, legendLight[2] {};

        for (int on = 0; on < 2; ++on)
        {
            const auto shown = shownAtDefaultSize (image, { 0, on * frameHeight, image.getWidth(), frameHeight },
                                                   { (float) key.width, (float) key.height });

            // The lamp's centre against the key above it, away from any glow.
            const auto centre = lamp.centre.transformedBy (toShown).toInt();
            const auto keyAbove = lamp.centre.translated (0.0f, -4.0f * lamp.radius).transformedBy (toShown).toInt();
            lampLight[on] = luminance (shown.getPixelAt (centre.x, centre.y));
            const auto keyLight = luminance (shown.getPixelAt (keyAbove.x, keyAbove.y));
            EXPECT_GE (contrast (lampLight[on], keyLight), 3.0) << "lamp, on " << on;

            for (const auto& e : art::machineTypeEngravings (toggle.letter, on == 1))
            {
                const auto light = lightIn (shown, e.area.transformedBy (toShown).getSmallestIntegerContainer());
        EXPECT_GE (contrast (light.brightest, light.background), 3.0) << e.text << ", on " << on;
                if (e.text == "TYPE")
                    legendLight[on] = light.brightest;
            }
        }

        EXPECT_GE (lampLight[1], 2.0 * lampLight[0]) << "a lit lamp is plainly brighter";
        EXPECT_GE (contrast (legendLight[1], legendLight[0]), 1.5) << "a lit legend is plainly brighter";
    }
}

// Every text of the face and the meters reads against what lies behind it at the default size.
TEST (FaceArtwork, TextsStandOutAtTheDefaultSize)
{
    const auto face = decode (BinaryData::Tape_Machine_BG_png, BinaryData::Tape_Machine_BG_pngSize);
    const auto faceSize = juce::Point<float> ((float) DesignSpace::width,
                                              (float) (DesignSpace::height - DesignSpace::topBarHeight));
    const auto shownFace = shownAtDefaultSize (face, face.getBounds(), faceSize);

    for (const auto& e : art::faceEngravings())
    {
        const auto area = e.area.translated (0.0f, -(float) DesignSpace::topBarHeight)
                              .transformedBy (juce::AffineTransform::scale (defaultRatio))
                              .getSmallestIntegerContainer();
        const auto light = lightIn (shownFace, area);
        EXPECT_GE (contrast (light.brightest, light.background), 3.0) << e.text;
    }

    const auto meter = decode (BinaryData::VU1_x76_png, BinaryData::VU1_x76_pngSize);
    const auto frameHeight = meter.getHeight() / 76;
    const juce::Point<float> meterSize (176.0f, 95.0f);
    const auto shownMeter = shownAtDefaultSize (meter, { 0, 0, meter.getWidth(), frameHeight }, meterSize);
    const auto toShown = juce::AffineTransform::scale (meterSize.x * defaultRatio / (float) meter.getWidth(),
                                                       meterSize.y * defaultRatio / (float) frameHeight);

    for (const auto& e : art::meterEngravings ("L"))
    {
        const auto light = lightIn (shownMeter, e.area.transformedBy (toShown).getSmallestIntegerContainer());
        EXPECT_GE (contrast (light.brightest, light.background), 3.0) << "meter " << e.text;
    }
}

// An off switch shows its track: at the default size the track reads against the panel around
// the switch (at least 3:1), so GAIN LOCK and TAPE SPEED show their off state as a switch and not
// as a lone thumb; the thumb still stands out on it.
TEST (FaceArtwork, SwitchTracksReadAgainstThePanelWhenOff)
{
    const auto face = decode (BinaryData::Tape_Machine_BG_png, BinaryData::Tape_Machine_BG_pngSize);
    ASSERT_TRUE (face.isValid());
    const auto faceSize = juce::Point<float> ((float) DesignSpace::width,
                                              (float) (DesignSpace::height - DesignSpace::topBarHeight));

    struct Switch
    {
        const char* name;
        const char* data;
        int size;
        DesignSpace::Area area;
    };
    const Switch switches[] = {
        { "GAIN LOCK", BinaryData::Switch_png, BinaryData::Switch_pngSize, DesignSpace::gainLock },
        { "TAPE SPEED", BinaryData::Speed_png, BinaryData::Speed_pngSize, DesignSpace::speed },
    };

    for (const auto& s : switches)
    {
        SCOPED_TRACE (s.name);
        const auto toggle = decode (s.data, s.size);
        ASSERT_TRUE (toggle.isValid());
        const auto frameHeight = toggle.getHeight() / 2;

        // The window at its default size: the face, and the switch's off frame over it in its place.
        auto shown = shownAtDefaultSize (face, face.getBounds(), faceSize);
        const auto area = juce::Rectangle<float> ((float) s.area.x, (float) (s.area.y - DesignSpace::topBarHeight),
                                                  (float) s.area.width, (float) s.area.height);
        {
            juce::Graphics g (shown);
            g.addTransform (juce::AffineTransform::scale (defaultRatio));
            g.drawImage (toggle, (int) area.getX(), (int) area.getY(), (int) area.getWidth(), (int) area.getHeight(), 0, 0,
                         toggle.getWidth(), frameHeight, false);
        }

        const auto shownArea = [&] (float left, float top, float right, float bottom)
        {
            return juce::Rectangle<float>::leftTopRightBottom (area.getX() + left * area.getWidth(), area.getY() + top * area.getHeight(),
                                                               area.getX() + right * area.getWidth(), area.getY() + bottom * area.getHeight())
                .transformedBy (juce::AffineTransform::scale (defaultRatio))
                .getSmallestIntegerContainer();
        };

        // The off thumb sits at the left; the track's right part, at mid height, is bare.
        const auto track = lightIn (shown, shownArea (0.6f, 0.4f, 0.8f, 0.6f)).background;
        const auto thumb = lightIn (shown, shownArea (0.2f, 0.4f, 0.3f, 0.6f)).background;

        // The panel: a band around the switch, outside it.
        std::vector<double> around;
        const auto outer = shownArea (-0.3f, -0.4f, 1.3f, 1.4f), inner = shownArea (-0.1f, -0.1f, 1.1f, 1.1f);
        for (int y = outer.getY(); y < outer.getBottom(); ++y)
            for (int x = outer.getX(); x < outer.getRight(); ++x)
                if (! inner.contains (x, y))
                    around.push_back (luminance (shown.getPixelAt (x, y)));
        std::sort (around.begin(), around.end());
        const auto panel = around[around.size() / 2];

        EXPECT_GE (contrast (track, panel), 3.0) << "track " << track << " on panel " << panel;
        EXPECT_GE (contrast (thumb, track), 3.0) << "thumb " << thumb << " on track " << track;
    }
}

//==============================================================================
// The face's scales are drawn around the knobs where the window puts them: the top tick of each
// scale stands over the centre of the knob that its strip draws at the knob's place.
TEST (FaceArtwork, KnobScalesSitOnTheKnobsTheWindowPlaces)
{
    const auto face = decode (BinaryData::Tape_Machine_BG_png, BinaryData::Tape_Machine_BG_pngSize);

    for (const auto& knob : art::knobs())
    {
        SCOPED_TRACE (knob.fileName);
        int size = 0;
        const auto* data = BinaryData::getNamedResource (juce::String (knob.fileName).replaceCharacter ('.', '_').toRawUTF8(),
                                                         size);
        ASSERT_NE (data, nullptr);
        const auto strip = decode (data, size);
        const auto frameHeight = strip.getHeight() / DesignSpace::knobFrames;

        // The first and last frames together are symmetric about the knob's upright axis: the
        // pointer turns as far left as right, and the full arc is symmetric on its own.
        double sum = 0.0, count = 0.0;
        for (auto frame : { 0, DesignSpace::knobFrames - 1 })
            for (int y = 0; y < frameHeight; ++y)
                for (int x = 0; x < strip.getWidth(); ++x)
                    if (strip.getPixelAt (x, frame * frameHeight + y).getAlpha() > 128)
                    {
                        sum += x + 0.5;
                        ++count;
                    }
        ASSERT_GT (count, 0.0);
        const auto knobCentreX = (float) knob.area.x
                               + (float) (sum / count) * (float) knob.strip.drawnWidth / (float) strip.getWidth();

        // The top tick on the face: the light pixels in a row just above the knob's arc.
        const auto tickRow = inPicture ({ knobCentreX - 6.0f, knob.centre().y - knob.arcRadius() - 5.5f, 12.0f, 0.5f });
        const auto light = lightIn (face, tickRow);
        double tickSum = 0.0, tickWeight = 0.0;
        for (int x = tickRow.getX(); x < tickRow.getRight(); ++x)
        {
            const auto weight = std::max (0.0, luminance (face.getPixelAt (x, tickRow.getY())) - light.background);
            tickSum += (x + 0.5) * weight;
            tickWeight += weight;
        }
        ASSERT_GT (tickWeight, 0.0) << "no tick above the knob";
        const auto tickX = (float) (tickSum / tickWeight) / art::pixelsPerDesignUnit;

        EXPECT_NEAR (tickX, knobCentreX, 0.5f);
    }
}

// The meters' bezel and the machine buttons' recess frame the places the window gives them.
TEST (FaceArtwork, BezelAndRecessFrameTheirControls)
{
    const auto face = decode (BinaryData::Tape_Machine_BG_png, BinaryData::Tape_Machine_BG_pngSize);
    const auto at = [&face] (float x, float y)
    {
        const auto p = inPicture ({ x, y, 0.5f, 0.5f }).getPosition();
        return face.getPixelAt (p.x, p.y);
    };

    const auto meter = DesignSpace::vuMeter;
    const auto typeRow = DesignSpace::types[0];
    const auto typeRight = DesignSpace::types[5].right();

    // Just inside the bezel's edge, and just outside it.
    EXPECT_EQ (at ((float) meter.x - 3.0f, meter.centreY()), art::palette::recess);
    EXPECT_NE (at ((float) meter.x - 7.0f, meter.centreY()), art::palette::recess);
    EXPECT_EQ (at ((float) meter.right() + 3.0f, meter.centreY()), art::palette::recess);
    EXPECT_EQ (at (meter.centreX(), (float) meter.bottom() + 3.0f), art::palette::recess);

    EXPECT_EQ (at ((float) typeRow.x - 2.0f, typeRow.centreY()), art::palette::recess);
    EXPECT_EQ (at ((float) typeRight + 2.0f, typeRow.centreY()), art::palette::recess);
    EXPECT_NE (at ((float) typeRight + 6.0f, typeRow.centreY()), art::palette::recess);
}

// A text that does not fit its place would be cut off; the generator refuses such artwork.
TEST (FaceArtwork, EveryTextFitsItsPlace)
{
    art::setTypeface (embeddedTypeface());
    art::takeLayoutProblems();

    art::background();
    for (const char* letter : { "A", "B", "C", "D", "E", "F" })
        art::machineTypeToggle (letter);
    art::needleMeterStrip ("L");
    art::needleMeterStrip ("R");

    EXPECT_EQ (art::takeLayoutProblems().joinIntoString ("; "), juce::String());
    art::setTypeface (nullptr);
}

// The narrowest area in which the framework's one-line layout, as drawText uses it, keeps every
// letter of a text; narrower, it drops the letters or words that do not fit.
float widthKeepingEveryLetter (const juce::Font& font, const juce::String& text)
{
    const auto keepsEveryLetter = [&] (float width)
    {
        juce::GlyphArrangement glyphs;
        glyphs.addCurtailedLineOfText (font, text, 0.0f, 0.0f, width, false);
        int letters = 0;
        for (int i = 0; i < glyphs.getNumGlyphs(); ++i)
            letters += glyphs.getGlyph (i).isWhitespace() ? 0 : 1;
        return letters == text.removeCharacters (" ").length();
    };

    float narrow = 0.0f, wide = 2000.0f;
    while (wide - narrow > 0.01f)
        (keepsEveryLetter ((narrow + wide) / 2.0f) ? wide : narrow) = (narrow + wide) / 2.0f;
    return wide;
}

// A text the framework would cut is refused however wide its letter spacing, the spacing after
// the last letter included: the layout keeps room for it.
TEST (FaceArtwork, TextsTheFrameworkWouldCutAreRefused)
{
    art::setTypeface (embeddedTypeface());
    art::takeLayoutProblems();
    juce::Image image (juce::Image::ARGB, 400, 60, true, juce::SoftwareImageType());
    juce::Graphics g (image);

    struct Case
    {
        const char* text;
        float height, tracking;
    };
    const Case cases[] = { { "TAVORINE", 30.0f, 0.35f }, { "GAIN LOCK", 11.0f, 0.16f }, { "20k", 11.0f, 0.0f } };

    for (const auto& c : cases)
    {
        const auto needed = widthKeepingEveryLetter (art::font (c.height).withExtraKerningFactor (c.tracking), c.text);

        for (const auto [slack, refused] : { std::pair (-1.0f, true), std::pair (1.0f, false) })
        {
            art::drawEngraved (g, { c.text, { 0.0f, 0.0f, needed + slack, c.height + 2.0f }, c.height,
                                    juce::Justification::centredLeft, juce::Colours::white, c.tracking });
            EXPECT_EQ (art::takeLayoutProblems().size(), refused ? 1 : 0)
                << c.text << " in an area " << needed + slack << " wide, " << needed << " needed";
        }
    }
    art::setTypeface (nullptr);
}
} // namespace
