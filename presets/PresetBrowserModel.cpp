#include "presets/PresetBrowserModel.h"

#include "presets/PresetNames.h"

#include <algorithm>
#include <map>

int PresetCategory::numEntries() const
{
    return (int) std::min ({ (size_t) entryNames.size(), entryIds.size(), entryFiles.size() });
}

namespace PresetBrowserModel
{
namespace
{
std::vector<juce::File> toVector (const juce::Array<juce::File>& files)
{
    return { files.begin(), files.end() };
}

void collectPresetFiles (const juce::File& folder, const juce::String& extension, std::vector<juce::File>& presets, int depth)
{
    const auto listing = listPresetFolder (folder, extension);
    presets.insert (presets.end(), listing.presetFiles.begin(), listing.presetFiles.end());

    if (depth >= maxPresetFolderDepth)
        return;

    for (const auto& sub : listing.folders)
        if (isUserFolder (sub))
            collectPresetFiles (sub, extension, presets, depth + 1);

    for (const auto& sub : listing.folders)
        if (! isUserFolder (sub))
            collectPresetFiles (sub, extension, presets, depth + 1);
}

// First-level folders in menu order: every "User" folder first, then the others.
std::vector<juce::File> firstLevelFoldersInMenuOrder (const juce::File& root)
{
    auto folders = sortedSubFolders (root);
    std::stable_partition (folders.begin(), folders.end(), isUserFolder);
    return folders;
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
    collectPresetFiles (folder, extension, presets, 0);
}

std::vector<juce::File> flatPresetList (const juce::File& root, const juce::String& extension)
{
    std::vector<juce::File> presets;
    collectPresetFiles (root, extension, presets);
    return presets;
}

std::vector<juce::File> numberedPresets (const juce::File& root, const juce::String& extension)
{
    auto presets = sortedPresetFiles (root, extension);

    for (const auto& folder : firstLevelFoldersInMenuOrder (root))
    {
        const auto own = sortedPresetFiles (folder, extension);
        presets.insert (presets.end(), own.begin(), own.end());
    }

    return presets;
}

juce::String displayedName (const juce::String& currentName, bool modified)
{
    return modified ? currentName + "*" : currentName;
}

MenuModel buildMenuModel (const juce::File& root,
                          const juce::String& extension,
                          const std::optional<juce::Array<juce::File>>& favouriteFiles,
                          const juce::String& shownName)
{
    std::map<juce::String, int> idByPath;
    {
        int id = 0;
        for (const auto& file : numberedPresets (root, extension))
            idByPath.emplace (file.getFullPathName(), id++);
    }

    MenuModel model;
    const auto matchName = shownName.trimCharactersAtEnd ("*");

    auto addEntry = [&] (PresetCategory& category, const juce::File& file, int id)
    {
        const auto name = presetNameOf (file);
        category.entryNames.add (name);
        category.entryIds.push_back (id);
        category.entryFiles.push_back (file);

        if (matchName.isNotEmpty() && name == matchName)
            model.selectedId = id;
    };

    // The folder is listed again below; a file that appeared since the numbering has no id and is
    // left out rather than shown with a wrong one.
    auto addNumberedEntry = [&] (PresetCategory& category, const juce::File& file)
    {
        if (const auto found = idByPath.find (file.getFullPathName()); found != idByPath.end())
            addEntry (category, file, found->second);
    };

    auto addFolderCategory = [&] (const juce::File& folder)
    {
        PresetCategory category { categoryNameOf (folder), {}, {}, {} };

        for (const auto& file : sortedPresetFiles (folder, extension))
            addNumberedEntry (category, file);

        if (category.numEntries() > 0)
            model.categories.push_back (std::move (category));
    };

    if (favouriteFiles.has_value())
    {
        PresetCategory favourites { favouritesCategoryName, {}, {}, {} };

        for (const auto& file : *favouriteFiles)
            addNumberedEntry (favourites, file);

        if (favourites.numEntries() > 0)
            model.categories.push_back (std::move (favourites));
    }

    for (const auto& file : sortedPresetFiles (root, extension))
    {
        PresetCategory single { presetNameOf (file), {}, {}, {} };
        addNumberedEntry (single, file);

        if (single.numEntries() > 0)
            model.categories.push_back (std::move (single));
    }

    const auto folders = sortedSubFolders (root);

    if (const auto user = std::find_if (folders.begin(), folders.end(), isUserFolder); user != folders.end())
        addFolderCategory (*user);

    for (const auto& folder : folders)
        if (! isUserFolder (folder))
            addFolderCategory (folder);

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
