#include "skin/FilmStripComponent.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace
{
// A strip that counts how often the window system has it paint.
struct CountingStrip : FilmStripComponent
{
    using FilmStripComponent::FilmStripComponent;

    void paint (juce::Graphics& g) override
    {
        ++paints;
        FilmStripComponent::paint (g);
    }

    int paints = 0;
};

juce::Image stripOf (int frames, int frameHeight)
{
    juce::Image strip (juce::Image::ARGB, 20, frames * frameHeight, true);
    juce::Graphics g (strip);
    for (int k = 0; k < frames; ++k)
        g.fillAll (juce::Colour::greyLevel ((float) k / (float) frames));
    return strip;
}

TEST (FilmStripWindow, RepaintsOnlyWhenTheValueSelectsAnotherFrame)
{
    std::atomic<float> value { 0.5f };
    CountingStrip strip (&value, 1.0f);
    strip.setFilmStrip (stripOf (10, 8), 10);
    strip.setBounds (100, 100, 20, 8);
    strip.addToDesktop (juce::ComponentPeer::windowIsTemporary);
    strip.setVisible (true);

    ASSERT_TRUE (TestSupport::pumpUntil ([&] { return strip.paints > 0; }));
    TestSupport::pumpMessages (200);
    const auto settled = strip.paints;

    // A steady value (a silent input, a held level) draws nothing more at the meters' rate.
    TestSupport::pumpMessages (400);
    EXPECT_EQ (strip.paints, settled);

    // A value on the same frame draws nothing either; one on another frame is drawn.
    value = 0.52f;
    TestSupport::pumpMessages (200);
    EXPECT_EQ (strip.paints, settled);

    value = 0.95f;
    EXPECT_TRUE (TestSupport::pumpUntil ([&] { return strip.paints > settled; }));

    strip.removeFromDesktop();
}
} // namespace
