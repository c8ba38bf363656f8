#include "presets/PresetBox.h"

#include "presets/PresetNames.h"
#include "presets/ProcessorPresetManager.h"

PresetBox::PresetBox (ProcessorPresetManager& manager)
    : juce::ComboBox (juce::String()),
      presetManager (manager),
      presetFolder (manager.presetFolder),
      presetExtension (manager.presetExtension)
{
    setTextWhenNothingSelected ("No Preset Selected");
    setTextWhenNoChoicesAvailable ("No Presets In Directory");
    onChange = [this] { loadSelectedPreset(); };

    bindPresetValues();
    presetManager.apvts.state.addListener (this);
    refreshPresetList();
}

PresetBox::~PresetBox()
{
    presetManager.apvts.state.removeListener (this);
}

void PresetBox::bindPresetValues()
{
    auto& state = presetManager.apvts.state;
    modifiedValue.referTo (state.getPropertyAsValue (presetManager.presetModifiedId, nullptr, true));
    presetNameValue.referTo (state.getPropertyAsValue (presetManager.currentPresetId, nullptr, true));
}

void PresetBox::refreshPresetList()
{
    presetManager.presetFiles.clear();

    // Quietly: a change message would arrive after the current name has been selected again and
    // reload that preset from disk, undoing any parameter change made in between.
    clear (juce::dontSendNotification);

    if (auto* rootMenu = getRootMenu())
    {
        VisitedFolders visited;
        visited.visit (presetFolder);
        buildPresetMenu (*rootMenu, presetFolder, 0, visited);
    }

    nextItemId = 1;

    const auto name = presetNameValue.toString();
    setText (name, juce::dontSendNotification);

    if (static_cast<bool> (modifiedValue.getValue()))
        setText (name + "*", juce::dontSendNotification);
}

void PresetBox::buildPresetMenu (juce::PopupMenu& menu, const juce::File& folder, int depth, VisitedFolders& visited)
{
    const auto listing = listPresetFolder (folder, presetExtension);

    for (const auto& file : listing.presetFiles)
    {
        menu.addItem (nextItemId++, file.getFileNameWithoutExtension(), true, false);
        presetManager.presetFiles.add (file);
    }

    if (depth + 1 >= maxPresetFolderDepth)
        return;

    const auto userFolder = presetFolder.getChildFile ("User");
    const bool isRoot = folder == presetFolder;

    // A folder that links reach again gets no second sub-menu.
    if (isRoot && listing.folders.contains (userFolder) && visited.visit (userFolder))
    {
        juce::PopupMenu userMenu;
        buildPresetMenu (userMenu, userFolder, depth + 1, visited);
        menu.addSubMenu ("User", userMenu, true);
    }

    for (const auto& subFolder : listing.folders)
    {
        if ((isRoot && subFolder == userFolder) || ! visited.visit (subFolder))
            continue;

        juce::PopupMenu subMenu;
        buildPresetMenu (subMenu, subFolder, depth + 1, visited);
        menu.addSubMenu (subFolder.getFileName(), subMenu, true);
    }
}

juce::File PresetBox::getSelectedFile() const
{
    const auto index = getSelectedItemIndex();
    return juce::isPositiveAndBelow (index, presetManager.presetFiles.size()) ? presetManager.presetFiles.getReference (index)
                                                                               : juce::File();
}

void PresetBox::loadSelectedPreset()
{
    const juce::ScopedValueSetter<bool> loading (isLoadingPreset, true);

    if (getSelectedItemIndex() != -1)
        presetManager.loadPreset (getSelectedFile(), this);
}

void PresetBox::valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& property)
{
    if (isLoadingPreset)
        return;

    if (property != presetManager.currentPresetId && property != presetManager.presetModifiedId
        && ! static_cast<bool> (modifiedValue.getValue()))
        modifiedValue = true;
}

void PresetBox::saveWithChooser()
{
    presetManager.savePreset (this, juce::File());
    refreshPresetList();
}

void PresetBox::deleteSelectedPreset()
{
    if (getSelectedItemIndex() == -1)
        return;

    if (! deletePresetFile (getSelectedFile()))
        return;

    modifiedValue = false;
    presetNameValue = juce::String();
    refreshPresetList();
    setSelectedItemIndex (-1, juce::sendNotificationSync);
}

bool PresetBox::deletePresetFile (const juce::File& file)
{
    if (! file.existsAsFile() || ! isWritablePresetTarget (file, presetFolder, presetExtension))
        return false;

    return file.deleteFile();
}

void PresetBox::selectNextPreset()
{
    const auto count = getNumItems();

    if (count > 0)
        setSelectedItemIndex ((getSelectedItemIndex() + 1) % count, juce::sendNotificationAsync);
}

void PresetBox::selectPreviousPreset()
{
    const auto index = getSelectedItemIndex();
    const auto from = index <= 0 ? getNumItems() : index;
    setSelectedItemIndex (from - 1, juce::sendNotificationAsync);
}
