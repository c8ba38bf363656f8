#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A toggle drawn from a two-frame image: off on top, on below, stretched to the whole button.
// No hover or pressed look. Without an image it is invisible but still toggles.
class Retrotogglebutton : public juce::ToggleButton
{
public:
    explicit Retrotogglebutton (const juce::String& name);
    ~Retrotogglebutton() override;

    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    juce::Image image;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Retrotogglebutton)
};
