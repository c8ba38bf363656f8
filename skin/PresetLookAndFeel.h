#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The oversampling box and its drop-down menu: a see-through box, the embedded typeface, and a
// light-grey menu with black rows.
class PresetLookAndFeel : public juce::LookAndFeel_V4
{
public:
    PresetLookAndFeel();
    ~PresetLookAndFeel() override;

    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutKeyText, const juce::Drawable* icon,
                            const juce::Colour* textColour) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;

    // The embedded typeface at the given height, or the default sans at that height when the
    // embedded bytes are not a font.
    juce::Font embeddedFont (float height) const;

    // A font of the typeface at the height; the default sans at that height when there is none.
    static juce::Font fontFrom (const juce::Typeface::Ptr& typeface, float height);

    float cornerSize = 0.0f;

private:
    juce::Typeface::Ptr typeface;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetLookAndFeel)
};
