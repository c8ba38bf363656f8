#include "skin/KnobLookAndFeels.h"

#include "BinaryData.h"
#include "skin/SkinMath.h"

#include <optional>

namespace
{
// How one knob's strip is laid out and drawn. Frames are stored at about twice the drawn size.
struct KnobStrip
{
    int frameWidth, frameHeight;
    int drawnWidth, drawnHeight;
    std::optional<double> skewMidPoint;
};

constexpr KnobStrip smallKnob { 156, 155, 78, 77, {} };
constexpr KnobStrip crosstalkKnob { 101, 114, 50, 57, {} };
constexpr KnobStrip lowPassKnob { 156, 155, 78, 77, 5000.0 };
constexpr KnobStrip highPassKnob { 156, 155, 78, 77, 1000.0 };
constexpr KnobStrip gainKnob { 167, 166, 83, 83, {} };

juce::Image loadStrip (const char* data, int size)
{
    return juce::ImageCache::getFromMemory (data, size);
}

void prepareKnobLook (juce::LookAndFeel& look)
{
    // The slider's value pop-up draws its text in this colour.
    look.setColour (juce::TooltipWindow::textColourId, juce::Colours::white);
}

// The frame is drawn at a fixed size from the slider's origin, whatever the slider's size: a
// slider smaller than that clips the picture rather than scaling it.
void drawKnob (juce::Graphics& g, const juce::Image& strip, const KnobStrip& layout, int x, int y,
               const juce::Slider& slider)
{
    if (! strip.isValid())
        return;

    const auto frame = SkinMath::knobFrame (slider.getValue(), slider.getMinimum(), slider.getMaximum(),
                                            layout.skewMidPoint);
    g.drawImage (strip, x, y, layout.drawnWidth, layout.drawnHeight, 0, frame * layout.frameHeight,
                 layout.frameWidth, layout.frameHeight, false);
}

void drawValueBubble (juce::Graphics& g, const juce::Rectangle<float>& body)
{
    constexpr float cornerSize = 6.0f;
    g.setColour (juce::Colours::black.withAlpha (0.92f));
    g.fillRoundedRectangle (body, cornerSize);
    g.setColour (juce::Colours::white.withAlpha (0.15f));
    g.drawRoundedRectangle (body, cornerSize, 1.0f);
}
} // namespace

#define TAVORINE_DEFINE_KNOB_LOOK(ClassName, resource, layout)                                                   \
    ClassName::ClassName()                                                                                       \
    {                                                                                                            \
        prepareKnobLook (*this);                                                                                 \
        filmStrip = loadStrip (BinaryData::resource, BinaryData::resource##Size);                                \
    }                                                                                                            \
                                                                                                                 \
    ClassName::~ClassName() = default;                                                                           \
                                                                                                                 \
    void ClassName::drawBubble (juce::Graphics& g, juce::BubbleComponent&, const juce::Point<float>&,           \
                                const juce::Rectangle<float>& body)                                              \
    {                                                                                                            \
        drawValueBubble (g, body);                                                                               \
    }                                                                                                            \
                                                                                                                 \
    void ClassName::drawRotarySlider (juce::Graphics& g, int x, int y, int, int, float, float, float,           \
                                      juce::Slider& slider)                                                      \
    {                                                                                                            \
        drawKnob (g, filmStrip, layout, x, y, slider);                                                           \
    }

TAVORINE_DEFINE_KNOB_LOOK (CustomLookAndFeel, Bias_x129_png, smallKnob)
TAVORINE_DEFINE_KNOB_LOOK (CustomLookAndFeel2, Comp_x129_png, smallKnob)
TAVORINE_DEFINE_KNOB_LOOK (CustomLookAndFeel2b, Crosswalk_x129_png, crosstalkKnob)
TAVORINE_DEFINE_KNOB_LOOK (CustomLookAndFeel2c, LowPass_x129_png, lowPassKnob)
TAVORINE_DEFINE_KNOB_LOOK (CustomLookAndFeel2d, HighPass_x129_png, highPassKnob)
TAVORINE_DEFINE_KNOB_LOOK (CustomLookAndFeel3a, Input_129_png, gainKnob)
TAVORINE_DEFINE_KNOB_LOOK (CustomLookAndFeel3b, Output_129_png, gainKnob)

#undef TAVORINE_DEFINE_KNOB_LOOK
