#include "BinaryData.h"
#include "EngineTestHelpers.h"
#include "engine/TapeImpulseBank.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>
#include <string>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

using Convolution = juce::dsp::Convolution;

struct Row
{
    int type, speed;
    const char* data;
    int size;
    Convolution::Stereo stereo;
    Convolution::Trim trim;
    size_t frames;
    Convolution::Normalise normalise;
    float preGain, postGain;
    double fileRate; // the rate the response file is made at
};

// The machines as the voicing table gives them, written out independently of the engine.
const Row rows[] = {
    { 0, 0, BinaryData::typeA_75_ir_wav, BinaryData::typeA_75_ir_wavSize, Convolution::Stereo::yes, Convolution::Trim::no, 0, Convolution::Normalise::no, 0.18f, 1.9f, 96000.0 },
    { 1, 0, BinaryData::typeB_gain4_2_wav, BinaryData::typeB_gain4_2_wavSize, Convolution::Stereo::no, Convolution::Trim::yes, 0, Convolution::Normalise::yes, 1.8f, 5.7f, 44100.0 },
    { 2, 0, BinaryData::TypeC_IR_7_5_wav, BinaryData::TypeC_IR_7_5_wavSize, Convolution::Stereo::yes, Convolution::Trim::yes, 2, Convolution::Normalise::yes, 4.5f, 2.7f, 44100.0 },
    { 3, 0, BinaryData::TypeD_3_34_ips_2_wav, BinaryData::TypeD_3_34_ips_2_wavSize, Convolution::Stereo::yes, Convolution::Trim::yes, 0, Convolution::Normalise::yes, 1.5f, 4.4f, 44100.0 },
    { 4, 0, BinaryData::typeE_k20_6_dc_96_wav, BinaryData::typeE_k20_6_dc_96_wavSize, Convolution::Stereo::no, Convolution::Trim::yes, 2, Convolution::Normalise::yes, 1.5f, 7.9f, 44100.0 },
    { 5, 0, BinaryData::typeF_7_5__96_wav, BinaryData::typeF_7_5__96_wavSize, Convolution::Stereo::yes, Convolution::Trim::no, 10, Convolution::Normalise::yes, 3.0f, 3.0f, 96000.0 },
    { 0, 1, BinaryData::typeA_15_ir_wav, BinaryData::typeA_15_ir_wavSize, Convolution::Stereo::yes, Convolution::Trim::yes, 0, Convolution::Normalise::yes, 0.9f, 12.0f, 96000.0 },
    { 1, 1, BinaryData::typeB_gain1_2_wav, BinaryData::typeB_gain1_2_wavSize, Convolution::Stereo::no, Convolution::Trim::yes, 0, Convolution::Normalise::no, 1.5f, 2.4f, 44100.0 },
    { 2, 1, BinaryData::TypeC_IR_15a_wav, BinaryData::TypeC_IR_15a_wavSize, Convolution::Stereo::no, Convolution::Trim::yes, 2, Convolution::Normalise::yes, 1.5f, 8.9f, 44100.0 },
    { 3, 1, BinaryData::TypeD_7_12_ips_2_wav, BinaryData::TypeD_7_12_ips_2_wavSize, Convolution::Stereo::yes, Convolution::Trim::yes, 0, Convolution::Normalise::yes, 1.5f, 5.6f, 44100.0 },
    { 4, 1, BinaryData::typeE_k20_6_dc_96_30ips_wav, BinaryData::typeE_k20_6_dc_96_30ips_wavSize, Convolution::Stereo::no, Convolution::Trim::yes, 2, Convolution::Normalise::yes, 1.5f, 7.9f, 44100.0 },
    { 5, 1, BinaryData::typeF_3_75_96_wav, BinaryData::typeF_3_75_96_wavSize, Convolution::Stereo::yes, Convolution::Trim::yes, 10, Convolution::Normalise::yes, 1.5f, 5.8f, 96000.0 },
};

// One machine built from framework parts: drive, soft clip, 25 Hz shelf, response, make-up.
class IndependentMachine
{
public:
    explicit IndependentMachine (const Row& machineRow) : row (machineRow)
    {
        convolution.loadImpulseResponse (row.data, (size_t) row.size, row.stereo, row.trim, row.frames,
                                         row.normalise);
    }

    void prepare (double rate, int maximumBlock)
    {
        const juce::dsp::ProcessSpec spec { rate, (juce::uint32) maximumBlock, 2 };
        convolution.prepare (spec);
        *shelf.state = *juce::dsp::IIR::Coefficients<float>::makeLowShelf (rate, 25.0f, 0.70710677f, 0.063095726f);
        shelf.prepare (spec);
    }

    void process (juce::AudioBuffer<float>& buffer)
    {
        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                buffer.setSample (channel, i, std::atan (buffer.getSample (channel, i) * row.preGain) * 0.63661975f);
        juce::dsp::AudioBlock<float> block (buffer);
        shelf.process (juce::dsp::ProcessContextReplacing<float> (block));
        convolution.process (juce::dsp::ProcessContextReplacing<float> (block));
        block.multiplyBy (row.postGain);
    }

private:
    Row row;
    Convolution convolution { Convolution::Latency { 0 } };
    juce::dsp::ProcessorDuplicator<juce::dsp::IIR::Filter<float>, juce::dsp::IIR::Coefficients<float>> shelf {
        new juce::dsp::IIR::Coefficients<float>()
    };
};

class DcBlocker
{
public:
    DcBlocker (double rate, int numChannels)
    {
        *filter.state = *juce::dsp::IIR::Coefficients<float>::makeHighPass (rate, 10.0);
        filter.prepare ({ rate, (juce::uint32) blockSize, (juce::uint32) numChannels });
    }

    void process (juce::AudioBuffer<float>& buffer)
    {
        juce::dsp::AudioBlock<float> block (buffer);
        filter.process (juce::dsp::ProcessContextReplacing<float> (block));
    }

private:
    juce::dsp::ProcessorDuplicator<juce::dsp::IIR::Filter<float>, juce::dsp::IIR::Coefficients<float>> filter {
        new juce::dsp::IIR::Coefficients<float>()
    };
};

// The crossfade of one switch block: from "from" to "to" over the block, then the high-pass.
juce::AudioBuffer<float> crossfaded (const juce::AudioBuffer<float>& input, TapeImpulseEngine& from,
                                     TapeImpulseEngine& to, DcBlocker& dcBlocker)
{
    juce::AudioBuffer<float> outgoing (input), incoming (input);
    from.process (outgoing);
    to.process (incoming);

    const auto n = input.getNumSamples();
    const float step = 1.0f / (float) n;
    for (int channel = 0; channel < input.getNumChannels(); ++channel)
    {
        float rising = 0.0f, falling = 1.0f;
        for (int i = 0; i < n; ++i)
        {
            incoming.setSample (channel, i, incoming.getSample (channel, i) * rising + outgoing.getSample (channel, i) * falling);
            rising += step;
            falling -= step;
        }
    }
    dcBlocker.process (incoming);
    return incoming;
}
} // namespace

TEST (TapeImpulseEngine, AtItsFileRateEveryMachineIsItsDriveShelfResponseAndMakeUp)
{
    // At the rate its file is made at, a machine convolves with the response exactly as the
    // framework loads it there (no resampling then); other rates keep that sound (see the
    // sample-rate level tests).
    const auto input = EngineTest::noise (2, blockSize);
    for (const auto& row : rows)
    {
        SCOPED_TRACE ("type " + std::to_string (row.type) + " speed " + std::to_string (row.speed));
        TapeImpulseEngine engine (row.type, row.speed);
        EXPECT_FLOAT_EQ (engine.getPreGain(), row.preGain);
        EXPECT_FLOAT_EQ (engine.getPostGain(), row.postGain);

        IndependentMachine expected (row);
        engine.prepare (row.fileRate, blockSize);
        expected.prepare (row.fileRate, blockSize);
        EXPECT_EQ (engine.getLatency(), 0);

        for (int block = 0; block < 3; ++block)
        {
            auto actual = input, reference = input;
            engine.process (actual);
            expected.process (reference);
            EXPECT_LT (EngineTest::maxDifference (actual, reference), 1e-4f * std::max (1.0f, EngineTest::peak (reference)));
        }
    }
}

TEST (TapeImpulseBank, FirstBlockAfterPrepareCrossfadesFromTheConstructedMachineToTheSelectedOne)
{
    TapeImpulseBank bank;
    bank.prepare (sampleRate, blockSize);
    bank.selectMachine (0, 1);
    EXPECT_EQ (bank.getActiveIndex(), 6);
    EXPECT_TRUE (bank.isSwitchPending());

    TapeImpulseEngine from (0, 0), to (0, 1);
    from.prepare (sampleRate, blockSize);
    to.prepare (sampleRate, blockSize);
    DcBlocker dcBlocker (sampleRate, 2);

    const auto input = EngineTest::noise (2, blockSize);
    auto actual = input;
    bank.process (actual);
    const auto expected = crossfaded (input, from, to, dcBlocker);
    EXPECT_LT (EngineTest::maxDifference (actual, expected), 1e-6f);
    EXPECT_FALSE (bank.isSwitchPending());

    // The next block comes from the new machine alone, continuing its state.
    auto next = input, nextExpected = input;
    bank.process (next);
    to.process (nextExpected);
    dcBlocker.process (nextExpected);
    EXPECT_LT (EngineTest::maxDifference (next, nextExpected), 1e-6f);
}

TEST (TapeImpulseBank, SwitchBlockStartsOnThePreviousMachineAlone)
{
    TapeImpulseBank bank;
    bank.prepare (sampleRate, blockSize);
    bank.selectMachine (3, 0);

    TapeImpulseEngine previous (0, 0);
    previous.prepare (sampleRate, blockSize);
    DcBlocker dcBlocker (sampleRate, 2);

    const auto input = EngineTest::noise (2, blockSize, 7);
    auto actual = input, previousOnly = input;
    bank.process (actual);
    previous.process (previousOnly);
    dcBlocker.process (previousOnly);
    EXPECT_NEAR (actual.getSample (0, 0), previousOnly.getSample (0, 0), 1e-6f);
    EXPECT_NEAR (actual.getSample (1, 0), previousOnly.getSample (1, 0), 1e-6f);
}

TEST (TapeImpulseBank, AMachineFadingInAgainStartsCleanUnlessItFadedOutTheBlockBefore)
{
    // A machine played, switched away from and back after a block on the other one still holds
    // what it played then: it starts clean. Switched back in the very next block, what it holds
    // is what has just played: it runs on.
    for (const bool straightBack : { false, true })
    {
        SCOPED_TRACE (straightBack ? "straight back" : "back after a block");
        TapeImpulseBank bank;
        bank.prepare (sampleRate, blockSize);
        TapeImpulseEngine a (0, 0), d (3, 0);
        a.prepare (sampleRate, blockSize);
        d.prepare (sampleRate, blockSize);
        DcBlocker dcBlocker (sampleRate, 2);

        int seed = 30;
        const auto compare = [&] (const std::function<juce::AudioBuffer<float> (const juce::AudioBuffer<float>&)>& expected)
        {
            const auto input = EngineTest::noise (2, blockSize, ++seed);
            auto actual = input;
            bank.process (actual);
            return EngineTest::maxDifference (actual, expected (input));
        };
        const auto alone = [&] (TapeImpulseEngine& engine)
        {
            return [&dcBlocker, machine = &engine] (const juce::AudioBuffer<float>& input)
            {
                auto output = input;
                machine->process (output);
                dcBlocker.process (output);
                return output;
            };
        };
        const auto fade = [&] (TapeImpulseEngine& from, TapeImpulseEngine& to)
        {
            return [&dcBlocker, outgoing = &from, incoming = &to] (const juce::AudioBuffer<float>& input)
            { return crossfaded (input, *outgoing, *incoming, dcBlocker); };
        };

        EXPECT_LT (compare (alone (a)), 1e-6f);
        bank.selectMachine (3, 0);
        EXPECT_LT (compare (fade (a, d)), 1e-6f);
        if (! straightBack)
        {
            EXPECT_LT (compare (alone (d)), 1e-6f);
            a.reset();
        }
        bank.selectMachine (0, 0);
        EXPECT_LT (compare (fade (d, a)), 1e-6f);
        EXPECT_LT (compare (alone (a)), 1e-6f);
    }
}

TEST (TapeImpulseBank, SwitchesInBlocksWithoutSamplesDoNotClearTheMachineThatPlays)
{
    // A host may send blocks of no samples, and a machine switch may land in them. Switched away
    // and back that way, no sample was played by any other machine: the machine that plays holds
    // what has just played and must run on as if nothing had happened, not start from silence.
    const std::vector<std::vector<std::pair<int, int>>> hops = {
        { { 3, 0 }, { 0, 0 } },
        { { 3, 0 }, { 5, 1 }, { 0, 0 } },
        { { 3, 0 }, { 5, 1 }, { 1, 0 }, { 0, 0 } },
    };

    for (const auto& path : hops)
    {
        SCOPED_TRACE ((int) path.size());
        TapeImpulseBank bank;
        bank.prepare (sampleRate, blockSize);
        TapeImpulseEngine a (0, 0);
        a.prepare (sampleRate, blockSize);
        DcBlocker dcBlocker (sampleRate, 2);

        int seed = 70;
        const auto blockMatchesMachineA = [&]
        {
            const auto input = EngineTest::noise (2, blockSize, ++seed);
            auto actual = input, expected = input;
            bank.process (actual);
            a.process (expected);
            dcBlocker.process (expected);
            return EngineTest::maxDifference (actual, expected);
        };

        EXPECT_LT (blockMatchesMachineA(), 1e-6f);
        EXPECT_LT (blockMatchesMachineA(), 1e-6f);
        for (const auto& [type, speed] : path)
        {
            bank.selectMachine (type, speed);
            juce::AudioBuffer<float> empty (2, 0);
            bank.process (empty);
        }
        EXPECT_LT (blockMatchesMachineA(), 1e-6f);
    }
}

TEST (TapeImpulseBank, AfterAResetSilenceGivesSilenceWithOrWithoutASwitchPending)
{
    for (const bool switchPending : { false, true })
    {
        SCOPED_TRACE (switchPending ? "switch pending" : "no switch");
        TapeImpulseBank bank;
        bank.prepare (sampleRate, blockSize);
        bank.selectMachine (0, 1);
        for (int block = 0; block < 2; ++block)
        {
            auto sound = EngineTest::noise (2, blockSize, 40 + block);
            bank.process (sound);
        }
        if (switchPending)
            bank.selectMachine (5, 1);

        bank.reset();
        juce::AudioBuffer<float> silence (2, blockSize);
        silence.clear();
        bank.process (silence);
        EXPECT_EQ (EngineTest::peak (silence), 0.0f);
    }
}

TEST (TapeImpulseBank, SelectionRules)
{
    TapeImpulseBank bank;
    bank.prepare (sampleRate, blockSize);
    EXPECT_EQ (bank.getActiveIndex(), 0);

    struct Case { int type, speed, expectedIndex; };
    const Case cases[] = {
        { 0, 0, 0 }, { 5, 0, 5 }, { 0, 1, 6 }, { 5, 1, 11 }, { 2, 1, 8 },
        { 6, 0, 8 }, { -1, 0, 8 }, { 1, 2, 8 }, { 1, -1, 8 },
    };
    for (const auto& c : cases)
    {
        bank.selectMachine (c.type, c.speed);
        EXPECT_EQ (bank.getActiveIndex(), c.expectedIndex) << c.type << "/" << c.speed;
    }

    // Away and back again before the next block: nothing to fade.
    bank.prepare (sampleRate, blockSize);
    bank.selectMachine (4, 0);
    bank.selectMachine (2, 1);
    EXPECT_FALSE (bank.isSwitchPending());
}

TEST (TapeImpulseBank, PrepareDropsAPendingSwitch)
{
    TapeImpulseBank bank;
    bank.prepare (sampleRate, blockSize);
    bank.selectMachine (3, 0);
    bank.prepare (sampleRate, blockSize);
    EXPECT_FALSE (bank.isSwitchPending());

    TapeImpulseEngine machine (3, 0);
    machine.prepare (sampleRate, blockSize);
    DcBlocker dcBlocker (sampleRate, 2);

    const auto input = EngineTest::noise (2, blockSize);
    auto actual = input, expected = input;
    bank.process (actual);
    machine.process (expected);
    dcBlocker.process (expected);
    EXPECT_LT (EngineTest::maxDifference (actual, expected), 1e-6f);
}

TEST (TapeImpulseBank, ASwitchInABlockWithoutSamplesFadesInTheNextBlockThatHasSamples)
{
    // A host hands over parameter changes in blocks without samples. A switch completed there
    // would fade over no samples at all: the old machine would stop in one sample and the new one
    // start from silence, cutting a playing tone.
    TapeImpulseBank bank;
    bank.prepare (sampleRate, blockSize);
    TapeImpulseEngine from (0, 0), to (5, 1);
    from.prepare (sampleRate, blockSize);
    to.prepare (sampleRate, blockSize);
    DcBlocker dcBlocker (sampleRate, 2);

    auto first = EngineTest::noise (2, blockSize, 90), firstExpected = first;
    bank.process (first);
    from.process (firstExpected);
    dcBlocker.process (firstExpected);

    bank.selectMachine (5, 1);
    juce::AudioBuffer<float> empty (2, 0);
    bank.process (empty);
    bank.process (empty);
    EXPECT_TRUE (bank.isSwitchPending());
    EXPECT_EQ (bank.getActiveIndex(), 11);

    const auto input = EngineTest::noise (2, blockSize, 91);
    auto actual = input;
    bank.process (actual);
    EXPECT_LT (EngineTest::maxDifference (actual, crossfaded (input, from, to, dcBlocker)), 1e-6f);
    EXPECT_FALSE (bank.isSwitchPending());
}

TEST (TapeImpulseBank, MonoBufferRunsOneChannelThroughFadeAndHighPass)
{
    TapeImpulseBank bank;
    bank.prepare (sampleRate, blockSize);
    bank.selectMachine (0, 1);

    TapeImpulseEngine from (0, 0), to (0, 1);
    from.prepare (sampleRate, blockSize);
    to.prepare (sampleRate, blockSize);
    DcBlocker dcBlocker (sampleRate, 1);

    const auto input = EngineTest::noise (1, blockSize);
    auto actual = input;
    bank.process (actual);
    EXPECT_LT (EngineTest::maxDifference (actual, crossfaded (input, from, to, dcBlocker)), 1e-6f);
}

TEST (TapeImpulseBank, ABlockLongerThanPreparedFadesOverItsWholeLength)
{
    // The bank splits what it cannot hold on its own; the fade still runs over the block it was
    // given, so a 64-sample prepare plays a 1000-sample switch exactly as a 1024-sample one.
    TapeImpulseBank small, large;
    small.prepare (48000.0, 64);
    large.prepare (48000.0, 1024);
    for (const auto& [type, speed] : { std::pair { 3, 1 }, std::pair { 1, 0 }, std::pair { 1, 0 } })
    {
        small.selectMachine (type, speed);
        large.selectMachine (type, speed);
        const auto input = EngineTest::noise (2, 1000, type + 7 * speed);
        auto a = input, b = input;
        small.process (a);
        large.process (b);
        EXPECT_EQ (EngineTest::maxDifference (a, b), 0.0f) << type << " " << speed;
        EXPECT_FALSE (small.isSwitchPending());
    }
}

TEST (TapeImpulseBank, KeepsTwelveLoaderThreadsForItsLifeAndStopsThemAllWhenItGoes)
{
    // Threads by their ids: a stopped thread leaves the process list a moment after it has said
    // it is done, so those of the machines that earlier tests made may still be listed.
    const auto threadIds = []
    {
        std::set<std::string> ids;
        for (const auto& task : std::filesystem::directory_iterator ("/proc/self/task"))
            ids.insert (task.path().filename().string());
        return ids;
    };
    const auto startedSince = [&] (const std::set<std::string>& earlier)
    {
        std::set<std::string> started;
        for (const auto& id : threadIds())
            if (earlier.count (id) == 0)
                started.insert (id);
        return started;
    };

    const auto before = threadIds();
    std::set<std::string> loaders;
    {
        TapeImpulseBank bank;
        loaders = startedSince (before);
        EXPECT_EQ (loaders.size(), (size_t) TapeImpulseBank::numEngines);
        bank.prepare (sampleRate, blockSize);
        auto buffer = EngineTest::noise (2, blockSize);
        bank.process (buffer);
        EXPECT_EQ (startedSince (before), loaders);
    }
    EXPECT_TRUE (TestSupport::pumpUntil ([&]
    {
        const auto now = threadIds();
        return std::none_of (loaders.begin(), loaders.end(), [&] (const auto& id) { return now.count (id) > 0; });
    }));
}

TEST (TapeImpulseBank, SilenceStaysSilent)
{
    TapeImpulseBank bank;
    bank.prepare (44100.0, 256);
    for (int machine = 0; machine < TapeImpulseBank::numEngines; ++machine)
    {
        bank.selectMachine (machine % 6, machine / 6);
        juce::AudioBuffer<float> silence (2, 256);
        silence.clear();
        bank.process (silence);
        bank.process (silence);
        EXPECT_EQ (EngineTest::peak (silence), 0.0f) << machine;
    }
}

TEST (TapeImpulseBank, SoundDiesAwayAtEveryRateAHostMayRun)
{
    // The 25 Hz shelf and the 10 Hz high-pass have poles very close to one, and the closer the
    // higher the rate: in single precision their coefficients can round to a pole on or outside
    // the unit circle, and then a sound followed by silence grows without end instead of dying.
    for (const double rate : { 44100.0, 192000.0, 352800.0, 384000.0, 705600.0, 768000.0 })
    {
        SCOPED_TRACE (rate);
        TapeImpulseBank bank;
        bank.prepare (rate, 4096);

        auto sound = EngineTest::noise (2, 4096, 7);
        bank.process (sound);
        const auto loudness = EngineTest::peak (sound);

        // A second of silence.
        juce::AudioBuffer<float> silence (2, 4096);
        for (int block = 0; block * 4096 < (int) rate; ++block)
        {
            silence.clear();
            bank.process (silence);
            ASSERT_TRUE (EngineTest::allFinite (silence)) << "block " << block;
        }
        EXPECT_LT (EngineTest::peak (silence), 1.0e-3f * loudness);
    }
}
