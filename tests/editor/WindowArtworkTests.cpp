// The skin as the window puts it to work: the filter knobs bound to their parameters show the
// frames their picture curve gives, and the window lays its controls out from the same table of
// positions that the artwork is drawn against.
#include "BinaryData.h"
#include "EditorTestSupport.h"
#include "editor/EditorLayout.h"
#include "engine/resources/DesignSpace.h"
#include "tests/skin/SkinTestHelpers.h"

namespace
{
using namespace EditorTesting;

// A knob's frame as the window shows it: drawn at the strip's size from the slider's origin.
juce::Image frameOf (const char* data, int size, const DesignSpace::Area& area, const DesignSpace::KnobStrip& strip,
                     int frame)
{
    const auto image = juce::ImageCache::getFromMemory (data, size);
    juce::Image expected (juce::Image::ARGB, area.width, area.height, true, juce::SoftwareImageType());
    juce::Graphics g (expected);
    g.drawImage (image, 0, 0, strip.drawnWidth, strip.drawnHeight, 0, frame * strip.frameHeight, strip.frameWidth,
                 strip.frameHeight, false);
    return expected;
}

// The low-pass picture puts 5000 Hz at half travel, the high-pass one 1000 Hz, whatever skew the
// parameters give the drag: through the window's own attachments, these values show these frames.
TEST (WindowArtwork, filterKnobsShowTheFramesOfTheirPictureCurve)
{
    SettingsFolder settings;
    MorvaneAudioProcessor processor;
    MorvaneAudioProcessorEditor editor (processor);
    EditorTestAccess window (editor);
    ASSERT_TRUE (TestSupport::pumpUntil ([&] { return ! window.isLoadingPictures(); }, 10000)) << "the knobs' strips";
    auto c = window.controls();

    struct Case
    {
        const char* parameter;
        juce::Slider& knob;
        const char* data;
        int size;
        const DesignSpace::Area& area;
        float value;
        int frame;
    };

    const Case cases[] = {
        { ParameterIds::lowPass, c.lowPass, BinaryData::LowPass_x129_png, BinaryData::LowPass_x129_pngSize,
          DesignSpace::lowPass, 1000.0f, 29 },
        { ParameterIds::lowPass, c.lowPass, BinaryData::LowPass_x129_png, BinaryData::LowPass_x129_pngSize,
          DesignSpace::lowPass, 20.0f, 0 },
        { ParameterIds::lowPass, c.lowPass, BinaryData::LowPass_x129_png, BinaryData::LowPass_x129_pngSize,
          DesignSpace::lowPass, 20000.0f, 128 },
        { ParameterIds::highPass, c.highPass, BinaryData::HighPass_x129_png, BinaryData::HighPass_x129_pngSize,
          DesignSpace::highPass, 100.0f, 36 },
        { ParameterIds::highPass, c.highPass, BinaryData::HighPass_x129_png, BinaryData::HighPass_x129_pngSize,
          DesignSpace::highPass, 20.0f, 0 },
    };

    for (const auto& k : cases)
    {
        SCOPED_TRACE (juce::String (k.parameter) + " at " + juce::String (k.value));
        setParameter (processor, k.parameter, k.value);
        ASSERT_NEAR (k.knob.getValue(), k.value, 0.01);

        const auto shown = SkinTest::snapshot (k.knob);
        const auto strip = DesignSpace::filterAndDynamicsKnobStrip;
        EXPECT_TRUE (SkinTest::identical (shown, frameOf (k.data, k.size, k.area, strip, k.frame)));

        // The neighbouring frames differ, so the comparison tells them apart.
        if (k.frame > 0)
        {
            EXPECT_FALSE (SkinTest::identical (shown, frameOf (k.data, k.size, k.area, strip, k.frame - 1)));
        }
        if (k.frame < DesignSpace::knobFrames - 1)
        {
            EXPECT_FALSE (SkinTest::identical (shown, frameOf (k.data, k.size, k.area, strip, k.frame + 1)));
        }
    }
}

// One table of positions: the window's layout and the artwork's scales, bezels and labels read
// the same numbers.
TEST (WindowArtwork, layoutBoundsAreTheArtworksPositions)
{
    using namespace EditorLayout;
    const auto same = [] (const juce::Rectangle<int>& bounds, const DesignSpace::Area& area)
    {
        return bounds == juce::Rectangle<int> (area.x, area.y, area.width, area.height);
    };

    EXPECT_EQ (designWidth, DesignSpace::width);
    EXPECT_EQ (designHeight, DesignSpace::height);
    EXPECT_EQ (topBarHeight, DesignSpace::topBarHeight);

    const std::pair<const juce::Rectangle<int>&, const DesignSpace::Area&> controls[] = {
        { Bounds::logo, DesignSpace::logo },
        { Bounds::topBarMeter, DesignSpace::topBarMeter },
        { Bounds::undo, DesignSpace::undo },
        { Bounds::redo, DesignSpace::redo },
        { Bounds::heart, DesignSpace::heart },
        { Bounds::presetBrowser, DesignSpace::presetBrowser },
        { Bounds::previous, DesignSpace::previous },
        { Bounds::next, DesignSpace::next },
        { Bounds::save, DesignSpace::save },
        { Bounds::remove, DesignSpace::remove },
        { Bounds::slotA, DesignSpace::slotA },
        { Bounds::slotB, DesignSpace::slotB },
        { Bounds::oversamplingCaption, DesignSpace::oversamplingCaption },
        { Bounds::oversampling, DesignSpace::oversampling },
        { Bounds::bias, DesignSpace::bias },
        { Bounds::comp, DesignSpace::comp },
        { Bounds::crosstalk, DesignSpace::crosstalk },
        { Bounds::lowPass, DesignSpace::lowPass },
        { Bounds::highPass, DesignSpace::highPass },
        { Bounds::inputGain, DesignSpace::inputGain },
        { Bounds::outputGain, DesignSpace::outputGain },
        { Bounds::types[0], DesignSpace::types[0] },
        { Bounds::types[1], DesignSpace::types[1] },
        { Bounds::types[2], DesignSpace::types[2] },
        { Bounds::types[3], DesignSpace::types[3] },
        { Bounds::types[4], DesignSpace::types[4] },
        { Bounds::types[5], DesignSpace::types[5] },
        { Bounds::speed, DesignSpace::speed },
        { Bounds::gainLock, DesignSpace::gainLock },
        { Bounds::power, DesignSpace::power },
        { Bounds::vuMeter, DesignSpace::vuMeter },
        { Bounds::info, DesignSpace::info },
        { Bounds::statusLine, DesignSpace::statusLine },
        { Bounds::bypass, DesignSpace::bypass },
    };

    for (const auto& [bounds, area] : controls)
        EXPECT_TRUE (same (bounds, area)) << bounds.toString();
}
} // namespace
