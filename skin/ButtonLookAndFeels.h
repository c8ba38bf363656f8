#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Dark rounded keys with a soft shadow (save, delete); the same key with a larger font for the
// preset arrows and the A/B switch. The key ignores the button's own colours on purpose: every
// key of the window looks the same.
class LargeButtonLookAndFeel : public juce::LookAndFeel_V4
{
public:
    LargeButtonLookAndFeel() = default;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool shouldDrawButtonAsHighlighted,
                         bool shouldDrawButtonAsDown) override;

    // The key's fill for its state: darker when down, brighter when hovered.
    static juce::Colour keyFill (bool isMouseOver, bool isDown);
};

class PresetNavButtonLookAndFeel : public LargeButtonLookAndFeel
{
public:
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
};

class ABButtonLookAndFeel : public LargeButtonLookAndFeel
{
public:
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
};

// "BYPASS": an outline only, the same in every state.
class BypassButtonLookAndFeel : public LargeButtonLookAndFeel
{
public:
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
};

// The help-text switch: a circled "i", brighter when on and when hovered. Its text is never drawn.
class InfoButtonLookAndFeel : public juce::LookAndFeel_V4
{
public:
    InfoButtonLookAndFeel() = default;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool shouldDrawButtonAsHighlighted,
                         bool shouldDrawButtonAsDown) override;

    static float ringAlpha (bool toggledOn, bool isMouseOver);
};
