#include "skin/ButtonLookAndFeels.h"

#include "skin/SkinStyle.h"

namespace
{
constexpr float keyCornerSize = 8.0f;
const juce::Colour keyColour { 0xff2a2a2a };

using SkinStyle::defaultFont;
using SkinStyle::insetFloored;
} // namespace

juce::Colour LargeButtonLookAndFeel::keyFill (bool isMouseOver, bool isDown)
{
    if (isDown)
        return keyColour.darker (0.2f);

    return isMouseOver ? keyColour.brighter (0.15f) : keyColour;
}

void LargeButtonLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                                   bool, bool shouldDrawButtonAsDown)
{
    const auto b = button.getLocalBounds().toFloat();

    if (! shouldDrawButtonAsDown)
    {
        g.setColour (juce::Colours::black.withAlpha (0.2f));
        g.fillRoundedRectangle (b.translated (0.0f, 2.0f), keyCornerSize);
    }

    g.setColour (keyFill (button.isMouseOver (false), shouldDrawButtonAsDown));
    g.fillRoundedRectangle (b, keyCornerSize);

    g.setColour (juce::Colours::white.withAlpha (0.1f));
    g.drawRoundedRectangle (insetFloored (b, 0.5f), keyCornerSize, 0.5f);
}

juce::Font LargeButtonLookAndFeel::getTextButtonFont (juce::TextButton&, int)
{
    return defaultFont (17.0f);
}

void LargeButtonLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    g.setFont (getTextButtonFont (button, button.getHeight()));

    const auto colourId = button.getToggleState() ? juce::TextButton::textColourOnId : juce::TextButton::textColourOffId;
    g.setColour (button.findColour (colourId).withMultipliedAlpha (button.isEnabled() ? 1.0f : 0.5f));

    g.drawText (button.getButtonText(), button.getLocalBounds().toFloat(), juce::Justification::centred, false);
}

juce::Font PresetNavButtonLookAndFeel::getTextButtonFont (juce::TextButton&, int)
{
    return defaultFont (19.0f);
}

juce::Font ABButtonLookAndFeel::getTextButtonFont (juce::TextButton&, int)
{
    return defaultFont (19.0f);
}

void BypassButtonLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                                    bool, bool)
{
    g.setColour (juce::Colours::white.withAlpha (0.5f));
    g.drawRoundedRectangle (insetFloored (button.getLocalBounds().toFloat(), 0.5f), 4.0f, 1.0f);
}

juce::Font BypassButtonLookAndFeel::getTextButtonFont (juce::TextButton&, int)
{
    return defaultFont (15.4f, true);
}

float InfoButtonLookAndFeel::ringAlpha (bool toggledOn, bool isMouseOver)
{
    const auto alpha = toggledOn ? 0.8f : 0.35f;
    return isMouseOver ? juce::jmin (alpha + 0.2f, 1.0f) : alpha;
}

void InfoButtonLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                                  bool, bool)
{
    const auto ring = insetFloored (button.getLocalBounds().toFloat(), 2.0f);

    // A button under 4 units either way leaves the ring no width or no height: a stroked
    // ellipse would still show as a line, and a font of height 0 is not a font.
    if (ring.isEmpty())
        return;

    g.setColour (juce::Colours::white.withAlpha (ringAlpha (button.getToggleState(), button.isMouseOver (false))));
    g.drawEllipse (ring, 1.5f);

    g.setFont (defaultFont (0.6f * ring.getHeight(), true));
    g.drawText ("i", ring, juce::Justification::centred, true);
}

void InfoButtonLookAndFeel::drawButtonText (juce::Graphics&, juce::TextButton&, bool, bool)
{
}
