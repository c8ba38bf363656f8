#pragma once

#include <juce_core/juce_core.h>

// The user's favourite presets, kept in "Favorites.txt" in the preset root as paths relative to
// that root, one per line. Entries use backslash separators ("User\Lead.qvp") on every system, so
// a preset folder copied between Windows and Linux keeps its favourites.
class FavoritesManager
{
public:
    explicit FavoritesManager (const juce::File& presetRoot);

    // Reads "Favorites.txt" again; a missing file is an empty list.
    void loadFavorites();

    bool isFavorite (const juce::File& presetFile) const;

    // Every change re-reads the file first, so changes made meanwhile by another instance are
    // kept, and then rewrites the whole file.
    void addFavorite (const juce::File& presetFile);
    void removeFavorite (const juce::File& presetFile);
    void toggleFavorite (const juce::File& presetFile);

    // Returns whether the file was written.
    bool saveFavorites();

    // The favourites that exist as files, in list order.
    juce::Array<juce::File> getFavoriteFiles() const;

    // The entry form of a file: its path below the root with backslash separators.
    juce::String getRelativePath (const juce::File& presetFile) const;

    // The file an entry names, or an empty File when the entry points outside the root.
    juce::File resolveRelativePath (const juce::String& entry) const;

    const juce::StringArray& getEntries() const noexcept { return favorites; }
    const juce::File& getFavoritesFile() const noexcept { return favoritesFile; }

private:
    juce::File presetFolder;
    juce::File favoritesFile;
    juce::StringArray favorites;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FavoritesManager)
};
