#include "editor/EditorSettings.h"

#include "presets/BoundedXml.h"
#include "presets/PresetNames.h"
#include "presets/SafeFileWrite.h"

#include <cstring>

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

    // The framework takes an absolute folder name as the whole folder, for the shared file and
    // the per-user one alike.
    const auto folder = juce::SystemStats::getEnvironmentVariable (folderVariable, {});

    if (juce::File::isAbsolutePath (folder))
        options.folderName = folder;

    return options;
}

namespace
{
juce::PropertiesFile::Options withoutFrameworkSaving (juce::PropertiesFile::Options options)
{
    options.doNotSave = true;
    options.millisecondsBeforeSaving = -1;
    return options;
}

// The settings are two values in a few lines of XML.
constexpr juce::int64 maxSettingsFileBytes = maxPresetFileBytes;
constexpr int maxSettingsNesting = 8;

bool startsWith (const juce::MemoryBlock& data, const char* prefix)
{
    const auto length = std::strlen (prefix);
    return data.getSize() >= length && std::memcmp (data.getData(), prefix, length) == 0;
}

// Whether the framework may be given a file of this content. It parses it with its XML reader (see
// BoundedXml.h): a file nested tens of thousands deep overflows the stack of the host's thread
// that opens the window. This plug-in writes XML only; the framework's binary forms are read
// without bounds (a compressed one inflates, a plain one is a list it searches once per value), so
// they count as no settings too.
bool isWithinBounds (const juce::MemoryBlock& data)
{
    if ((juce::int64) data.getSize() > maxSettingsFileBytes || startsWith (data, "PROP") || startsWith (data, "CPRP"))
        return false;

    // Read as the framework reads it.
    const auto text = juce::String::createStringFromData (data.getData(), (int) data.getSize());

    if (! isBoundedXmlText (text))
        return false;

    // Text that is no XML gives the framework nothing to read.
    const auto xml = juce::XmlDocument::parse (text);
    return xml == nullptr || isNestedAtMost (*xml, maxSettingsNesting);
}

// Whether the framework may be given the file: its reader opens it first, which waits for ever on
// a pipe.
bool isSafeToRead (const juce::File& file)
{
    if (! file.exists())
        return true;

    juce::MemoryBlock data;
    return isReadableFileOfAtMost (file, maxSettingsFileBytes) && file.loadFileAsData (data) && isWithinBounds (data);
}

// A file that cannot be read safely is no file at all: its path is not kept, so nothing reads or
// writes it, and the window opens with the defaults.
juce::File fileToRead (const juce::PropertiesFile::Options& options)
{
    auto file = options.getDefaultFile();
    return isSafeToRead (file) ? file : juce::File();
}
} // namespace

EditorSettings::SettingsFile::SettingsFile (const juce::PropertiesFile::Options& optionsToUse)
    : juce::PropertiesFile (fileToRead (optionsToUse), withoutFrameworkSaving (optionsToUse)),
      savingOptions (optionsToUse)
{
}

EditorSettings::SettingsFile::~SettingsFile()
{
    saveTimer.stopTimer();
    saveIfNeeded();
}

bool EditorSettings::SettingsFile::saveIfNeeded()
{
    const juce::ScopedLock locked (getLock());
    return ! needsToBeSaved() || save();
}

bool EditorSettings::SettingsFile::save()
{
    const juce::ScopedLock locked (getLock());
    saveTimer.stopTimer();

    const auto& target = getFile();

    // A file the framework's reader gave up on (cut short, not text, another document) may hold
    // settings this session never saw: the defaults are not written over it.
    if (savingOptions.doNotSave || ! isValidFile() || target == juce::File() || target.isDirectory()
        || ! target.getParentDirectory().createDirectory())
        return false;

    // The framework's XML form: one VALUE per key, a value that is XML itself as a child element.
    juce::XmlElement document ("PROPERTIES");
    const auto& values = getAllProperties();

    for (int i = 0; i < values.size(); ++i)
    {
        auto* element = document.createNewChildElement ("VALUE");
        element->setAttribute ("name", values.getAllKeys()[i]);

        // A value read from the file may hold escaped XML of any shape; only XML within the bounds
        // is written as an element.
        if (auto child = parseBoundedXml (values.getAllValues()[i]))
            element->addChildElement (child.release());
        else
            element->setAttribute ("val", values.getAllValues()[i]);
    }

    juce::MemoryOutputStream bytes;
    document.writeTo (bytes, {});

    // Values read from the file come back in another form: text escaped, up to six times as long,
    // and escaped XML as elements, one level deeper than in the value. A file out of the bounds it
    // is read with would leave every later window with the defaults.
    if (! isWithinBounds (bytes.getMemoryBlock()))
        return false;

    std::unique_ptr<juce::InterProcessLock::ScopedLockType> processLock;

    if (savingOptions.processLock != nullptr)
    {
        processLock = std::make_unique<juce::InterProcessLock::ScopedLockType> (*savingOptions.processLock);

        if (! processLock->isLocked())
            return false;
    }

    if (! replaceFileContent (target, bytes.getData(), bytes.getDataSize()))
        return false;

    setNeedsToBeSaved (false);
    return true;
}

void EditorSettings::SettingsFile::propertyChanged()
{
    juce::PropertiesFile::propertyChanged();

    if (savingOptions.millisecondsBeforeSaving > 0)
        saveTimer.startTimer (savingOptions.millisecondsBeforeSaving);
    else if (savingOptions.millisecondsBeforeSaving == 0)
        saveIfNeeded();
}

void EditorSettings::Store::setStorageParameters (const juce::PropertiesFile::Options& newOptions)
{
    options = newOptions;
}

void EditorSettings::Store::openFiles()
{
    // The framework needs a name to build the files' paths from.
    jassert (options.applicationName.isNotEmpty());

    if (options.applicationName.isEmpty())
        return;

    auto fileOptions = options;

    if (userFile == nullptr)
    {
        fileOptions.commonToAllUsers = false;
        userFile = std::make_unique<SettingsFile> (fileOptions);
    }

    if (commonFile == nullptr)
    {
        fileOptions.commonToAllUsers = true;
        commonFile = std::make_unique<SettingsFile> (fileOptions);
    }

    userFile->setFallbackPropertySet (commonFile.get());
}

EditorSettings::SettingsFile* EditorSettings::Store::getUserSettings()
{
    if (userFile == nullptr)
        openFiles();

    return userFile.get();
}

EditorSettings::SettingsFile* EditorSettings::Store::getCommonSettings (bool returnUserSettingsIfReadOnly)
{
    if (commonFile == nullptr)
        openFiles();

    if (commonFile == nullptr || ! returnUserSettingsIfReadOnly)
        return commonFile.get();

    if (commonWritable == Writable::unknown)
        commonWritable = commonFile->save() ? Writable::yes : Writable::no;

    return commonWritable == Writable::yes ? commonFile.get() : userFile.get();
}

bool EditorSettings::Store::saveIfNeeded()
{
    return (userFile == nullptr || userFile->saveIfNeeded())
        && (commonFile == nullptr || commonFile->saveIfNeeded());
}
