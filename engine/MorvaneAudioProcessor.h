#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include "engine/CrosstalkProcessor.h"
#include "engine/DecibelGain.h"
#include "engine/FetCompressor.h"
#include "engine/LevelFollowers.h"
#include "engine/TapeImpulseBank.h"

#include <array>
#include <atomic>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

class ProcessorPresetManager;

// The plug-in's audio processor: what both format layers create through createPluginFilter.
class MorvaneAudioProcessor final : public juce::AudioProcessor
{
public:
    MorvaneAudioProcessor();
    ~MorvaneAudioProcessor() override;

    const juce::String getName() const override;

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;

    // The host's bypass: the framework's pass-through, noted so that the chain starts clean when
    // the host hands it blocks again.
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void processBlockBypassed (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi) override;

    // The host stops calling processBlock (a stopped transport, a track put to sleep: the VST3
    // client calls this on setProcessing (false)) and may go on later without a new prepare. Noted
    // like the host's bypass; any thread, nothing is allocated or waited for.
    void reset() override;

    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    // The window belongs to the layer above the engine: whatever joins processor and editor (the
    // plug-in target) hands the processor a way to make it. Without one there is no window.
    using EditorFactory = juce::AudioProcessorEditor* (*) (MorvaneAudioProcessor&);
    void setEditorFactory (EditorFactory factory) noexcept { editorFactory = factory; }

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    juce::AudioProcessorValueTreeState& getValueTreeState() { return *valueTreeState; }
    ProcessorPresetManager* getPresetManager() { return presetManager.get(); }

    static juce::File getDefaultPresetFolder();

    // The inline compressor's gain in dB for a detector level this far above its threshold (dB):
    // a 6 dB soft knee into 8:1, bent towards a ceiling of 12 dB of reduction.
    static float compressorGainDb (float excessDb);

    // Input samples beyond this magnitude are held at it, and samples that are not finite numbers
    // are played as silence: far above any signal, it keeps the +24 dB input gain and the
    // compressor's make-up gain well inside the float range.
    static constexpr float largestInputMagnitude = 1.0e30f;

    // A loudness taper for knob displays, kept for a future control; nothing calls it.
    static float taperCurve (double x);

    // Meter values, written by the audio thread after every processed block and read by the
    // meters on the message thread. They stay side by side in this order: the VU meter reads
    // each channel's pair (VU value, then RMS value) from one address.
    enum MeterIndex { vuLeftIndex, rmsLeftIndex, vuRightIndex, rmsRightIndex };

    const std::atomic<float>& vuLeft() const { return meterValues[vuLeftIndex]; }
    const std::atomic<float>& rmsLeft() const { return meterValues[rmsLeftIndex]; }
    const std::atomic<float>& vuRight() const { return meterValues[vuRightIndex]; }
    const std::atomic<float>& rmsRight() const { return meterValues[rmsRightIndex]; }
    const std::atomic<float>* leftMeterPair() const { return &meterValues[vuLeftIndex]; }
    const std::atomic<float>* rightMeterPair() const { return &meterValues[vuRightIndex]; }

    // A compressor engine kept beside the chain for a later model; nothing runs it.
    const HVCompEngine::Compressor::Fet<float>& getFetCompressor() const { return fetCompressor; }

    // The choice list of "os"; the editor's oversampling box takes its items from it.
    const juce::StringArray& getOversamplingChoices() const { return oversamplingChoices; }

private:
    // Tests reach the meter values through this door only (tests/support/ProcessorTestAccess.h).
    friend struct ProcessorTestAccess;

    juce::AudioProcessorValueTreeState::ParameterLayout generateLayout();

    // The parameter values of one host block, read before any sample is processed.
    struct BlockSettings
    {
        float bias, comp, crosstalk, lowPass, highPass, inputGainDb, outputGainDb;
        bool power, gainLock, invert;
    };

    struct CompressorChannelState
    {
        float envelope = 0.0f;
        float gainReductionDb = 0.0f;
    };

    BlockSettings readSettings();
    void applySettings (const BlockSettings& settings);
    void cleanInput (juce::AudioBuffer<float>& buffer, int numChannels);
    void clearStages();
    void processChain (juce::AudioBuffer<float>& block, const BlockSettings& settings);
    void applyPolarityAndBias (juce::AudioBuffer<float>& block, const BlockSettings& settings);
    void applyCompressor (juce::AudioBuffer<float>& block, float comp);
    float compressSample (CompressorChannelState& state, float x, float driveDb, float makeup) const;
    void updateMeters (const juce::AudioBuffer<float>& buffer, int numChannels);

    std::array<std::atomic<float>, 4> meterValues {};
    HVCompEngine::Compressor::Fet<float> fetCompressor;
    juce::StringArray oversamplingChoices;
    std::unique_ptr<juce::AudioProcessorValueTreeState> valueTreeState;
    std::unique_ptr<ProcessorPresetManager> presetManager;

    juce::dsp::LadderFilter<float> lowPassFilter, highPassFilter;
    std::atomic<bool> isPrepared { false };

    // The stages still hold the sound of the last block they processed. After a pause (the power
    // off, the host's bypass, the host stopping) that sound would come back as a burst when
    // processing resumes, so the next processed block clears them first. The host's bypass and
    // its reset may come from another thread.
    bool stagesHoldOldSound = false;
    std::atomic<bool> pausedByHost { false };
    std::array<CompressorChannelState, 2> compressorChannels {};
    float compressorAttackCoefficient = 0.0f, compressorReleaseCoefficient = 0.0f;
    int cachedOversamplingIndex = -1;
    float playedPolarity = 1.0f; // of the last processed block: 1, or -1 for types D to F
    std::unique_ptr<VuFollower> vuFollowerLeft, vuFollowerRight;
    RmsMeter rmsMeterLeft, rmsMeterRight;
    DecibelGain inputGain, outputGain;
    TapeImpulseBank tapeBank;
    CrosstalkProcessor crosstalk;

    EditorFactory editorFactory = nullptr;

    // A parameter's raw value as the chain plays it. Hosts pass their automation on unchecked (the
    // VST3 layer sets a NaN as the parameter's value): a value that is not a finite number keeps
    // the last finite one. That one may have arrived while no block played (a host restoring its
    // project, a knob turned with the transport stopped), so every change is noted as it comes.
    // The state the processor hands out stores that value too, so what is saved is what is heard.
    class PlayedValue : private juce::AudioProcessorParameter::Listener
    {
    public:
        ~PlayedValue() override
        {
            if (parameter != nullptr)
                parameter->removeListener (this);
        }

        void follow (juce::RangedAudioParameter& source, std::atomic<float>& sourceValue)
        {
            parameter = &source;
            value = &sourceValue;
            played.store (sourceValue.load(), std::memory_order_relaxed);
            parameter->addListener (this);
        }

        float get()
        {
            if (const auto latest = value->load(); std::isfinite (latest))
            {
                played.store (latest, std::memory_order_relaxed);
                return latest;
            }
            return played.load (std::memory_order_relaxed);
        }

        bool isOn() { return get() >= 0.5f; }

        // The value the chain plays while the parameter is not a number, from any thread.
        float held() const { return played.load (std::memory_order_relaxed); }

    private:
        // Called on whichever thread changed the parameter; the raw value is the parameter's own
        // value in its units, as the tree's adapter makes it.
        void parameterValueChanged (int, float) override
        {
            if (const auto latest = parameter->convertFrom0to1 (parameter->getValue()); std::isfinite (latest))
                played.store (latest, std::memory_order_relaxed);
        }

        void parameterGestureChanged (int, bool) override {}

        juce::RangedAudioParameter* parameter = nullptr;
        std::atomic<float>* value = nullptr;
        std::atomic<float> played { 0.0f };
    };

    // The parameters' raw values, found once after the tree exists.
    struct RawParameters
    {
        PlayedValue types[6];
        PlayedValue power, gainLock, speed, crosstalk, bias, lowPass, highPass, inputGain, outputGain, comp,
            oversampling;
    } raw;

    // Each parameter's id with the value the chain plays for it.
    std::vector<std::pair<juce::String, PlayedValue*>> playedValues;

    // The state with every value that is not a finite number replaced by the parameter's current
    // value, or by the one the chain plays where that is not a number either.
    juce::ValueTree withCurrentValuesForNonFinite (juce::ValueTree state) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MorvaneAudioProcessor)
};

static_assert (std::atomic<float>::is_always_lock_free, "meter values must be lock-free");
static_assert (sizeof (std::atomic<float>) == sizeof (float), "meter values are plain floats in memory");
static_assert (sizeof (std::array<std::atomic<float>, 4>) == 4 * sizeof (float),
               "the four meter values lie side by side");
