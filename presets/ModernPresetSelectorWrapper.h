#pragma once

#include "presets/ModernPresetSelector.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>

class FavoritesManager;
class ProcessorPresetManager;

// The preset browser of the toolbar: the name field with its two-level menu, the previous and
// next steps, saving into a category, deleting and the favourite toggle. It is the only part of
// the browser that reads the preset folder, and it rescans it for every operation; it follows
// the current preset name with a 500 ms poll.
class ModernPresetSelectorWrapper : public juce::Component,
                                    private juce::Timer,
                                    private juce::ValueTree::Listener
{
public:
    // The manager is borrowed and must outlive the browser; onPresetLoaded runs after a preset
    // picked in the menu was loaded.
    ModernPresetSelectorWrapper (ProcessorPresetManager* manager, std::function<void()> onPresetLoaded);
    ~ModernPresetSelectorWrapper() override;

    void resized() override;

    // Called after the poll saw the current preset name change, whenever what the browser shows
    // of the favourites changed (another instance, a heart in the menu), and whenever a pick, a
    // save or a delete changed the current preset's file or its heart, which a name that stays
    // the same (two presets of one name) never shows to the poll. The owner's favourite indicator
    // follows it; after toggleCurrentFavorite, loadPreviousPreset and loadNextPreset the owner
    // reads the current preset again itself.
    std::function<void()> onPresetChanged;

    // The file of the current preset, which the menu marks, both hearts show, and delete removes:
    // the one last loaded or saved here, as long as nothing else has changed the state since (a
    // renamed or copied file keeps the name stored inside, which the name field shows); after the
    // host, undo or A/B put a state back, the first file of the stored name in previous/next
    // order. The empty File when there is no current preset, when the file last loaded or saved
    // has gone since (deleted or renamed elsewhere), or when no file has the stored name.
    juce::File getCurrentPresetFile() const;

    // The current preset as its menu row names it: the file name without its extension, the
    // stored name when no file has it, empty when there is no current preset.
    juce::String getCurrentPresetRowName() const;

    // Makes the current preset a favourite when the browser last showed it as none, and the other
    // way round. Returns whether the favourites file was written.
    bool toggleCurrentFavorite();

    // Step from the current preset (see getCurrentPresetFile) through the presets of every
    // folder, wrapping at both ends. A file that does not load is stepped over.
    void loadPreviousPreset();
    void loadNextPreset();

    // Saves the current settings as <category>/<name>.qvp. Names that could leave the category
    // folder or name a device are refused and nothing is written; a category
    // "User" reuses an existing folder of that name in any letter case. Returns whether the
    // preset was written.
    bool savePresetAs (const juce::String& name, const juce::String& category);

    void deleteCurrentPreset();

    // Deletes a preset file below the preset root; when it was the current preset's, the tree then
    // names no current preset. A dialog that named a file passes it here, so what is removed is
    // what was named even if the current preset changed while the dialog was open. Returns whether
    // the file was deleted.
    bool deletePreset (const juce::File& presetFile);

    // Rebuilds the menu model and the shown name.
    void refresh();

    // Loads the preset that the menu showed with this id; an unknown id or a file that has
    // gone does nothing.
    void loadPresetAtIndex (int id);

    // Position of the current preset in previous/next order, -1 for none.
    int getCurrentPresetIndex() const;

    // The component the menu's dimming layer covers; the editor passes itself.
    void setOverlayParent (juce::Component* parent) { selector.overlayParent = parent; }

    ModernPresetSelector& getSelector() { return selector; }
    ProcessorPresetManager* getPresetManager() const { return presetManager; }

private:
    void timerCallback() override;
    void valueTreeRedirected (juce::ValueTree&) override;
    FavoritesManager* favourites() const;
    void refreshOpenMenu();

    // refresh, then onPresetChanged when the current preset's file or its heart is not what the
    // browser showed before.
    void refreshAndReportHeart();
    void setupHeartClickHandler (FavoritesManager* list);
    void onHeartClicked (const juce::File& file);
    bool loadFile (const juce::File& file);
    void rememberUsedFile (const juce::File& file);
    bool isLastUsedFileCurrent() const;
    int currentPosition (const std::vector<juce::File>& presets) const;
    void loadAtFlatPosition (bool forward);

    juce::String currentPresetName() const;
    juce::String currentDisplayedName() const;
    std::vector<juce::File> flatPresetList() const;
    juce::File resolveCategoryFolder (const juce::String& category) const;

    ModernPresetSelector selector;
    ProcessorPresetManager* presetManager = nullptr;
    std::function<void()> onPresetLoaded;
    juce::String polledPresetName;

    // The file this browser last loaded or saved, and the preset name the tree carried right
    // after: it tells two presets of one name apart and follows a file renamed after saving.
    juce::File lastUsedFile;
    juce::String lastUsedName;

    // Counts the states put in place of the tree (host, undo, A/B, a preset in binary form). The
    // host may do so from another thread; the count is all that is touched there.
    std::atomic<int> stateReplacements { 0 };
    int lastUsedReplacements = 0;
    int polledReplacements = 0;

    // What the browser last showed of the favourites: the list's change count the model was
    // built from, and the current preset's heart.
    int shownFavouriteChanges = -1;
    juce::File shownCurrentFile;
    bool shownCurrentFavourite = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModernPresetSelectorWrapper)
};
