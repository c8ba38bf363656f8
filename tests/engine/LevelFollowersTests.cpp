#include "engine/LevelFollowers.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

TEST (VuFollower, RisesAtOnceAndFallsWithTheReleaseCoefficient)
{
    VuFollower follower (44100.0f);
    EXPECT_NEAR (follower.getReleaseCoefficient(), 0.00022673f, 1e-8f);

    EXPECT_EQ (follower.process (1.0f), 1.0f);
    float expected = 1.0f;
    for (int i = 0; i < 4410; ++i)
    {
        expected *= 1.0f - follower.getReleaseCoefficient();
        ASSERT_NEAR (follower.process (0.0f), expected, 1e-6f) << i;
    }
    // After 100 ms of silence the needle has fallen to 1/e.
    EXPECT_NEAR (expected, std::exp (-1.0f), 1e-3f);
}

TEST (VuFollower, CountsMagnitudesAndResetsForANewRate)
{
    VuFollower follower (48000.0f);
    EXPECT_EQ (follower.process (-0.5f), 0.5f);
    EXPECT_EQ (follower.process (0.5f), 0.5f);

    follower.reset (96000.0f);
    EXPECT_NEAR (follower.getReleaseCoefficient(), 1.0f - std::exp (-1.0f / 9600.0f), 1e-9f);
    EXPECT_EQ (follower.process (0.0f), 0.0f);
}

namespace
{
// Feeds a meter and keeps every sample's square, to read the true RMS of the last window.
struct MeteredSignal
{
    RmsMeter meter;
    std::vector<double> squares;

    // A block of n samples that all have this magnitude.
    void push (int n, double level)
    {
        meter.push (n * level * level, n);
        squares.insert (squares.end(), (size_t) std::max (0, n), level * level);
    }

    double trueRms() const
    {
        const auto window = (size_t) meter.getWindowLength();
        double sum = 0.0;
        for (size_t i = squares.size() > window ? squares.size() - window : 0; i < squares.size(); ++i)
            sum += squares[i];
        return std::sqrt (sum / (double) window);
    }
};
} // namespace

TEST (RmsMeter, WindowIsTheGivenTimeInSamples)
{
    struct Case { double rate; int windowMs; std::int64_t length; };
    const Case cases[] = {
        { 44100.0, 300, 13230 },
        { 48000.0, 300, 14400 },
        { 192000.0, 300, 57600 },
        { 48000.0, 0, 0 },     // nothing to average
        { 0.0, 300, 0 },
        { -48000.0, 300, 0 },
        { std::nan (""), 300, 0 },
        { 1.0e300, 300, 0 },
    };
    for (const auto& c : cases)
    {
        RmsMeter meter;
        meter.prepare (c.rate, c.windowMs);
        EXPECT_EQ (meter.getWindowLength(), c.length) << c.rate << "/" << c.windowMs;
        meter.push (100.0, 100);
        if (c.length == 0)
        {
            EXPECT_EQ (meter.getRms(), 0.0f) << c.rate << "/" << c.windowMs;
        }
    }
}

TEST (RmsMeter, ReadsTheLastWindowOfSamplesWhateverTheBlockLengths)
{
    // Blocks from a few dozen samples to more than a window, each at a level of its own: the
    // reading is the RMS of exactly the last 300 ms of samples.
    MeteredSignal signal;
    signal.meter.prepare (48000.0, 300);
    juce::Random random (5);
    const int lengths[] = { 17, 64, 511, 512, 1024, 4096, 8192, 14399, 14400, 20000, 40000 };
    for (int block = 0; block < 3000; ++block)
    {
        const auto n = lengths[random.nextInt ((int) std::size (lengths) - (block < 2000 ? 4 : 0))];
        signal.push (n, random.nextDouble());
        const auto expected = signal.trueRms();
        ASSERT_NEAR (signal.meter.getRms(), expected, 1e-6 * expected) << "block " << block << ", " << n << " samples";
    }
}

TEST (RmsMeter, BlocksOfAFewSamplesCountToWithinAFewSamples)
{
    // Blocks of a sample or two share the meter's entries (it keeps about a thousand per window
    // whatever the rate), so the window's oldest edge is placed to within about 0.1 % of it.
    MeteredSignal signal;
    signal.meter.prepare (48000.0, 300);
    juce::Random random (6);
    const int lengths[] = { 1, 1, 1, 2, 3, 64, 512 };
    for (int block = 0; block < 40000; ++block)
    {
        const auto n = lengths[random.nextInt ((int) std::size (lengths))];
        signal.push (n, random.nextDouble());
        const auto expected = signal.trueRms();
        const auto reading = (double) signal.meter.getRms();
        ASSERT_NEAR (reading * reading, expected * expected, 16.0 / 14400.0) << "block " << block << ", " << n << " samples";
    }
}

TEST (RmsMeter, OneSampleBlocksFillTheWindowAsOneBlockDoes)
{
    MeteredSignal ones, whole;
    ones.meter.prepare (44100.0, 300);
    whole.meter.prepare (44100.0, 300);
    for (int i = 0; i < 20000; ++i)
        ones.push (1, 0.25);
    whole.push (20000, 0.25);
    EXPECT_NEAR (ones.meter.getRms(), 0.25f, 1e-6f);
    EXPECT_NEAR (whole.meter.getRms(), 0.25f, 1e-6f);
}

TEST (RmsMeter, CountsSilenceBeforeTheFirstBlock)
{
    // Right after prepare the window holds silence: a steady level r reads r sqrt (k / window)
    // after k samples, and r once the window is full.
    RmsMeter meter;
    EXPECT_EQ (meter.getRms(), 0.0f);
    meter.prepare (44100.0, 300);
    const double level = 0.5;
    for (int k = 512; k <= 13230 + 1024; k += 512)
    {
        meter.push (512 * level * level, 512);
        const auto expected = level * std::sqrt (std::min (1.0, k / 13230.0));
        ASSERT_NEAR (meter.getRms(), expected, 1e-6) << k;
    }

    // A new prepare forgets the history.
    meter.prepare (44100.0, 300);
    EXPECT_EQ (meter.getRms(), 0.0f);
}

TEST (RmsMeter, EmptyBlocksAndSumsThatAreNotNumbersChangeNothing)
{
    MeteredSignal signal;
    signal.meter.prepare (48000.0, 300);
    signal.push (1000, 0.5);
    const auto before = signal.meter.getRms();
    signal.meter.push (0.0, 0);
    signal.meter.push (123.0, 0);
    signal.meter.push (5.0, -10);
    signal.meter.push (std::nan (""), 512);
    signal.meter.push (INFINITY, 512);
    EXPECT_EQ (signal.meter.getRms(), before);

    signal.push (1000, 0.5);
    EXPECT_NEAR (signal.meter.getRms(), signal.trueRms(), 1e-6);
}

TEST (RmsMeter, ABlockLongerThanTheWindowFillsItAlone)
{
    RmsMeter meter;
    meter.prepare (44100.0, 300);
    meter.push (1000 * 0.9 * 0.9, 1000);
    meter.push (16384 * 0.1 * 0.1, 16384);
    EXPECT_NEAR (meter.getRms(), 0.1f, 1e-6f);
}

TEST (RmsMeter, AQuietPassageAfterALoudOneReadsQuietAgain)
{
    // Adding and taking away loud blocks leaves rounding in a running total that a quiet passage
    // after them would show; the reading must be the quiet level, -120 dBFS here after a window
    // at +46 dBFS.
    MeteredSignal signal;
    signal.meter.prepare (48000.0, 300);
    for (int block = 0; block < 300; ++block)
        signal.push (64, 200.0);
    for (int block = 0; block < 2 * 225; ++block)
        signal.push (64, 1.0e-6);
    EXPECT_NEAR (signal.meter.getRms(), 1.0e-6, 1.0e-12);
}
