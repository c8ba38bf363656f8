#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

// One first-level row of the preset menu: a category with its presets. The three entry lists run
// side by side; the entry at position i is (entryNames[i], entryIds[i], entryFiles[i]).
struct PresetCategory
{
    juce::String name;
    juce::StringArray entryNames;
    std::vector<int> entryIds;
    std::vector<juce::File> entryFiles;

    // What the row stands for: the folder it lists, or the preset of a root preset's own row; the
    // empty File for the favourites row. A root preset and a folder may share a name, never this.
    juce::File source;

    // Readers stop at the shortest list, so a category filled by hand never reads past one.
    int numEntries() const;

    // Whether two models show the same row here, wherever it moved.
    bool isSameRowAs (const PresetCategory& other) const;
};

// The preset folder as the browser sees it: listings, the flat list that previous and next walk,
// the menu numbering and the menu model. Plain functions over files, no window involved.
namespace PresetBrowserModel
{
// Name of the row that gathers the favourites at the top of the menu.
inline const juce::String favouritesCategoryName { "Favorites" };

// A folder whose name equals this ignoring case holds the user's own presets and comes first.
inline const juce::String userFolderName { "User" };

// A preset's name is its file name without the text after the last dot; a category folder is
// shown the same way (so "Live.2024" shows as "Live").
juce::String presetNameOf (const juce::File& file);
juce::String categoryNameOf (const juce::File& folder);
bool isUserFolder (const juce::File& folder);

// Direct children of one folder only, sorted by full path ignoring case and then by case, so
// within one folder "a b.qvp" comes before "a.qvp" (a space sorts before a dot) and "A.qvp"
// before "a.qvp". Hidden entries are included.
std::vector<juce::File> sortedPresetFiles (const juce::File& folder, const juce::String& extension);
std::vector<juce::File> sortedSubFolders (const juce::File& folder);

// Appends every preset below a folder: its own presets, then each "User" sub-folder's flat list,
// then each other sub-folder's, in sorted order at every level. A real folder that links reach
// again is listed once, where it comes first.
void collectPresetFiles (const juce::File& folder, const juce::String& extension, std::vector<juce::File>& presets);
std::vector<juce::File> flatPresetList (const juce::File& root, const juce::String& extension);

// The files that carry menu ids, in id order (the id is the position): root presets, then the
// presets lying directly in the first-level "User" folders, then those of the other first-level
// folders. Deeper presets get no id.
std::vector<juce::File> numberedPresets (const juce::File& root, const juce::String& extension);

// The name shown in the name field and matched by the menu: "*" marks a modified preset.
juce::String displayedName (const juce::String& currentName, bool modified);

struct MenuModel
{
    std::vector<PresetCategory> categories;
    int selectedId = -1;
};

// Builds the rows of the preset menu. favouriteFiles is empty (not an empty list) when there is no
// favourites list at all. With a current file, the selected id is that file's (-1 when it has
// none, or for the empty File); without one, the id of the last entry, in row order, whose preset
// name equals the displayed name without its trailing "*"s.
MenuModel buildMenuModel (const juce::File& root,
                          const juce::String& extension,
                          const std::optional<juce::Array<juce::File>>& favouriteFiles,
                          const juce::String& shownName,
                          const std::optional<juce::File>& currentFile = std::nullopt);

// The file of the entry with this id, read from the rows the menu showed; the empty File when no
// entry carries the id.
juce::File fileForId (const std::vector<PresetCategory>& categories, int id);

// Position of the first preset of that name in the list, -1 when none has it or the name is empty.
int indexOfName (const std::vector<juce::File>& presets, const juce::String& name);

// Stepping through a list of `count` presets from `current` (-1 for none), wrapping at both ends.
int previousIndex (int current, int count);
int nextIndex (int current, int count);
} // namespace PresetBrowserModel
