#include "presets/PresetNames.h"

#if ! JUCE_WINDOWS
 #include <climits>
 #include <cstdlib>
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

void sortByPathIgnoringCase (juce::Array<juce::File>& files)
{
    std::sort (files.begin(), files.end(), [] (const juce::File& a, const juce::File& b)
    {
        return a.getFullPathName().compareIgnoreCase (b.getFullPathName()) < 0;
    });
}
} // namespace

bool isSafePresetName (const juce::String& name)
{
    if (name.isEmpty() || name == "." || name == ".." || name.startsWithChar ('~'))
        return false;

    for (auto character : name)
        if (character < 0x20 || character == 0x7f || juce::String ("/\\:<>\"|?*").containsChar (character))
            return false;

    if (name.endsWithChar ('.') || name.endsWithChar (' '))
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
