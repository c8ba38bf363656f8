#include "skin/IconButtons.h"
#include "tests/skin/SkinTestHelpers.h"

#include <gtest/gtest.h>

namespace
{
template <typename Button>
int clicksFor (Button& button, juce::Point<float> release)
{
    int clicks = 0;
    button.onClick = [&] { ++clicks; };
    button.mouseUp (SkinTest::mouseEvent (button, release, { 5.0f, 5.0f }));
    return clicks;
}

template <typename Button>
void expectClickRule (bool needsEnabled, const char* name)
{
    Button button;
    button.setSize (30, 30);

    EXPECT_EQ (clicksFor (button, { 10.0f, 12.0f }), 1) << name << ": release inside";
    EXPECT_EQ (clicksFor (button, { 29.0f, 29.0f }), 1) << name << ": last pixel";
    EXPECT_EQ (clicksFor (button, { 30.0f, 10.0f }), 0) << name << ": right edge is outside";
    EXPECT_EQ (clicksFor (button, { 10.0f, 30.0f }), 0) << name << ": bottom edge is outside";
    EXPECT_EQ (clicksFor (button, { -3.0f, 10.0f }), 0) << name << ": release outside";

    button.setEnabled (false);
    EXPECT_EQ (clicksFor (button, { 10.0f, 12.0f }), needsEnabled ? 0 : 1) << name << ": disabled";

    button.onClick = nullptr;
    button.setEnabled (true);
    button.mouseUp (SkinTest::mouseEvent (button, { 10.0f, 12.0f })); // no callback: nothing happens
}

TEST (IconButtons, ClickIsAReleaseInsideTheBounds)
{
    expectClickRule<HeartFavButton> (false, "heart");
    expectClickRule<HVLogoButton> (false, "logo");
    expectClickRule<UndoIconButton> (true, "undo");
    expectClickRule<RedoIconButton> (true, "redo");
}

TEST (IconButtons, IconTextsAreWholeSvgDocuments)
{
    for (const auto* svg : { IconArt::undoSvg, IconArt::redoSvg })
    {
        const auto xml = juce::parseXML (juce::String (svg));
        ASSERT_NE (xml, nullptr);
        EXPECT_TRUE (xml->hasTagName ("svg"));
        EXPECT_EQ (xml->getStringAttribute ("viewBox"), "0 0 512 512");
        EXPECT_EQ (xml->getNumChildElements(), 2);
    }
}

template <typename Button>
juce::Image paintIcon (Button& button, bool hover)
{
    if (hover)
        button.mouseEnter (SkinTest::mouseEvent (button, { 5.0f, 5.0f }));
    else
        button.mouseExit (SkinTest::mouseEvent (button, { 50.0f, 50.0f }));

    return SkinTest::snapshot (button);
}

// The brightest (most opaque) pixel of an icon and its colour.
juce::Colour strongestPixel (const juce::Image& image)
{
    juce::Colour best;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > best.getAlpha())
                best = image.getPixelAt (x, y);
    return best;
}

template <typename Button>
void expectIconColours (const char* name)
{
    Button button;
    button.setSize (30, 30);

    const auto seventy = juce::Colours::white.withAlpha (0.7f).getAlpha();

    // Enabled: white, brighter while hovered.
    EXPECT_TRUE (SkinTest::coloursMatch (strongestPixel (paintIcon (button, false)),
                                         juce::Colours::white.withAlpha (0.7f)))
        << name;
    EXPECT_TRUE (SkinTest::coloursMatch (strongestPixel (paintIcon (button, true)), juce::Colours::white)) << name;

    // Disabled: grey at 0.7, hovered or not.
    button.setEnabled (false);
    for (auto hover : { false, true })
    {
        const auto pixel = strongestPixel (paintIcon (button, hover));
        EXPECT_TRUE (SkinTest::coloursMatch (pixel, juce::Colour (0xff666666).withAlpha (0.7f), 2))
            << name << " hover " << hover << ": " << pixel.toDisplayString (true);
        EXPECT_LE (pixel.getAlpha(), seventy + 1);
    }

    // And back: every paint recolours a fresh copy of the black icon.
    button.setEnabled (true);
    EXPECT_TRUE (SkinTest::coloursMatch (strongestPixel (paintIcon (button, true)), juce::Colours::white)) << name;
}

TEST (IconButtons, UndoAndRedoFollowEnablementAndHover)
{
    expectIconColours<UndoIconButton> ("undo");
    expectIconColours<RedoIconButton> ("redo");
}

// A single wrong number bends one corner of the arrow: the mean over the picture hides it, the
// largest difference of one pixel does not.
TEST (IconButtons, RedoIsUndoMirrored)
{
    constexpr int size = 96;
    UndoIconButton undo;
    RedoIconButton redo;
    undo.setSize (size, size);
    redo.setSize (size, size);

    const auto u = SkinTest::snapshot (undo);
    const auto r = SkinTest::snapshot (redo);
    ASSERT_FALSE (SkinTest::isBlank (u));
    ASSERT_FALSE (SkinTest::isBlank (r));

    int largest = 0;
    juce::Point<int> where;
    double leftHalfUndo = 0.0, leftHalfRedo = 0.0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            const auto difference = std::abs (u.getPixelAt (x, y).getAlpha() - r.getPixelAt (size - 1 - x, y).getAlpha());
            if (difference > largest)
            {
                largest = difference;
                where = { x, y };
            }
            if (x < size / 2)
            {
                leftHalfUndo += u.getPixelAt (x, y).getAlpha();
                leftHalfRedo += r.getPixelAt (x, y).getAlpha();
            }
        }

    // Edges are smoothed a little differently on the two sides (a difference of 2 or so); a
    // misplaced corner leaves pixels that one picture covers and the other does not.
    EXPECT_LE (largest, 16) << "largest alpha difference of the mirrored pictures, at " << where.toString();
    // Undo's arrow head points left, redo's right: the sides differ.
    EXPECT_GT (std::abs (leftHalfUndo - leftHalfRedo), 1000.0);
}

TEST (IconButtons, LogoIsDrawnAtSeventyPercentUnlessHovered)
{
    HVLogoButton logo;
    logo.setSize (30, 30);

    EXPECT_EQ (SkinTest::maxAlpha (paintIcon (logo, true)), 255);
    EXPECT_NEAR ((int) SkinTest::maxAlpha (paintIcon (logo, false)),
                 (int) juce::Colours::white.withAlpha (0.7f).getAlpha(), 1);
}

TEST (IconButtons, HeartIsFilledForAFavouriteAndOutlinedOtherwise)
{
    HeartFavButton heart;
    heart.setSize (30, 30);

    heart.favorite = true;
    EXPECT_EQ (paintIcon (heart, true).getPixelAt (15, 15), juce::Colour (0xffff6b6b));
    EXPECT_TRUE (SkinTest::coloursMatch (paintIcon (heart, false).getPixelAt (15, 15),
                                         juce::Colour (0xffff6b6b).withAlpha (0.85f), 2));

    heart.favorite = false;
    const auto outline = paintIcon (heart, false);
    EXPECT_EQ (outline.getPixelAt (15, 15).getAlpha(), 0) << "no fill";
    EXPECT_LE (SkinTest::maxAlpha (outline), juce::Colours::white.withAlpha (0.3f).getAlpha());
    EXPECT_GT (SkinTest::maxAlpha (outline), 0);
    EXPECT_LE (SkinTest::maxAlpha (paintIcon (heart, true)), juce::Colours::white.withAlpha (0.6f).getAlpha());
    EXPECT_GT (SkinTest::maxAlpha (paintIcon (heart, true)), SkinTest::maxAlpha (outline));

    heart.setSize (8, 8); // smaller than its margins: the heart shrinks to a point, without failure
    EXPECT_LE (SkinTest::maxAlpha (paintIcon (heart, true)), juce::Colours::white.withAlpha (0.6f).getAlpha());
}
} // namespace
