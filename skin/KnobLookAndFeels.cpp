#include "skin/KnobLookAndFeels.h"

#include "BinaryData.h"
#include "skin/SkinMath.h"

namespace
{
constexpr double lowPassMidPoint = 5000.0;
constexpr double highPassMidPoint = 1000.0;
} // namespace

FilmStripKnobLookAndFeel::FilmStripKnobLookAndFeel (const void* pngData, int pngSize, DesignSpace::KnobStrip stripLayout,
                                                    std::optional<double> midPoint)
    : layout (stripLayout), skewMidPoint (midPoint)
{
    // The slider's value pop-up draws its text in this colour.
    setColour (juce::TooltipWindow::textColourId, juce::Colours::white);
    filmStrip = juce::ImageCache::getFromMemory (pngData, pngSize);
}

FilmStripKnobLookAndFeel::~FilmStripKnobLookAndFeel() = default;

void FilmStripKnobLookAndFeel::drawBubble (juce::Graphics& g, juce::BubbleComponent&, const juce::Point<float>&,
                                           const juce::Rectangle<float>& body)
{
    constexpr float cornerSize = 6.0f;
    g.setColour (juce::Colours::black.withAlpha (0.92f));
    g.fillRoundedRectangle (body, cornerSize);
    g.setColour (juce::Colours::white.withAlpha (0.15f));
    g.drawRoundedRectangle (body, cornerSize, 1.0f);
}

// The frame is drawn at a fixed size from the slider's origin, whatever the slider's size: a
// slider smaller than that clips the picture rather than scaling it.
void FilmStripKnobLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int, int, float, float, float,
                                                 juce::Slider& slider)
{
    if (! filmStrip.isValid())
        return;

    const auto frame = SkinMath::knobFrame (slider.getValue(), slider.getMinimum(), slider.getMaximum(), skewMidPoint);
    g.drawImage (filmStrip, x, y, layout.drawnWidth, layout.drawnHeight, 0, frame * layout.frameHeight,
                 layout.frameWidth, layout.frameHeight, false);
}

CustomLookAndFeel::CustomLookAndFeel()
    : FilmStripKnobLookAndFeel (BinaryData::Bias_x129_png, BinaryData::Bias_x129_pngSize,
                                DesignSpace::filterAndDynamicsKnobStrip)
{
}

CustomLookAndFeel2::CustomLookAndFeel2()
    : FilmStripKnobLookAndFeel (BinaryData::Comp_x129_png, BinaryData::Comp_x129_pngSize,
                                DesignSpace::filterAndDynamicsKnobStrip)
{
}

CustomLookAndFeel2b::CustomLookAndFeel2b()
    : FilmStripKnobLookAndFeel (BinaryData::Crosswalk_x129_png, BinaryData::Crosswalk_x129_pngSize,
                                DesignSpace::crosstalkKnobStrip)
{
}

CustomLookAndFeel2c::CustomLookAndFeel2c()
    : FilmStripKnobLookAndFeel (BinaryData::LowPass_x129_png, BinaryData::LowPass_x129_pngSize,
                                DesignSpace::filterAndDynamicsKnobStrip, lowPassMidPoint)
{
}

CustomLookAndFeel2d::CustomLookAndFeel2d()
    : FilmStripKnobLookAndFeel (BinaryData::HighPass_x129_png, BinaryData::HighPass_x129_pngSize,
                                DesignSpace::filterAndDynamicsKnobStrip, highPassMidPoint)
{
}

CustomLookAndFeel3a::CustomLookAndFeel3a()
    : FilmStripKnobLookAndFeel (BinaryData::Input_129_png, BinaryData::Input_129_pngSize, DesignSpace::gainKnobStrip)
{
}

CustomLookAndFeel3b::CustomLookAndFeel3b()
    : FilmStripKnobLookAndFeel (BinaryData::Output_129_png, BinaryData::Output_129_pngSize, DesignSpace::gainKnobStrip)
{
}
