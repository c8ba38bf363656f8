#include "skin/Retrotogglebutton.h"
#include "tests/skin/SkinTestHelpers.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace
{
// Off frame red, on frame green, one left-over blue row (101 rows: frames of 50).
juce::Image twoFrames()
{
    return SkinTest::render (10, 101,
                             [] (juce::Graphics& g)
                             {
                                 g.fillAll (juce::Colours::blue);
                                 g.setColour (juce::Colours::red);
                                 g.fillRect (0, 0, 10, 50);
                                 g.setColour (juce::Colours::green);
                                 g.fillRect (0, 50, 10, 50);
                             });
}

juce::Image paint (Retrotogglebutton& button, bool highlighted, bool down)
{
    return SkinTest::render (button.getWidth(), button.getHeight(),
                             [&] (juce::Graphics& g) { button.paintButton (g, highlighted, down); });
}

TEST (Retrotogglebutton, ShowsTheFrameOfItsToggleStateStretched)
{
    Retrotogglebutton button ("speed");
    button.image = twoFrames();
    button.setSize (40, 13);

    for (auto on : { false, true })
    {
        button.setToggleState (on, juce::dontSendNotification);
        const auto expected = on ? juce::Colours::green : juce::Colours::red;
        const auto plain = paint (button, false, false);

        for (auto [x, y] : { std::pair { 0, 0 }, { 39, 0 }, { 20, 6 }, { 0, 12 }, { 39, 12 } })
            // Edge pixels lose a step of alpha to resampling; no colour of the other frame or the
            // left-over row bleeds in.
            EXPECT_TRUE (SkinTest::coloursMatch (plain.getPixelAt (x, y), expected, 3)) << on << " at " << x << "," << y;

        EXPECT_TRUE (SkinTest::identical (paint (button, true, false), plain)) << "hover changes nothing";
        EXPECT_TRUE (SkinTest::identical (paint (button, true, true), plain)) << "press changes nothing";
    }
}

TEST (Retrotogglebutton, WithoutAnImageIsInvisibleButStillToggles)
{
    Retrotogglebutton button ("power");
    button.setSize (20, 20);
    EXPECT_TRUE (SkinTest::isBlank (paint (button, true, true)));

    button.triggerClick();
    EXPECT_TRUE (TestSupport::pumpUntil ([&] { return button.getToggleState(); }, 1000));
}
} // namespace
