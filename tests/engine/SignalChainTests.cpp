/*
 * Checks MorvaneAudioProcessor's output against references built from outside it: an
 * IndependentChain made of the same TapeImpulseBank and CrosstalkProcessor, fed through a
 * per-sample input transform (polarity, bias arctangent, gain or the CompressorOracle), and its
 * meters against VuFollower and RmsMeter instances fed its output. Each test builds a fresh
 * processor, sets parameters through its value tree state, calls prepareToPlay, and then runs the
 * same blocks in the same order through the processor and the reference, so that state kept across
 * blocks stays in step on both sides. Further tests cover power off, empty and odd-width buffers,
 * host blocks longer than the prepared size or the meter window, a second prepare at another rate,
 * and a prepare made on another thread under the callback lock.
 */
#include "EngineTestHelpers.h"
#include "engine/MorvaneAudioProcessor.h"
#include "engine/ParameterIds.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <vector>

namespace
{
namespace id = ParameterIds;

// Every reference here is built at this rate: IndependentChain prepares its stages at it and the
// oracle's coefficients use it, so a processor compared against them must be prepared at 48 kHz
// too.
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

// Runs one block in place through processBlock with an empty MIDI buffer; the buffer holds the
// output afterwards.
void process (MorvaneAudioProcessor& processor, juce::AudioBuffer<float>& buffer)
{
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);
}

// Sets all six type buttons: a type listed in typesOn is switched on and every other one off, so
// an empty list switches all of them off.
void selectTypes (MorvaneAudioProcessor& processor, std::initializer_list<int> typesOn)
{
    for (int type = 0; type < 6; ++type)
        EngineTest::setParameter (processor.getValueTreeState(), id::types[type],
                                  std::find (typesOn.begin(), typesOn.end(), type) != typesOn.end() ? 1.0f : 0.0f);
}

// The chain built from its stages alone, for settings that leave the filters and the
// compressor out: input transform, tape bank, crosstalk, output gain.
struct IndependentChain
{
    // Kept across calls to run, so a chain reused over several blocks carries its state from one
    // block into the next, as the processor does.
    TapeImpulseBank bank;
    CrosstalkProcessor crosstalk;

    // Prepares both stages before choosing the machine and the crosstalk amount. With the default
    // amount of 0 the crosstalk stage is part of the chain but set to nothing.
    IndependentChain (int type, int speed, float crosstalkAmount = 0.0f, int maximumBlock = blockSize)
    {
        bank.prepare (sampleRate, maximumBlock);
        crosstalk.prepare (sampleRate, maximumBlock);
        bank.selectMachine (type, speed);
        crosstalk.setAmount (crosstalkAmount);
    }

    // The buffer is taken by value, so the caller's input stays as it was and can also be fed to
    // the processor. The order is fixed: the per-sample transform first, then the tape bank, the
    // crosstalk and the output gain, the same order the tests expect from the processor.
    juce::AudioBuffer<float> run (juce::AudioBuffer<float> buffer, const std::function<float (float)>& before,
                                  float outputGain = 1.0f)
    {
        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                buffer.setSample (channel, i, before (buffer.getSample (channel, i)));
        bank.process (buffer);
        crosstalk.process (buffer);
        buffer.applyGain (outputGain);
        return buffer;
    }
};

// The transform for settings that put nothing ahead of the tape bank.
float same (float x) { return x; }

// The inline compressor written out for one channel: peak detector with a release that slows
// with the last reduction, the gain law, and the make-up of 0.26 of the drive.
class CompressorOracle
{
public:
    // The envelope and the last reduction start at zero, so an oracle matches only a processor
    // that is also fresh; each channel gets its own oracle because each keeps its own envelope.
    explicit CompressorOracle (float compAmount) : comp (compAmount) {}

    float operator() (float x)
    {
        // At 0.01 or below the compressor passes the sample unchanged; the test with comp 0.01
        // checks exactly this edge.
        if (comp <= 0.01f)
            return x;

        // The drive is 3.6 dB per unit of comp, so comp 10 gives 36 dB; the make-up at the end is
        // 0.26 of it, 9.36 dB.
        const float driveDb = 3.6f * comp;
        const float a = std::abs (x);
        // Attack while the input rises above the envelope, release otherwise. The release is
        // divided by 1 + 0.15 x the previous reduction, clamped to 0.5 to 4: after 6 dB of
        // reduction it runs 1.9 times slower, and since the gain law keeps the reduction under 12
        // dB the divisor stays below 2.8 for it.
        const float k = a > envelope ? attack : release / std::clamp (1.0f + 0.15f * reduction, 0.5f, 4.0f);
        // The floor of 1e-10 keeps the logarithm below finite; it would read -200 dB, which the
        // next line lifts to -96 dB.
        envelope = std::max (envelope + (a - envelope) * k, 1e-10f);
        const float level = std::max (20.0f * std::log10 (envelope), -96.0f);
        // The drive is added to the measured level before the gain law, so more drive pushes the
        // signal further past the knee instead of moving the knee.
        const float gainDb = MorvaneAudioProcessor::compressorGainDb (level + driveDb);
        // Kept for the next sample, whose release coefficient depends on it.
        reduction = -gainDb;
        // At full drive and far below the knee gainDb is 0, so the sample comes out only
        // multiplied by the make-up, 9.36 dB or about 2.94 times.
        return x * juce::Decibels::decibelsToGain (gainDb) * juce::Decibels::decibelsToGain (0.26f * driveDb);
    }

private:
    float comp;
    // One-pole coefficients from time constants of 0.8 ms and 50 ms: at 48 kHz that is 38.4
    // samples, giving an attack coefficient of about 0.0257, and 2400 samples, giving a release
    // coefficient of about 0.00042.
    float attack = 1.0f - std::exp (-1.0f / (0.0008f * (float) sampleRate));
    float release = 1.0f - std::exp (-1.0f / (0.05f * (float) sampleRate));
    float envelope = 0.0f, reduction = 0.0f;
};
} // namespace

TEST (SignalChain, BeforePrepareBlocksPassUntouched)
{
    // No prepareToPlay yet: the block must come back bit for bit.
    MorvaneAudioProcessor processor;
    const auto input = EngineTest::noise (2, 128);
    auto buffer = input;
    process (processor, buffer);
    EXPECT_EQ (EngineTest::maxDifference (buffer, input), 0.0f);

    // A prepare followed by releaseResources returns the processor to the unprepared state, where
    // blocks again pass unchanged.
    processor.prepareToPlay (sampleRate, 128);
    processor.releaseResources();
    process (processor, buffer);
    EXPECT_EQ (EngineTest::maxDifference (buffer, input), 0.0f);
}

TEST (SignalChain, DefaultsAreTheTapeBankAloneFromTheFirstSample)
{
    // A fresh instance must not fade in from silence: its gains start at their targets.
    MorvaneAudioProcessor processor;
    processor.prepareToPlay (sampleRate, blockSize);
    // Type A at speed 1 is what a processor with its default parameters must sound like.
    IndependentChain expected (0, 1);

    // Three blocks in a row, so the tape bank's state carries over on both sides; any fade from
    // silence at the start would show up in the first block.
    for (int block = 0; block < 3; ++block)
    {
        const auto input = EngineTest::noise (2, blockSize, block + 1);
        auto actual = input;
        process (processor, actual);
        EXPECT_LT (EngineTest::maxDifference (actual, expected.run (input, same)), 1e-6f) << block;
    }
}

TEST (SignalChain, TypeButtonsSelectTheHighestLetterAndDToFInvertPolarity)
{
    struct Case
    {
        const char* what;
        std::initializer_list<int> typesOn;
        bool speedOn;
        int expectedType, expectedSpeed;
        bool inverted;
    };
    // When more than one type is on, the highest letter wins, and D to F also invert the input.
    // With no type on, even the speed setting is ignored and the machine stays the constructed
    // one, type 0 at speed 0, unlike the defaults, which play type 0 at speed 1.
    const Case cases[] = {
        { "B and D", { 1, 3 }, true, 3, 1, true },
        { "A and C", { 0, 2 }, true, 2, 1, false },
        { "E alone, slow", { 4 }, false, 4, 0, true },
        { "F alone", { 5 }, true, 5, 1, true },
        { "none keeps the constructed machine", {}, true, 0, 0, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        MorvaneAudioProcessor processor;
        selectTypes (processor, c.typesOn);
        EngineTest::setParameter (processor.getValueTreeState(), id::speed, c.speedOn ? 1.0f : 0.0f);
        processor.prepareToPlay (sampleRate, blockSize);

        IndependentChain expected (c.expectedType, c.expectedSpeed);
        // The inversion goes ahead of the tape bank, as the first stage of the reference chain.
        const auto polarity = [&] (float x) { return c.inverted ? -x : x; };
        for (int block = 0; block < 2; ++block)
        {
            const auto input = EngineTest::noise (2, blockSize, block + 5);
            auto actual = input;
            process (processor, actual);
            EXPECT_LT (EngineTest::maxDifference (actual, expected.run (input, polarity)), 1e-6f);
        }
    }
}

TEST (SignalChain, ASwitchAcrossThePolarityOfTheMachinesFadesInsteadOfFlippingTheTone)
{
    // Types D to F invert the signal ahead of the tape bank, so a switch between them and A to C
    // turns the polarity over. The machines' crossfade hides the switch, but a polarity that
    // turned at once flipped the tone at its first sample: a 60 Hz tone at -6 dBFS jumped by up to
    // 0.75 from one sample to the next. Switched every 5 blocks of 64 samples (every phase of the
    // tone), the largest step must stay near that of a switch that keeps the polarity (0.03).
    struct Case
    {
        const char* what;
        int type, otherType;
    };
    const Case cases[] = {
        { "A and D, fast", 0, 3 },
        { "C and F, fast", 2, 5 },
        { "B and C, fast (same polarity)", 1, 2 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        MorvaneAudioProcessor processor;
        selectTypes (processor, { c.type });
        processor.prepareToPlay (sampleRate, 64);

        // A 60 Hz tone at amplitude 0.5 has a period of 800 samples.
        EngineTest::Sine tone (60.0, 0.5f, sampleRate);
        juce::AudioBuffer<float> buffer (2, 64);
        float previous = 0.0f, largestStep = 0.0f;
        for (int block = 0; block < 400; ++block)
        {
            // Toggles every 5 blocks, 320 samples, once the first 100 blocks have passed. Since
            // 320 is 0.4 of the tone's 800-sample period, successive switches land at 0, 0.4, 0.8,
            // 0.2 and 0.6 of a period. At block 100 the selection is c.type, the one already set,
            // so the first real switch comes at block 105.
            if (block >= 100 && block % 5 == 0)
                selectTypes (processor, { (block / 5) % 2 == 0 ? c.type : c.otherType });
            tone.fill (buffer);
            process (processor, buffer);
            for (int i = 0; i < 64; ++i)
            {
                // Only steps from block 100 on are counted, but previous is updated in every
                // block, so the step across each block boundary is measured as well.
                if (block >= 100)
                    largestStep = std::max (largestStep, std::abs (buffer.getSample (0, i) - previous));
                previous = buffer.getSample (0, i);
            }
        }
        // 0.1 lies between the step of a polarity that flips at once (0.75) and that of a switch
        // that keeps its polarity (0.03).
        EXPECT_LT (largestStep, 0.1f);
    }
}

TEST (SignalChain, BiasDrivesAnArctangentAfterThePolarity)
{
    struct Case { float bias; bool typeE; };
    for (const auto& c : { Case { 0.0f, true }, Case { 0.5f, false }, Case { 0.5f, true }, Case { 0.2f, false } })
    {
        SCOPED_TRACE (c.bias);
        MorvaneAudioProcessor processor;
        auto& tree = processor.getValueTreeState();
        EngineTest::setParameter (tree, id::bias, c.bias);
        if (c.typeE)
            selectTypes (processor, { 4 });
        processor.prepareToPlay (sampleRate, blockSize);

        // Bias 0 gives a drive of 1, which leaves the arctangent out; bias 0.5 gives 6 and 0.2
        // gives 3.
        const float drive = 1.0f + 10.0f * c.bias;
        const auto transform = [&] (float x)
        {
            // For type E the polarity turns over before the saturation, not after it.
            const float signedX = c.typeE ? -x : x;
            // 0.63661975 x pi / (2 x drive) reduces to 1 / drive, so the curve is atan(drive x) /
            // drive with a small-signal gain of 1: at drive 6, x = 0.1 gives atan(0.6) / 6, about
            // 0.090.
            return drive > 1.0f ? std::atan (drive * signedX) * 0.63661975f * (3.14159274f / (drive + drive)) : signedX;
        };
        IndependentChain expected (c.typeE ? 4 : 0, 1);
        const auto input = EngineTest::noise (2, blockSize, 9);
        auto actual = input;
        process (processor, actual);
        EXPECT_LT (EngineTest::maxDifference (actual, expected.run (input, transform)), 1e-5f);
    }
}

TEST (SignalChain, FiltersAreBypassedExactlyAtTheEndsOfTheirRanges)
{
    struct Case { const char* parameter; float value; bool engaged; };
    // The filters must be off only at the exact ends of their ranges, 20000 Hz for the low-pass
    // and 20 Hz for the high-pass; 0.01 Hz inside either end already engages them.
    const Case cases[] = {
        { id::lowPass, 20000.0f, false }, { id::lowPass, 19999.99f, true }, { id::lowPass, 5000.0f, true },
        { id::highPass, 20.0f, false }, { id::highPass, 20.01f, true }, { id::highPass, 100.0f, true },
    };

    const auto input = EngineTest::noise (2, blockSize, 11);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::string (c.parameter) + " " + std::to_string (c.value));
        MorvaneAudioProcessor processor;
        EngineTest::setParameter (processor.getValueTreeState(), c.parameter, c.value);
        processor.prepareToPlay (sampleRate, blockSize);

        IndependentChain bypassed (0, 1);
        auto actual = input;
        process (processor, actual);
        const auto difference = EngineTest::maxDifference (actual, bypassed.run (input, same));
        // An engaged filter must change the output by more than 1e-4; a bypassed one must leave it
        // within 1e-6 of the tape chain alone.
        if (c.engaged)
            EXPECT_GT (difference, 1e-4f);
        else
            EXPECT_LT (difference, 1e-6f);
    }
}

TEST (SignalChain, FirstBlockStartsAtTheParametersInsteadOfRampingToThem)
{
    // A fresh instance with an engaged low-pass and +6 dB of input gain: from the first sample
    // the gain sits at +6 dB (no fade in from silence) and the filter at its cut-off (no sweep
    // from the framework's 200 Hz).
    MorvaneAudioProcessor processor;
    auto& tree = processor.getValueTreeState();
    EngineTest::setParameter (tree, id::lowPass, 1000.0f);
    EngineTest::setParameter (tree, id::inputGain, 6.0f);
    processor.prepareToPlay (sampleRate, blockSize);

    // The reference low-pass: a 12 dB ladder at 1000 Hz with no resonance, reset so that it starts
    // from silence as the fresh processor's filter must.
    juce::dsp::LadderFilter<float> lowPass;
    lowPass.prepare ({ sampleRate, (juce::uint32) blockSize, 2 });
    lowPass.setMode (juce::dsp::LadderFilterMode::LPF12);
    lowPass.setCutoffFrequencyHz (1000.0f);
    lowPass.setResonance (0.0f);
    lowPass.reset();

    const float gain = juce::Decibels::decibelsToGain (6.0f);
    auto filtered = EngineTest::noise (2, blockSize, 12);
    // The gain goes ahead of the filter, and both go ahead of the tape bank in the reference.
    filtered.applyGain (gain);
    juce::dsp::AudioBlock<float> block (filtered);
    lowPass.process (juce::dsp::ProcessContextReplacing<float> (block));

    IndependentChain expected (0, 1);
    auto actual = EngineTest::noise (2, blockSize, 12);
    process (processor, actual);
    // The reference takes the 6 dB off again at the output, as the gain-lock test expects when
    // gain lock is on; this test relies on the processor doing the same with its default settings.
    EXPECT_LT (EngineTest::maxDifference (actual, expected.run (filtered, same, 1.0f / gain)), 1e-5f);
}

TEST (SignalChain, CompressorGainLaw)
{
    struct Case { float excessDb, gainDb; };
    // Excess levels of -3 dB and below get no reduction. At 0 dB the law gives -0.656 dB, at +3 dB
    // about -2.61 dB, and at +36 dB it has come close to its -12 dB limit.
    const Case cases[] = {
        { -10.0f, 0.0f },
        { -3.0f, 0.0f },
        { 0.0f, -0.875f * 9.0f / 12.0f },
        { 3.0f, -1.0f - 11.0f * std::tanh (1.625f / 11.0f) },
        { 36.0f, -11.914f },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (MorvaneAudioProcessor::compressorGainDb (c.excessDb), c.gainDb, 1e-3f) << c.excessDb;

    // However hard it is driven the reduction stays under 12 dB.
    EXPECT_GE (MorvaneAudioProcessor::compressorGainDb (1000.0f), -12.0f);
}

TEST (SignalChain, CompressorFollowsItsEnvelopeAndMakesUpAFixedShareOfTheDrive)
{
    for (const float comp : { 0.01f, 5.0f, 10.0f })
    {
        SCOPED_TRACE (comp);
        MorvaneAudioProcessor processor;
        EngineTest::setParameter (processor.getValueTreeState(), id::comp, comp);
        processor.prepareToPlay (sampleRate, blockSize);

        // One oracle for each channel: the processor is expected to detect each channel on its
        // own, not from a shared level.
        CompressorOracle oracles[] = { CompressorOracle (comp), CompressorOracle (comp) };
        IndependentChain expected (0, 1);
        for (int block = 0; block < 3; ++block)
        {
            const auto input = EngineTest::noise (2, blockSize, 20 + block);
            auto compressed = input;
            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < blockSize; ++i)
                    compressed.setSample (channel, i, oracles[channel] (input.getSample (channel, i)));

            auto actual = input;
            process (processor, actual);
            const auto reference = expected.run (compressed, same);
            // The tolerance scales with the reference's peak, 0.1 % of it, since the oracle and
            // the processor only have to agree to within float rounding of the logarithms and
            // exponentials.
            EXPECT_LT (EngineTest::maxDifference (actual, reference), 1e-3f * EngineTest::peak (reference)) << block;
        }
    }
}

TEST (SignalChain, FarBelowTheKneeTheCompressorOnlyMakesUp)
{
    // A signal 100 dB down never reaches the knee: the chain, linear at that level, plays it
    // louder by the make-up alone, 0.26 of the drive (9.36 dB at full drive).
    struct Case { float comp, makeupDb; };
    // The make-up is 0.26 x 3.6 x comp: comp 5 gives 18 dB of drive and 4.68 dB of make-up, and
    // comp 1 gives 0.936 dB.
    for (const auto& c : { Case { 10.0f, 9.36f }, Case { 5.0f, 4.68f }, Case { 1.0f, 0.936f } })
    {
        SCOPED_TRACE (c.comp);
        MorvaneAudioProcessor compressed, plain;
        EngineTest::setParameter (compressed.getValueTreeState(), id::comp, c.comp);
        compressed.prepareToPlay (sampleRate, blockSize);
        plain.prepareToPlay (sampleRate, blockSize);

        for (int block = 0; block < 3; ++block)
        {
            auto quiet = EngineTest::noise (2, blockSize, 25 + block);
            // A gain of 1e-5 puts the noise 100 dB down, far below the knee even with 36 dB of
            // drive.
            quiet.applyGain (1.0e-5f);
            auto reference = quiet;
            // The uncompressed processor goes through the same chain, so the RMS ratio of the two
            // outputs is the make-up alone.
            process (compressed, quiet);
            process (plain, reference);
            for (int channel = 0; channel < 2; ++channel)
                EXPECT_NEAR (juce::Decibels::gainToDecibels (quiet.getRMSLevel (channel, 0, blockSize)
                                                             / reference.getRMSLevel (channel, 0, blockSize)),
                             c.makeupDb, 0.01f); // the float 10 Hz high-pass rounds at about 1e-4
        }
    }
}

TEST (SignalChain, GainLockTakesTheInputGainBackOffTheOutput)
{
    for (const bool gainLock : { true, false })
    {
        SCOPED_TRACE (gainLock);
        MorvaneAudioProcessor processor;
        auto& tree = processor.getValueTreeState();
        EngineTest::setParameter (tree, id::inputGain, 6.0f);
        EngineTest::setParameter (tree, id::outputGain, 0.0f);
        EngineTest::setParameter (tree, id::gainLock, gainLock ? 1.0f : 0.0f);
        processor.prepareToPlay (sampleRate, blockSize);

        const float input6dB = juce::Decibels::decibelsToGain (6.0f);
        IndependentChain expected (0, 1);
        const auto input = EngineTest::noise (2, blockSize, 30);
        auto actual = input;
        process (processor, actual);
        // The input gain is applied ahead of the tape bank; with gain lock the output is divided
        // by it, without gain lock the output stays at the 0 dB set above.
        const auto reference = expected.run (input, [&] (float x) { return x * input6dB; },
                                             gainLock ? 1.0f / input6dB : 1.0f);
        EXPECT_LT (EngineTest::maxDifference (actual, reference), 1e-5f);
    }
}

TEST (SignalChain, OversamplingChoiceChangesNothingAudible)
{
    MorvaneAudioProcessor plain, switched;
    plain.prepareToPlay (sampleRate, blockSize);
    switched.prepareToPlay (sampleRate, blockSize);
    // The oversampling choice is changed after the prepare, yet the test requires output identical
    // to the bit and a latency of zero.
    EngineTest::setParameter (switched.getValueTreeState(), id::oversampling, 2.0f);

    for (int block = 0; block < 3; ++block)
    {
        const auto input = EngineTest::noise (2, blockSize, 40 + block);
        auto a = input, b = input;
        process (plain, a);
        process (switched, b);
        EXPECT_EQ (EngineTest::maxDifference (a, b), 0.0f);
    }
    EXPECT_EQ (switched.getLatencySamples(), 0);
}

TEST (SignalChain, PowerOffLeavesAudioAndMetersAlone)
{
    MorvaneAudioProcessor processor;
    processor.prepareToPlay (sampleRate, blockSize);
    auto loud = EngineTest::noise (2, blockSize, 50);
    process (processor, loud);
    // The four meter values after one loud block; the next checks need them to stay exactly there.
    const float meters[] = { processor.vuLeft(), processor.rmsLeft(), processor.vuRight(), processor.rmsRight() };
    EXPECT_GT (meters[0], 0.0f);
    EXPECT_GT (meters[1], 0.0f);

    // With power off the block passes untouched and no meter moves, not even toward silence.
    EngineTest::setParameter (processor.getValueTreeState(), id::power, 0.0f);
    const auto input = EngineTest::noise (2, blockSize, 51);
    auto buffer = input;
    process (processor, buffer);
    EXPECT_EQ (EngineTest::maxDifference (buffer, input), 0.0f);
    EXPECT_EQ (processor.vuLeft(), meters[0]);
    EXPECT_EQ (processor.rmsLeft(), meters[1]);
    EXPECT_EQ (processor.vuRight(), meters[2]);
    EXPECT_EQ (processor.rmsRight(), meters[3]);
}

TEST (SignalChain, MetersFollowTheOutput)
{
    MorvaneAudioProcessor processor;
    processor.prepareToPlay (sampleRate, blockSize);

    // The processor's VU is reproduced by a follower at the same rate, and its RMS by a meter with
    // a 300 ms window.
    VuFollower left (48000.0f), right (48000.0f);
    RmsMeter rmsLeft, rmsRight;
    rmsLeft.prepare (48000.0, 300);
    rmsRight.prepare (48000.0, 300);

    for (int block = 0; block < 3; ++block)
    {
        auto buffer = EngineTest::noise (2, blockSize, 60 + block);
        // The right channel is played at half the level, so the two RMS meters must differ, as
        // checked at the end of each block.
        buffer.applyGain (1, 0, blockSize, 0.5f);
        process (processor, buffer);

        float vuL = 0.0f, vuR = 0.0f;
        for (int i = 0; i < blockSize; ++i)
        {
            // The VU is fed the output divided by 1.5; only the last sample's reading is kept, as
            // the processor's meter is read after the block.
            vuL = left.process (buffer.getSample (0, i) / 1.5f);
            vuR = right.process (buffer.getSample (1, i) / 1.5f);
        }
        const auto squares = [&] (int channel)
        {
            double sum = 0.0;
            for (int i = 0; i < blockSize; ++i)
                sum += buffer.getSample (channel, i) * buffer.getSample (channel, i);
            return sum;
        };
        // The RMS meter takes a whole block at a time as its sum of squares and its sample count.
        rmsLeft.push (squares (0), blockSize);
        rmsRight.push (squares (1), blockSize);

        EXPECT_FLOAT_EQ (processor.vuLeft(), vuL);
        EXPECT_FLOAT_EQ (processor.vuRight(), vuR);
        EXPECT_FLOAT_EQ (processor.rmsLeft(), rmsLeft.getRms());
        EXPECT_FLOAT_EQ (processor.rmsRight(), rmsRight.getRms());
        EXPECT_NE (processor.rmsLeft(), processor.rmsRight());
    }

    // The meter pairs are the VU value followed by the RMS value of one channel.
    EXPECT_EQ (processor.leftMeterPair(), &processor.vuLeft());
    // The pointers must be adjacent, so one pointer reads a channel's VU at offset 0 and its RMS
    // at offset 1.
    EXPECT_EQ (processor.leftMeterPair() + 1, &processor.rmsLeft());
    EXPECT_EQ (processor.rightMeterPair(), &processor.vuRight());
    EXPECT_EQ (processor.rightMeterPair() + 1, &processor.rmsRight());
}

TEST (SignalChain, RmsMetersReadTheLast300MillisecondsWhateverBlocksTheHostPreparesAndSends)
{
    // Offline renders and several hosts prepare for long blocks and then send shorter ones. The
    // meters read what a listener heard over the last 300 ms: during a tone, and after it stops,
    // when the window holds tone and silence.
    constexpr double toneSeconds = 0.5, silenceSeconds = 0.1;

    for (const double rate : { 44100.0, 48000.0 })
        for (const int prepared : { 512, 4096, 8192, 16384, 32768 })
            for (const int block : { 64, 512, 1024 })
            {
                // Only blocks no longer than the prepared size are sent here.
                if (block > prepared)
                    continue;
                SCOPED_TRACE (juce::String (rate) + " Hz, prepared " + juce::String (prepared) + ", blocks of "
                              + juce::String (block));

                MorvaneAudioProcessor processor;
                processor.prepareToPlay (rate, prepared);
                // 300 ms is 13230 samples at 44.1 kHz and 14400 at 48 kHz.
                const auto window = (size_t) std::lround (0.3 * rate);

                std::vector<float> left, right;
                double phase = 0.0;
                const auto play = [&] (double seconds, double amplitude)
                {
                    // Whole blocks are played until the count reaches seconds x rate, so the
                    // playing can run up to one block past it: 0.1 s at 44.1 kHz is 4410 samples,
                    // which takes five blocks of 1024, 5120 samples.
                    for (int done = 0; done < seconds * rate; done += block)
                    {
                        juce::AudioBuffer<float> buffer (2, block);
                        for (int i = 0; i < block; ++i)
                        {
                            // The phase carries on from one call to the next, and the right
                            // channel gets half the left channel's amplitude.
                            const auto x = (float) (amplitude * std::sin (phase));
                            phase += juce::MathConstants<double>::twoPi * 1000.0 / rate;
                            buffer.setSample (0, i, x);
                            buffer.setSample (1, i, 0.5f * x);
                        }
                        process (processor, buffer);
                        left.insert (left.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + block);
                        right.insert (right.end(), buffer.getReadPointer (1), buffer.getReadPointer (1) + block);
                    }
                };
                // The true reading is the RMS of the last window of everything the processor put
                // out; the 0.5 s of tone ensure the output is already longer than the window when
                // this is first called.
                const auto trueRms = [window] (const std::vector<float>& output)
                {
                    double sum = 0.0;
                    for (size_t i = output.size() - window; i < output.size(); ++i)
                        sum += (double) output[i] * output[i];
                    return std::sqrt (sum / (double) window);
                };
                const auto expectReading = [] (float reading, double expected, double toleranceDb, const char* when)
                {
                    // The floor of 1e-12 keeps the logarithm finite when a meter reads zero.
                    EXPECT_NEAR (20.0 * std::log10 (std::max (1e-12, (double) reading) / expected), 0.0, toleranceDb)
                        << when << ": reads " << reading << ", the output's RMS is " << expected;
                };

                play (toneSeconds, 0.5);
                expectReading (processor.rmsLeft(), trueRms (left), 0.5, "left, during the tone");
                expectReading (processor.rmsRight(), trueRms (right), 0.5, "right, during the tone");

                // After the tone the tolerance is widened from 0.5 dB to 1.5 dB, when the window
                // holds tone and silence together.
                play (silenceSeconds, 0.0);
                expectReading (processor.rmsLeft(), trueRms (left), 1.5, "left, after the tone");
                expectReading (processor.rmsRight(), trueRms (right), 1.5, "right, after the tone");
            }
}

TEST (SignalChain, AnEmptyBlockLeavesTheRmsMetersAsTheyWere)
{
    MorvaneAudioProcessor processor;
    processor.prepareToPlay (sampleRate, blockSize);
    auto loud = EngineTest::noise (2, blockSize, 80);
    process (processor, loud);
    const float left = processor.rmsLeft(), right = processor.rmsRight();
    ASSERT_GT (left, 0.0f);

    for (int i = 0; i < 1000; ++i)
    {
        // A stereo buffer of zero samples; a thousand of them in a row must not move the meters at
        // all.
        juce::AudioBuffer<float> empty (2, 0);
        process (processor, empty);
    }
    EXPECT_EQ (processor.rmsLeft(), left);
    EXPECT_EQ (processor.rmsRight(), right);
}

TEST (SignalChain, OneOutputChannelFeedsBothMetersFromChannelZero)
{
    MorvaneAudioProcessor processor;
    juce::AudioProcessor::BusesLayout mono;
    mono.inputBuses.add (juce::AudioChannelSet::mono());
    mono.outputBuses.add (juce::AudioChannelSet::mono());
    // The test needs the processor to accept one input and one output channel.
    ASSERT_TRUE (processor.setBusesLayout (mono));
    EngineTest::setParameter (processor.getValueTreeState(), id::comp, 10.0f);
    processor.prepareToPlay (sampleRate, blockSize);

    // The one channel is compressed as channel 0 of a stereo pair would be, and it alone feeds
    // both meters.
    IndependentChain expected (0, 1);
    // A single oracle, since the one channel must be compressed as channel 0 of a stereo pair
    // would be.
    CompressorOracle oracle (10.0f);
    VuFollower follower ((float) sampleRate);
    for (int block = 0; block < 3; ++block)
    {
        const auto input = EngineTest::noise (1, blockSize, 70 + block);
        auto compressed = input;
        for (int i = 0; i < blockSize; ++i)
            compressed.setSample (0, i, oracle (input.getSample (0, i)));

        auto buffer = input;
        process (processor, buffer);
        const auto reference = expected.run (compressed, same);
        EXPECT_LT (EngineTest::maxDifference (buffer, reference), 1e-3f * EngineTest::peak (reference)) << block;

        float vu = 0.0f;
        for (int i = 0; i < blockSize; ++i)
            vu = follower.process (buffer.getSample (0, i) / 1.5f);
        EXPECT_FLOAT_EQ (processor.vuLeft(), vu);
        // With one output channel, both meters of each kind must read exactly the same value.
        EXPECT_EQ (processor.vuRight(), processor.vuLeft());
        EXPECT_GT (processor.rmsLeft(), 0.0f);
        EXPECT_EQ (processor.rmsRight(), processor.rmsLeft());
    }
}

TEST (SignalChain, BuffersWithFewerOrMoreChannelsThanTheLayout)
{
    // Through its public interface the processor may be handed a buffer of any width: the
    // channels it has are played (up to the layout's two), further ones are left alone, and a
    // buffer without channels plays nothing, with every stage on.
    for (const int channels : { 0, 1, 3 })
    {
        SCOPED_TRACE (std::to_string (channels) + " channel(s)");
        MorvaneAudioProcessor processor;
        // Every stage is switched on, so each stage meets the odd widths.
        EngineTest::setEveryStageOn (processor.getValueTreeState());
        processor.prepareToPlay (sampleRate, blockSize);

        for (int block = 0; block < 3; ++block)
        {
            const auto input = EngineTest::noise (channels, blockSize, 85 + block);
            auto buffer = input;
            process (processor, buffer);

            EXPECT_TRUE (EngineTest::allFinite (buffer)) << block;
            // Channels beyond the second must come back untouched; for 0 and 1 channels this loop
            // checks nothing.
            for (int channel = 2; channel < channels; ++channel)
                for (int i = 0; i < blockSize; ++i)
                    ASSERT_EQ (buffer.getSample (channel, i), input.getSample (channel, i)) << block;
            EXPECT_TRUE (std::isfinite (processor.vuLeft()) && std::isfinite (processor.rmsRight())) << block;
        }

        // After the odd widths an ordinary stereo block must still come out finite and not silent.
        auto afterwards = EngineTest::noise (2, blockSize, 89);
        process (processor, afterwards);
        EXPECT_TRUE (EngineTest::allFinite (afterwards));
        EXPECT_GT (EngineTest::peak (afterwards), 0.01f);
    }
}

TEST (SignalChain, AHostBlockLongerThanTheMetersWindowIsReadByItsLast300Milliseconds)
{
    // Offline renders send blocks of 32768 samples and more, 743 ms at 44.1 kHz: the meters read
    // the last 300 ms of such a block, not its average, when a tone starts or stops inside it.
    constexpr double rate = 44100.0;
    constexpr int block = 32768;
    // 13230 samples at 44.1 kHz; a block of 32768 is about 2.5 windows.
    const auto window = (int) std::lround (0.3 * rate);

    struct Case
    {
        const char* what;
        int toneFrom, toneTo; // samples of the second block that carry the tone
    };
    // In samples of a 32768-sample block: the tone from 23948 to the end, from the start to 28358,
    // and from 21743 to 30563.
    const Case cases[] = {
        { "a tone that starts 200 ms before the block ends", block - (int) (0.2 * rate), block },
        { "a tone that stops 100 ms before the block ends", 0, block - (int) (0.1 * rate) },
        { "a tone in the middle of the window", block - (int) (0.25 * rate), block - (int) (0.05 * rate) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        MorvaneAudioProcessor processor;
        processor.prepareToPlay (rate, block);

        // A first block of tone throughout, then the block the case is about.
        double phase = 0.0;
        juce::AudioBuffer<float> buffer (2, block);
        // The first pass plays the tone through the whole block, so the meter history before the
        // case's block is tone throughout.
        for (const auto& [from, to] : { std::pair { 0, block }, std::pair { c.toneFrom, c.toneTo } })
        {
            for (int i = 0; i < block; ++i)
            {
                // The phase advances through the silent stretches too, so the tone is a gated
                // continuous sine.
                const auto x = i >= from && i < to ? (float) (0.5 * std::sin (phase)) : 0.0f;
                phase += juce::MathConstants<double>::twoPi * 1000.0 / rate;
                buffer.setSample (0, i, x);
                buffer.setSample (1, i, x);
            }
            process (processor, buffer);
        }

        double sum = 0.0;
        // The expected reading comes from the processor's own output over the block's last 13230
        // samples, not from its input.
        for (int i = block - window; i < block; ++i)
            sum += juce::square ((double) buffer.getSample (0, i));
        const auto expected = std::sqrt (sum / window);
        EXPECT_NEAR (juce::Decibels::gainToDecibels (processor.rmsLeft().load() / expected), 0.0, 0.05)
            << "reads " << processor.rmsLeft().load() << ", the last 300 ms hold " << expected;
    }
}

TEST (SignalChain, LongHostBlocksPlayExactlyAsOnALargerPrepare)
{
    // The stages are sized for 64 samples; a host that sends 1000 must neither overrun them nor
    // change the sound: the machine crossfade, the crosstalk ramp and the gain ramp spread over
    // the whole host block whatever size was prepared. Compared from the first block after the
    // prepare, which crossfades from the constructed machine to the selected one.
    MorvaneAudioProcessor small, large;
    // The small one is prepared for 64 samples but is sent blocks of 1000 below, more than 15
    // times its prepared size.
    small.prepareToPlay (sampleRate, 64);
    large.prepareToPlay (sampleRate, 1024);

    // The same parameter changes go to both processors before each block, among them machine
    // switches, crosstalk, gain and compressor.
    const std::function<void (MorvaneAudioProcessor&)> changes[] = {
        [] (MorvaneAudioProcessor&) {},
        [] (MorvaneAudioProcessor& p)
        {
            EngineTest::setParameter (p.getValueTreeState(), id::inputGain, 6.0f);
            EngineTest::setParameter (p.getValueTreeState(), id::crosstalk, 0.6f);
            selectTypes (p, { 3 });
        },
        [] (MorvaneAudioProcessor& p)
        {
            EngineTest::setParameter (p.getValueTreeState(), id::crosstalk, 0.2f);
            EngineTest::setParameter (p.getValueTreeState(), id::speed, 0.0f);
            selectTypes (p, { 1 });
        },
        [] (MorvaneAudioProcessor&) {},
        [] (MorvaneAudioProcessor& p)
        {
            EngineTest::setParameter (p.getValueTreeState(), id::inputGain, -3.0f);
            EngineTest::setParameter (p.getValueTreeState(), id::comp, 6.0f);
            selectTypes (p, { 5 });
        },
    };

    double sumOfSquares = 0.0;
    // 14400 samples; five blocks of 1000 never fill it, so the expected RMS divides the squares so
    // far by the whole window, as if silence came before.
    const double window = 0.3 * sampleRate;
    for (size_t block = 0; block < std::size (changes); ++block)
    {
        const auto input = EngineTest::noise (2, 1000, 91 + (int) block);
        auto a = input, b = input;
        changes[block] (small);
        changes[block] (large);
        process (small, a);
        process (large, b);

        // Equality to the bit: the block size prepared must make no difference at all.
        EXPECT_EQ (EngineTest::maxDifference (a, b), 0.0f) << block;
        EXPECT_EQ (small.vuLeft(), large.vuLeft()) << block;

        // The RMS meters count samples, not blocks: both read the 300 ms the window holds, here
        // the blocks so far and silence before them.
        for (int i = 0; i < 1000; ++i)
            sumOfSquares += juce::square ((double) a.getSample (0, i));
        EXPECT_EQ (small.rmsLeft(), large.rmsLeft()) << block;
        EXPECT_NEAR (small.rmsLeft(), std::sqrt (sumOfSquares / window), 1e-6) << block;
    }
}

TEST (SignalChain, ASecondPrepareAtAnotherRateStartsEveryStageAfreshAtThatRate)
{
    // One processor played at 44.1 kHz and then prepared again at 96 kHz must play exactly as a
    // processor prepared at 96 kHz alone: the followers' release, the RMS window's length, the
    // compressor's coefficients and the filters all follow the new rate.
    const auto setUp = [] (MorvaneAudioProcessor& p)
    {
        auto& tree = p.getValueTreeState();
        EngineTest::setParameter (tree, id::speed, 0.0f); // the constructed machine: no switch
        EngineTest::setParameter (tree, id::comp, 8.0f);
        EngineTest::setParameter (tree, id::bias, 0.3f);
        EngineTest::setParameter (tree, id::lowPass, 6000.0f);
        EngineTest::setParameter (tree, id::highPass, 80.0f);
        EngineTest::setParameter (tree, id::crosstalk, 0.4f);
    };

    MorvaneAudioProcessor replayed;
    setUp (replayed);
    // Three blocks at 44.1 kHz fill the followers, the RMS window, the filters and the compressor
    // with history that the second prepare has to clear.
    replayed.prepareToPlay (44100.0, 512);
    for (int block = 0; block < 3; ++block)
    {
        auto played = EngineTest::noise (2, 512, 120 + block);
        process (replayed, played);
    }

    // The reference has settled its crosstalk ramp too (a prepare keeps the amount it reached).
    MorvaneAudioProcessor reference;
    setUp (reference);
    reference.prepareToPlay (96000.0, 512);
    // One block, then a second prepare, so the reference reaches the crosstalk amount the played
    // processor has already reached.
    auto settle = EngineTest::noise (2, 512, 119);
    process (reference, settle);
    reference.prepareToPlay (96000.0, 512);
    // Both processors now go through the same prepare at 96 kHz, and from here on they must agree
    // exactly.
    replayed.prepareToPlay (96000.0, 512);

    std::vector<float> played;
    for (int block = 0; block < 4; ++block)
    {
        const auto input = EngineTest::noise (2, 512, 130 + block);
        auto a = input, b = input;
        process (replayed, a);
        process (reference, b);
        // Equality to the bit for the audio and for all four meters.
        EXPECT_EQ (EngineTest::maxDifference (a, b), 0.0f) << block;
        EXPECT_EQ (replayed.vuLeft(), reference.vuLeft()) << block;
        EXPECT_EQ (replayed.vuRight(), reference.vuRight()) << block;
        EXPECT_EQ (replayed.rmsLeft(), reference.rmsLeft()) << block;
        EXPECT_EQ (replayed.rmsRight(), reference.rmsRight()) << block;
        played.insert (played.end(), a.getReadPointer (0), a.getReadPointer (0) + 512);
    }

    // The window now spans 300 ms at 96 kHz, 28800 samples (13230 at 44.1 kHz): 40 blocks of
    // silence later it still holds the noise, and the silence before it since the prepare.
    for (int block = 0; block < 40; ++block)
    {
        juce::AudioBuffer<float> silence (2, 512);
        silence.clear();
        process (replayed, silence);
        played.insert (played.end(), silence.getReadPointer (0), silence.getReadPointer (0) + 512);
    }
    // 44 blocks of 512 make 22528 samples, fewer than the 28800 of the new window, so the window
    // still holds the silence since the prepare; a window still sized for 44.1 kHz would have
    // emptied by then.
    ASSERT_LT (played.size(), 28800u);
    double sum = 0.0;
    for (const auto x : played)
        sum += juce::square ((double) x);
    // The sum covers only samples since the second prepare, so the reading must hold nothing from
    // the 44.1 kHz playing.
    EXPECT_NEAR (replayed.rmsLeft(), std::sqrt (sum / 28800.0), 1e-6);
}

TEST (SignalChain, PrepareOnTheAudioThreadUnderTheCallbackLockForALargerBlock)
{
    // What the AAX layer does when a block longer than any before arrives.
    MorvaneAudioProcessor processor, reference;
    // Both processors are prepared for 256 samples and play one block, so each starts with the
    // same history.
    for (auto* p : { &processor, &reference })
    {
        p->prepareToPlay (sampleRate, 256);
        auto first = EngineTest::noise (2, 256, 99);
        process (*p, first);
    }
    // The reference is prepared for the longer block on the test's own thread, with no lock held.
    reference.prepareToPlay (sampleRate, 2048);

    const auto input = EngineTest::noise (2, 2048, 100);
    auto actual = input, expected = input;
    // Another thread takes the callback lock, prepares for 2048 samples and processes the block
    // while still holding it.
    std::thread audioThread ([&]
    {
        const juce::ScopedLock lock (processor.getCallbackLock());
        processor.prepareToPlay (sampleRate, 2048);
        process (processor, actual);
    });
    audioThread.join();
    process (reference, expected);

    EXPECT_LT (EngineTest::maxDifference (actual, expected), 1e-6f);
    // The peak check makes sure the output is not silent, so the match above cannot come from two
    // silent outputs.
    EXPECT_GT (EngineTest::peak (actual), 0.01f);
}
