#include "engine/MorvaneAudioProcessor.h"

#include "engine/ParameterIds.h"
#include "engine/ProcessorState.h"
#include "engine/TapeMachines.h"
#include "presets/ProcessorPresetManager.h"

#include <bit>
#include <cstdint>

namespace
{
constexpr float lowPassBypassHz = ParameterIds::highestFilterHz;
constexpr float highPassBypassHz = ParameterIds::lowestFilterHz;
constexpr double gainRampSeconds = 0.02;
constexpr int rmsWindowMs = 300;
constexpr float pi = 3.14159274f;

// The VU followers see the output 3.5 dB down, where a full-scale signal pins the needle.
constexpr float vuHeadroom = 1.5f;

// The inline compressor: a fast peak detector feeding a 6 dB soft knee into 8:1, with the
// reduction bent towards a 12 dB ceiling and a fixed share of the drive made up again.
constexpr float compressorAttackSeconds = 0.0008f;
constexpr float compressorReleaseSeconds = 0.05f;
constexpr float compressorDrivePerStep = 3.6f;   // dB of drive per unit of the knob
constexpr float compressorMakeupShare = 0.26f;   // of the drive, in dB
constexpr float compressorKneeDb = 3.0f;         // half the knee width
constexpr float compressorSlope = 0.875f;        // 1 - 1/8
constexpr float compressorCeilingDb = 11.0f;     // beyond the first dB
constexpr float compressorFloorDb = -96.0f;
constexpr float compressorEnvelopeFloor = 1e-10f;

// The compressor runs these per sample; the library's tanhf and powf cost several times expf.
float tanhOfPositive (float x)
{
    return 1.0f - 2.0f / (std::exp (2.0f * x) + 1.0f);
}

float gainFromDecibels (float decibels)
{
    constexpr float ln10Over20 = 0.115129255f;
    return std::exp (decibels * ln10Over20);
}

float clampedLevelDb (float envelope)
{
    return envelope > 0.0f ? juce::jmax (20.0f * std::log10 (envelope), compressorFloorDb)
                           : compressorFloorDb;
}

} // namespace

float MorvaneAudioProcessor::compressorGainDb (float excessDb)
{
    float gainDb = 0.0f;
    if (excessDb >= compressorKneeDb)
        gainDb = -compressorSlope * excessDb;
    else if (excessDb > -compressorKneeDb)
        gainDb = -compressorSlope * (excessDb + compressorKneeDb) * (excessDb + compressorKneeDb)
                 / (4.0f * compressorKneeDb);

    if (gainDb < -1.0f)
        gainDb = -1.0f - compressorCeilingDb * tanhOfPositive ((-1.0f - gainDb) / compressorCeilingDb);

    return gainDb;
}

MorvaneAudioProcessor::MorvaneAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
{
    oversamplingChoices.addArray ({ "off", "2x", "4x", "8x" });

    valueTreeState = std::make_unique<juce::AudioProcessorValueTreeState> (*this, nullptr, "TapeMachine",
                                                                           generateLayout());

    namespace id = ParameterIds;
    const auto follow = [this] (PlayedValue& played, const char* parameterId)
    {
        played.follow (*valueTreeState->getParameter (parameterId), *valueTreeState->getRawParameterValue (parameterId));
        playedValues.emplace_back (parameterId, &played);
    };
    for (size_t type = 0; type < std::size (raw.types); ++type)
        follow (raw.types[type], id::types[type]);
    follow (raw.power, id::power);
    follow (raw.gainLock, id::gainLock);
    follow (raw.speed, id::speed);
    follow (raw.crosstalk, id::crosstalk);
    follow (raw.bias, id::bias);
    follow (raw.lowPass, id::lowPass);
    follow (raw.highPass, id::highPass);
    follow (raw.inputGain, id::inputGain);
    follow (raw.outputGain, id::outputGain);
    follow (raw.comp, id::comp);
    follow (raw.oversampling, id::oversampling);

    presetManager = std::make_unique<ProcessorPresetManager> (*this, *valueTreeState, getDefaultPresetFolder(), ".qvp");
}

MorvaneAudioProcessor::~MorvaneAudioProcessor() = default;

const juce::String MorvaneAudioProcessor::getName() const { return "Tavorine"; }

void MorvaneAudioProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    const auto sr = (float) sampleRate;
    const juce::dsp::ProcessSpec spec { sampleRate, (juce::uint32) juce::jmax (1, maximumExpectedSamplesPerBlock),
                                        (juce::uint32) getTotalNumOutputChannels() };

    cachedOversamplingIndex = juce::roundToInt (raw.oversampling.get());
    stagesHoldOldSound = false;
    pausedByHost = false;

    lowPassFilter.reset();
    lowPassFilter.prepare (spec);
    highPassFilter.reset();
    highPassFilter.prepare (spec);

    compressorAttackCoefficient = 1.0f - std::exp (-1.0f / (compressorAttackSeconds * sr));
    compressorReleaseCoefficient = 1.0f - std::exp (-1.0f / (compressorReleaseSeconds * sr));
    compressorChannels = {};

    rmsMeterLeft.prepare (sampleRate, rmsWindowMs);
    rmsMeterRight.prepare (sampleRate, rmsWindowMs);

    if (vuFollowerLeft != nullptr && vuFollowerRight != nullptr)
    {
        vuFollowerLeft->reset (sr);
        vuFollowerRight->reset (sr);
    }
    else
    {
        vuFollowerLeft = std::make_unique<VuFollower> (sr);
        vuFollowerRight = std::make_unique<VuFollower> (sr);
    }

    tapeBank.prepare (sampleRate, maximumExpectedSamplesPerBlock);
    crosstalk.prepare (sampleRate, maximumExpectedSamplesPerBlock);
    setLatencySamples (tapeBank.getActiveEngine().getLatency());

    // Start from the parameters' values rather than from the framework's defaults, so that a
    // fresh instance neither fades in from silence nor sweeps an engaged filter from 200 Hz.
    const auto settings = readSettings();
    applySettings (settings);
    playedPolarity = settings.invert ? -1.0f : 1.0f;
    lowPassFilter.reset();
    highPassFilter.reset();

    inputGain.prepare (sampleRate, gainRampSeconds);
    outputGain.prepare (sampleRate, gainRampSeconds);

    isPrepared = true;
}

void MorvaneAudioProcessor::releaseResources()
{
    isPrepared = false;
    lowPassFilter.reset();
    highPassFilter.reset();
}

MorvaneAudioProcessor::BlockSettings MorvaneAudioProcessor::readSettings()
{
    BlockSettings settings {};
    settings.power = raw.power.isOn();
    settings.gainLock = raw.gainLock.isOn();
    settings.crosstalk = raw.crosstalk.get();
    settings.bias = raw.bias.get();
    settings.lowPass = raw.lowPass.get();
    settings.highPass = raw.highPass.get();
    settings.inputGainDb = raw.inputGain.get();
    settings.outputGainDb = raw.outputGain.get();
    settings.comp = raw.comp.get();
    settings.invert = raw.types[3].isOn() || raw.types[4].isOn() || raw.types[5].isOn();
    return settings;
}

void MorvaneAudioProcessor::applySettings (const BlockSettings& settings)
{
    inputGain.setTargetDecibels (settings.inputGainDb);
    outputGain.setTargetDecibels (settings.gainLock ? settings.outputGainDb - settings.inputGainDb
                                                    : settings.outputGainDb);

    lowPassFilter.setMode (juce::dsp::LadderFilterMode::LPF12);
    highPassFilter.setMode (juce::dsp::LadderFilterMode::HPF12);
    lowPassFilter.setCutoffFrequencyHz (settings.lowPass);
    lowPassFilter.setResonance (0.0f);
    highPassFilter.setCutoffFrequencyHz (settings.highPass);
    highPassFilter.setResonance (0.0f);
}

void MorvaneAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    if (! isPrepared)
        return;

    juce::ScopedNoDenormals noDenormals;

    const auto ins = getTotalNumInputChannels();
    const auto outs = getTotalNumOutputChannels();
    const auto numSamples = buffer.getNumSamples();

    for (auto channel = ins; channel < juce::jmin (outs, buffer.getNumChannels()); ++channel)
        buffer.clear (channel, 0, numSamples);

    const auto oversamplingIndex = juce::roundToInt (raw.oversampling.get());
    if (oversamplingIndex != cachedOversamplingIndex)
    {
        setLatencySamples (tapeBank.getActiveEngine().getLatency());
        cachedOversamplingIndex = oversamplingIndex;
    }

    const auto settings = readSettings();
    crosstalk.setAmount (settings.crosstalk);

    const int speed = raw.speed.isOn() ? 1 : 0;
    for (int type = 0; type < TapeImpulseBank::numTypes; ++type)
        if (raw.types[type].isOn())
            tapeBank.selectMachine (type, speed);

    applySettings (settings);

    // A block without samples pauses nothing: the stages still hold what has just played.
    if (! settings.power)
    {
        stagesHoldOldSound = stagesHoldOldSound || numSamples > 0;
        return;
    }

    // Read and cleared in one step: a host reset from another thread between a separate read and
    // clear would be lost, and that pause's sound would come back.
    if (pausedByHost.exchange (false, std::memory_order_relaxed))
        stagesHoldOldSound = true;
    if (stagesHoldOldSound)
    {
        // Clean stages hold no polarity to turn from: the old one is heard no more (the dry
        // signal was, or nothing), and turning from it would cut a notch into the first block.
        clearStages();
        playedPolarity = settings.invert ? -1.0f : 1.0f;
        stagesHoldOldSound = false;
    }

    const auto numChannels = juce::jmin (buffer.getNumChannels(), outs);
    cleanInput (buffer, numChannels);

    // Hosts may send blocks longer than they announced: the stages that keep buffers of the
    // prepared size split such a block themselves, so fades and ramps span the whole host block.
    juce::AudioBuffer<float> channels (buffer.getArrayOfWritePointers(), numChannels, 0, numSamples);
    processChain (channels, settings);

    updateMeters (buffer, numChannels);
}

void MorvaneAudioProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    if (buffer.getNumSamples() > 0)
        pausedByHost.store (true, std::memory_order_relaxed);
    juce::AudioProcessor::processBlockBypassed (buffer, midi);
}

void MorvaneAudioProcessor::processBlockBypassed (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi)
{
    if (buffer.getNumSamples() > 0)
        pausedByHost.store (true, std::memory_order_relaxed);
    juce::AudioProcessor::processBlockBypassed (buffer, midi);
}

void MorvaneAudioProcessor::reset()
{
    pausedByHost.store (true, std::memory_order_relaxed);
}

void MorvaneAudioProcessor::clearStages()
{
    // The gains are left where they are: a ramp that the pause cut short runs on from there.
    lowPassFilter.reset();
    highPassFilter.reset();
    compressorChannels = {};
    tapeBank.reset();
}

void MorvaneAudioProcessor::cleanInput (juce::AudioBuffer<float>& buffer, int numChannels)
{
    // A NaN or an infinity would stay in the filters' and the compressor's state for good, and a
    // sample near the end of the float range would overflow to infinity in the input gain. Such
    // samples never come from a signal: one pass over the bit patterns of the magnitudes (which
    // the compiler turns into vector compares) finds them, and only then are they replaced.
    constexpr auto limitBits = std::bit_cast<std::int32_t> (largestInputMagnitude);
    const auto numSamples = buffer.getNumSamples();

    for (int channel = 0; channel < numChannels; ++channel)
    {
        auto* samples = buffer.getWritePointer (channel);
        std::int32_t outside = 0;
        for (int i = 0; i < numSamples; ++i)
            outside |= (std::int32_t) ((std::bit_cast<std::int32_t> (samples[i]) & 0x7fffffff) > limitBits);

        if (outside == 0)
            continue;

        for (int i = 0; i < numSamples; ++i)
            samples[i] = std::isfinite (samples[i])
                             ? juce::jlimit (-largestInputMagnitude, largestInputMagnitude, samples[i])
                             : 0.0f;
    }
}

void MorvaneAudioProcessor::processChain (juce::AudioBuffer<float>& block, const BlockSettings& settings)
{
    // Nothing to do for an empty block: a machine switch waits for samples to fade over, and the
    // framework's filters expect samples in the blocks they are given.
    if (block.getNumSamples() == 0)
        return;

    juce::dsp::AudioBlock<float> audio (block);
    const juce::dsp::ProcessContextReplacing<float> context (audio);

    // A gain that sits at exactly one, and a crosstalk of nothing, leave every sample as it is.
    if (! inputGain.isUnity())
        inputGain.process (block);

    if (settings.lowPass < lowPassBypassHz)
        lowPassFilter.process (context);
    if (settings.highPass > highPassBypassHz)
        highPassFilter.process (context);

    applyPolarityAndBias (block, settings);

    if (settings.comp > 0.01f)
        applyCompressor (block, settings.comp);

    tapeBank.process (block);
    crosstalk.process (block);

    if (! outputGain.isUnity())
        outputGain.process (block);
}

void MorvaneAudioProcessor::applyPolarityAndBias (juce::AudioBuffer<float>& block, const BlockSettings& settings)
{
    const float drive = 1.0f + 10.0f * settings.bias;
    const bool saturate = drive > 1.0f;
    const float polarity = settings.invert ? -1.0f : 1.0f;
    const bool turning = ! juce::exactlyEqual (polarity, playedPolarity);
    if (! settings.invert && ! saturate && ! turning)
        return;

    // atan (drive x) / drive: the slope at zero stays 1 whatever the drive.
    const float scale = pi / (drive + drive);
    const auto numSamples = block.getNumSamples();

    for (int channel = 0; channel < block.getNumChannels(); ++channel)
    {
        auto* samples = block.getWritePointer (channel);

        // A machine switch that turns the polarity over is crossfaded over this block by the tape
        // bank; turned at once, the polarity would flip the signal at the block's first sample.
        // It turns over the same block instead, through zero, and is exact at the block's end.
        if (turning)
            for (int i = 0; i < numSamples; ++i)
                samples[i] *= playedPolarity + (polarity - playedPolarity) * ((float) (i + 1) / (float) numSamples);
        else if (settings.invert)
            juce::FloatVectorOperations::negate (samples, samples, numSamples);

        if (saturate)
            for (int i = 0; i < numSamples; ++i)
                samples[i] = std::atan (drive * samples[i]) * twoOverPi * scale;
    }
    playedPolarity = polarity;
}

float MorvaneAudioProcessor::compressSample (CompressorChannelState& state, float x, float driveDb,
                                             float makeup) const
{
    const float level = std::abs (x);
    const float coefficient = level > state.envelope
                                  ? compressorAttackCoefficient
                                  : compressorReleaseCoefficient
                                        / juce::jlimit (0.5f, 4.0f, 1.0f + 0.15f * state.gainReductionDb);
    state.envelope = juce::jmax (state.envelope + (level - state.envelope) * coefficient, compressorEnvelopeFloor);

    const float gainDb = compressorGainDb (clampedLevelDb (state.envelope) + driveDb);
    state.gainReductionDb = -gainDb;

    // Below the knee the gain is exactly one: only the make-up applies.
    return gainDb < 0.0f ? x * gainFromDecibels (gainDb) * makeup : x * makeup;
}

void MorvaneAudioProcessor::applyCompressor (juce::AudioBuffer<float>& block, float comp)
{
    if (block.getNumChannels() == 0)
        return;

    const float driveDb = compressorDrivePerStep * comp;
    const float makeup = juce::Decibels::decibelsToGain (compressorMakeupShare * driveDb);
    const auto numSamples = block.getNumSamples();
    auto* left = block.getWritePointer (0);

    if (block.getNumChannels() < 2)
    {
        for (int i = 0; i < numSamples; ++i)
            left[i] = compressSample (compressorChannels[0], left[i], driveDb, makeup);
        return;
    }

    // Each channel's detector is a chain of logarithm, knee and exponential from one sample to
    // the next; taking both channels in one loop lets the processor work on the two chains at
    // once. Channels from 2 upwards pass unchanged.
    auto* right = block.getWritePointer (1);
    for (int i = 0; i < numSamples; ++i)
    {
        left[i] = compressSample (compressorChannels[0], left[i], driveDb, makeup);
        right[i] = compressSample (compressorChannels[1], right[i], driveDb, makeup);
    }
}

void MorvaneAudioProcessor::updateMeters (const juce::AudioBuffer<float>& buffer, int numChannels)
{
    const auto numSamples = buffer.getNumSamples();
    const bool stereo = numChannels >= 2;

    if (numChannels > 0)
    {
        const auto* left = buffer.getReadPointer (0);
        const auto* right = buffer.getReadPointer (stereo ? 1 : 0);
        float vuL = meterValues[vuLeftIndex].load(), vuR = meterValues[vuRightIndex].load();
        for (int i = 0; i < numSamples; ++i)
        {
            vuL = vuFollowerLeft->process (left[i] / vuHeadroom);
            vuR = vuFollowerRight->process (right[i] / vuHeadroom);
        }
        meterValues[vuLeftIndex] = vuL;
        meterValues[vuRightIndex] = vuR;
    }

    // Of a block longer than the window only its last window of samples counts: the meters read
    // what was heard over the last 300 ms, not the average of a whole offline render's block.
    const auto counted = (int) juce::jmin ((std::int64_t) numSamples, rmsMeterLeft.getWindowLength());
    const auto sumOfSquares = [&] (int channel)
    {
        // Squares in single precision added up in double, as the framework's block RMS does.
        double sum = 0.0;
        if (channel < numChannels)
        {
            const auto* samples = buffer.getReadPointer (channel);
            for (int i = numSamples - counted; i < numSamples; ++i)
                sum += samples[i] * samples[i];
        }
        return sum;
    };

    const double leftSum = sumOfSquares (0);
    const double rightSum = stereo ? sumOfSquares (1) : leftSum;
    rmsMeterLeft.push (leftSum, counted);
    rmsMeterRight.push (rightSum, counted);
    meterValues[rmsLeftIndex] = rmsMeterLeft.getRms();
    meterValues[rmsRightIndex] = rmsMeterRight.getRms();
}

float MorvaneAudioProcessor::taperCurve (double x)
{
    const double y = 0.000265126 + 0.394114196 * x + 1.47376001 * x * x - 2.78455901 * std::pow (x, 3.0)
                     + 3.74443603 * std::pow (x, 4.0) - 1.82859302 * std::pow (x, 5.0);
    return (float) juce::jlimit (0.0, 1.0, y);
}

double MorvaneAudioProcessor::getTailLengthSeconds() const { return 0.0; }
bool MorvaneAudioProcessor::acceptsMidi() const { return false; }
bool MorvaneAudioProcessor::producesMidi() const { return false; }
bool MorvaneAudioProcessor::isMidiEffect() const { return false; }

juce::AudioProcessorEditor* MorvaneAudioProcessor::createEditor()
{
    return editorFactory != nullptr ? editorFactory (*this) : nullptr;
}

bool MorvaneAudioProcessor::hasEditor() const { return editorFactory != nullptr; }

int MorvaneAudioProcessor::getNumPrograms() { return 1; }
int MorvaneAudioProcessor::getCurrentProgram() { return 0; }
void MorvaneAudioProcessor::setCurrentProgram (int) {}
const juce::String MorvaneAudioProcessor::getProgramName (int) { return {}; }
void MorvaneAudioProcessor::changeProgramName (int, const juce::String&) {}

juce::ValueTree MorvaneAudioProcessor::withCurrentValuesForNonFinite (juce::ValueTree state) const
{
    ProcessorState::replaceNonFiniteValues (state, [this] (const juce::String& parameterId) -> std::optional<float>
    {
        for (const auto& [id, played] : playedValues)
        {
            if (id != parameterId)
                continue;

            // The parameter's own value, unless it is the host's NaN: then the one being played.
            const auto* parameter = valueTreeState->getParameter (parameterId);
            const auto current = parameter->convertFrom0to1 (parameter->getValue());
            return std::isfinite (current) ? current : played->held();
        }
        return std::nullopt;
    });
    return state;
}

void MorvaneAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    // copyState flushes the parameter values into the tree first: the live tree only catches up
    // with the parameters on a timer, so a save right after a change would miss it.
    juce::MemoryOutputStream stream (destData, false);
    withCurrentValuesForNonFinite (valueTreeState->copyState()).writeToStream (stream);
}

void MorvaneAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (sizeInBytes <= 0)
        return;

    auto tree = ProcessorState::read (data, (size_t) sizeInBytes);
    if (! tree.isValid())
        return;

    // A value that is not a finite number counts as missing: the parameter keeps its value.
    valueTreeState->state = withCurrentValuesForNonFinite (tree);
}

bool MorvaneAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto out = layouts.getMainOutputChannelSet();
    if (out != juce::AudioChannelSet::mono() && out != juce::AudioChannelSet::stereo())
        return false;

    return layouts.getMainInputChannelSet() == out;
}

juce::File MorvaneAudioProcessor::getDefaultPresetFolder()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
        .getChildFile ("HV Presets")
        .getChildFile ("CorvidaV3");
}
