#include "engine/LevelFollowers.h"

#include <gtest/gtest.h>

#include <cmath>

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

TEST (RmsMeter, RingLengthFollowsRateBlockAndWindow)
{
    struct Case { float rate, block; std::size_t length; };
    const Case cases[] = {
        { 44100.0f, 512.0f, 25 },
        { 48000.0f, 64.0f, 225 },
        { 44100.0f, 16384.0f, 0 }, // blocks longer than the window
        { 48000.0f, 0.0f, 0 },     // no block size: nothing to average, and no division by zero
        { 48000.0f, -1.0f, 0 },
    };
    for (const auto& c : cases)
    {
        RmsMeter meter;
        meter.prepare (c.rate, c.block, 300);
        EXPECT_EQ (meter.getLength(), c.length) << c.rate << "/" << c.block;
    }
}

TEST (RmsMeter, AveragesTheLastBlocks)
{
    RmsMeter meter;
    EXPECT_EQ (meter.getRms(), 0.0f);

    meter.prepare (44100.0f, 512.0f, 300);
    const float level = 0.5f;
    for (int k = 1; k <= 25; ++k)
    {
        meter.push (level);
        ASSERT_NEAR (meter.getRms(), level * std::sqrt ((float) k / 25.0f), 1e-6f) << k;
    }
    meter.push (level);
    EXPECT_NEAR (meter.getRms(), level, 1e-6f);

    // Twenty-five silent blocks push the last loud one out of the window.
    for (int k = 0; k < 25; ++k)
        meter.push (0.0f);
    EXPECT_EQ (meter.getRms(), 0.0f);

    // A new prepare forgets the history.
    meter.push (level);
    meter.prepare (44100.0f, 512.0f, 300);
    EXPECT_EQ (meter.getRms(), 0.0f);
}

TEST (RmsMeter, EmptyRingIgnoresPushes)
{
    RmsMeter meter;
    meter.prepare (44100.0f, 0.0f, 300);
    meter.push (1.0f);
    EXPECT_EQ (meter.getRms(), 0.0f);
}
