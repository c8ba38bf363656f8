#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>
#include <memory>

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

    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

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

    // Meter values, written by the audio thread after every processed block and read by the
    // meters on the message thread. They stay side by side in this order: the VU meter reads
    // each channel's pair (VU value, then RMS value) from one address.
    enum MeterIndex { vuLeftIndex, rmsLeftIndex, vuRightIndex, rmsRightIndex };
    std::array<std::atomic<float>, 4> meterValues {};

    std::atomic<float>& vuLeft() { return meterValues[vuLeftIndex]; }
    std::atomic<float>& rmsLeft() { return meterValues[rmsLeftIndex]; }
    std::atomic<float>& vuRight() { return meterValues[vuRightIndex]; }
    std::atomic<float>& rmsRight() { return meterValues[rmsRightIndex]; }
    const std::atomic<float>* leftMeterPair() const { return &meterValues[vuLeftIndex]; }
    const std::atomic<float>* rightMeterPair() const { return &meterValues[vuRightIndex]; }

    // The choice list of "os"; the editor's oversampling box takes its items from it.
    juce::StringArray oversamplingChoices;

private:
    juce::AudioProcessorValueTreeState::ParameterLayout generateLayout();

    std::unique_ptr<juce::AudioProcessorValueTreeState> valueTreeState;
    std::unique_ptr<ProcessorPresetManager> presetManager;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MorvaneAudioProcessor)
};

static_assert (std::atomic<float>::is_always_lock_free, "meter values must be lock-free");
static_assert (sizeof (std::atomic<float>) == sizeof (float), "meter values are plain floats in memory");
static_assert (sizeof (std::array<std::atomic<float>, 4>) == 4 * sizeof (float),
               "the four meter values lie side by side");
