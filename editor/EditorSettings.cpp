#include "editor/EditorSettings.h"

namespace
{
juce::File& testFolder()
{
    static juce::File folder;
    return folder;
}
} // namespace

juce::PropertiesFile::Options EditorSettings::storageOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = "Tavorine";
    options.filenameSuffix = "settings";
    options.osxLibrarySubFolder = "Application Support";
    options.commonToAllUsers = true;
    options.ignoreCaseOfKeyNames = false;
    options.doNotSave = false;
    options.millisecondsBeforeSaving = millisecondsBeforeSaving;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.processLock = nullptr;

    // The framework takes an absolute folder name as the whole folder.
    if (testFolder() != juce::File())
        options.folderName = testFolder().getFullPathName();

    return options;
}

void EditorSettings::useFolderForTesting (const juce::File& folder)
{
    testFolder() = folder;
}
