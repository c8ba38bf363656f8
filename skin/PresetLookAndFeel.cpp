#include "skin/PresetLookAndFeel.h"

#include "BinaryData.h"
#include "skin/SkinStyle.h"

namespace
{
constexpr float defaultFontHeight = 14.0f;
}

PresetLookAndFeel::PresetLookAndFeel()
    : typeface (juce::Typeface::createSystemTypefaceFor (BinaryData::VogieSemiBoldExpanded_ttf,
                                                         (size_t) BinaryData::VogieSemiBoldExpanded_ttfSize))
{
    setColour (juce::ComboBox::outlineColourId, juce::Colours::transparentBlack);
    setColour (juce::ComboBox::backgroundColourId, juce::Colours::transparentBlack);
    setColour (juce::PopupMenu::backgroundColourId, juce::Colour (0xff3e4042));
}

PresetLookAndFeel::~PresetLookAndFeel() = default;

juce::Font PresetLookAndFeel::fontFrom (const juce::Typeface::Ptr& source, float height)
{
    // Bytes that are not a font give no typeface, and a font built on a null typeface crashes.
    if (source == nullptr)
        return SkinStyle::defaultFont (height);

    return juce::Font (juce::FontOptions (source).withHeight (height));
}

juce::Font PresetLookAndFeel::embeddedFont (float height) const
{
    return fontFrom (typeface, height);
}

juce::Font PresetLookAndFeel::getComboBoxFont (juce::ComboBox&)
{
    return embeddedFont (defaultFontHeight);
}

void PresetLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    g.setColour (juce::Colour (0xffd3d3d3));
    g.fillRoundedRectangle (juce::Rectangle<int> (0, 0, width, height).toFloat(), cornerSize);
}

// The framework's row, with rounded fills, black rows and the embedded typeface.
void PresetLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                           bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                                           const juce::String& text, const juce::String& shortcutKeyText,
                                           const juce::Drawable* icon, const juce::Colour*)
{
    if (isSeparator)
    {
        // No colour of its own: the bar takes whatever the context holds.
        auto bar = area.reduced (5, 0);
        bar.removeFromTop (juce::roundToInt (((float) bar.getHeight() * 0.5f) - 0.5f));
        g.fillRoundedRectangle (bar.removeFromTop (1).toFloat(), cornerSize);
        return;
    }

    auto r = area.reduced (1);

    if (isHighlighted && isActive)
    {
        g.setColour (findColour (juce::PopupMenu::highlightedBackgroundColourId));
        g.fillRoundedRectangle (r.toFloat(), cornerSize);
        g.setColour (findColour (juce::PopupMenu::highlightedTextColourId));
    }
    else
    {
        g.setColour (juce::Colours::black);
    }

    r.reduce (juce::jmin (5, area.getWidth() / 20), 0);

    const auto maxFontHeight = (float) r.getHeight() / 1.3f;
    auto font = embeddedFont (juce::jmin (defaultFontHeight, maxFontHeight));
    g.setFont (font);

    const auto iconArea = r.removeFromLeft (juce::roundToInt (maxFontHeight)).toFloat();

    if (icon != nullptr)
    {
        icon->drawWithin (g, iconArea, juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize,
                          1.0f);
        r.removeFromLeft (juce::roundToInt (maxFontHeight * 0.5f));
    }
    else if (isTicked)
    {
        const auto tick = getTickShape (1.0f);
        g.fillPath (tick, tick.getTransformToScaleToFit (iconArea.reduced (iconArea.getWidth() / 5, 0), true));
    }

    if (hasSubMenu)
    {
        const auto arrowH = 0.6f * getPopupMenuFont().getAscent();
        const auto x = static_cast<float> (r.removeFromRight ((int) arrowH).getX());
        const auto halfH = static_cast<float> (r.getCentreY());

        juce::Path arrow;
        arrow.startNewSubPath (x, halfH - arrowH * 0.5f);
        arrow.lineTo (x + arrowH * 0.6f, halfH);
        arrow.lineTo (x, halfH + arrowH * 0.5f);
        g.strokePath (arrow, juce::PathStrokeType (2.0f));
    }

    r.removeFromRight (3);
    g.drawFittedText (text, r, juce::Justification::centredLeft, 1);

    if (shortcutKeyText.isNotEmpty())
    {
        auto shortcutFont = font;
        shortcutFont.setHeight (font.getHeight() * 0.75f);
        shortcutFont.setHorizontalScale (0.95f);
        g.setFont (shortcutFont);
        g.drawText (shortcutKeyText, r, juce::Justification::centredRight, true);
    }
}
