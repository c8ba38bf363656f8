// A stored snapshot of what the chain plays at a few settings. It guards something the oracle
// tests do not: that a speed-up or a tidy-up leaves the sound as it was. The 10 Hz high-pass at
// the end of the tape stage works in single precision with poles very close to one, so even a
// change of rounding upstream (a reordered sum, another convolution partition) moves its output
// by far more than the tolerance here: the chain must compute what it computed before.
//
// After a deliberate change of the sound, write the file again with
//     TAVORINE_WRITE_GOLDEN=1 build/tests/engine/tavorine_engine_tests --gtest_filter='GoldenOutput*'
// and say in the commit why the sound changed.
#include "EngineTestHelpers.h"
#include "engine/MorvaneAudioProcessor.h"
#include "engine/ParameterIds.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>

namespace
{
namespace id = ParameterIds;
using Tree = juce::AudioProcessorValueTreeState;

constexpr float tolerance = 1.0e-6f;
constexpr int samplesKeptPerChannel = 200;

struct GoldenCase
{
    const char* name;
    double sampleRate;
    int channels;
    int blockSize;
    int numBlocks;
    std::function<void (Tree&)> before;
    std::function<void (Tree&, int block)> atBlock;
};

void selectMachine (Tree& tree, int type, bool fast)
{
    for (int t = 0; t < 6; ++t)
        EngineTest::setParameter (tree, id::types[t], t == type ? 1.0f : 0.0f);
    EngineTest::setParameter (tree, id::speed, fast ? 1.0f : 0.0f);
}

const std::vector<GoldenCase>& cases()
{
    static const std::vector<GoldenCase> table {
        { "defaults", 48000.0, 2, 512, 6, [] (Tree&) {}, [] (Tree&, int) {} },
        { "every_stage_on_type_F_fast", 48000.0, 2, 512, 6,
          [] (Tree& tree)
          {
              EngineTest::setEveryStageOn (tree);
              selectMachine (tree, 5, true);
          },
          [] (Tree&, int) {} },
        { "changes_inside_a_run_on_64_sample_blocks", 48000.0, 2, 64, 40,
          [] (Tree& tree) { selectMachine (tree, 1, false); },
          [] (Tree& tree, int block)
          {
              if (block == 5)
                  EngineTest::setParameter (tree, id::crosstalk, 0.8f);
              if (block == 9)
                  selectMachine (tree, 3, false);
              if (block == 14)
                  EngineTest::setParameter (tree, id::inputGain, -6.0f);
              if (block == 20)
                  EngineTest::setParameter (tree, id::comp, 4.0f);
              if (block == 26)
                  selectMachine (tree, 2, true);
              if (block == 31)
                  EngineTest::setParameter (tree, id::lowPass, 3000.0f);
          } },
        { "machines_C_and_E_with_bias_at_44k", 44100.0, 2, 256, 10,
          [] (Tree& tree)
          {
              selectMachine (tree, 2, false);
              EngineTest::setParameter (tree, id::bias, 0.2f);
              EngineTest::setParameter (tree, id::outputGain, 4.0f);
              EngineTest::setParameter (tree, id::gainLock, 0.0f);
          },
          [] (Tree& tree, int block)
          {
              if (block == 4)
                  selectMachine (tree, 4, true);
          } },
        { "mono_type_A_slow_compressed", 96000.0, 1, 128, 12,
          [] (Tree& tree)
          {
              selectMachine (tree, 0, false);
              EngineTest::setParameter (tree, id::comp, 7.0f);
              EngineTest::setParameter (tree, id::highPass, 60.0f);
          },
          [] (Tree&, int) {} },
    };
    return table;
}

// The samples kept of one channel's output: spread over the run, the first ones included.
std::vector<float> keptSamples (const std::vector<float>& output)
{
    std::vector<float> kept;
    const auto total = output.size();
    for (size_t j = 0; j < samplesKeptPerChannel; ++j)
        kept.push_back (output[std::min (total - 1, j * total / samplesKeptPerChannel + j % 5)]);
    return kept;
}

std::vector<std::vector<float>> play (const GoldenCase& c)
{
    MorvaneAudioProcessor processor;
    if (c.channels == 1)
    {
        juce::AudioProcessor::BusesLayout mono;
        mono.inputBuses.add (juce::AudioChannelSet::mono());
        mono.outputBuses.add (juce::AudioChannelSet::mono());
        processor.setBusesLayout (mono);
    }
    auto& tree = processor.getValueTreeState();
    c.before (tree);
    processor.prepareToPlay (c.sampleRate, c.blockSize);

    std::vector<std::vector<float>> output ((size_t) c.channels);
    juce::MidiBuffer midi;
    for (int block = 0; block < c.numBlocks; ++block)
    {
        c.atBlock (tree, block);
        auto buffer = EngineTest::noise (c.channels, c.blockSize, 1000 + block);
        processor.processBlock (buffer, midi);
        for (int channel = 0; channel < c.channels; ++channel)
            output[(size_t) channel].insert (output[(size_t) channel].end(), buffer.getReadPointer (channel),
                                             buffer.getReadPointer (channel) + c.blockSize);
    }

    std::vector<std::vector<float>> kept;
    for (const auto& channel : output)
        kept.push_back (keptSamples (channel));
    return kept;
}

juce::File goldenFile()
{
    return juce::File (TAVORINE_GOLDEN_DIR).getChildFile ("chain-output.txt");
}

// One line per case and channel: the case name, the channel, then the kept samples.
using Snapshot = std::map<std::string, std::vector<float>>;

Snapshot readSnapshot()
{
    Snapshot snapshot;
    juce::StringArray lines;
    lines.addLines (goldenFile().loadFileAsString());
    for (const auto& line : lines)
    {
        auto tokens = juce::StringArray::fromTokens (line, " ", "");
        if (tokens.size() < 3 || line.startsWithChar ('#'))
            continue;
        std::vector<float> values;
        for (int i = 2; i < tokens.size(); ++i)
            values.push_back (tokens[i].getFloatValue());
        snapshot[(tokens[0] + " " + tokens[1]).toStdString()] = values;
    }
    return snapshot;
}

void writeSnapshot()
{
    juce::String text ("# What the chain played when this file was written; see GoldenOutputTests.cpp.\n");
    for (const auto& c : cases())
    {
        const auto kept = play (c);
        for (size_t channel = 0; channel < kept.size(); ++channel)
        {
            text << c.name << " " << (int) channel;
            for (const float value : kept[channel])
                text << " " << juce::String::formatted ("%.9g", (double) value);
            text << "\n";
        }
    }
    goldenFile().getParentDirectory().createDirectory();
    ASSERT_TRUE (goldenFile().replaceWithText (text, false, false, "\n"));
}
} // namespace

TEST (GoldenOutput, TheChainPlaysWhatItPlayedWhenTheSnapshotWasTaken)
{
    if (std::getenv ("TAVORINE_WRITE_GOLDEN") != nullptr)
    {
        writeSnapshot();
        GTEST_SKIP() << "wrote " << goldenFile().getFullPathName();
    }

    const auto snapshot = readSnapshot();
    ASSERT_FALSE (snapshot.empty()) << "no snapshot at " << goldenFile().getFullPathName();

    for (const auto& c : cases())
    {
        SCOPED_TRACE (c.name);
        const auto kept = play (c);
        for (size_t channel = 0; channel < kept.size(); ++channel)
        {
            const auto stored = snapshot.find (std::string (c.name) + " " + std::to_string (channel));
            ASSERT_NE (stored, snapshot.end()) << "channel " << channel;
            ASSERT_EQ (stored->second.size(), kept[channel].size());

            float worst = 0.0f;
            size_t worstAt = 0;
            for (size_t i = 0; i < kept[channel].size(); ++i)
            {
                auto difference = std::abs (kept[channel][i] - stored->second[i]);
                if (std::isnan (difference))
                    difference = INFINITY;
                if (difference > worst)
                {
                    worst = difference;
                    worstAt = i;
                }
            }
            EXPECT_LE (worst, tolerance) << "channel " << channel << ", kept sample " << worstAt;
        }
    }
}
