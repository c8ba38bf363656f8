#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class ProcessorPresetManager;
class VisitedFolders;

// A drop-down preset selector: root presets, then a "User" sub-menu, then one sub-menu per other
// folder. It also listens to the parameter tree and marks the current preset as modified on the
// first parameter change after a load or save; it is the only code that sets that flag.
class PresetBox : public juce::ComboBox,
                  private juce::ValueTree::Listener
{
public:
    explicit PresetBox (ProcessorPresetManager& manager);
    ~PresetBox() override;

    // Points the two values at the tree's current preset properties; the manager calls it after
    // every load the box started, since a binary state replaces the tree they referred to.
    void bindPresetValues();

    // Lists the preset folder again and shows the current preset name.
    void refreshPresetList();

    void saveWithChooser();
    void deleteSelectedPreset();
    bool deletePresetFile (const juce::File& file);
    void selectNextPreset();
    void selectPreviousPreset();

private:
    void buildPresetMenu (juce::PopupMenu& menu, const juce::File& folder, int depth, VisitedFolders& visited);
    void loadSelectedPreset();
    juce::File getSelectedFile() const;
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

    ProcessorPresetManager& presetManager;
    bool isLoadingPreset = false;
    int nextItemId = 1;
    juce::File presetFolder;
    juce::String presetExtension;
    juce::Value modifiedValue;
    juce::Value presetNameValue;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetBox)
};
