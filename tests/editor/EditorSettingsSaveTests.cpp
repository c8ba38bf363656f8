// Saving the window's settings file: a write that comes up short must not replace the good file.
#include "editor/EditorSettings.h"
#include "tests/editor/EditorTestSupport.h"
#include "tests/presets/FileSizeLimit.h"

#include <gtest/gtest.h>

namespace
{
struct SettingsSave : ::testing::Test
{
    EditorTesting::SettingsFolder folder;
    std::unique_ptr<EditorSettings::Store> store = makeStore();

    static std::unique_ptr<EditorSettings::Store> makeStore()
    {
        auto made = std::make_unique<EditorSettings::Store>();
        made->setStorageParameters (EditorSettings::storageOptions());
        return made;
    }

    juce::String bytesOnDisk() const { return folder.file().loadFileAsString(); }
};
} // namespace

TEST_F (SettingsSave, AShortWriteFailsAndKeepsTheOldFile)
{
    auto* settings = store->getCommonSettings (true);
    ASSERT_NE (settings, nullptr);
    ASSERT_EQ (settings->getFile(), folder.file());
    settings->setValue (EditorSettings::sizeRatioKey, 0.75);
    settings->setValue (EditorSettings::tooltipsEnabledKey, true);
    ASSERT_TRUE (settings->saveIfNeeded());
    const auto before = bytesOnDisk();
    ASSERT_TRUE (before.contains ("0.75"));

    settings->setValue (EditorSettings::sizeRatioKey, 1.25);
    settings->setValue (EditorSettings::tooltipsEnabledKey, false);

    {
        TestFiles::ScopedFileSizeLimit limit ((rlim_t) before.length() / 2);
        ASSERT_TRUE (limit.isApplied());
        EXPECT_FALSE (settings->saveIfNeeded()) << "the help-text switch saves at once";
        store.reset(); // pending changes are saved when the window closes
    }

    EXPECT_EQ (bytesOnDisk(), before);
    EXPECT_EQ (folder.file().getParentDirectory().findChildFiles (juce::File::findFiles, false).size(), 1) << "no temporary file is left";
}

TEST_F (SettingsSave, ChangesReachTheFileInTheFrameworksFormat)
{
    auto* settings = store->getCommonSettings (true);
    ASSERT_NE (settings, nullptr);

    // A change of the size is saved by itself a little later; the window's closing saves the rest.
    settings->setValue (EditorSettings::sizeRatioKey, 1.25);
    EXPECT_TRUE (TestSupport::pumpUntil ([this] { return bytesOnDisk().contains ("1.25"); }, 3 * EditorSettings::millisecondsBeforeSaving));

    settings->setValue (EditorSettings::tooltipsEnabledKey, false);
    store.reset();

    const auto xml = juce::parseXML (folder.file());
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("PROPERTIES"));

    juce::PropertiesFile reread (folder.file(), EditorSettings::storageOptions());
    EXPECT_DOUBLE_EQ (reread.getDoubleValue (EditorSettings::sizeRatioKey), 1.25);
    EXPECT_FALSE (reread.getBoolValue (EditorSettings::tooltipsEnabledKey, true));
}
