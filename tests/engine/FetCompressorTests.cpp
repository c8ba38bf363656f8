#include "engine/FetCompressor.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <gtest/gtest.h>

using Fet = HVCompEngine::Compressor::Fet<float>;

namespace HVCompEngine::Compressor
{
// The engine has no setters; tests give it controls that compress.
struct FetTestAccess
{
    static FetState<float>& state (Fet<float>& engine) { return *engine.engineState; }
};
} // namespace HVCompEngine::Compressor

namespace
{
using HVCompEngine::Compressor::FetTestAccess;

// A ratio of 4 above -20 dB, settled (no smoothing left), and some saturation.
void compressHard (Fet& engine)
{
    auto& s = FetTestAccess::state (engine);
    s.ratio = { 4.0f, 4.0f, s.ratio.coefficient, 4.0f };
    s.thresholdDb = { -20.0f, -20.0f, s.thresholdDb.coefficient, -20.0f };
    s.saturation = 0.5f;
}
} // namespace

TEST (FetCompressor, AtRatioOnePassesAudioUnchanged)
{
    Fet compressor;
    juce::Random random (3);
    for (int i = 0; i < 20000; ++i)
    {
        const float left = 4.0f * (random.nextFloat() - 0.5f), right = 4.0f * (random.nextFloat() - 0.5f);
        float l = left, r = right;
        compressor.processStereo (l, r, 0.0f);
        ASSERT_EQ (l, left) << i;
        ASSERT_EQ (r, right) << i;
    }
    EXPECT_EQ (compressor.getState().gainReductionMeter, 0.0f);
    EXPECT_EQ (compressor.getState().gainReductionDb, 0.0f);
}

TEST (FetCompressor, ProcessSampleEqualsProcessStereoOnAPair)
{
    // In a state that compresses, so that a processSample doing nothing would fail.
    Fet mono, stereo;
    compressHard (mono);
    compressHard (stereo);
    bool changedSomething = false;
    for (const float x : { 0.0f, 0.1f, -0.7f, 1.5f, -3.0f, 1e-12f, 0.9f, 0.9f, 0.9f })
    {
        float single = x, left = x, right = x;
        mono.processSample (single, 0.0f);
        stereo.processStereo (left, right, 0.0f);
        EXPECT_EQ (single, left) << x;
        changedSomething = changedSomething || ! juce::exactlyEqual (single, x);
    }
    EXPECT_TRUE (changedSomething);
    EXPECT_EQ (mono.getState().gainReductionDb, stereo.getState().gainReductionDb);
}

TEST (FetCompressor, AboveTheThresholdReducesByTheRatioAfterItsAttack)
{
    // A steady pair at -6 dB, 14 dB above a -20 dB threshold at 4:1: the reduction settles at
    // 14 x 3/4 = 10.5 dB and the meter shows it negated.
    Fet engine;
    auto& s = FetTestAccess::state (engine);
    s.ratio = { 4.0f, 4.0f, s.ratio.coefficient, 4.0f };
    s.thresholdDb = { -20.0f, -20.0f, s.thresholdDb.coefficient, -20.0f };

    const float in = 0.5f;
    const float wantedDb = (juce::Decibels::gainToDecibels (in) + 20.0f) * 0.75f;
    float left = 0.0f, right = 0.0f;
    for (int i = 0; i < 1000; ++i)
    {
        left = in;
        right = -in;
        engine.processStereo (left, right, 0.0f);
    }
    EXPECT_NEAR (engine.getState().gainReductionDb, wantedDb, 1e-3f);
    EXPECT_NEAR (engine.getState().gainReductionMeter, -wantedDb, 1e-3f);
    EXPECT_NEAR (left, in * juce::Decibels::decibelsToGain (-wantedDb), 1e-4f);
    EXPECT_NEAR (right, -left, 1e-6f);
}

TEST (FetCompressor, PrepareSetsOnlyTheSmoothingCoefficients)
{
    Fet compressor;
    compressor.prepare (48000.0f);
    const auto& state = compressor.getState();
    const float k20 = 1.0f - std::exp (-4.60517025f / 960.0f);
    const float k30 = 1.0f - std::exp (-4.60517025f / 1440.0f);
    EXPECT_FLOAT_EQ (state.sampleRate, 48000.0f);
    EXPECT_FLOAT_EQ (state.inputGain.coefficient, k20);
    EXPECT_FLOAT_EQ (state.outputGain.coefficient, k20);
    EXPECT_FLOAT_EQ (state.sidechainGain.coefficient, k20);
    EXPECT_FLOAT_EQ (state.ratio.coefficient, k30);
    EXPECT_FLOAT_EQ (state.thresholdDb.coefficient, k30);
    EXPECT_FLOAT_EQ (state.attackCoefficient, 0.99459958f);
    EXPECT_FLOAT_EQ (state.releaseCoefficient, 0.00026100874f);
    EXPECT_FLOAT_EQ (state.ratio.current, 1.0f);
}

TEST (FetCompressor, SmoothedParameterSettlesWhenItStopsMoving)
{
    HVCompEngine::SmoothedParameter<float> atTarget { 2.0f, 2.0f, 0.5f, 2.0f };
    EXPECT_EQ (atTarget.step(), 2.0f);
    EXPECT_EQ (atTarget.previous, 2.0f);

    HVCompEngine::SmoothedParameter<float> moving { 1.0f, 0.0f, 0.5f, 0.0f };
    EXPECT_EQ (moving.step(), 0.5f);
    EXPECT_EQ (moving.previous, 0.0f);
    float value = 0.0f;
    for (int i = 0; i < 200; ++i)
        value = moving.step();
    EXPECT_EQ (value, 1.0f);
}
