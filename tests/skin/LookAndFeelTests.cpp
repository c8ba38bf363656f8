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
    // Switched on, a ring that is drawn at all is drawn at 0.8.
    button.setToggleState (true, juce::dontSendNotification);

    for (auto [w, h] : { std::pair { 3, 3 }, { 4, 20 }, { 20, 4 }, { 0, 0 } })
    {
        button.setSize (w, h);
        const auto image = SkinTest::render (juce::jmax (w, 1), juce::jmax (h, 1),
                                             [&] (juce::Graphics& g)
                                             {
                                                 look.drawButtonBackground (g, button, {}, false, false);
                                             });
        EXPECT_EQ (SkinTest::maxAlpha (image), 0) << w << " x " << h;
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

// The height of what was drawn: the rows holding any pixel that is not the background (the
// outermost columns, where a fill's edge is smoothed, left out).
int inkHeight (const juce::Image& image, juce::Colour background)
{
    int top = -1, bottom = -1;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 1; x + 1 < image.getWidth(); ++x)
            if (image.getPixelAt (x, y) != background)
            {
                top = top < 0 ? y : top;
                bottom = y;
            }
    return top < 0 ? 0 : bottom - top + 1;
}

TEST (PresetLook, SeparatorsTakeTheColourTheContextHolds)
{
    PresetLookAndFeel look;

    for (auto colour : { juce::Colours::red, juce::Colours::blue })
    {
        const auto image = SkinTest::render (120, 10,
                                             [&] (juce::Graphics& g)
                                             {
                                                 g.setColour (colour);
                                                 look.drawPopupMenuItem (g, { 0, 0, 120, 10 }, true, false, false, false,
                                                                         false, {}, {}, nullptr, nullptr);
                                             });

        EXPECT_EQ (inkHeight (image, juce::Colours::transparentBlack), 1) << "a one-unit bar";
        int bars = 0;
        for (int y = 0; y < 10; ++y)
            if (image.getPixelAt (60, y) == colour)
                ++bars;
        EXPECT_EQ (bars, 1) << colour.toDisplayString (true);
        EXPECT_EQ (image.getPixelAt (2, 5).getAlpha(), 0) << "the bar keeps 5 from the edges";
    }
}

// Rows shorter than 18.2 units of text room shrink the font to the row's reduced height / 1.3.
TEST (PresetLook, ShortRowsShrinkTheirText)
{
    PresetLookAndFeel look;
    const juce::Colour panel (0xffd3d3d3);
    const auto textHeightInRow = [&] (int rowHeight)
    {
        const auto image = SkinTest::render (120, rowHeight,
                                             [&] (juce::Graphics& g)
                                             {
                                                 look.drawPopupMenuBackground (g, 120, rowHeight);
                                                 look.drawPopupMenuItem (g, { 0, 0, 120, rowHeight }, false, true, false,
                                                                         false, false, "8X", {}, nullptr, nullptr);
                                             });
        return inkHeight (image, panel);
    };

    const auto full = textHeightInRow (40);
    ASSERT_GT (full, 6);
    EXPECT_EQ (textHeightInRow (21), full) << "room for 14 units";

    for (auto row : { 16, 12 })
    {
        const auto fontHeight = (float) (row - 2) / 1.3f;
        EXPECT_NEAR ((float) textHeightInRow (row), (float) full * fontHeight / 14.0f, 1.5f) << "row " << row;
    }
}

// The tick of the selected entry is drawn in the row's text colour: black, or the highlighted
// text colour on the highlighted row.
TEST (PresetLook, TicksAreDrawnInTheRowsColour)
{
    PresetLookAndFeel look;
    look.setColour (juce::PopupMenu::highlightedTextColourId, juce::Colours::yellow);

    for (auto highlighted : { false, true })
    {
        const auto draw = [&] (bool ticked)
        {
            return SkinTest::render (120, 24,
                                     [&] (juce::Graphics& g)
                                     {
                                         look.drawPopupMenuBackground (g, 120, 24);
                                         look.drawPopupMenuItem (g, { 0, 0, 120, 24 }, false, true, highlighted, ticked,
                                                                 false, {}, {}, nullptr, nullptr);
                                     });
        };
        const auto withTick = draw (true), without = draw (false);

        // The pixel the tick changed most is covered by it entirely.
        juce::Point<int> strongest;
        int largest = 0;
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 120; ++x)
            {
                const auto a = withTick.getPixelAt (x, y), b = without.getPixelAt (x, y);
                const auto difference = std::abs (a.getRed() - b.getRed()) + std::abs (a.getGreen() - b.getGreen())
                                      + std::abs (a.getBlue() - b.getBlue());
                if (difference > largest)
                {
                    largest = difference;
                    strongest = { x, y };
                }
            }

        ASSERT_GT (largest, 0) << "a tick is drawn";
        EXPECT_LT (strongest.x, 24) << "in the icon column";
        EXPECT_TRUE (SkinTest::coloursMatch (withTick.getPixelAt (strongest.x, strongest.y),
                                             highlighted ? juce::Colours::yellow : juce::Colours::black, 2))
            << "highlighted " << highlighted;
    }
}

//==============================================================================
// Dialogs and tooltips

TEST (DarkAlertLook, DarkColoursForTheDialogAndItsFields)
{
    DarkAlertLookAndFeel look;
    EXPECT_EQ (look.findColour (juce::TextEditor::backgroundColourId), juce::Colour (0xff2a2a2a));
    EXPECT_EQ (look.findColour (juce::TextButton::buttonColourId), juce::Colour (0xff3a3a3a));
    EXPECT_FLOAT_EQ (look.getAlertWindowTitleFont().getHeight(), 17.0f);
    EXPECT_TRUE (look.getAlertWindowTitleFont().isBold());
    EXPECT_FLOAT_EQ (look.getAlertWindowMessageFont().getHeight(), 14.0f);
    EXPECT_FLOAT_EQ (look.getAlertWindowFont().getHeight(), 14.0f);
}

// The dialog's own box, drawn by drawAlertBox: whatever icon type the dialog was made with, it
// draws what a dialog without an icon draws.
TEST (DarkAlertLook, WarningAndQuestionBoxesDrawNoIcon)
{
    DarkAlertLookAndFeel look;
    juce::LookAndFeel_V4 framework;

    const auto drawBox = [] (juce::LookAndFeel& l, juce::MessageBoxIconType icon)
    {
        juce::AlertWindow window ("Delete Preset", "Delete the preset?", icon);
        window.setSize (300, 150);

        juce::AttributedString text;
        text.append ("Delete Preset\n\n", l.getAlertWindowTitleFont(), juce::Colours::white);
        text.append ("Delete the preset?", l.getAlertWindowMessageFont(), juce::Colours::white);
        juce::TextLayout layout;
        layout.createLayout (text, 200.0f);

        return SkinTest::render (300, 150,
                                 [&] (juce::Graphics& g)
                                 { l.drawAlertBox (g, window, { 80, 20, 200, 110 }, layout); });
    };

    const auto withoutIcon = drawBox (look, juce::MessageBoxIconType::NoIcon);
    EXPECT_EQ (withoutIcon.getPixelAt (40, 40), juce::Colour (0xff1a1a1a)) << "the panel where an icon would go";
    EXPECT_EQ (withoutIcon.getPixelAt (0, 0).getAlpha(), 0) << "rounded corner";
    const auto outline = withoutIcon.getPixelAt (150, 0);
    EXPECT_GT (outline.getRed(), 0x1a) << "a grey outline";
    EXPECT_LE (outline.getRed(), 0x44);

    for (auto icon : { juce::MessageBoxIconType::WarningIcon, juce::MessageBoxIconType::QuestionIcon,
                       juce::MessageBoxIconType::InfoIcon })
    {
        EXPECT_TRUE (SkinTest::identical (drawBox (look, icon), withoutIcon)) << (int) icon;
        // The framework's own box draws one: the comparison above would see it.
        EXPECT_FALSE (SkinTest::identical (drawBox (framework, icon), drawBox (framework, juce::MessageBoxIconType::NoIcon)))
            << (int) icon;
    }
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

// A long tip gets a 275-wide window sized for wrapped text at 20, but is drawn at 25 on one
// line: squeezed, then cut.
TEST (TooltipLook, LongTipsAreDrawnAtTwentyFiveOnOneLine)
{
    CustomLookAndFeelTT look;
    const juce::String tip ("Bias: how hard the tape is driven into saturation before the machine's response");
    const auto bounds = look.getTooltipBounds (tip, { 0, 0 }, {});
    ASSERT_EQ (bounds.getWidth(), 275);
    ASSERT_GT (bounds.getHeight(), 60) << "measured on more than one line";

    const auto w = bounds.getWidth(), h = bounds.getHeight();
    const auto drawn = SkinTest::render (w, h, [&] (juce::Graphics& g) { look.drawTooltip (g, tip, w, h); });

    const auto textAt = [&] (float height)
    {
        return SkinTest::render (w, h,
                                 [&] (juce::Graphics& g)
                                 {
                                     g.fillAll (juce::Colours::black.withAlpha (0.9f));
                                     g.setColour (juce::Colours::white.withAlpha (0.3f));
                                     g.drawRoundedRectangle (juce::Rectangle<int> (w, h).toFloat(), 5.0f, 1.0f);
                                     g.setColour (juce::Colours::white);
                                     g.setFont (juce::FontOptions (height));
                                     g.drawFittedText (tip, 5, 2, w - 10, h - 4, juce::Justification::centredLeft, 1);
                                 });
    };

    EXPECT_TRUE (SkinTest::identical (drawn, textAt (25.0f)));
    EXPECT_FALSE (SkinTest::identical (drawn, textAt (20.0f)));

    // One line: the text's rows span no more than one line of the font, about the middle.
    const auto panel = drawn.getPixelAt (w / 2, 1);
    int top = h, bottom = -1, right = -1;
    for (int y = 2; y < h - 2; ++y)
        for (int x = 2; x < w - 2; ++x)
            if (drawn.getPixelAt (x, y).getRed() > panel.getRed() + 60)
            {
                top = std::min (top, y);
                bottom = std::max (bottom, y);
                right = std::max (right, x);
            }
    ASSERT_GE (bottom, top);
    EXPECT_LE (bottom - top + 1, 25);
    EXPECT_NEAR ((top + bottom) / 2.0, h / 2.0, 6.0);
    EXPECT_GT (right, w - 40) << "the line runs to the window's end";
    EXPECT_LE (right, w - 5);
}

TEST (TooltipLook, DrawsAnAlmostOpaqueBlackPanel)
{
    CustomLookAndFeelTT look;
    const auto image = SkinTest::render (80, 40, [&] (juce::Graphics& g) { look.drawTooltip (g, {}, 80, 40); });
    EXPECT_TRUE (SkinTest::coloursMatch (image.getPixelAt (40, 20), juce::Colours::black.withAlpha (0.9f), 0));
    EXPECT_GT (image.getPixelAt (40, 0).getRed(), 0) << "faint white outline";
}
} // namespace
