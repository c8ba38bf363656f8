#include "presets/PresetNames.h"

#if ! JUCE_WINDOWS
 #include <climits>
 #include <cstdlib>
 #include <sys/stat.h>
#endif

namespace
{
bool isWindowsDeviceName (const juce::String& name)
{
    // Windows opens the device for "NUL", "nul.txt" and "Nul .qvp" alike: only the part before
    // the first dot counts, without trailing spaces.
    auto stem = name.upToFirstOccurrenceOf (".", false, false).trimEnd().toUpperCase();

    if (stem == "CON" || stem == "PRN" || stem == "AUX" || stem == "NUL")
        return true;

    if (stem.length() == 4 && (stem.startsWith ("COM") || stem.startsWith ("LPT")))
        return juce::CharacterFunctions::isDigit (stem[3]) && stem[3] != '0';

    return false;
}

bool hasDotStep (const juce::String& path)
{
    for (auto& step : juce::StringArray::fromTokens (path, juce::File::getSeparatorString(), {}))
        if (step == "." || step == "..")
            return true;

    return false;
}

// The path with every symbolic link resolved; the path as written when it cannot be resolved.
juce::String resolvedPath (const juce::File& file)
{
   #if JUCE_WINDOWS
    return file.getFullPathName();
   #else
    char buffer[PATH_MAX];

    if (realpath (file.getFullPathName().toRawUTF8(), buffer) != nullptr)
        return juce::String::fromUTF8 (buffer);

    return file.getFullPathName();
   #endif
}

// True when a linked sub-folder leads back to the folder being listed or to one of its ancestors:
// following it would walk the same folders again without end.
bool leadsBackToAncestor (const juce::File& subFolder, const juce::File& listedFolder)
{
    const auto target = resolvedPath (subFolder);

    for (auto folder = listedFolder;; folder = folder.getParentDirectory())
    {
        if (resolvedPath (folder) == target)
            return true;

        if (folder.isRoot() || folder.getParentDirectory() == folder)
            return false;
    }
}

// Ignoring case first, then by case, so "A.qvp" and "a.qvp" (or "User" and "user") come in
// one order whatever order the file system lists them in.
void sortByPathIgnoringCase (juce::Array<juce::File>& files)
{
    std::sort (files.begin(), files.end(), [] (const juce::File& a, const juce::File& b)
    {
        const auto& pathA = a.getFullPathName();
        const auto& pathB = b.getFullPathName();

        if (const auto ignoringCase = pathA.compareIgnoreCase (pathB); ignoringCase != 0)
            return ignoringCase < 0;

        return pathA.compare (pathB) < 0;
    });
}
} // namespace

bool isSafePresetName (const juce::String& name)
{
    if (name.isEmpty() || name == "." || name == ".." || name.startsWithChar ('~'))
        return false;

    // The favourites file trims every line, so " Warm" would come back as "Warm".
    if (name.trim() != name)
        return false;

    for (auto character : name)
        if (character < 0x20 || character == 0x7f || juce::String ("/\\:<>\"|?*").containsChar (character))
            return false;

    if (name.endsWithChar ('.'))
        return false;

    return ! isWindowsDeviceName (name);
}

bool isInsidePresetFolder (const juce::File& target, const juce::File& presetRoot)
{
    if (presetRoot == juce::File() || hasDotStep (target.getFullPathName()) || hasDotStep (presetRoot.getFullPathName()))
        return false;

    const auto parent = target.getParentDirectory();
    return parent == presetRoot || parent.isAChildOf (presetRoot);
}

bool isWritablePresetTarget (const juce::File& target, const juce::File& presetRoot, const juce::String& extension)
{
    return isSafePresetName (target.getFileName())
        && isSafePresetName (target.getFileNameWithoutExtension())
        && hasPresetExtension (target, extension)
        && isInsidePresetFolder (target, presetRoot)
        && ! target.isDirectory();
}

bool hasPresetExtension (const juce::File& file, const juce::String& extension)
{
    const auto name = file.getFileName();
    return extension.isNotEmpty() && name.length() > extension.length() && name.endsWithIgnoreCase (extension);
}

PresetFolderListing listPresetFolder (const juce::File& folder, const juce::String& extension)
{
    PresetFolderListing listing;

    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
    {
        const auto& file = entry.getFile();

        if (entry.isDirectory())
        {
            if (! (file.isSymbolicLink() && leadsBackToAncestor (file, folder)))
                listing.folders.add (file);
        }
        else if (hasPresetExtension (file, extension))
        {
            listing.presetFiles.add (file);
        }
    }

    sortByPathIgnoringCase (listing.presetFiles);
    sortByPathIgnoringCase (listing.folders);
    return listing;
}

bool VisitedFolders::visit (const juce::File& folder)
{
   #if JUCE_WINDOWS
    const auto identity = resolvedPath (folder).toLowerCase();
   #else
    struct stat info {};

    // A folder that cannot be looked at lists nothing either.
    if (stat (folder.getFullPathName().toRawUTF8(), &info) != 0)
        return true;

    const auto identity = juce::String ((juce::uint64) info.st_dev) + ":" + juce::String ((juce::uint64) info.st_ino);
   #endif

    return identities.insert (identity).second;
}

bool isReadableFileOfAtMost (const juce::File& file, juce::int64 maxBytes)
{
   #if JUCE_WINDOWS
    return file.existsAsFile() && file.getSize() <= maxBytes;
   #else
    struct stat info {};
    return stat (file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISREG (info.st_mode) && info.st_size <= maxBytes;
   #endif
}
