#include "skin/ButtonLookAndFeels.h"
#include "skin/DialogLookAndFeels.h"
#include "skin/PresetLookAndFeel.h"
#include "tests/skin/SkinTestHelpers.h"

#include <gtest/gtest.h>

namespace
{
//==============================================================================
// Keys, bypass and info buttons

juce::Image drawBackground (juce::LookAndFeel& look, juce::Button& button, bool down, int extraRows = 4)
{
    return SkinTest::render (button.getWidth(), button.getHeight() + extraRows,
                             [&] (juce::Graphics& g)
                             {
                                 look.drawButtonBackground (g, button, juce::Colours::red, false, down);
                             });
}

TEST (KeyLook, FillFollowsHoverAndPress)
{
    EXPECT_EQ (LargeButtonLookAndFeel::keyFill (false, false), juce::Colour (0xff2a2a2a));
    EXPECT_EQ (LargeButtonLookAndFeel::keyFill (true, false), juce::Colour (0xff454545));
    EXPECT_EQ (LargeButtonLookAndFeel::keyFill (true, true), juce::Colour (0xff232323));
    EXPECT_EQ (LargeButtonLookAndFeel::keyFill (false, true), juce::Colour (0xff232323));
}

TEST (KeyLook, ReleasedKeysCastAShadowPressedKeysDoNot)
{
    LargeButtonLookAndFeel look;
    juce::TextButton button ("+");
    button.setSize (40, 30);

    const auto released = drawBackground (look, button, false);
    EXPECT_EQ (released.getPixelAt (20, 15), juce::Colour (0xff2a2a2a));
    // Below the key, the shadow moved down by 2.
    EXPECT_TRUE (SkinTest::coloursMatch (released.getPixelAt (20, 31), juce::Colours::black.withAlpha (0.2f)));

    const auto pressed = drawBackground (look, button, true);
    EXPECT_EQ (pressed.getPixelAt (20, 15), juce::Colour (0xff232323));
    EXPECT_EQ (pressed.getPixelAt (20, 31).getAlpha(), 0);
}

TEST (KeyLook, IgnoresTheButtonsOwnColours)
{
    for (auto* look : std::initializer_list<juce::LookAndFeel*> { new LargeButtonLookAndFeel(),
                                                                  new BypassButtonLookAndFeel() })
    {
        std::unique_ptr<juce::LookAndFeel> owner (look);
        juce::TextButton button ("BYPASS");
        button.setSize (60, 24);
        const auto before = drawBackground (*look, button, false);
        button.setColour (juce::TextButton::buttonColourId, juce::Colours::orange);
        button.setColour (juce::TextButton::buttonOnColourId, juce::Colours::green);
        EXPECT_TRUE (SkinTest::identical (drawBackground (*look, button, false), before));
    }
}

TEST (KeyLook, DisabledTextIsDrawnAtHalfAlpha)
{
    ABButtonLookAndFeel look;
    juce::TextButton button ("A");
    button.setSize (30, 30);
    button.setColour (juce::TextButton::textColourOffId, juce::Colours::white);

    const auto drawText = [&]
    {
        return SkinTest::render (30, 30, [&] (juce::Graphics& g) { look.drawButtonText (g, button, false, false); });
    };

    EXPECT_EQ (SkinTest::maxAlpha (drawText()), 255);
    button.setEnabled (false);
    EXPECT_EQ (SkinTest::maxAlpha (drawText()), juce::Colours::white.withAlpha (0.5f).getAlpha());
}

TEST (KeyLook, FontsPerKind)
{
    juce::TextButton button;
    const std::pair<std::unique_ptr<LargeButtonLookAndFeel>, float> cases[] = {
        { std::make_unique<LargeButtonLookAndFeel>(), 17.0f },
        { std::make_unique<PresetNavButtonLookAndFeel>(), 19.0f },
        { std::make_unique<ABButtonLookAndFeel>(), 19.0f },
        { std::make_unique<BypassButtonLookAndFeel>(), 15.4f },
    };

    for (const auto& [look, height] : cases)
        EXPECT_FLOAT_EQ (look->getTextButtonFont (button, 80).getHeight(), height);

    EXPECT_TRUE (BypassButtonLookAndFeel().getTextButtonFont (button, 20).isBold());
}

TEST (BypassLook, IsAnOutlineOnly)
{
    BypassButtonLookAndFeel look;
    juce::TextButton button ("BYPASS");
    button.setSize (60, 24);

    const auto image = drawBackground (look, button, true, 0);
    EXPECT_EQ (image.getPixelAt (30, 12).getAlpha(), 0) << "no fill";
    EXPECT_TRUE (SkinTest::coloursMatch (image.getPixelAt (30, 0), juce::Colours::white.withAlpha (0.5f), 2));
}

TEST (InfoLook, RingAlphaFollowsToggleAndHover)
{
    EXPECT_FLOAT_EQ (InfoButtonLookAndFeel::ringAlpha (true, false), 0.8f);
    EXPECT_FLOAT_EQ (InfoButtonLookAndFeel::ringAlpha (false, false), 0.35f);
    EXPECT_FLOAT_EQ (InfoButtonLookAndFeel::ringAlpha (true, true), 1.0f);
    EXPECT_FLOAT_EQ (InfoButtonLookAndFeel::ringAlpha (false, true), 0.55f);
}

TEST (InfoLook, DrawsACircledIAtTheStatesAlphaAndNoText)
{
    InfoButtonLookAndFeel look;
    juce::TextButton button ("hidden text");
    button.setSize (24, 24);

    for (auto on : { false, true })
    {
        button.setToggleState (on, juce::dontSendNotification);
        const auto image = drawBackground (look, button, false, 0);
        EXPECT_EQ (SkinTest::maxAlpha (image), juce::Colours::white.withAlpha (on ? 0.8f : 0.35f).getAlpha());
        // The "i" sits in the middle of the ring.
        EXPECT_GT (image.getPixelAt (12, 14).getAlpha(), 0);
    }

    const auto text = SkinTest::render (24, 24, [&] (juce::Graphics& g) { look.drawButtonText (g, button, true, true); });
    EXPECT_TRUE (SkinTest::isBlank (text));
}

TEST (InfoLook, ButtonsTooSmallForTheRingDrawNothingVisible)
{
    InfoButtonLookAndFeel look;
    juce::TextButton button;

    for (auto [w, h] : { std::pair { 3, 3 }, { 4, 20 }, { 20, 4 }, { 0, 0 } })
    {
        button.setSize (w, h);
        const auto image = SkinTest::render (juce::jmax (w, 1), juce::jmax (h, 1),
                                             [&] (juce::Graphics& g)
                                             {
                                                 look.drawButtonBackground (g, button, {}, false, false);
                                             });
        EXPECT_LT (SkinTest::maxAlpha (image), 255) << w << " x " << h;
    }
}

//==============================================================================
// Oversampling box and menu

TEST (PresetLook, BoxIsSeeThroughAndUsesTheEmbeddedTypefaceAtFourteen)
{
    PresetLookAndFeel look;
    EXPECT_EQ (look.findColour (juce::ComboBox::backgroundColourId), juce::Colours::transparentBlack);
    EXPECT_EQ (look.findColour (juce::ComboBox::outlineColourId), juce::Colours::transparentBlack);
    EXPECT_EQ (look.findColour (juce::PopupMenu::backgroundColourId), juce::Colour (0xff3e4042));
    EXPECT_EQ (look.cornerSize, 0.0f);

    for (auto height : { 8, 14, 40 })
    {
        juce::ComboBox box;
        box.setSize (80, height);
        const auto font = look.getComboBoxFont (box);
        EXPECT_FLOAT_EQ (font.getHeight(), 14.0f);
        EXPECT_NE (font.getTypefaceName(), juce::Font (juce::FontOptions (14.0f)).getTypefaceName())
            << "the embedded typeface, not the default";
    }
}

TEST (PresetLook, BytesThatAreNotAFontFallBackToTheDefaultSans)
{
    const char notAFont[] = "certainly not a font";
    const auto typeface = juce::Typeface::createSystemTypefaceFor (notAFont, sizeof (notAFont));
    ASSERT_EQ (typeface, nullptr);

    const auto font = PresetLookAndFeel::fontFrom (typeface, 14.0f);
    EXPECT_FLOAT_EQ (font.getHeight(), 14.0f);
    EXPECT_EQ (font.getTypefaceName(), juce::Font (juce::FontOptions (14.0f)).getTypefaceName());
    EXPECT_GT (juce::GlyphArrangement::getStringWidth (font, "x2"), 0.0f);
}

TEST (PresetLook, MenuIsASquareLightGreyPanelWithBlackRows)
{
    PresetLookAndFeel look;
    const auto image = SkinTest::render (120, 24,
                                         [&] (juce::Graphics& g)
                                         {
                                             look.drawPopupMenuBackground (g, 120, 24);
                                             look.drawPopupMenuItem (g, { 0, 0, 120, 24 }, false, false, false, false,
                                                                     false, "8x", {}, nullptr, nullptr);
                                         });

    const juce::Colour panel (0xffd3d3d3);
    EXPECT_EQ (image.getPixelAt (0, 0), panel) << "square corners";
    EXPECT_TRUE (SkinTest::coloursMatch (image.getPixelAt (119, 23), panel, 2));

    // Inactive rows are not dimmed: the darkest text pixel is black.
    int darkest = 255;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 120; ++x)
            darkest = std::min (darkest, (int) image.getPixelAt (x, y).getRed());
    EXPECT_EQ (darkest, 0);
}

TEST (PresetLook, HighlightedRowsFillInTheHighlightColour)
{
    PresetLookAndFeel look;
    const auto image = SkinTest::render (120, 24,
                                         [&] (juce::Graphics& g)
                                         {
                                             look.drawPopupMenuItem (g, { 0, 0, 120, 24 }, false, true, true, true,
                                                                     false, "", {}, nullptr, nullptr);
                                         });

    EXPECT_EQ (image.getPixelAt (1, 1), look.findColour (juce::PopupMenu::highlightedBackgroundColourId));
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0) << "the row is reduced by 1";
}

//==============================================================================
// Dialogs and tooltips

TEST (DarkAlertLook, DrawsADarkPanelWithAGreyOutlineAndNoIcon)
{
    DarkAlertLookAndFeel look;
    EXPECT_EQ (look.findColour (juce::TextEditor::backgroundColourId), juce::Colour (0xff2a2a2a));
    EXPECT_EQ (look.findColour (juce::TextButton::buttonColourId), juce::Colour (0xff3a3a3a));
    EXPECT_FLOAT_EQ (look.getAlertWindowTitleFont().getHeight(), 17.0f);
    EXPECT_TRUE (look.getAlertWindowTitleFont().isBold());
    EXPECT_FLOAT_EQ (look.getAlertWindowMessageFont().getHeight(), 14.0f);
    EXPECT_FLOAT_EQ (look.getAlertWindowFont().getHeight(), 14.0f);

    // A real dialog needs a desktop; its box is this panel under the prepared text.
    const auto image = SkinTest::render (200, 100,
                                         [&] (juce::Graphics& g)
                                         {
                                             DarkAlertLookAndFeel::drawPanel (g, { 0.0f, 0.0f, 200.0f, 100.0f });
                                         });

    // Where the framework would put its icon there is only the panel.
    EXPECT_EQ (image.getPixelAt (40, 40), juce::Colour (0xff1a1a1a));
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0) << "rounded corner";
    const auto outline = image.getPixelAt (100, 0);
    EXPECT_GT (outline.getRed(), 0x1a);
    EXPECT_LE (outline.getRed(), 0x44);
}

TEST (TooltipLook, ShortTipsAreMeasuredAtTwentyAndOpenBelowLeftOfTheMouse)
{
    CustomLookAndFeelTT look;
    const juce::Font measure (juce::FontOptions (20.0f));
    const auto width = juce::GlyphArrangement::getStringWidthInt (measure, "Bias");

    EXPECT_EQ (look.getTooltipBounds ("Bias", { 500, 400 }, { 0, 0, 10, 10 }),
               juce::Rectangle<int> (450, 450, width + 20, 40));
}

TEST (TooltipLook, LongTipsWrapAt255)
{
    CustomLookAndFeelTT look;
    const auto tip = juce::String::repeatedString ("Sets how hard the tape is driven; ", 12);
    const auto bounds = look.getTooltipBounds (tip, { 0, 0 }, {});
    EXPECT_EQ (bounds.getWidth(), 275);
    EXPECT_EQ (bounds.getHeight(), 200) << "at most 180 plus the padding";

    const auto twoLines = look.getTooltipBounds (juce::String::repeatedString ("word ", 14), { 0, 0 }, {});
    EXPECT_EQ (twoLines.getWidth(), 275);
    EXPECT_GT (twoLines.getHeight(), 40);
    EXPECT_LT (twoLines.getHeight(), 200);
}

TEST (TooltipLook, DrawsAnAlmostOpaqueBlackPanel)
{
    CustomLookAndFeelTT look;
    const auto image = SkinTest::render (80, 40, [&] (juce::Graphics& g) { look.drawTooltip (g, {}, 80, 40); });
    EXPECT_TRUE (SkinTest::coloursMatch (image.getPixelAt (40, 20), juce::Colours::black.withAlpha (0.9f), 0));
    EXPECT_GT (image.getPixelAt (40, 0).getRed(), 0) << "faint white outline";
}
} // namespace
