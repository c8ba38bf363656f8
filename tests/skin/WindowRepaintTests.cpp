#include "engine/MorvaneAudioProcessor.h"
#include "skin/FilmStripComponent.h"
#include "skin/TopBarMeter.h"
#include "tests/skin/SkinTestHelpers.h"
#include "tests/support/ProcessorTestAccess.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace
{
// A strip that counts how often the window system has it paint, and notes which frame it drew
// (each frame of the test strip is filled with a colour that names it).
struct CountingStrip : FilmStripComponent
{
    using FilmStripComponent::FilmStripComponent;

    void paint (juce::Graphics& g) override
    {
        ++paints;
        const auto drawn = SkinTest::render (getWidth(), getHeight(), [this] (juce::Graphics& probe)
                                             { FilmStripComponent::paint (probe); });
        drawnFrame = SkinTest::frameFromColour (drawn.getPixelAt (getWidth() / 2, getHeight() / 2));
        FilmStripComponent::paint (g);
    }

    int paints = 0;
    int drawnFrame = -1;
};

TEST (FilmStripWindow, RepaintsOnlyWhenTheValueSelectsAnotherFrame)
{
    std::atomic<float> value { 0.5f };
    CountingStrip strip (&value, 1.0f);
    strip.setFilmStrip (SkinTest::syntheticStrip (20, 8, 10), 10);
    strip.setBounds (100, 100, 20, 8);
    strip.addToDesktop (juce::ComponentPeer::windowIsTemporary);
    strip.setVisible (true);

    ASSERT_TRUE (TestSupport::pumpUntil ([&] { return strip.paints > 0; }));
    TestSupport::pumpMessages (200);
    const auto settled = strip.paints;
    EXPECT_EQ (strip.drawnFrame, 5);

    // A steady value (a silent input, a held level) draws nothing more at the meters' rate.
    TestSupport::pumpMessages (400);
    EXPECT_EQ (strip.paints, settled);

    // A value on the same frame draws nothing either; one on another frame is drawn.
    value = 0.52f;
    TestSupport::pumpMessages (200);
    EXPECT_EQ (strip.paints, settled);

    value = 0.95f;
    EXPECT_TRUE (TestSupport::pumpUntil ([&] { return strip.paints > settled; }));
    EXPECT_EQ (strip.drawnFrame, 9);

    strip.removeFromDesktop();
}

struct CountingTopBarMeter : TopBarMeter
{
    using TopBarMeter::TopBarMeter;

    void paint (juce::Graphics& g) override
    {
        ++paints;
        TopBarMeter::paint (g);
    }

    int paints = 0;
};

TEST (TopBarMeterWindow, StaysStillOnSilenceAndRepaintsWhenTheLevelMoves)
{
    MorvaneAudioProcessor processor;
    ProcessorTestAccess::meter (processor, MorvaneAudioProcessor::rmsLeftIndex) = 0.5f;
    ProcessorTestAccess::meter (processor, MorvaneAudioProcessor::vuLeftIndex) = 0.5f;

    CountingTopBarMeter meter (processor);
    meter.setBounds (100, 200, 120, 20);
    meter.addToDesktop (juce::ComponentPeer::windowIsTemporary);
    meter.setVisible (true);
    ASSERT_TRUE (TestSupport::pumpUntil ([&] { return meter.paints > 0; }));

    // Silence: the bar falls and the tick drops after its hold, then nothing moves any more.
    ProcessorTestAccess::meter (processor, MorvaneAudioProcessor::rmsLeftIndex) = 0.0f;
    ProcessorTestAccess::meter (processor, MorvaneAudioProcessor::vuLeftIndex) = 0.0f;
    ASSERT_TRUE (TestSupport::pumpUntil ([&] { return meter.getLevelLeft() < 1e-4f && meter.getPeakLeft() < 1e-3f; },
                                         10000));
    TestSupport::pumpMessages (300);
    const auto settled = meter.paints;
    TestSupport::pumpMessages (400);
    EXPECT_EQ (meter.paints, settled);

    ProcessorTestAccess::meter (processor, MorvaneAudioProcessor::rmsRightIndex) = 0.8f;
    EXPECT_TRUE (TestSupport::pumpUntil ([&] { return meter.paints > settled; }));

    meter.removeFromDesktop();
}
} // namespace
