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

// The file is read line by line, each line trimmed: an entry with a line break in it, or white
// space at either end (a preset or folder named so outside the plug-in), would come back as
// another preset's entry.
bool readsBackAsItself (const juce::String& entry)
{
    return entry.isNotEmpty() && entry.trim() == entry && ! entry.containsAnyOf ("\r\n");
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
    read();
}

FavoritesManager::FileStamp FavoritesManager::stampOfFile() const
{
    FileStamp stamp;
    stamp.exists = favoritesFile.existsAsFile();

    if (stamp.exists)
    {
        stamp.size = favoritesFile.getSize();
        stamp.modified = favoritesFile.getLastModificationTime().toMilliseconds();
        stamp.identifier = favoritesFile.getFileIdentifier();
    }

    return stamp;
}

void FavoritesManager::readIfChanged() const
{
    // Every writer replaces the file, which gives it a new identifier, but a freed identifier may
    // come back at once, and file times may count whole seconds: a file changed within the second
    // before it was read may have changed again unseen. Only an older file is trusted unread.
    constexpr juce::int64 timeGranularityMs = 1000;
    const auto stamp = stampOfFile();

    if (stamp != readStamp || readTime < stamp.modified + timeGranularityMs)
        read();
}

bool FavoritesManager::read() const
{
    // The stamp and the time are taken before the content: a change while reading shows as a
    // newer stamp next time.
    const auto stamp = stampOfFile();
    const auto now = juce::Time::currentTimeMillis();

    if (! stamp.exists)
    {
        setEntries ({});
        readStamp = stamp;
        readTime = now;
        return true;
    }

    // A file that exists but cannot be read keeps the list as it is: reading it as empty would
    // let the next change overwrite every favourite.
    if (! isReadableFileOfAtMost (favoritesFile, maxPresetFileBytes))
        return false;

    juce::FileInputStream in (favoritesFile);

    if (! in.openedOk())
        return false;

    juce::StringArray lines;
    lines.addLines (in.readEntireStreamAsString());

    juce::StringArray entries;

    for (const auto& line : lines)
        if (auto entry = line.trim(); entry.isNotEmpty())
            entries.add (toEntryForm (entry));

    setEntries (entries);
    readStamp = stamp;
    readTime = now;
    return true;
}

void FavoritesManager::setEntries (const juce::StringArray& entries) const
{
    if (entries == favorites)
        return;

    favorites = entries;
    ++changeCount;
}

bool FavoritesManager::isFavorite (const juce::File& presetFile) const
{
    readIfChanged();
    return favorites.contains (getRelativePath (presetFile));
}

bool FavoritesManager::setFavorite (const juce::File& presetFile, bool shouldBeFavorite)
{
    return change (presetFile, shouldBeFavorite ? Change::add : Change::remove);
}

bool FavoritesManager::addFavorite (const juce::File& presetFile)
{
    return change (presetFile, Change::add);
}

bool FavoritesManager::removeFavorite (const juce::File& presetFile)
{
    return change (presetFile, Change::remove);
}

bool FavoritesManager::toggleFavorite (const juce::File& presetFile)
{
    return change (presetFile, Change::toggle);
}

bool FavoritesManager::change (const juce::File& presetFile, Change what)
{
    // Changes start from the file as it is now; one that cannot be read is not overwritten.
    if (! read())
        return false;

    const auto entry = getRelativePath (presetFile);

    if (! readsBackAsItself (entry))
        return false;

    const auto present = favorites.contains (entry);
    const auto wanted = what == Change::toggle ? ! present : what == Change::add;

    if (wanted && present)
        return true;

    const auto previous = favorites;

    if (wanted)
        favorites.add (entry);
    else
        favorites.removeString (entry);

    if (! saveFavorites())
    {
        favorites = previous;
        return false;
    }

    if (favorites != previous)
        ++changeCount;

    return true;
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
    readIfChanged();
    juce::Array<juce::File> files;

    for (const auto& entry : favorites)
        if (auto file = resolveRelativePath (entry); file.existsAsFile())
            files.add (file);

    return files;
}

const juce::StringArray& FavoritesManager::getEntries() const
{
    readIfChanged();
    return favorites;
}

int FavoritesManager::getChangeCount() const
{
    readIfChanged();
    return changeCount;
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
