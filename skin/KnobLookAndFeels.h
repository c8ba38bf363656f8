#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The seven rotary knobs of the window. Each look owns one 129-frame film strip and draws the
// frame its slider's value selects, at a fixed size from the slider's origin; all of them draw
// the same dark value pop-up. The filmStrip member is protected so that a test can give a look
// a strip of its own.

#define TAVORINE_DECLARE_KNOB_LOOK(ClassName)                                                                     \
    class ClassName : public juce::LookAndFeel_V4                                                                 \
    {                                                                                                             \
    public:                                                                                                       \
        ClassName();                                                                                              \
        ~ClassName() override;                                                                                    \
                                                                                                                  \
        void drawBubble (juce::Graphics&, juce::BubbleComponent&, const juce::Point<float>& tip,                  \
                         const juce::Rectangle<float>& body) override;                                            \
        void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional, \
                               float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;             \
                                                                                                                  \
    protected:                                                                                                    \
        juce::Image filmStrip;                                                                                    \
                                                                                                                  \
    private:                                                                                                      \
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ClassName)                                                  \
    };

// Bias knob.
TAVORINE_DECLARE_KNOB_LOOK (CustomLookAndFeel)
// Comp knob.
TAVORINE_DECLARE_KNOB_LOOK (CustomLookAndFeel2)
// Crosstalk knob.
TAVORINE_DECLARE_KNOB_LOOK (CustomLookAndFeel2b)
// Low-pass knob: the picture follows a curve with 5000 Hz at half travel.
TAVORINE_DECLARE_KNOB_LOOK (CustomLookAndFeel2c)
// High-pass knob: the picture follows a curve with 1000 Hz at half travel.
TAVORINE_DECLARE_KNOB_LOOK (CustomLookAndFeel2d)
// Input gain knob.
TAVORINE_DECLARE_KNOB_LOOK (CustomLookAndFeel3a)
// Output gain knob.
TAVORINE_DECLARE_KNOB_LOOK (CustomLookAndFeel3b)

#undef TAVORINE_DECLARE_KNOB_LOOK
