#include "skin/DialogLookAndFeels.h"

#include "skin/SkinMath.h"
#include "skin/SkinStyle.h"

namespace
{
const juce::Colour panelColour { 0xff1a1a1a };
const juce::Colour panelOutlineColour { 0xff444444 };

using SkinStyle::defaultFont;

// Measured smaller than drawn, so longer tips come out squeezed; kept as the window has
// always looked.
constexpr float tooltipMeasureHeight = 20.0f;
constexpr float tooltipDrawHeight = 25.0f;
} // namespace

DarkAlertLookAndFeel::DarkAlertLookAndFeel()
{
    setColour (juce::AlertWindow::backgroundColourId, panelColour);
    setColour (juce::AlertWindow::textColourId, juce::Colours::white);
    setColour (juce::AlertWindow::outlineColourId, panelOutlineColour);
    setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xff2a2a2a));
    setColour (juce::TextEditor::textColourId, juce::Colours::white);
    setColour (juce::TextEditor::outlineColourId, juce::Colour (0xff555555));
    setColour (juce::TextEditor::focusedOutlineColourId, juce::Colour (0xff888888));
    setColour (juce::TextButton::buttonColourId, juce::Colour (0xff3a3a3a));
    setColour (juce::TextButton::textColourOffId, juce::Colours::white);
    setColour (juce::TextButton::textColourOnId, juce::Colours::white);
}

void DarkAlertLookAndFeel::drawAlertBox (juce::Graphics& g, juce::AlertWindow& window,
                                         const juce::Rectangle<int>& textArea, juce::TextLayout& layout)
{
    drawPanel (g, window.getLocalBounds().toFloat());
    layout.draw (g, textArea.toFloat());
}

void DarkAlertLookAndFeel::drawPanel (juce::Graphics& g, juce::Rectangle<float> b)
{
    constexpr float cornerSize = 8.0f;

    g.setColour (panelColour);
    g.fillRoundedRectangle (b, cornerSize);

    g.setColour (panelOutlineColour);
    g.drawRoundedRectangle (SkinStyle::insetFloored (b, 0.5f), cornerSize, 1.0f);
}

juce::Font DarkAlertLookAndFeel::getAlertWindowTitleFont()
{
    return defaultFont (17.0f, true);
}

juce::Font DarkAlertLookAndFeel::getAlertWindowMessageFont()
{
    return defaultFont (14.0f);
}

juce::Font DarkAlertLookAndFeel::getAlertWindowFont()
{
    return defaultFont (14.0f);
}

juce::Rectangle<int> CustomLookAndFeelTT::getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                                            juce::Rectangle<int>)
{
    const auto font = defaultFont (tooltipMeasureHeight);
    const auto measuredWidth = juce::GlyphArrangement::getStringWidthInt (font, tipText);

    auto wrappedHeight = 0;

    if (measuredWidth >= SkinMath::TooltipGeometry::wrapWidth)
    {
        juce::AttributedString wrapped;
        wrapped.setJustification (juce::Justification::centredLeft);
        wrapped.append (tipText, font, juce::Colours::white);

        juce::TextLayout layout;
        layout.createLayout (wrapped, (float) SkinMath::TooltipGeometry::wrapWidth);
        wrappedHeight = (int) layout.getHeight();
    }

    return SkinMath::tooltipBounds (screenPos, measuredWidth, font.getHeight(), wrappedHeight);
}

void CustomLookAndFeelTT::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    g.fillAll (juce::Colours::black.withAlpha (0.9f));

    g.setColour (juce::Colours::white.withAlpha (0.3f));
    g.drawRoundedRectangle (juce::Rectangle<int> (0, 0, width, height).toFloat(), 5.0f, 1.0f);

    g.setColour (juce::Colours::white);
    g.setFont (defaultFont (tooltipDrawHeight));
    g.drawFittedText (text, 5, 2, width - 10, height - 4, juce::Justification::centredLeft, 1);
}
