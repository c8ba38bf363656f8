#include "presets/FavoritesManager.h"

#include "presets/PresetNames.h"
#include "presets/SafeFileWrite.h"

namespace
{
// Entries always use the Windows separator, whatever system wrote them, so one "Favorites.txt"
// serves both systems.
constexpr juce::juce_wchar entrySeparator = '\\';

juce::String toEntryForm (const juce::String& path)
{
    return path.replaceCharacter ('/', entrySeparator);
}
} // namespace

FavoritesManager::FavoritesManager (const juce::File& presetRoot)
    : presetFolder (presetRoot),
      favoritesFile (presetRoot.getChildFile ("Favorites.txt"))
{
    loadFavorites();
}

void FavoritesManager::loadFavorites()
{
    if (! favoritesFile.existsAsFile())
    {
        favorites.clear();
        return;
    }

    // A file that exists but cannot be read keeps the list as it is: reading it as empty would
    // let the next change overwrite every favourite.
    juce::FileInputStream in (favoritesFile);

    if (! in.openedOk())
        return;

    juce::StringArray lines;
    lines.addLines (in.readEntireStreamAsString());

    favorites.clear();

    for (const auto& line : lines)
        if (auto entry = line.trim(); entry.isNotEmpty())
            favorites.add (toEntryForm (entry));
}

bool FavoritesManager::isFavorite (const juce::File& presetFile) const
{
    return favorites.contains (getRelativePath (presetFile));
}

void FavoritesManager::addFavorite (const juce::File& presetFile)
{
    loadFavorites();

    const auto entry = getRelativePath (presetFile);

    if (favorites.contains (entry))
        return;

    favorites.add (entry);
    saveFavorites();
}

void FavoritesManager::removeFavorite (const juce::File& presetFile)
{
    loadFavorites();
    favorites.removeString (getRelativePath (presetFile));
    saveFavorites();
}

void FavoritesManager::toggleFavorite (const juce::File& presetFile)
{
    loadFavorites();

    const auto entry = getRelativePath (presetFile);

    if (favorites.contains (entry))
    {
        favorites.removeString (entry);
        saveFavorites();
    }
    else
    {
        addFavorite (presetFile);
    }
}

bool FavoritesManager::saveFavorites()
{
    juce::String text;

    for (const auto& entry : favorites)
        text << entry << "\n";

    return replaceFileWithText (favoritesFile, text);
}

juce::Array<juce::File> FavoritesManager::getFavoriteFiles() const
{
    juce::Array<juce::File> files;

    for (const auto& entry : favorites)
        if (auto file = resolveRelativePath (entry); file.existsAsFile())
            files.add (file);

    return files;
}

juce::String FavoritesManager::getRelativePath (const juce::File& presetFile) const
{
    return toEntryForm (presetFile.getRelativePathFrom (presetFolder));
}

juce::File FavoritesManager::resolveRelativePath (const juce::String& entry) const
{
    const auto path = entry.replaceCharacter (entrySeparator, '/');
    const auto steps = juce::StringArray::fromTokens (path, "/", {});

    // An entry is a path below the root: a hand-edited absolute path, drive or ".." step would
    // make the list point anywhere on the disk.
    if (path.isEmpty() || path.startsWithChar ('/') || path.containsChar (':') || steps.contains ("..") || steps.contains ("."))
        return {};

    return presetFolder.getChildFile (path);
}
