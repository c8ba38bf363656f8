#pragma once

#include <juce_core/juce_core.h>

#include <set>

// Rules shared by everything that turns outside text (a typed name, a name stored in a preset, a
// favourites entry) into a file below the preset folder, and by every listing of that folder.

// True when the name can be used as one file name on Windows and Linux alike without naming
// another folder or a device, and reads back the same from the favourites file: not empty, not
// "." or "..", no leading '~', no white space at either end, no '/', '\\', ':', control characters
// or any of <>"|?*, no trailing dot, and not one of the Windows device names (CON, PRN, AUX, NUL,
// COM1-9, LPT1-9), with or without an extension, in any letter case. A name may start with a dot:
// the browser lists hidden files like any other.
bool isSafePresetName (const juce::String& name);

// True when the target's parent folder is the preset root or lies below it, judged on the path as
// written: a path with a "." or ".." step is refused. Symbolic links the user made inside the
// root are trusted, as they are a deliberate choice, not outside input.
bool isInsidePresetFolder (const juce::File& target, const juce::File& presetRoot);

// True when the target is a place the preset manager may write or delete: a safe file name that
// ends in the preset extension after a safe preset name, inside the preset root.
bool isWritablePresetTarget (const juce::File& target, const juce::File& presetRoot, const juce::String& extension);

// One extension rule for every listing: ".qvp", ".QVP" and ".Qvp" are all presets.
bool hasPresetExtension (const juce::File& file, const juce::String& extension);

// The direct children of one folder: preset files and sub-folders, each sorted by full path
// compared case-insensitively, then case-sensitively ("A.qvp" before "a.qvp"), so the order is
// the same on every file system. Sub-folders that lead back to one of their own ancestors through
// a symbolic link are left out, so a recursive walk over the listings always ends.
struct PresetFolderListing
{
    juce::Array<juce::File> presetFiles;
    juce::Array<juce::File> folders;
};

PresetFolderListing listPresetFolder (const juce::File& folder, const juce::String& extension);

// Preset files and "Favorites.txt" are a few kilobytes; a file far larger is not read.
inline constexpr juce::int64 maxPresetFileBytes = 1 << 20;

// True when the file is an ordinary file (links followed) of at most maxBytes. Anything else named
// like a preset (a pipe, a device, a huge file) would block the message thread or fill the memory
// when read.
bool isReadableFileOfAtMost (const juce::File& file, juce::int64 maxBytes);

// How deep any recursive walk below the preset root goes; deeper folders are not listed.
inline constexpr int maxPresetFolderDepth = 16;

// The real folders a walk below the preset root has listed, told apart by what they are on the disk
// (device and inode, links followed), not by their paths. The depth bound alone does not keep a
// walk short: folders that each hold two links to the next make every level twice as many paths
// as the one before. A walk visits each real folder once, where it first meets it.
class VisitedFolders
{
public:
    // True the first time a folder is met, false for a folder met before under any path.
    bool visit (const juce::File& folder);

private:
    std::set<juce::String> identities;
};
