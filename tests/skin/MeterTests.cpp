#include "BinaryData.h"
#include "engine/MorvaneAudioProcessor.h"
#include "skin/FilmStripComponent.h"
#include "skin/SkinMath.h"
#include "skin/TopBarMeter.h"
#include "tests/skin/SkinTestHelpers.h"
#include "tests/support/ProcessorTestAccess.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>

namespace
{
int shownFrame (FilmStripComponent& strip)
{
    const auto image = SkinTest::snapshot (strip);
    return SkinTest::frameFromColour (image.getPixelAt (image.getWidth() / 2, image.getHeight() / 2));
}

TEST (FilmStripComponent, IsInertUntilItHasAStrip)
{
    std::atomic<float> value { 0.5f };
    FilmStripComponent strip (&value, 1.0f);
    strip.setSize (40, 20);

    EXPECT_FALSE (strip.isPolling());
    EXPECT_TRUE (SkinTest::isBlank (SkinTest::snapshot (strip)));

    strip.setFilmStrip (SkinTest::syntheticStrip (10, 5, 76), 76);
    EXPECT_TRUE (strip.isPolling());
    EXPECT_EQ (shownFrame (strip), 38);
}

TEST (FilmStripComponent, ShowsTheFrameOfTheCurrentValue)
{
    std::atomic<float> value { 0.0f };
    FilmStripComponent strip (&value, 1.0f);
    strip.setSize (40, 20);
    strip.setFilmStrip (SkinTest::syntheticStrip (10, 5, 76), 76);

    const std::pair<float, int> cases[] = {
        { -0.3f, 0 }, { 0.0f, 0 },  { 0.0131f, 0 }, { 0.25f, 19 }, { 0.5f, 38 },
        { 0.99f, 75 }, { 1.0f, 75 }, { 1.2f, 75 },  { 3.0f, 75 },
        { std::numeric_limits<float>::quiet_NaN(), 0 }, { std::numeric_limits<float>::infinity(), 75 },
    };

    for (const auto& [v, frame] : cases)
    {
        value = v;
        EXPECT_EQ (shownFrame (strip), frame) << v;
    }
}

TEST (FilmStripComponent, LeftOverRowsNeverShow)
{
    // 100 rows, 3 frames of 33: the magenta last row is never part of a frame.
    std::atomic<float> value { 1.0f };
    FilmStripComponent strip (&value, 1.0f);
    strip.setSize (10, 33);
    strip.setFilmStrip (SkinTest::syntheticStrip (10, 33, 3, 1), 3);

    const auto image = SkinTest::snapshot (strip);
    EXPECT_EQ (SkinTest::frameFromColour (image.getPixelAt (5, 16)), 2);
    EXPECT_NE (image.getPixelAt (5, 32), juce::Colours::magenta);
}

TEST (FilmStripComponent, UnusableInputDrawsNothing)
{
    std::atomic<float> value { 0.5f };

    FilmStripComponent noFrames (&value, 1.0f);
    noFrames.setSize (10, 10);
    noFrames.setFilmStrip (SkinTest::syntheticStrip (10, 5, 4), 0);
    EXPECT_TRUE (SkinTest::isBlank (SkinTest::snapshot (noFrames)));

    FilmStripComponent tooShort (&value, 1.0f);
    tooShort.setSize (10, 10);
    tooShort.setFilmStrip (SkinTest::syntheticStrip (10, 1, 4), 5);
    EXPECT_TRUE (SkinTest::isBlank (SkinTest::snapshot (tooShort)));

    FilmStripComponent noSource (nullptr, 1.0f);
    noSource.setSize (10, 10);
    noSource.setFilmStrip (SkinTest::syntheticStrip (10, 5, 4), 4);
    EXPECT_TRUE (SkinTest::isBlank (SkinTest::snapshot (noSource)));
}

TEST (FilmStripComponent, DrawsAtItsOpacity)
{
    std::atomic<float> value { 0.0f };
    const auto opaqueStrip = SkinTest::render (4, 8, [] (juce::Graphics& g) { g.fillAll (juce::Colours::white); });

    for (auto opacity : { 1.0f, 0.5f })
    {
        FilmStripComponent strip (&value, opacity);
        strip.setSize (8, 8);
        strip.setFilmStrip (opaqueStrip, 2);
        EXPECT_TRUE (SkinTest::coloursMatch (SkinTest::snapshot (strip).getPixelAt (4, 4),
                                             juce::Colours::white.withAlpha (opacity)))
            << opacity;
    }
}

// A 40 x 20 strip of 76 named frames on a stand-in screen, after its first look at the value.
struct StripOnScreen
{
    explicit StripOnScreen (float initialValue) : value (initialValue)
    {
        strip.setSize (40, 20);
        screen = &SkinTest::ScreenStandIn::attachTo (strip);
        strip.setFilmStrip (SkinTest::syntheticStrip (10, 5, 76), 76);
        strip.timerCallback();
        screen->paintAskedAreas();
    }

    int shownAt (int y) const { return SkinTest::frameFromColour (screen->screen.getPixelAt (20, y)); }

    std::atomic<float> value;
    FilmStripComponent strip { &value, 1.0f };
    SkinTest::ScreenStandIn* screen = nullptr;
};

// A popup closing over part of a strip repaints only that part. Whatever the value did in the
// meantime, the next look at it leaves the whole strip on one frame.
TEST (FilmStripComponent, APartialRepaintNeverLeavesTwoFramesShowing)
{
    struct Case
    {
        const char* name;
        float before, whenUncovered, atNextLook;
    };

    const Case cases[] = {
        { "value moved to another frame", 0.1f, 0.9f, 0.9f },
        { "value moved and came back", 0.1f, 0.9f, 0.1f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        StripOnScreen s (c.before);
        ASSERT_EQ (s.shownAt (2), 7);
        ASSERT_EQ (s.shownAt (17), 7);

        s.value = c.whenUncovered;
        s.screen->uncover ({ 0, 0, 40, 10 });
        s.screen->paintAskedAreas();
        ASSERT_EQ (s.shownAt (2), SkinMath::stripFrame (c.whenUncovered, 76)) << "the uncovered part is drawn afresh";

        s.value = c.atNextLook;
        s.strip.timerCallback();
        s.screen->paintAskedAreas();
        const auto frame = SkinMath::stripFrame (c.atNextLook, 76);
        EXPECT_EQ (s.shownAt (2), frame) << "upper half";
        EXPECT_EQ (s.shownAt (17), frame) << "lower half";
    }
}

TEST (FilmStripComponent, ASteadyValueAsksForNoRepaint)
{
    StripOnScreen s (0.3f);

    // A partial repaint of the same frame changes nothing either.
    s.screen->uncover ({ 0, 0, 40, 10 });
    s.screen->paintAskedAreas();
    const auto asked = s.screen->wholeRepaintsAsked;

    s.value = 0.301f; // the same frame
    for (int look = 0; look < 5; ++look)
        s.strip.timerCallback();

    EXPECT_EQ (s.screen->wholeRepaintsAsked, asked);
}

TEST (MeterComponent, NeedlesShowEachChannelsRmsValue)
{
    std::array<std::atomic<float>, 4> values {};
    values[0] = 1.0f; // VU left: never moves a needle
    values[1] = 0.5f; // RMS left
    values[2] = 1.0f;
    values[3] = 0.25f;

    MeterComponent meter (&values[0], &values[2]);
    meter.setSize (300, 400);

    EXPECT_EQ (meter.getLeftStrip().getBounds(), juce::Rectangle<int> (0, 0, 176, 95));
    EXPECT_EQ (meter.getRightStrip().getBounds(), juce::Rectangle<int> (0, 105, 176, 95));
    EXPECT_TRUE (meter.getLeftStrip().isPolling());
    EXPECT_TRUE (meter.getRightStrip().isPolling());

    meter.getLeftStrip().setFilmStrip (SkinTest::syntheticStrip (355, 190, 76), 76);
    meter.getRightStrip().setFilmStrip (SkinTest::syntheticStrip (355, 190, 76), 76);
    EXPECT_EQ (shownFrame (meter.getLeftStrip()), 38);
    EXPECT_EQ (shownFrame (meter.getRightStrip()), 19);

    values[1] = 0.0f;
    values[3] = 0.0f;
    EXPECT_EQ (shownFrame (meter.getLeftStrip()), 0);
    EXPECT_EQ (shownFrame (meter.getRightStrip()), 0);
}

TEST (MeterComponent, NeedleStripsHave76FramesOfTheTableSize)
{
    std::array<std::atomic<float>, 4> values {};
    MeterComponent meter (&values[0], &values[2]);

    for (const auto* resource : { "VU1_x76_png", "VU2_x76_png" })
    {
        int size = 0;
        const auto* data = BinaryData::getNamedResource (resource, size);
        const auto image = juce::ImageCache::getFromMemory (data, size);
        EXPECT_EQ (image.getWidth(), 355) << resource;
        EXPECT_EQ (image.getHeight(), 76 * 190) << resource;
    }
}

//==============================================================================
struct TopBarMeterTest : ::testing::Test
{
    MorvaneAudioProcessor processor;
    TopBarMeter meter { processor };

    void set (float rmsL, float rmsR, float vuL, float vuR)
    {
        ProcessorTestAccess::meter (processor, MorvaneAudioProcessor::rmsLeftIndex) = rmsL;
        ProcessorTestAccess::meter (processor, MorvaneAudioProcessor::rmsRightIndex) = rmsR;
        ProcessorTestAccess::meter (processor, MorvaneAudioProcessor::vuLeftIndex) = vuL;
        ProcessorTestAccess::meter (processor, MorvaneAudioProcessor::vuRightIndex) = vuR;
    }
};

TEST_F (TopBarMeterTest, BarsFallOnASteadyLevel)
{
    set (0.0630957f, 0.0f, 0.0f, 0.0f);
    const float expected[] = { 0.5f, 0.44f, 0.5f, 0.44f };

    for (auto level : expected)
    {
        meter.timerCallback();
        EXPECT_NEAR (meter.getLevelLeft(), level, 1.0e-6f);
        EXPECT_EQ (meter.getLevelRight(), 0.0f);
    }
}

TEST_F (TopBarMeterTest, PeaksFollowTheVuValuesOfTheirOwnChannel)
{
    set (0.0f, 0.0f, 0.0f, 1.0f);
    meter.timerCallback();
    EXPECT_EQ (meter.getPeakLeft(), 0.0f);
    EXPECT_EQ (meter.getPeakRight(), 1.0f);

    set (0.0f, 0.0f, 0.0f, 0.0f);
    for (int tick = 0; tick < 20; ++tick)
        meter.timerCallback();
    EXPECT_EQ (meter.getPeakRight(), 1.0f);
    meter.timerCallback();
    EXPECT_FLOAT_EQ (meter.getPeakRight(), 0.97f);
}

TEST_F (TopBarMeterTest, NanLevelsShowAsSilence)
{
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    set (nan, nan, nan, nan);
    meter.timerCallback();
    EXPECT_EQ (meter.getLevelLeft(), 0.0f);
    EXPECT_EQ (meter.getPeakRight(), 0.0f);
}

// The bars and ticks move only at a poll; a partial repaint in between must not keep the next
// poll from drawing the whole meter.
TEST_F (TopBarMeterTest, APartialRepaintNeverLeavesTwoLevelsShowing)
{
    meter.setSize (70, 30);
    auto& screen = SkinTest::ScreenStandIn::attachTo (meter);
    set (0.1f, 0.1f, 0.1f, 0.1f);
    meter.timerCallback();
    screen.paintAskedAreas();

    set (1.0f, 1.0f, 1.0f, 1.0f);
    screen.uncover ({ 0, 0, 35, 30 });
    screen.paintAskedAreas();
    meter.timerCallback();
    screen.paintAskedAreas();

    EXPECT_TRUE (SkinTest::identical (screen.screen, SkinTest::snapshot (meter)));
}

TEST_F (TopBarMeterTest, PaintsTracksBarsAndPeakTicks)
{
    meter.setSize (70, 30);
    const juce::Colour track (0xff111111);
    const auto bar = track.overlaidWith (juce::Colours::white.withAlpha (0.85f));

    auto image = SkinTest::snapshot (meter);
    EXPECT_TRUE (SkinTest::coloursMatch (image.getPixelAt (35, 10), track)) << "empty upper track";
    EXPECT_TRUE (SkinTest::coloursMatch (image.getPixelAt (35, 19), track)) << "empty lower track";
    EXPECT_EQ (image.getPixelAt (35, 5).getAlpha(), 0) << "above the tracks";
    EXPECT_EQ (image.getPixelAt (35, 24).getAlpha(), 0) << "below the tracks";

    // Left: full bar. Right: empty bar with a peak tick at half length (x 1 + 34 - 1.5).
    set (1.0f, 0.0f, 0.0f, 0.0630957f);
    meter.timerCallback();
    image = SkinTest::snapshot (meter);
    EXPECT_TRUE (SkinTest::coloursMatch (image.getPixelAt (35, 10), bar));
    EXPECT_TRUE (SkinTest::coloursMatch (image.getPixelAt (68, 10), bar)) << "the bar is 68 long";
    EXPECT_TRUE (SkinTest::coloursMatch (image.getPixelAt (34, 19), juce::Colours::white)) << "peak tick";
    EXPECT_TRUE (SkinTest::coloursMatch (image.getPixelAt (40, 19), track)) << "beside the tick";

    // A peak of 2/68 or less shows no tick.
    set (0.0f, 0.0f, 0.0f, 0.0f);
    meter.timerCallback();
    TopBarMeter quiet { processor };
    quiet.setSize (70, 30);
    set (0.0f, 0.0f, 0.0f, 0.0044f); // about 0.0284 of the scale
    quiet.timerCallback();
    ASSERT_LT (quiet.getPeakRight() * 68.0f, 2.0f);
    ASSERT_GT (quiet.getPeakRight(), 0.0f);
    EXPECT_TRUE (SkinTest::coloursMatch (SkinTest::snapshot (quiet).getPixelAt (2, 19), track));
}
} // namespace
