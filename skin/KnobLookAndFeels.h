#pragma once

#include "engine/resources/DesignSpace.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

// The look of the window's rotary knobs: a 129-frame film strip of which the slider's value
// selects one frame, drawn at the strip's fixed size from the slider's origin, and the dark
// value pop-up shown while a knob is dragged. The filmStrip member is protected so that a test
// can give a look a strip of its own.
class FilmStripKnobLookAndFeel : public juce::LookAndFeel_V4
{
public:
    ~FilmStripKnobLookAndFeel() override;

    void drawBubble (juce::Graphics&, juce::BubbleComponent&, const juce::Point<float>& tip,
                     const juce::Rectangle<float>& body) override;
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;

protected:
    // The strip's PNG bytes and layout. A knob whose picture follows a skewed curve names the
    // value that sits at half travel; the others follow the value linearly.
    FilmStripKnobLookAndFeel (const void* pngData, int pngSize, DesignSpace::KnobStrip layout,
                              std::optional<double> skewMidPoint = {});

    juce::Image filmStrip;

private:
    const DesignSpace::KnobStrip layout;
    const std::optional<double> skewMidPoint;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FilmStripKnobLookAndFeel)
};

// Bias knob.
class CustomLookAndFeel : public FilmStripKnobLookAndFeel
{
public:
    CustomLookAndFeel();
};

// Comp knob.
class CustomLookAndFeel2 : public FilmStripKnobLookAndFeel
{
public:
    CustomLookAndFeel2();
};

// Crosstalk knob.
class CustomLookAndFeel2b : public FilmStripKnobLookAndFeel
{
public:
    CustomLookAndFeel2b();
};

// Low-pass knob: the picture follows a curve with 5000 Hz at half travel.
class CustomLookAndFeel2c : public FilmStripKnobLookAndFeel
{
public:
    CustomLookAndFeel2c();
};

// High-pass knob: the picture follows a curve with 1000 Hz at half travel.
class CustomLookAndFeel2d : public FilmStripKnobLookAndFeel
{
public:
    CustomLookAndFeel2d();
};

// Input gain knob.
class CustomLookAndFeel3a : public FilmStripKnobLookAndFeel
{
public:
    CustomLookAndFeel3a();
};

// Output gain knob.
class CustomLookAndFeel3b : public FilmStripKnobLookAndFeel
{
public:
    CustomLookAndFeel3b();
};
