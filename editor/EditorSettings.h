#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <memory>

// The user settings file that every instance of the plug-in shares: the window's size ratio and
// the help-text switch. It is the framework's properties file "Tavorine.settings" for all users
// of the machine, with the per-user file of the same name as fallback when that one cannot be
// saved.
namespace EditorSettings
{
inline constexpr const char* sizeRatioKey = "sizeRatio";
inline constexpr const char* tooltipsEnabledKey = "tooltipsEnabled";

// An absolute folder named in this environment variable holds the settings file instead of the
// machine's shared folder and the user's: test runs keep their own settings there, and so does
// anyone who wants the plug-in's settings elsewhere.
inline constexpr const char* folderVariable = "TAVORINE_SETTINGS_FOLDER";

// The framework waits this long after a change before it writes the file by itself.
inline constexpr int millisecondsBeforeSaving = 3000;

juce::PropertiesFile::Options storageOptions();
} // namespace EditorSettings

namespace EditorSettings
{
// One settings file, saved only through replaceFileContent. The framework's own save renames its
// temporary file over the old one even when a write came up short (a size limit, a full quota),
// which leaves a truncated settings file. So the framework itself is told never to save this file;
// save and saveIfNeeded here hide its own (reach them through this type, not the base), and a
// change is saved by this class's timer and at destruction.
//
// Before the framework reads the file it is checked with the bounds of a preset file (an ordinary
// file of at most 1 MiB, few tags, shallow nesting): one that fails counts as absent, so the
// defaults apply, and it is never written (getFile is then the empty File and save fails). A file
// the framework then fails to read (cut short, a stray byte, not XML) is never written either.
class SettingsFile : public juce::PropertiesFile
{
public:
    explicit SettingsFile (const juce::PropertiesFile::Options& options);
    ~SettingsFile() override;

    // Written in the framework's XML form; false when nothing was written and the old file stays.
    bool save();
    bool saveIfNeeded();

private:
    void propertyChanged() override;

    juce::PropertiesFile::Options savingOptions;
    juce::TimedCallback saveTimer { [this] { saveIfNeeded(); } };
};

// The settings of one window, as the framework's ApplicationProperties keeps them: the file
// shared by all users, or the per-user file when the shared one cannot be saved (tried once, at
// the first request) or cannot be read safely. Both are SettingsFiles.
class Store
{
public:
    Store() = default;

    void setStorageParameters (const juce::PropertiesFile::Options& options);

    SettingsFile* getUserSettings();
    SettingsFile* getCommonSettings (bool returnUserSettingsIfReadOnly);

    bool saveIfNeeded();

private:
    void openFiles();

    juce::PropertiesFile::Options options;
    std::unique_ptr<SettingsFile> commonFile, userFile;
    enum class Writable
    {
        unknown,
        yes,
        no
    } commonWritable = Writable::unknown;

    JUCE_DECLARE_NON_COPYABLE (Store)
};
} // namespace EditorSettings
