#pragma once

#include <juce_data_structures/juce_data_structures.h>

// The user settings file that every instance of the plug-in shares: the window's size ratio and
// the help-text switch. It is the framework's properties file "Tavorine.settings" for all users
// of the machine, with the per-user file of the same name as fallback when that one cannot be
// saved.
namespace EditorSettings
{
inline constexpr const char* sizeRatioKey = "sizeRatio";
inline constexpr const char* tooltipsEnabledKey = "tooltipsEnabled";

// The framework waits this long after a change before it writes the file by itself.
inline constexpr int millisecondsBeforeSaving = 3000;

juce::PropertiesFile::Options storageOptions();

// Keeps every settings file of this process in the given folder (shared and per-user file
// alike), so tests never touch the machine's or the user's settings. An empty File restores the
// normal location.
void useFolderForTesting (const juce::File& folder);
} // namespace EditorSettings
