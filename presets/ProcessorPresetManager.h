#pragma once

#include "presets/FavoritesManager.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

class PresetBox;

// Keeps the preset folder and moves settings between the parameter tree and ".qvp" preset files.
// The processor creates one as the last step of its constructor; everything runs on the message
// thread. The members are public: the preset browser and the editor read them directly.
class ProcessorPresetManager
{
public:
    ProcessorPresetManager (juce::AudioProcessor& processorToUse,
                            juce::AudioProcessorValueTreeState& parameterTree,
                            const juce::File& presetRoot,
                            const juce::String& extension);
    ~ProcessorPresetManager();

    // Writes the current parameter tree to the file. An empty File opens a save chooser. The
    // file must be a safe preset name with the preset extension inside the preset root; nothing
    // else is touched. Only after the file was written, and read back as a preset that loads with
    // every parameter as meant, does the tree take its name (and a false modified flag). Returns
    // whether the preset was saved so; a state that would not read back is not written at all.
    bool savePreset (const juce::File& file);
    bool savePreset (juce::ValueTree::Listener* listenerToExclude, const juce::File& file);

    // Reads a preset file (XML, or the processor's binary state) into the parameter tree. A file
    // that does not exist opens an open chooser. A file that holds no preset changes nothing, nor
    // does XML with a name that is not UTF-8. Returns whether a preset was loaded.
    bool loadPreset (const juce::File& file);
    bool loadPreset (const juce::File& file, PresetBox* box);

    // Loads entry index of presetFiles (filled by a PresetBox); -1 does nothing.
    void loadPresetAtIndex (int index, PresetBox* box);

    // Writes "Default" from the tree when that file is missing; never overwrites it.
    void createDefaultPresetIfMissing();

    juce::AudioProcessor& processor;
    juce::AudioProcessorValueTreeState& apvts;
    const juce::Identifier presetModifiedId { "Preset_Has_Been_Modified" };
    const juce::Identifier currentPresetId { "Current_Selected_Preset" };
    juce::Array<juce::File> presetFiles;
    juce::File presetFolder;
    juce::String presetExtension;
    std::unique_ptr<FavoritesManager> favoritesManager;

private:
    juce::ValueTree stateToStore() const;
    bool readsBackAs (const juce::String& text, const juce::ValueTree& intended) const;
    bool loadXmlPreset (const juce::XmlElement& xml);
    bool loadBinaryState (const juce::File& file);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ProcessorPresetManager)
};
