// The generated artwork, decoded from the embedded resources: what the skin relies on beyond the
// sizes (which the table test checks).
#include "BinaryData.h"

#include <juce_graphics/juce_graphics.h>
#include <gtest/gtest.h>

namespace
{
// Decodes an embedded picture by letting the framework's image format readers recognise its data.
// When decoding fails the result is an invalid image rather than an error.
juce::Image decode (const char* data, int size)
{
    return juce::ImageFileFormat::loadFrom (data, (size_t) size);
}

// Cuts frame number `frame` out of a strip of equal frames stacked top to bottom. Frame height
// uses integer division: a strip 12900 pixels tall with 129 frames gives frames 100 tall, and
// frame 5 covers rows 500 to 599. Rows left over when the height is not a multiple are never
// looked at.
juce::Image frameOf (const juce::Image& strip, int numFrames, int frame)
{
    const int height = strip.getHeight() / numFrames;
    return strip.getClippedImage ({ 0, frame * height, strip.getWidth(), height });
}

// Walks the size of `a` only, so callers pass images of equal size: two frames of one strip, or
// two toggle pictures.
bool samePixels (const juce::Image& a, const juce::Image& b)
{
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;
    return true;
}

// A pixel counts when it is nearly opaque and each channel is close to the accent: within 23 in
// red and green and within 29 in blue. A fully opaque (255, 166, 64) counts; anti-aliased fringes
// with alpha 200 or below do not.
bool isAccent (juce::Colour c)
{
    // The warm accent that marks what is lit: value arcs, needles, lit toggles.
    return c.getAlpha() > 200 && std::abs (c.getRed() - 0xff) < 24 && std::abs (c.getGreen() - 0xa6) < 24
        && std::abs (c.getBlue() - 0x40) < 30;
}

// Counts accent pixels in an image; the tests use this count as the amount of lit arc, needle or
// lamp.
int countAccent (const juce::Image& image)
{
    int count = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            count += isAccent (image.getPixelAt (x, y)) ? 1 : 0;
    return count;
}

// One stacked picture: a name for the failure trace, its embedded bytes and size, and how many
// frames it holds.
struct Strip { const char* name; const char* data; int size; int frames; };

// The seven knob strips, each with 129 frames, so frame 64 is the middle position and frame 128
// the end.
const Strip knobStrips[] = {
    { "bias", BinaryData::Bias_x129_png, BinaryData::Bias_x129_pngSize, 129 },
    { "comp", BinaryData::Comp_x129_png, BinaryData::Comp_x129_pngSize, 129 },
    { "crosstalk", BinaryData::Crosswalk_x129_png, BinaryData::Crosswalk_x129_pngSize, 129 },
    { "high pass", BinaryData::HighPass_x129_png, BinaryData::HighPass_x129_pngSize, 129 },
    { "low pass", BinaryData::LowPass_x129_png, BinaryData::LowPass_x129_pngSize, 129 },
    { "input", BinaryData::Input_129_png, BinaryData::Input_129_pngSize, 129 },
    { "output", BinaryData::Output_129_png, BinaryData::Output_129_pngSize, 129 },
};

TEST (Artwork, EveryFrameOfEveryStripDiffersFromTheNext)
{
    // The meters join the knobs only in this test, as 76-frame strips, so the knob-only tests
    // below keep their fixed count of 129.
    std::vector<Strip> strips (std::begin (knobStrips), std::end (knobStrips));
    strips.push_back ({ "left meter", BinaryData::VU1_x76_png, BinaryData::VU1_x76_pngSize, 76 });
    strips.push_back ({ "right meter", BinaryData::VU2_x76_png, BinaryData::VU2_x76_pngSize, 76 });
    for (const auto& strip : strips)
    {
        SCOPED_TRACE (strip.name);
        const auto image = decode (strip.data, strip.size);
        ASSERT_TRUE (image.isValid());
        // Compares each frame with the next: 128 pairs for a knob and 75 for a meter. An identical
        // pair would make two neighbouring values look the same.
        for (int frame = 0; frame + 1 < strip.frames; ++frame)
            EXPECT_FALSE (samePixels (frameOf (image, strip.frames, frame), frameOf (image, strip.frames, frame + 1)))
                << "frames " << frame << " and " << frame + 1;
    }
}

// The knobs' value arc grows with the frame (from the start, or from the top for the two gain
// knobs), so the amount of lit arc tells where the pointer is.
TEST (Artwork, KnobArcsFollowTheFrame)
{
    for (const auto& strip : knobStrips)
    {
        SCOPED_TRACE (strip.name);
        const auto image = decode (strip.data, strip.size);
        // The two gain knobs light their arc outward from the top, so their middle frame shows no
        // accent and both ends show about half the arc.
        const bool bipolar = juce::String (strip.name) == "input" || juce::String (strip.name) == "output";
        const int first = countAccent (frameOf (image, 129, 0));
        const int middle = countAccent (frameOf (image, 129, 64));
        const int last = countAccent (frameOf (image, 129, 128));
        if (bipolar)
        {
            EXPECT_EQ (middle, 0);
            EXPECT_GT (first, 0);
            // The tolerance is ten percent of the last frame's count: with 400 lit pixels at the
            // end, the first frame may have 360 to 440.
            EXPECT_NEAR ((double) first, (double) last, 0.1 * last) << "both ends light half the arc";
        }
        else
        {
            // The other knobs light from the start of the arc: nothing at frame 0, some at the
            // middle, more at the end.
            EXPECT_EQ (first, 0);
            EXPECT_GT (middle, 0);
            EXPECT_GT (last, middle);
        }
    }
}

// The crosstalk frame is drawn 50 units wide into a slot 45 wide: the right tenth is cut off, so
// the art must leave it empty.
TEST (Artwork, CrosstalkKnobKeepsClearOfTheClippedEdge)
{
    const auto image = decode (BinaryData::Crosswalk_x129_png, BinaryData::Crosswalk_x129_pngSize);
    // Integer scaling by 45/50: in a strip 100 pixels wide, columns 90 to 99 must be fully
    // transparent in every row of every frame.
    const int visibleWidth = image.getWidth() * 45 / 50;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = visibleWidth; x < image.getWidth(); ++x)
            ASSERT_EQ (image.getPixelAt (x, y).getAlpha(), 0) << "x " << x << " y " << y;
}

// The needle is the only accent-coloured part of a meter frame: its mean x must move right.
TEST (Artwork, MeterNeedlesMoveLeftToRight)
{
    for (const auto& strip : { Strip { "left", BinaryData::VU1_x76_png, BinaryData::VU1_x76_pngSize, 76 },
                               Strip { "right", BinaryData::VU2_x76_png, BinaryData::VU2_x76_pngSize, 76 } })
    {
        SCOPED_TRACE (strip.name);
        const auto image = decode (strip.data, strip.size);
        // Starting below any possible mean x lets frame 0 pass wherever its needle is. Each later
        // frame's mean must then be strictly greater than the one before.
        double previous = -1.0;
        for (int frame = 0; frame < strip.frames; ++frame)
        {
            const auto f = frameOf (image, strip.frames, frame);
            double sum = 0.0;
            int count = 0;
            for (int y = 0; y < f.getHeight(); ++y)
                for (int x = 0; x < f.getWidth(); ++x)
                    if (isAccent (f.getPixelAt (x, y)))
                    {
                        sum += x;
                        ++count;
                    }
            // A frame with no accent would divide by zero below, so the assertion ends the test
            // there.
            ASSERT_GT (count, 0) << "frame " << frame;
            EXPECT_GT (sum / count, previous) << "frame " << frame;
            previous = sum / count;
        }
    }
}

TEST (Artwork, TogglesShowOffAboveAndOnBelow)
{
    // Each toggle picture holds two frames, off above and on below.
    const Strip toggles[] = {
        { "type A", BinaryData::TypeA_png, BinaryData::TypeA_pngSize, 2 },
        { "type B", BinaryData::TypeB_png, BinaryData::TypeB_pngSize, 2 },
        { "type C", BinaryData::TypeC_png, BinaryData::TypeC_pngSize, 2 },
        { "type D", BinaryData::TypeD_png, BinaryData::TypeD_pngSize, 2 },
        { "type E", BinaryData::TypeE_png, BinaryData::TypeE_pngSize, 2 },
        { "type F", BinaryData::TypeF_png, BinaryData::TypeF_pngSize, 2 },
        { "speed", BinaryData::Speed_png, BinaryData::Speed_pngSize, 2 },
        { "gain lock", BinaryData::Switch_png, BinaryData::Switch_pngSize, 2 },
        { "power", BinaryData::Power_png, BinaryData::Power_pngSize, 2 },
    };
    for (const auto& toggle : toggles)
    {
        SCOPED_TRACE (toggle.name);
        const auto image = decode (toggle.data, toggle.size);
        EXPECT_EQ (countAccent (frameOf (image, 2, 0)), 0) << "off";
        // The on frame needs more than 50 accent pixels, so a few stray accent-coloured pixels do
        // not count as lit.
        EXPECT_GT (countAccent (frameOf (image, 2, 1)), 50) << "on";
    }
}

TEST (Artwork, TypeTogglesAreDistinct)
{
    const std::pair<const char*, int> types[] = {
        { BinaryData::TypeA_png, BinaryData::TypeA_pngSize }, { BinaryData::TypeB_png, BinaryData::TypeB_pngSize },
        { BinaryData::TypeC_png, BinaryData::TypeC_pngSize }, { BinaryData::TypeD_png, BinaryData::TypeD_pngSize },
        { BinaryData::TypeE_png, BinaryData::TypeE_pngSize }, { BinaryData::TypeF_png, BinaryData::TypeF_pngSize },
    };
    // Every unordered pair is compared once: 15 pairs for six pictures.
    for (size_t a = 0; a < std::size (types); ++a)
        for (size_t b = a + 1; b < std::size (types); ++b)
            EXPECT_FALSE (samePixels (decode (types[a].first, types[a].second), decode (types[b].first, types[b].second)))
                << a << " and " << b;
}

TEST (Artwork, LogoIsWhiteOnTransparency)
{
    const auto logo = decode (BinaryData::HV_W_Logo_png, BinaryData::HV_W_Logo_pngSize);
    int drawn = 0;
    for (int y = 0; y < logo.getHeight(); ++y)
        for (int x = 0; x < logo.getWidth(); ++x)
        {
            const auto c = logo.getPixelAt (x, y);
            // Fully transparent pixels carry no colour to check.
            if (c.getAlpha() == 0)
                continue;
            ++drawn;
            // Edge pixels are partly transparent; their colour is still white.
            EXPECT_GE (juce::jmin (c.getRed(), c.getGreen(), c.getBlue()), 250) << x << ", " << y;
        }
    // At least 500 drawn pixels are required, so a blank picture cannot pass the colour check by
    // drawing nothing. The top-left corner must also let the background show through.
    EXPECT_GT (drawn, 500);
    EXPECT_EQ (logo.getPixelAt (0, 0).getAlpha(), 0);
}

TEST (Artwork, BackgroundIsOpaque)
{
    const auto background = decode (BinaryData::Tape_Machine_BG_png, BinaryData::Tape_Machine_BG_pngSize);
    // Samples every seventh row and column rather than every pixel, so a transparent hole smaller
    // than this grid can go unnoticed.
    for (int y = 0; y < background.getHeight(); y += 7)
        for (int x = 0; x < background.getWidth(); x += 7)
            ASSERT_EQ (background.getPixelAt (x, y).getAlpha(), 255) << x << ", " << y;
}
} // namespace

namespace
{
// The oversampling box shows its choice at height 14 in a text area 24 units wide.
TEST (Artwork, TypefaceFitsTheOversamplingChoiceIntoItsBox)
{
    // Builds the typeface straight from the embedded font bytes; a null result means the data
    // could not be read as a font.
    auto typeface = juce::Typeface::createSystemTypefaceFor (BinaryData::VogieSemiBoldExpanded_ttf,
                                                            (size_t) BinaryData::VogieSemiBoldExpanded_ttfSize);
    ASSERT_NE (typeface, nullptr);
    const juce::Font font (juce::FontOptions (typeface).withHeight (14.0f));
    // Each choice the box can show is measured at height 14 and must fit within the 24-unit width.
    for (const char* choice : { "off", "2x", "4x", "8x" })
        EXPECT_LE (juce::GlyphArrangement::getStringWidth (font, choice), 24.0f) << choice;
}
} // namespace
