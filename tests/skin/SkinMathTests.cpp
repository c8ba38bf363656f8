#include "skin/SkinMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

struct KnobCase
{
    const char* what;
    double value, minimum, maximum;
    std::optional<double> mid;
    int frame;
};

TEST (KnobFrame, FollowsTheCeilingOfTheNormalisedAndSkewedPosition)
{
    const KnobCase cases[] = {
        { "bias minimum", 0.0, 0.0, 0.5, {}, 0 },
        { "bias smallest step", 0.001, 0.0, 0.5, {}, 1 },
        { "bias middle", 0.25, 0.0, 0.5, {}, 64 },
        { "bias maximum", 0.5, 0.0, 0.5, {}, 128 },
        { "input gain 0 dB", 0.0, -24.0, 24.0, {}, 64 },
        { "just above half travel", 0.2502, 0.0, 0.5, {}, 65 },
        { "low-pass 1000 Hz", 1000.0, 20.0, 20000.0, 5000.0, 29 },
        // The skew is single precision, so its own mid-point lands just past half travel.
        { "low-pass 5000 Hz", 5000.0, 20.0, 20000.0, 5000.0, 65 },
        { "low-pass minimum", 20.0, 20.0, 20000.0, 5000.0, 0 },
        { "low-pass maximum", 20000.0, 20.0, 20000.0, 5000.0, 128 },
        { "high-pass 100 Hz", 100.0, 20.0, 20000.0, 1000.0, 36 },
        { "high-pass 1000 Hz, its skew rounding the other way", 1000.0, 20.0, 20000.0, 1000.0, 64 },
        { "below the range", -1.0, 0.0, 0.5, {}, 0 },
        { "below the range, skewed", 5.0, 20.0, 20000.0, 5000.0, 0 },
        { "above the range", 7.0, 0.0, 0.5, {}, 128 },
        { "above the range, skewed", 1.0e6, 20.0, 20000.0, 1000.0, 128 },
        { "empty range", 3.0, 3.0, 3.0, {}, 0 },
        { "reversed range", 0.2, 0.5, 0.0, {}, 0 },
        { "NaN value", nan, 0.0, 0.5, {}, 0 },
        { "NaN value, skewed", nan, 20.0, 20000.0, 5000.0, 0 },
        { "infinite value", inf, 0.0, 0.5, {}, 128 },
        { "NaN range", 0.2, nan, 0.5, {}, 0 },
        { "mid-point outside the range", 300.0, 20.0, 20000.0, 50000.0, 128 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (SkinMath::knobFrame (c.value, c.minimum, c.maximum, c.mid), c.frame) << c.what;
}

TEST (KnobFrame, SkewExponentsAreSinglePrecision)
{
    EXPECT_FLOAT_EQ (SkinMath::knobSkewFor (20.0, 20000.0, 5000.0), 0.4989176f);
    EXPECT_FLOAT_EQ (SkinMath::knobSkewFor (20.0, 20000.0, 1000.0), 0.2299046f);
}

struct StripCase
{
    float value;
    std::uint64_t frames;
    int frame;
};

TEST (StripFrame, TruncatesTheProductAndStopsAtTheLastFrame)
{
    const float fnan = std::numeric_limits<float>::quiet_NaN();
    const float finf = std::numeric_limits<float>::infinity();

    const StripCase cases[] = {
        { -0.3f, 76, 0 }, { 0.0f, 76, 0 }, { 0.0131f, 76, 0 }, { 0.25f, 76, 19 }, { 0.5f, 76, 38 },
        { 0.99f, 76, 75 }, { 1.0f, 76, 75 }, { 1.2f, 76, 75 },   { 3.0f, 76, 75 },  { fnan, 76, 0 },
        { finf, 76, 75 },  { -finf, 76, 0 }, { 1.0e30f, 76, 75 }, { 0.7f, 1, 0 },   { 5.0f, 1, 0 },
        { 0.5f, 2, 1 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (SkinMath::stripFrame (c.value, c.frames), c.frame) << c.value << " of " << c.frames;
}

TEST (StripFrame, SourceRowsUseTheIntegerFrameHeight)
{
    // 100 rows of 3 frames: frames are 33 high, the last row never shows.
    EXPECT_EQ (SkinMath::stripFrameSource (0.0f, 3, 10, 100), juce::Rectangle<int> (0, 0, 10, 33));
    EXPECT_EQ (SkinMath::stripFrameSource (0.4f, 3, 10, 100), juce::Rectangle<int> (0, 33, 10, 33));
    EXPECT_EQ (SkinMath::stripFrameSource (1.0f, 3, 10, 100), juce::Rectangle<int> (0, 66, 10, 33));
    EXPECT_EQ (SkinMath::stripFrameSource (0.5f, 76, 355, 14440), juce::Rectangle<int> (0, 38 * 190, 355, 190));
}

TEST (StripFrame, UnusableStripsHaveNoSource)
{
    EXPECT_FALSE (SkinMath::stripFrameSource (0.5f, 0, 10, 100).has_value()) << "no frames";
    EXPECT_FALSE (SkinMath::stripFrameSource (0.5f, 101, 10, 100).has_value()) << "frames 0 rows high";
    EXPECT_FALSE (SkinMath::stripFrameSource (0.5f, std::numeric_limits<std::uint64_t>::max(), 10, 100).has_value());
    EXPECT_FALSE (SkinMath::stripFrameSource (0.5f, 3, 0, 0).has_value()) << "empty image";
}

TEST (ToggleFrame, OffIsTheUpperHalfOnTheLower)
{
    EXPECT_EQ (SkinMath::toggleFrameSource (false, 165, 156), juce::Rectangle<int> (0, 0, 165, 78));
    EXPECT_EQ (SkinMath::toggleFrameSource (true, 165, 156), juce::Rectangle<int> (0, 78, 165, 78));
    EXPECT_EQ (SkinMath::toggleFrameSource (true, 10, 101), juce::Rectangle<int> (0, 50, 10, 50));
}

TEST (MeterLevel, MapsMinus48To0DecibelsOntoZeroToOne)
{
    const std::pair<float, float> cases[] = {
        { 0.00001f, 0.0f },  { 0.0f, 0.0f },      { -1.0f, 0.0f },       { 0.003f, 0.0f },
        { 1.0f, 1.0f },      { 2.0f, 1.0f },      { 0.5f, 0.8745708f },  { 0.0630957f, 0.5f },
        { std::numeric_limits<float>::quiet_NaN(), 0.0f }, { std::numeric_limits<float>::infinity(), 1.0f },
    };

    for (const auto& [value, level] : cases)
        EXPECT_NEAR (SkinMath::meterLevel (value), level, 2.0e-7f) << value;
}

TEST (MeterBallistics, ASteadyLevelFallsOnEveryOtherTick)
{
    SkinMath::MeterBallistics channel;
    const float expected[] = { 0.5f, 0.44f, 0.5f, 0.44f };

    for (auto level : expected)
    {
        channel.advance (0.5f, 0.0f);
        EXPECT_FLOAT_EQ (channel.level, level);
    }
}

TEST (MeterBallistics, APeakHoldsForTwentyTicksThenFalls)
{
    SkinMath::MeterBallistics channel;
    channel.advance (0.0f, 1.0f);
    EXPECT_EQ (channel.peak, 1.0f);

    for (int tick = 0; tick < 20; ++tick)
    {
        channel.advance (0.0f, 0.0f);
        EXPECT_EQ (channel.peak, 1.0f) << "tick " << tick;
    }

    channel.advance (0.0f, 0.0f);
    EXPECT_FLOAT_EQ (channel.peak, 0.97f);
    channel.advance (0.0f, 0.0f);
    EXPECT_FLOAT_EQ (channel.peak, 0.97f * 0.97f);

    // A new, higher peak restarts the hold.
    channel.advance (0.0f, 0.99f);
    channel.advance (0.0f, 0.0f);
    EXPECT_FLOAT_EQ (channel.peak, 0.99f);
}

TEST (TooltipBounds, ShortTipsGetOneLineLongTipsTheWrappedHeight)
{
    const juce::Point<int> mouse { 400, 300 };

    EXPECT_EQ (SkinMath::tooltipBounds (mouse, 60, 20.0f, 0), juce::Rectangle<int> (350, 350, 80, 40));
    EXPECT_EQ (SkinMath::tooltipBounds (mouse, 254, 20.0f, 0), juce::Rectangle<int> (350, 350, 274, 40));
    EXPECT_EQ (SkinMath::tooltipBounds (mouse, 255, 20.0f, 46), juce::Rectangle<int> (350, 350, 275, 66));
    EXPECT_EQ (SkinMath::tooltipBounds (mouse, 900, 20.0f, 400), juce::Rectangle<int> (350, 350, 275, 200));
    // Not kept on the screen: near the top-left corner it opens partly off it.
    EXPECT_EQ (SkinMath::tooltipBounds ({ 10, 5 }, 30, 20.0f, 0), juce::Rectangle<int> (-40, 55, 50, 40));
}
} // namespace
