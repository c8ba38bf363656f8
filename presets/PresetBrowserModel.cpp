#include "presets/PresetBrowserModel.h"

#include "presets/PresetNames.h"

#include <algorithm>
#include <map>

int PresetCategory::numEntries() const
{
    return (int) std::min ({ (size_t) entryNames.size(), entryIds.size(), entryFiles.size() });
}

bool PresetCategory::isSameRowAs (const PresetCategory& other) const
{
    return source == other.source && name == other.name;
}

namespace PresetBrowserModel
{
namespace
{
std::vector<juce::File> toVector (const juce::Array<juce::File>& files)
{
    return { files.begin(), files.end() };
}

void collectPresetFiles (const juce::File& folder, const juce::String& extension, std::vector<juce::File>& presets, int depth,
                         VisitedFolders& visited)
{
    if (! visited.visit (folder))
        return;

    const auto listing = listPresetFolder (folder, extension);
    presets.insert (presets.end(), listing.presetFiles.begin(), listing.presetFiles.end());

    if (depth >= maxPresetFolderDepth)
        return;

    for (const auto& sub : listing.folders)
        if (isUserFolder (sub))
            collectPresetFiles (sub, extension, presets, depth + 1, visited);

    for (const auto& sub : listing.folders)
        if (! isUserFolder (sub))
            collectPresetFiles (sub, extension, presets, depth + 1, visited);
}

// What the menu shows, each folder listed once: the root's presets, then each first-level folder
// with its own presets, every "User" folder first. Numbering and rows are both read from it.
struct MenuListing
{
    struct Folder
    {
        juce::File folder;
        std::vector<juce::File> presets;
    };

    std::vector<juce::File> rootPresets;
    std::vector<Folder> folders;
};

MenuListing listForMenu (const juce::File& root, const juce::String& extension)
{
    const auto rootListing = listPresetFolder (root, extension);
    MenuListing listing { toVector (rootListing.presetFiles), {} };

    auto folders = toVector (rootListing.folders);
    std::stable_partition (folders.begin(), folders.end(), isUserFolder);

    // A second name for a folder already listed (a link) gives no second row.
    VisitedFolders visited;
    visited.visit (root);

    for (const auto& folder : folders)
        if (visited.visit (folder))
            listing.folders.push_back ({ folder, sortedPresetFiles (folder, extension) });

    return listing;
}

std::vector<juce::File> numberedPresets (const MenuListing& listing)
{
    auto presets = listing.rootPresets;

    for (const auto& folder : listing.folders)
        presets.insert (presets.end(), folder.presets.begin(), folder.presets.end());

    return presets;
}
} // namespace

juce::String presetNameOf (const juce::File& file)
{
    return file.getFileNameWithoutExtension();
}

juce::String categoryNameOf (const juce::File& folder)
{
    return folder.getFileNameWithoutExtension();
}

bool isUserFolder (const juce::File& folder)
{
    return folder.getFileName().equalsIgnoreCase (userFolderName);
}

std::vector<juce::File> sortedPresetFiles (const juce::File& folder, const juce::String& extension)
{
    return toVector (listPresetFolder (folder, extension).presetFiles);
}

std::vector<juce::File> sortedSubFolders (const juce::File& folder)
{
    return toVector (listPresetFolder (folder, {}).folders);
}

void collectPresetFiles (const juce::File& folder, const juce::String& extension, std::vector<juce::File>& presets)
{
    VisitedFolders visited;
    collectPresetFiles (folder, extension, presets, 0, visited);
}

std::vector<juce::File> flatPresetList (const juce::File& root, const juce::String& extension)
{
    std::vector<juce::File> presets;
    collectPresetFiles (root, extension, presets);
    return presets;
}

std::vector<juce::File> numberedPresets (const juce::File& root, const juce::String& extension)
{
    return numberedPresets (listForMenu (root, extension));
}

juce::String displayedName (const juce::String& currentName, bool modified)
{
    return modified ? currentName + "*" : currentName;
}

MenuModel buildMenuModel (const juce::File& root,
                          const juce::String& extension,
                          const std::optional<juce::Array<juce::File>>& favouriteFiles,
                          const juce::String& shownName,
                          const std::optional<juce::File>& currentFile)
{
    const auto listing = listForMenu (root, extension);

    std::map<juce::String, int> idByPath;
    {
        int id = 0;
        for (const auto& file : numberedPresets (listing))
            idByPath.emplace (file.getFullPathName(), id++);
    }

    MenuModel model;
    const auto matchName = shownName.trimCharactersAtEnd ("*");

    auto addEntry = [&] (PresetCategory& category, const juce::File& file)
    {
        const auto found = idByPath.find (file.getFullPathName());

        if (found == idByPath.end())
            return;

        const auto name = presetNameOf (file);
        category.entryNames.add (name);
        category.entryIds.push_back (found->second);
        category.entryFiles.push_back (file);

        if (currentFile.has_value() ? file == *currentFile : matchName.isNotEmpty() && name == matchName)
            model.selectedId = found->second;
    };

    auto addCategory = [&] (PresetCategory category, const std::vector<juce::File>& files)
    {
        for (const auto& file : files)
            addEntry (category, file);

        if (category.numEntries() > 0)
            model.categories.push_back (std::move (category));
    };

    // A favourite without an id (deeper than the first folder level) is left out.
    if (favouriteFiles.has_value())
        addCategory ({ favouritesCategoryName, {}, {}, {}, {} }, { favouriteFiles->begin(), favouriteFiles->end() });

    for (const auto& file : listing.rootPresets)
        addCategory ({ presetNameOf (file), {}, {}, {}, file }, { file });

    // Only the first "User" folder has a row; the other first-level folders follow it.
    bool userFolderSeen = false;

    for (const auto& [folder, presets] : listing.folders)
    {
        const auto isUser = isUserFolder (folder);

        if (isUser && userFolderSeen)
            continue;

        userFolderSeen = userFolderSeen || isUser;
        addCategory ({ categoryNameOf (folder), {}, {}, {}, folder }, presets);
    }

    return model;
}

juce::File fileForId (const std::vector<PresetCategory>& categories, int id)
{
    for (const auto& category : categories)
        for (int i = 0; i < category.numEntries(); ++i)
            if (category.entryIds[(size_t) i] == id)
                return category.entryFiles[(size_t) i];

    return {};
}

int indexOfName (const std::vector<juce::File>& presets, const juce::String& name)
{
    if (name.isEmpty())
        return -1;

    for (size_t i = 0; i < presets.size(); ++i)
        if (presetNameOf (presets[i]) == name)
            return (int) i;

    return -1;
}

int previousIndex (int current, int count)
{
    if (count <= 0)
        return -1;

    return current > 0 && current < count ? current - 1 : count - 1;
}

int nextIndex (int current, int count)
{
    if (count <= 0)
        return -1;

    return current >= 0 && current < count ? (current + 1) % count : 0;
}
} // namespace PresetBrowserModel
