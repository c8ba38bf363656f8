/*
 * Loads the built VST3 bundle through the framework's hosting, as a host would, and checks what it
 * publishes and how it plays. Each test gets a fresh instance from HostSupport; tests that process
 * audio prepare it first (mostly through preparedInstance) and call releaseResources at the end.
 * Several tests run an automated instance beside an untouched twin and require bit-identical
 * output through playAlike, which draws each block's noise from a Random the caller owns.
 * expectedParameters is the shared table of names and defaults, and tests that reach a parameter
 * by position first assert its name in that table.
 */
#include "tests/host/HostSupport.h"

#include <gtest/gtest.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// One row of the host's parameter list: the name shown, the normalised value (0 to 1) that
// getDefaultValue and getValue report, and the text the host displays at that value.
struct ExpectedParameter
{
    const char* name;
    float defaultNormalised;
    const char* defaultText;
};

// What a host shows for each parameter at its default, in the host's order.
const ExpectedParameter expectedParameters[] = {
    { "Bias Knob", 0.0f, "0.00" },
    { "Comp Knob", 0.0f, "0.00" },
    { "Crosstalk Knob", 0.0f, "0.00" },
    { "Low Pass Knob", 1.0f, "20000.00" },
    { "High Pass Knob", 0.0f, "20.00" },
    { "Input Gain Knob", 0.5f, "0.00" },
    { "Output Gain Knob", 0.5f, "0.00" },
    { "Speed", 1.0f, "On" },
    { "GainLock", 1.0f, "On" },
    { "Main Power", 1.0f, "On" },
    { "Type A", 1.0f, "On" },
    { "Type B", 0.0f, "Off" },
    { "Type C", 0.0f, "Off" },
    { "Type D", 0.0f, "Off" },
    { "Type E", 0.0f, "Off" },
    { "Type F", 0.0f, "Off" },
    { "OverSampling", 0.0f, "off" },
};

// The bundle must hold exactly one plug-in; the instance checks then confirm its main buses are
// stereo in and out and that it neither takes nor makes MIDI.
TEST (PluginHost, BundleOffersOnePluginByItsMaker)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    // Fills found with one description per plug-in the bundle offers, which is what the size check
    // on the next line relies on.
    format.findAllTypesForFile (found, HostSupport::builtBundle().getFullPathName());

    ASSERT_EQ (found.size(), 1);
    EXPECT_EQ (found[0]->name, "Tavorine");
    EXPECT_EQ (found[0]->manufacturerName, "Halvorn");
    EXPECT_EQ (found[0]->version, "1.0");
    EXPECT_FALSE (found[0]->isInstrument);
    EXPECT_EQ (found[0]->category, "Fx");

    auto instance = HostSupport::createInstance();
    ASSERT_NE (instance, nullptr);
    EXPECT_EQ (instance->getMainBusNumInputChannels(), 2);
    EXPECT_EQ (instance->getMainBusNumOutputChannels(), 2);
    EXPECT_FALSE (instance->acceptsMidi());
    EXPECT_FALSE (instance->producesMidi());
}

// Checks each entry of the table against the instance, then that the framework appended its own
// two-step bypass after them.
TEST (PluginHost, PublishesTheParametersInOrderFollowedByTheHostBypass)
{
    auto instance = HostSupport::createInstance();
    ASSERT_NE (instance, nullptr);

    const auto& parameters = instance->getParameters();
    // The 17 rows of expectedParameters plus the framework's bypass parameter make 18 in all.
    ASSERT_EQ (parameters.size(), (int) std::size (expectedParameters) + 1);

    for (int i = 0; i < (int) std::size (expectedParameters); ++i)
    {
        const auto& expected = expectedParameters[i];
        SCOPED_TRACE (expected.name);
        auto* parameter = parameters[i];
        EXPECT_EQ (parameter->getName (100), expected.name);
        EXPECT_NEAR (parameter->getDefaultValue(), expected.defaultNormalised, 1e-6);
        // getValue is checked as well as getDefaultValue, so a fresh instance must already sit at
        // its defaults.
        EXPECT_NEAR (parameter->getValue(), expected.defaultNormalised, 1e-6);
        EXPECT_EQ (parameter->getCurrentValueAsText(), expected.defaultText);
    }

    auto* bypass = parameters.getLast();
    EXPECT_EQ (bypass->getName (100), "Bypass");
    EXPECT_EQ (bypass->getNumSteps(), 2);
    EXPECT_EQ (instance->getBypassParameter(), bypass);
}

// Matching mono and stereo pairs are accepted; mixed pairs and surround are refused.
TEST (PluginHost, AcceptsMatchingMonoAndStereoLayoutsOnly)
{
    auto instance = HostSupport::createInstance();
    ASSERT_NE (instance, nullptr);

    struct Case { const char* what; juce::AudioChannelSet in, out; bool accepted; };
    const Case cases[] = {
        { "mono/mono", juce::AudioChannelSet::mono(), juce::AudioChannelSet::mono(), true },
        { "stereo/stereo", juce::AudioChannelSet::stereo(), juce::AudioChannelSet::stereo(), true },
        { "mono/stereo", juce::AudioChannelSet::mono(), juce::AudioChannelSet::stereo(), false },
        { "stereo/mono", juce::AudioChannelSet::stereo(), juce::AudioChannelSet::mono(), false },
        { "5.1/5.1", juce::AudioChannelSet::create5point1(), juce::AudioChannelSet::create5point1(), false },
    };

    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.in);
        layout.outputBuses.add (c.out);
        // The && means setBusesLayout is only tried when the check passes, so an accepted layout
        // stays applied for the cases that follow.
        EXPECT_EQ (instance->checkBusesLayoutSupported (layout) && instance->setBusesLayout (layout), c.accepted)
            << c.what;
    }
}

// Sets every table parameter away from its default, saves through the host's state call and loads
// the result into a second instance.
TEST (PluginHost, StateSavedThroughTheHostRestoresEveryValueInAFreshInstance)
{
    auto source = HostSupport::createInstance();
    ASSERT_NE (source, nullptr);

    const auto& parameters = source->getParameters();
    // One value per table row in the same order; the last, 2/3, is OverSampling, a choice
    // parameter set to a step between its ends.
    const float changed[] = { 0.4f, 0.7f, 0.25f, 0.6f, 0.3f, 0.8f, 0.1f, 0.0f, 0.0f, 0.0f,
                              0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f, 2.0f / 3.0f };
    for (int i = 0; i < (int) std::size (changed); ++i)
        parameters[i]->setValueNotifyingHost (changed[i]);

    juce::MemoryBlock state;
    source->getStateInformation (state);
    ASSERT_GT (state.getSize(), 0u);

    auto restored = HostSupport::createInstance();
    ASSERT_NE (restored, nullptr);
    restored->setStateInformation (state.getData(), (int) state.getSize());

    for (int i = 0; i < (int) std::size (changed); ++i)
        EXPECT_NEAR (restored->getParameters()[i]->getValue(), source->getParameters()[i]->getValue(), 1e-4)
            << source->getParameters()[i]->getName (100);
}

// An instance prepared for stereo blocks of 256 samples at 48 kHz (null when none was made).
std::unique_ptr<juce::AudioPluginInstance> preparedInstance()
{
    // Returns null without preparing when creation fails, so callers must assert on the result
    // before using it.
    auto instance = HostSupport::createInstance (48000.0, 256);
    if (instance != nullptr)
    {
        instance->setPlayConfigDetails (2, 2, 48000.0, 256);
        instance->prepareToPlay (48000.0, 256);
    }
    return instance;
}

// Plays the same block of noise through both instances, which must give the same samples.
testing::AssertionResult playAlike (juce::AudioPluginInstance& automated, juce::AudioPluginInstance& reference,
                                    juce::Random& random)
{
    juce::MidiBuffer midi;
    // 256 samples on 2 channels, the size preparedInstance set up.
    juce::AudioBuffer<float> played (2, 256);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 256; ++i)
            played.setSample (c, i, 0.5f * random.nextFloat() - 0.25f);
    // The copy is taken before either instance processes, so both get identical input; the noise
    // stays within -0.25 to 0.25.
    auto expected = played;

    automated.processBlock (played, midi);
    reference.processBlock (expected, midi);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 256; ++i)
            if (! juce::exactlyEqual (played.getSample (c, i), expected.getSample (c, i)))
                return testing::AssertionFailure() << "channel " << c << ", sample " << i << ": " << played.getSample (c, i)
                                                   << " instead of " << expected.getSample (c, i);
    return testing::AssertionSuccess();
}

// Four blocks through two instances; the NaNs go in before block 1, and blocks 2 and 3 must still
// match, so a NaN that lingered in any parameter or filter state would show later.
TEST (PluginHost, AutomationThatIsNotANumberKeepsThePlayingValues)
{
    // A host's automation queue reaches the parameters through the VST3 layer unchecked. An
    // instance sent a NaN for every parameter plays on exactly as one that was sent nothing.
    auto automated = preparedInstance();
    auto reference = preparedInstance();
    ASSERT_NE (automated, nullptr);
    ASSERT_NE (reference, nullptr);

    juce::Random random (7);
    for (int block = 0; block < 4; ++block)
    {
        if (block == 1)
            for (int i = 0; i < (int) std::size (expectedParameters); ++i)
                automated->getParameters()[i]->setValueNotifyingHost (std::numeric_limits<float>::quiet_NaN());

        ASSERT_TRUE (playAlike (*automated, *reference, random)) << "block " << block;
    }

    automated->releaseResources();
    reference->releaseResources();
}

// Block 0 plays defaults, block 1 loads the project into both instances and sends NaNs only to
// one, block 2 checks they still play alike; the save is then taken from the automated instance.
TEST (PluginHost, AProjectSavedWhileAutomationIsNotANumberRestoresTheValuesPlaying)
{
    // A playing instance takes a project's state; the host's automation then sends NaN for every
    // float and bool parameter, and the host saves the project again. The instance plays the
    // restored values, and a fresh instance restored from the new save takes them too.
    const float projectValues[] = { 0.4f, 0.7f, 0.25f, 0.6f, 0.3f, 0.8f, 0.1f, 0.0f, 0.0f, 1.0f,
                                    0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f };
    juce::MemoryBlock project;
    {
        auto author = HostSupport::createInstance();
        ASSERT_NE (author, nullptr);
        for (int i = 0; i < (int) std::size (projectValues); ++i)
            author->getParameters()[i]->setValueNotifyingHost (projectValues[i]);
        author->getStateInformation (project);
    }

    auto automated = preparedInstance();
    auto reference = preparedInstance();
    ASSERT_NE (automated, nullptr);
    ASSERT_NE (reference, nullptr);

    juce::Random random (11);
    for (int block = 0; block < 3; ++block)
    {
        if (block == 1)
        {
            // Both instances load the project so the reference plays its values without ever
            // seeing a NaN.
            for (auto* instance : { automated.get(), reference.get() })
                instance->setStateInformation (project.getData(), (int) project.getSize());
            for (int i = 0; i < (int) std::size (projectValues); ++i)
                automated->getParameters()[i]->setValueNotifyingHost (std::numeric_limits<float>::quiet_NaN());
        }

        ASSERT_TRUE (playAlike (*automated, *reference, random)) << "block " << block;
    }

    juce::MemoryBlock saved;
    automated->getStateInformation (saved);
    automated->releaseResources();
    reference->releaseResources();

    // A fresh instance loaded from the save must hold the project's values, so the NaNs were never
    // written into the state.
    auto restored = HostSupport::createInstance();
    ASSERT_NE (restored, nullptr);
    restored->setStateInformation (saved.getData(), (int) saved.getSize());
    for (int i = 0; i < (int) std::size (projectValues); ++i)
        EXPECT_NEAR (restored->getParameters()[i]->getValue(), projectValues[i], 1e-4)
            << restored->getParameters()[i]->getName (100);
}

// Each case plays a second of tone, pauses in its own way, then plays half a second of silence
// whose peak must stay below 1e-5, that is under -100 dBFS.
TEST (PluginHost, AfterTheHostsBypassOrThePowerSwitchSilenceInGivesSilenceOut)
{
    // A tone, then a second of silence while the host bypasses the plug-in (the way the
    // framework's hosting does it, or through the bypass parameter it publishes) or while the main
    // power is off, or a pause in which the host stops processing, then silence again: nothing of
    // the tone may come back.
    enum class Pause
    {
        hostCallsBypassedProcessing,
        hostBypassParameter,
        mainPower,
        hostStopsProcessing
    };
    struct Case
    {
        const char* what;
        Pause pause;
    };
    const Case cases[] = {
        { "the host's bypassed processing", Pause::hostCallsBypassedProcessing },
        { "the host's bypass parameter", Pause::hostBypassParameter },
        { "the main power", Pause::mainPower },
        { "the host stopping processing (setProcessing false, later true)", Pause::hostStopsProcessing },
    };
    // Asserted against the table so a reordering of parameters fails here rather than switching
    // the wrong control.
    constexpr int mainPowerIndex = 9;
    ASSERT_STREQ (expectedParameters[mainPowerIndex].name, "Main Power");

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto instance = preparedInstance();
        ASSERT_NE (instance, nullptr);
        // Both the bypass and the host-stopping cases fetch the bypass parameter; only the
        // main-power case uses the table's index.
        auto* pauseParameter = c.pause == Pause::mainPower ? instance->getParameters()[mainPowerIndex]
                                                           : instance->getBypassParameter();
        ASSERT_NE (pauseParameter, nullptr);
        // Power is off at 0, while the bypass is on at 1; the opposite value restores playing
        // afterwards.
        const auto pausedValue = c.pause == Pause::mainPower ? 0.0f : 1.0f;

        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        double phase = 0.0;
        // 188 blocks of 256 samples at 48 kHz is 48128 samples, just over one second; the phase
        // grows by 2π·150/48000 per sample.
        for (int block = 0; block < 188; ++block) // a second of 150 Hz at -6 dBFS
        {
            for (int i = 0; i < 256; ++i)
            {
                buffer.setSample (0, i, (float) (0.5 * std::sin (phase)));
                buffer.setSample (1, i, (float) (0.5 * std::sin (phase)));
                phase += juce::MathConstants<double>::twoPi * 150.0 / 48000.0;
            }
            instance->processBlock (buffer, midi);
        }

        if (c.pause == Pause::hostStopsProcessing)
        {
            // Straight to the plug-in's processor interface: the framework's hosting has no call
            // that stops processing without preparing again.
            auto* component = static_cast<Steinberg::Vst::IComponent*> (instance->getPlatformSpecificData());
            ASSERT_NE (component, nullptr);
            Steinberg::Vst::IAudioProcessor* audioProcessor = nullptr;
            // A successful queryInterface adds a reference, which the release call below gives
            // back.
            ASSERT_EQ (component->queryInterface (Steinberg::Vst::IAudioProcessor::iid, (void**) &audioProcessor),
                       Steinberg::kResultOk);
            audioProcessor->setProcessing (false);
            audioProcessor->setProcessing (true);
            audioProcessor->release();
        }
        else
        {
            if (c.pause != Pause::hostCallsBypassedProcessing)
                pauseParameter->setValueNotifyingHost (pausedValue);
            for (int block = 0; block < 188; ++block)
            {
                buffer.clear();
                // The bypassed-processing case leaves every parameter alone; the host routes the
                // block around the plug-in instead.
                if (c.pause == Pause::hostCallsBypassedProcessing)
                    instance->processBlockBypassed (buffer, midi);
                else
                    instance->processBlock (buffer, midi);
            }
            if (c.pause != Pause::hostCallsBypassedProcessing)
                pauseParameter->setValueNotifyingHost (1.0f - pausedValue);
        }

        float peak = 0.0f;
        // 94 blocks are 24064 samples, about half a second; the peak is the largest magnitude on
        // channel 0 over all of them.
        for (int block = 0; block < 94; ++block)
        {
            buffer.clear();
            instance->processBlock (buffer, midi);
            peak = std::max (peak, buffer.getMagnitude (0, 256));
        }
        EXPECT_LT (peak, 1.0e-5f) << juce::Decibels::gainToDecibels (peak) << " dBFS";
        instance->releaseResources();
    }
}

// The switch to type B is handed over in a zero-sample block, then four measured blocks of tone
// must show no sample-to-sample step of 0.1 or more.
TEST (PluginHost, AMachineSwitchHandedOverWithoutSamplesFadesInTheNextBlock)
{
    // Hosts hand parameter changes over in calls without samples. A 60 Hz tone at -6 dBFS moves
    // by about 0.02 from one sample to the next through a switch from type A to type B; a switch
    // completed over no samples stopped A at once and started B from silence, a step of 0.65.
    constexpr int typeBIndex = 11;
    ASSERT_STREQ (expectedParameters[typeBIndex].name, "Type B");

    auto instance = preparedInstance();
    ASSERT_NE (instance, nullptr);

    juce::AudioBuffer<float> buffer (2, 256), empty (2, 0);
    juce::MidiBuffer midi;
    double phase = 0.0;
    // previous carries over between calls, so the first measured sample is compared with the last
    // one played before the switch, which is where a jump would appear.
    float previous = 0.0f, largestStep = 0.0f;
    const auto playTone = [&] (int numBlocks, bool measure)
    {
        for (int block = 0; block < numBlocks; ++block)
        {
            for (int i = 0; i < 256; ++i)
            {
                buffer.setSample (0, i, (float) (0.5 * std::sin (phase)));
                buffer.setSample (1, i, (float) (0.5 * std::sin (phase)));
                phase += juce::MathConstants<double>::twoPi * 60.0 / 48000.0;
            }
            instance->processBlock (buffer, midi);
            for (int i = 0; i < 256; ++i)
            {
                if (measure)
                    largestStep = std::max (largestStep, std::abs (buffer.getSample (0, i) - previous));
                previous = buffer.getSample (0, i);
            }
        }
    };

    playTone (188, false);
    instance->getParameters()[typeBIndex]->setValueNotifyingHost (1.0f);
    // A buffer of two channels and zero samples carries the parameter change without any audio.
    instance->processBlock (empty, midi);
    playTone (4, true);
    EXPECT_LT (largestStep, 0.1f);
    instance->releaseResources();
}

// True only for zero and normal numbers; NaN, infinities and subnormals all fail.
bool isFiniteAndNormal (float x)
{
    const auto kind = std::fpclassify (x);
    return kind == FP_ZERO || kind == FP_NORMAL;
}

// Compares each rate's steady peak with the one at 96 kHz for tones of 100 Hz, 1 kHz and 10 kHz,
// within 1 dB.
TEST (PluginHost, PlaysAtTheSameLevelAtEveryRateAHostMayRun)
{
    // A session moved to another rate sounds the same: a -6 dBFS tone through the default machine
    // peaks where it does at 96 kHz, the rate its response is made at, up to 384 kHz.
    const auto steadyPeakDb = [] (double rate, double frequency)
    {
        auto instance = HostSupport::createInstance (rate, 512);
        if (instance == nullptr)
            return -1000.0;
        instance->setPlayConfigDetails (2, 2, rate, 512);
        instance->prepareToPlay (rate, 512);

        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;
        float peak = 0.0f;
        // Half a second of samples; at 96 kHz that is 48000, processed in blocks of 512.
        const auto total = (int) (0.5 * rate);
        for (int start = 0; start < total; start += 512)
        {
            for (int i = 0; i < 512; ++i)
            {
                // 0.5011872 is the linear gain of -6 dBFS; the sine is computed from the absolute
                // sample index, so it runs on without a break across blocks.
                const auto x = (float) (0.5011872 * std::sin (juce::MathConstants<double>::twoPi * frequency * (start + i) / rate));
                buffer.setSample (0, i, x);
                buffer.setSample (1, i, x);
            }
            instance->processBlock (buffer, midi);
            // Only blocks starting at or after half the total count are measured; at 96 kHz the
            // first such start is 24064, the first multiple of 512 not below 24000.
            if (start >= total / 2) // past the filters' settling
                peak = std::max (peak, buffer.getMagnitude (0, 512));
        }
        instance->releaseResources();
        return 20.0 * std::log10 (peak);
    };

    for (const auto frequency : { 100.0, 1000.0, 10000.0 })
    {
        const auto reference = steadyPeakDb (96000.0, frequency);
        for (const auto rate : { 44100.0, 48000.0, 192000.0, 384000.0 })
            EXPECT_NEAR (steadyPeakDb (rate, frequency), reference, 1.0) << frequency << " Hz at " << rate << " Hz";
    }
}

// At each rate the instance gets blocks of every listed size in turn, including empty and odd
// ones, and every output sample must be zero or a normal number.
TEST (PluginHost, ProcessesCleanAudioAtEveryRateAndBlockSize)
{
    const double rates[] = { 44100.0, 48000.0, 96000.0 };
    const int blockSizes[] = { 0, 1, 2, 3, 31, 64, 127, 512, 1000, 4096 };

    for (const auto rate : rates)
    {
        auto instance = HostSupport::createInstance (rate, 4096);
        ASSERT_NE (instance, nullptr);
        // Prepared for 4096 samples, the largest block listed, so every later block size fits what
        // the plug-in expects.
        instance->setPlayConfigDetails (2, 2, rate, 4096);
        instance->prepareToPlay (rate, 4096);

        juce::AudioBuffer<float> buffer (2, 4096);
        juce::MidiBuffer midi;
        juce::Random random (42);
        double phase = 0.0;

        for (const auto n : blockSizes)
        {
            SCOPED_TRACE (juce::String (rate) + " Hz, " + juce::String (n) + " samples");
            // Keeps the existing allocation when shrinking or regrowing within 4096 and does not
            // clear it; every sample used is written just below.
            buffer.setSize (2, n, false, false, true);
            for (int i = 0; i < n; ++i)
            {
                // A 440 Hz tone at amplitude 0.5 with noise of ±0.0005 added; the right channel
                // receives the negated signal.
                const auto x = (float) (0.5 * std::sin (phase)) + 1e-3f * (random.nextFloat() - 0.5f);
                phase += juce::MathConstants<double>::twoPi * 440.0 / rate;
                buffer.setSample (0, i, x);
                buffer.setSample (1, i, -x);
            }

            instance->processBlock (buffer, midi);

            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < n; ++i)
                    ASSERT_TRUE (isFiniteAndNormal (buffer.getSample (c, i))) << "channel " << c << " sample " << i;
        }

        // Silence must decay to silence, not to a tail of subnormals.
        for (int block = 0; block < 200; ++block)
        {
            buffer.setSize (2, 512, false, false, true);
            buffer.clear();
            instance->processBlock (buffer, midi);
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < 512; ++i)
                    ASSERT_TRUE (isFiniteAndNormal (buffer.getSample (c, i)));
        }
        // Each rate gets its own instance, so one rate's filter state never reaches the next.
        instance->releaseResources();
    }
}
} // namespace
