#pragma once

#include <juce_core/juce_core.h>

#include <string>
#include <vector>

// The user's favourite presets, kept in "Favorites.txt" in the preset root as paths relative to
// that root, one per line. Entries use backslash separators ("User\Lead.qvp") on every system, so
// a preset folder copied between Windows and Linux keeps its favourites.
//
// The file is read line by line, as bytes: each line is trimmed of white space and blank lines are
// dropped. A line that is UTF-8 names the preset at its path; any other line (a stray byte, a
// NUL, another encoding) names none, but it is kept: a rewrite writes every line back as it was,
// with CR LF after it, changing only the entry that was added or removed. A UTF-16 file that starts
// with its byte-order mark (as a text editor may save it) is read as the same lines in UTF-8, and
// written back so.
//
// Every plug-in instance has its own manager on the same file. What the readers return is the
// file as it is now: the list is read again whenever the file changed since it was last read
// (another instance wrote it, or it was edited by hand). Every change reads the file first, so
// changes made meanwhile elsewhere are kept, and then rewrites the whole file; a change that
// could not be written leaves the file and the list as they were and returns false.
class FavoritesManager
{
public:
    explicit FavoritesManager (const juce::File& presetRoot);

    // Reads "Favorites.txt" again; a missing file is an empty list.
    void loadFavorites();

    // False for a preset that cannot have an entry (see setFavorite).
    bool isFavorite (const juce::File& presetFile) const;

    // Makes the preset a favourite or not, whatever it was. Returns whether the file now says so.
    // A preset whose entry would read back as another's is never written and never a favourite:
    // a line break or white space at either end of its path, bytes that are not UTF-8, or a
    // backslash in a file or folder name (possible outside Windows: "User\Lead.qvp" at the root
    // would share the entry of User/Lead.qvp), a name whose bytes are not UTF-8, or a colon, which
    // an entry may not hold (see resolveRelativePath).
    bool setFavorite (const juce::File& presetFile, bool shouldBeFavorite);

    bool addFavorite (const juce::File& presetFile);
    bool removeFavorite (const juce::File& presetFile);
    bool toggleFavorite (const juce::File& presetFile);

    // Returns whether the file was written.
    bool saveFavorites();

    // The favourites that exist as files, in list order.
    juce::Array<juce::File> getFavoriteFiles() const;

    // The entry form of a file: its path below the root with backslash separators.
    juce::String getRelativePath (const juce::File& presetFile) const;

    // The file an entry names, or an empty File when the entry points outside the root or spells
    // its path with an empty step (a doubled or trailing separator).
    juce::File resolveRelativePath (const juce::String& entry) const;

    // The entries of the lines that name a preset, in file order.
    const juce::StringArray& getEntries() const;
    const juce::File& getFavoritesFile() const noexcept { return favoritesFile; }

    // Counts the changes of the list, read from the file or made here: a viewer that remembers
    // the count knows when what it shows is out of date.
    int getChangeCount() const;

private:
    enum class Change
    {
        add,
        remove,
        toggle
    };

    // What identifies one version of the file without reading it.
    struct FileStamp
    {
        bool exists = false;
        juce::int64 size = 0;
        juce::int64 modified = 0;
        juce::uint64 identifier = 0;

        // When the file's content or times were last changed, to the nanosecond where the system
        // keeps it: a copy that writes into the file and sets its modification time back (cp -p,
        // a sync tool) leaves size, time and identifier as they were, but not this.
        juce::int64 statusChangedNs = 0;

        bool operator== (const FileStamp&) const = default;
    };

    // One line of the file: its bytes without the line break and the surrounding white space, and
    // the entry they name, empty for a line that names no preset.
    struct Line
    {
        std::string bytes;
        juce::String entry;

        bool operator== (const Line&) const = default;
    };

    FileStamp stampOfFile() const;
    void readIfChanged() const;
    bool read() const;
    static std::vector<Line> linesOf (const juce::MemoryBlock& data);
    void setLines (std::vector<Line> lines) const;
    bool change (const juce::File& presetFile, Change what);

    // Writes the lines with CR LF after each; only once the file holds them does the list take them.
    bool write (std::vector<Line> newLines);

    // The entry of a preset, or an empty string when it cannot have one.
    juce::String entryOf (const juce::File& presetFile) const;

    juce::File presetFolder;
    juce::File favoritesFile;

    // A cache of the file: readers are const. favorites holds the entries of the lines.
    mutable std::vector<Line> lines;
    mutable juce::MemoryBlock readBytes; // what the lines were last read from
    mutable juce::StringArray favorites;
    mutable FileStamp readStamp;
    mutable juce::int64 readTime = 0;
    mutable int changeCount = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FavoritesManager)
};
