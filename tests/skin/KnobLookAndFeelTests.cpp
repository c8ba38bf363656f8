#include "skin/KnobLookAndFeels.h"
#include "skin/SkinMath.h"
#include "tests/skin/SkinTestHelpers.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// Gives a test the look's strip, to read or to replace with a synthetic one.
template <typename Look>
struct Exposed : Look
{
    using Look::filmStrip;
};

struct KnobCase
{
    const char* name;
    std::function<std::unique_ptr<juce::LookAndFeel>()> make;
    std::function<juce::Image& (juce::LookAndFeel&)> strip;
    int frameWidth, frameHeight, drawnWidth, drawnHeight;
    double minimum, maximum;
    std::optional<double> mid;
};

template <typename Look>
KnobCase knob (const char* name, int fw, int fh, int dw, int dh, double lo, double hi, std::optional<double> mid = {})
{
    return { name,
             [] { return std::make_unique<Exposed<Look>>(); },
             [] (juce::LookAndFeel& look) -> juce::Image& { return static_cast<Exposed<Look>&> (look).filmStrip; },
             fw, fh, dw, dh, lo, hi, mid };
}

std::vector<KnobCase> allKnobs()
{
    return {
        knob<CustomLookAndFeel> ("bias", 156, 155, 78, 77, 0.0, 0.5),
        knob<CustomLookAndFeel2> ("comp", 156, 155, 78, 77, 0.0, 1.0),
        knob<CustomLookAndFeel2b> ("crosstalk", 101, 114, 50, 57, 0.0, 1.0),
        knob<CustomLookAndFeel2c> ("low-pass", 156, 155, 78, 77, 20.0, 20000.0, 5000.0),
        knob<CustomLookAndFeel2d> ("high-pass", 156, 155, 78, 77, 20.0, 20000.0, 1000.0),
        knob<CustomLookAndFeel3a> ("input", 167, 166, 83, 83, -24.0, 24.0),
        knob<CustomLookAndFeel3b> ("output", 167, 166, 83, 83, -24.0, 24.0),
    };
}

juce::Image drawKnob (juce::LookAndFeel& look, juce::Slider& slider, int x, int y, int width, int height,
                      float start = 0.0f, float end = 5.0f)
{
    return SkinTest::render (100, 100,
                             [&] (juce::Graphics& g)
                             {
                                 look.drawRotarySlider (g, x, y, width, height, 0.3f, start, end, slider);
                             });
}

TEST (KnobLooks, StripsHave129FramesOfTheTableSize)
{
    for (const auto& k : allKnobs())
    {
        auto look = k.make();
        const auto& strip = k.strip (*look);
        ASSERT_TRUE (strip.isValid()) << k.name;
        EXPECT_EQ (strip.getWidth(), k.frameWidth) << k.name;
        EXPECT_EQ (strip.getHeight(), 129 * k.frameHeight) << k.name;
        EXPECT_EQ (look->findColour (juce::TooltipWindow::textColourId), juce::Colours::white) << k.name;
    }
}

// Golden by construction: a knob equals the one frame its value selects, drawn at the fixed
// size from the slider's origin, whatever size and angles the framework passes.
TEST (KnobLooks, DrawTheSelectedFrameAtTheirFixedSize)
{
    for (const auto& k : allKnobs())
    {
        auto look = k.make();
        const auto& strip = k.strip (*look);

        for (auto fraction : { 0.0, 0.001, 0.37, 0.5, 1.0 })
        {
            juce::Slider slider;
            slider.setRange (k.minimum, k.maximum);
            slider.setValue (k.minimum + fraction * (k.maximum - k.minimum), juce::dontSendNotification);

            const auto frame = SkinMath::knobFrame (slider.getValue(), k.minimum, k.maximum, k.mid);
            const auto expected = SkinTest::render (100, 100,
                                                    [&] (juce::Graphics& g)
                                                    {
                                                        g.drawImage (strip, 3, 4, k.drawnWidth, k.drawnHeight, 0,
                                                                     frame * k.frameHeight, k.frameWidth,
                                                                     k.frameHeight, false);
                                                    });

            EXPECT_TRUE (SkinTest::identical (drawKnob (*look, slider, 3, 4, 10, 10), expected))
                << k.name << " at " << fraction;
            EXPECT_TRUE (SkinTest::identical (drawKnob (*look, slider, 3, 4, 90, 60, -2.0f, 2.0f), expected))
                << k.name << " with other bounds and angles";
        }
    }
}

// With a strip whose frames name themselves, the centre of the drawn knob shows the frame.
TEST (KnobLooks, PickTheFrameOfTheSliderValue)
{
    struct Case
    {
        std::size_t knobIndex;
        double value;
        int frame;
    };

    const Case cases[] = {
        { 0, 0.0, 0 },     { 0, 0.001, 1 },    { 0, 0.25, 64 },      { 0, 0.5, 128 }, { 5, 0.0, 64 },
        { 6, 24.0, 128 },  { 3, 1000.0, 29 },  { 3, 5000.0, 65 },    { 4, 100.0, 36 }, { 2, 0.5, 64 },
    };

    const auto knobs = allKnobs();

    for (const auto& c : cases)
    {
        const auto& k = knobs[c.knobIndex];
        auto look = k.make();
        k.strip (*look) = SkinTest::syntheticStrip (k.frameWidth, k.frameHeight, 129);

        juce::Slider slider;
        slider.setRange (k.minimum, k.maximum);
        slider.setValue (c.value, juce::dontSendNotification);

        const auto image = drawKnob (*look, slider, 0, 0, 100, 100);
        EXPECT_EQ (SkinTest::frameFromColour (image.getPixelAt (k.drawnWidth / 2, k.drawnHeight / 2)), c.frame)
            << k.name << " at " << c.value;
        // Nothing beyond the fixed drawn size.
        EXPECT_EQ (image.getPixelAt (k.drawnWidth + 1, k.drawnHeight / 2).getAlpha(), 0) << k.name;
    }
}

TEST (KnobLooks, CrosstalkFrameIsClippedBySliderBounds)
{
    // The slider is laid out 45 wide while its frame is 50: the frame is cut, not scaled.
    Exposed<CustomLookAndFeel2b> look;
    look.filmStrip = SkinTest::syntheticStrip (101, 114, 129);

    juce::Slider slider;
    slider.setRange (0.0, 1.0);
    slider.setValue (1.0, juce::dontSendNotification);
    slider.setLookAndFeel (&look);
    slider.setSliderStyle (juce::Slider::RotaryVerticalDrag);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    slider.setBounds (0, 0, 45, 60);

    const auto image = SkinTest::snapshot (slider);
    EXPECT_EQ (image.getWidth(), 45);
    EXPECT_EQ (SkinTest::frameFromColour (image.getPixelAt (40, 28)), 128);
    slider.setLookAndFeel (nullptr);
}

TEST (KnobLooks, WithoutAStripDrawNothing)
{
    Exposed<CustomLookAndFeel> look;
    look.filmStrip = {};
    juce::Slider slider;
    slider.setRange (0.0, 0.5);
    EXPECT_TRUE (SkinTest::isBlank (drawKnob (look, slider, 0, 0, 100, 100)));
}

TEST (KnobLooks, BubbleIsADarkRoundedBodyWithAFaintOutline)
{
    CustomLookAndFeel3a look;
    struct Bubble : juce::BubbleComponent
    {
        void getContentSize (int& w, int& h) override { w = h = 10; }
        void paintContent (juce::Graphics&, int, int) override {}
    } bubble;
    const auto image = SkinTest::render (60, 30,
                                         [&] (juce::Graphics& g)
                                         {
                                             look.drawBubble (g, bubble, { 0.0f, 0.0f }, { 0.0f, 0.0f, 60.0f, 30.0f });
                                         });

    EXPECT_TRUE (SkinTest::coloursMatch (image.getPixelAt (30, 15), juce::Colours::black.withAlpha (0.92f), 0));
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0) << "rounded corner";
    // The outline straddles the body's edge: white over the dark body.
    const auto edge = image.getPixelAt (30, 0);
    EXPECT_GT (edge.getRed(), 0);
    EXPECT_EQ (edge.getRed(), edge.getBlue());
}
} // namespace

namespace
{
// The crosstalk slot is 45 wide while its frames are drawn 50 wide, so the art has to keep
// clear of the last five columns or it is cut off.
TEST (KnobLooks, CrosstalkArtKeepsClearOfTheClippedColumns)
{
    Exposed<CustomLookAndFeel2b> look;
    juce::Slider slider;
    slider.setRange (0.0, 1.0);

    for (int frame = 0; frame <= SkinMath::knobLastFrame; ++frame)
    {
        slider.setValue (frame / 128.0, juce::dontSendNotification);
        const auto image = SkinTest::render (50, 57,
                                             [&] (juce::Graphics& g)
                                             {
                                                 look.drawRotarySlider (g, 0, 0, 45, 60, 0.0f, 0.0f, 1.0f, slider);
                                             });
        int covered = 0;
        for (int y = 0; y < 57; ++y)
            for (int x = 45; x < 50; ++x)
                covered = std::max (covered, (int) image.getPixelAt (x, y).getAlpha());

        EXPECT_LT (covered, 16) << "frame " << frame;
    }
}
} // namespace
