#include "presets/FavoritesManager.h"

#include "presets/PresetNames.h"
#include "presets/SafeFileWrite.h"
#include "presets/Utf8Text.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

#if ! JUCE_WINDOWS
 #include <sys/stat.h>
#endif

namespace
{
// Entries always use the Windows separator, whatever system wrote them, so one "Favorites.txt"
// serves both systems.
constexpr juce::juce_wchar entrySeparator = '\\';

juce::String toEntryForm (const juce::String& path)
{
    return path.replaceCharacter ('/', entrySeparator);
}

// The white space a line loses at either end: ASCII only, so no byte of a longer sequence, valid
// or not, is ever cut off, and the result does not depend on the host's locale.
bool isBlank (char byte)
{
    return byte == ' ' || byte == '\t' || byte == '\v' || byte == '\f';
}

std::string trimmed (std::string_view line)
{
    while (! line.empty() && isBlank (line.front()))
        line.remove_prefix (1);

    while (! line.empty() && isBlank (line.back()))
        line.remove_suffix (1);

    return std::string (line);
}

// A line names the preset at its path when it is UTF-8; no file name holds a NUL.
juce::String entryOfLine (const std::string& bytes)
{
    if (bytes.find ('\0') != std::string::npos || ! isValidUtf8 (bytes.data(), bytes.size()))
        return {};

    return toEntryForm (juce::String::fromUTF8 (bytes.data(), (int) bytes.size()));
}

// The file is read line by line, each line trimmed: an entry with a line break in it, white space
// at either end (a preset or folder named so outside the plug-in), or bytes that are not UTF-8
// would come back as another preset's entry, or as none.
bool readsBackAsItself (const juce::String& entry)
{
    const std::string bytes (entry.toRawUTF8());
    return ! bytes.empty() && trimmed (bytes) == bytes && bytes.find_first_of ("\r\n") == std::string::npos
        && entryOfLine (bytes) == entry;
}

// UTF-16 code units (after the byte-order mark) as UTF-8 bytes, each unit kept: a NUL becomes a NUL
// byte and a surrogate without its other half the three bytes it would take alone. The framework's
// own conversion stops at the first NUL, which would lose every line after it on the next rewrite.
std::string utf8OfUtf16 (std::string_view bytes, bool bigEndian)
{
    const auto unitAt = [&] (size_t i) -> std::uint32_t
    {
        const auto first = (std::uint32_t) (unsigned char) bytes[i], second = (std::uint32_t) (unsigned char) bytes[i + 1];
        return bigEndian ? (first << 8 | second) : (second << 8 | first);
    };

    std::string text;
    text.reserve (bytes.size() * 3 / 2);

    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
    {
        auto codePoint = unitAt (i);

        if (codePoint >= 0xd800 && codePoint < 0xdc00 && i + 3 < bytes.size())
        {
            if (const auto low = unitAt (i + 2); low >= 0xdc00 && low < 0xe000)
            {
                codePoint = 0x10000 + ((codePoint - 0xd800) << 10) + (low - 0xdc00);
                i += 2;
            }
        }

        if (codePoint < 0x80)
        {
            text += (char) codePoint;
        }
        else if (codePoint < 0x800)
        {
            text += (char) (0xc0 | codePoint >> 6);
            text += (char) (0x80 | (codePoint & 0x3f));
        }
        else if (codePoint < 0x10000)
        {
            text += (char) (0xe0 | codePoint >> 12);
            text += (char) (0x80 | (codePoint >> 6 & 0x3f));
            text += (char) (0x80 | (codePoint & 0x3f));
        }
        else
        {
            text += (char) (0xf0 | codePoint >> 18);
            text += (char) (0x80 | (codePoint >> 12 & 0x3f));
            text += (char) (0x80 | (codePoint >> 6 & 0x3f));
            text += (char) (0x80 | (codePoint & 0x3f));
        }
    }

    return text;
}

// The framework's comparison hands memcmp the null pointer of an empty block, which it may not.
bool sameBytes (const juce::MemoryBlock& a, const juce::MemoryBlock& b)
{
    return a.getSize() == b.getSize() && (a.isEmpty() || std::memcmp (a.getData(), b.getData(), a.getSize()) == 0);
}

bool startsWith (const juce::MemoryBlock& data, std::string_view prefix)
{
    return data.getSize() >= prefix.size() && std::memcmp (data.getData(), prefix.data(), prefix.size()) == 0;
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

       #if JUCE_MAC || JUCE_IOS
        if (struct stat info {}; stat (favoritesFile.getFullPathName().toRawUTF8(), &info) == 0)
            stamp.statusChangedNs = (juce::int64) info.st_ctimespec.tv_sec * 1000000000 + info.st_ctimespec.tv_nsec;
       #elif ! JUCE_WINDOWS
        if (struct stat info {}; stat (favoritesFile.getFullPathName().toRawUTF8(), &info) == 0)
            stamp.statusChangedNs = (juce::int64) info.st_ctim.tv_sec * 1000000000 + info.st_ctim.tv_nsec;
       #endif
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
        setLines ({});
        readBytes.reset();
        readStamp = stamp;
        readTime = now;
        return true;
    }

    // A file that exists but cannot be read keeps the list as it is: reading it as empty would
    // let the next change overwrite every favourite.
    if (! isReadableFileOfAtMost (favoritesFile, maxPresetFileBytes))
        return false;

    juce::MemoryBlock data;

    if (! favoritesFile.loadFileAsData (data))
        return false;

    // Within the file times' resolution every question reads the file again (see readIfChanged):
    // a menu of many rows asks once per row, so the lines are only taken apart again when the
    // bytes changed.
    if (! sameBytes (data, readBytes))
    {
        setLines (linesOf (data));
        readBytes = std::move (data);
    }

    readStamp = stamp;
    readTime = now;
    return true;
}

std::vector<FavoritesManager::Line> FavoritesManager::linesOf (const juce::MemoryBlock& data)
{
    std::string_view text (static_cast<const char*> (data.getData()), data.getSize());
    std::string fromUtf16;

    if ((startsWith (data, "\xff\xfe") || startsWith (data, "\xfe\xff")) && data.getSize() % 2 == 0)
    {
        // A text editor's UTF-16, marked as such: read as text, written back as UTF-8.
        fromUtf16 = utf8OfUtf16 (text.substr (2), startsWith (data, "\xfe\xff"));
        text = fromUtf16;
    }
    else if (text.substr (0, 3) == "\xef\xbb\xbf")
    {
        // A UTF-8 mark at the start belongs to no entry.
        text.remove_prefix (3);
    }

    // Lines end at CR, LF or CR LF.
    std::vector<Line> parsed;

    while (! text.empty())
    {
        const auto end = std::min (text.find_first_of ("\r\n"), text.size());

        if (auto bytes = trimmed (text.substr (0, end)); ! bytes.empty())
            parsed.push_back ({ bytes, entryOfLine (bytes) });

        text.remove_prefix (end);

        if (text.substr (0, 2) == "\r\n")
            text.remove_prefix (2);
        else if (! text.empty())
            text.remove_prefix (1);
    }

    return parsed;
}

void FavoritesManager::setLines (std::vector<Line> newLines) const
{
    if (newLines == lines)
        return;

    lines = std::move (newLines);
    favorites.clear();

    for (const auto& line : lines)
        if (line.entry.isNotEmpty())
            favorites.add (line.entry);

    ++changeCount;
}

bool FavoritesManager::isFavorite (const juce::File& presetFile) const
{
    readIfChanged();
    const auto entry = entryOf (presetFile);
    return entry.isNotEmpty() && favorites.contains (entry);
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

    const auto entry = entryOf (presetFile);

    if (entry.isEmpty())
        return false;

    const auto present = favorites.contains (entry);
    const auto wanted = what == Change::toggle ? ! present : what == Change::add;

    if (wanted && present)
        return true;

    auto changed = lines;

    if (wanted)
        changed.push_back ({ entry.toStdString(), entry });
    else
        changed.erase (std::remove_if (changed.begin(), changed.end(), [&entry] (const Line& line) { return line.entry == entry; }),
                       changed.end());

    // The list shows the file: it takes the change only once the file holds it.
    return write (std::move (changed));
}

bool FavoritesManager::saveFavorites()
{
    return write (lines);
}

bool FavoritesManager::write (std::vector<Line> newLines)
{
    juce::MemoryOutputStream bytes;

    // A first line of odd bytes may start as a byte-order mark does: written as it is, the file
    // could read back as UTF-16 (once its length is even) or lose that line's leading bytes as a
    // UTF-8 mark. A UTF-8 mark ahead of it is read as no part of any line.
    if (! newLines.empty()
        && (newLines.front().bytes.starts_with ("\xff\xfe") || newLines.front().bytes.starts_with ("\xfe\xff")
            || newLines.front().bytes.starts_with ("\xef\xbb\xbf")))
        bytes.write ("\xef\xbb\xbf", 3);

    for (const auto& line : newLines)
    {
        bytes.write (line.bytes.data(), line.bytes.size());
        bytes.write ("\r\n", 2);
    }

    // A file larger than the reader takes would hide every favourite from the next read on.
    if ((juce::int64) bytes.getDataSize() > maxPresetFileBytes
        || ! replaceFileContent (favoritesFile, bytes.getData(), bytes.getDataSize()))
        return false;

    setLines (std::move (newLines));
    readBytes = bytes.getMemoryBlock();
    return true;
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

juce::String FavoritesManager::entryOf (const juce::File& presetFile) const
{
    const auto path = presetFile.getRelativePathFrom (presetFolder);

    // Where a backslash is no separator, a name may hold one: its entry would be that of the
    // preset at the path the backslash spells.
    if (juce::File::getSeparatorChar() != entrySeparator && path.containsChar (entrySeparator))
        return {};

    // A name may also hold bytes that are not UTF-8, which the framework reads as other characters
    // when it builds the entry: "B\xc3.qvp" came out as the entry of "B\x03.qvp".
    if (! isValidUtf8 (path))
        return {};

    // An entry that names no file (a colon, legal in names outside Windows, reads as a drive) would
    // leave a heart filled that the favourites never list.
    const auto entry = toEntryForm (path);
    return readsBackAsItself (entry) && resolveRelativePath (entry) != juce::File() ? entry : juce::String();
}

juce::File FavoritesManager::resolveRelativePath (const juce::String& entry) const
{
    const auto path = entry.replaceCharacter (entrySeparator, '/');
    const auto steps = juce::StringArray::fromTokens (path, "/", {});

    // An entry is a path below the root: a hand-edited absolute path, drive or ".." step would
    // make the list point anywhere on the disk. A path spelled another way (an empty step from a
    // doubled or trailing separator) would list a preset whose heart, which looks for the preset's
    // own entry, stays empty.
    if (path.isEmpty() || path.startsWithChar ('/') || path.containsChar (':') || steps.contains ("..") || steps.contains (".")
        || steps.contains ({}))
        return {};

    return presetFolder.getChildFile (path);
}
