#include "presets/PresetBox.h"
#include "tests/presets/PresetTestFixture.h"

namespace
{
// The menu as text: items as "name=id", sub-menus as "name[...]".
juce::String describe (const juce::PopupMenu& menu)
{
    juce::StringArray parts;

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        parts.add (item.subMenu != nullptr ? item.text + "[" + describe (*item.subMenu) + "]"
                                           : item.text + "=" + juce::String (item.itemID));
    }

    return parts.joinIntoString (" ");
}

class PresetBoxTest : public PresetTest
{
protected:
    void makePresets (std::initializer_list<const char*> paths)
    {
        for (auto path : paths)
        {
            const auto file = root.getChildFile (path);
            file.getParentDirectory().createDirectory();
            manager->savePreset (file);
        }
        state().setProperty ("Current_Selected_Preset", "Default", nullptr);
    }

    int indexOf (PresetBox& box, const juce::String& text)
    {
        for (int i = 0; i < box.getNumItems(); ++i)
            if (box.getItemText (i) == text)
                return i;
        return -1;
    }
};
} // namespace

TEST_F (PresetBoxTest, ListsRootPresetsThenUserThenTheOtherFolders)
{
    makeManager();
    makePresets ({ "b.qvp", "A.qvp", "User/z.qvp", "User/Old/o.qvp", "Drums/k.qvp", "Amp/Lead.QVP" });
    root.getChildFile ("Empty").createDirectory();
    root.getChildFile ("notes.txt").create();

    PresetBox box (*manager);
    EXPECT_EQ (describe (*box.getRootMenu()), "A=1 b=2 Default=3 User[z=4 Old[o=5]] Amp[Lead=6] Drums[k=7] Empty[]");
    EXPECT_EQ (manager->presetFiles,
               (juce::Array<juce::File> { root.getChildFile ("A.qvp"), root.getChildFile ("b.qvp"), root.getChildFile ("Default.qvp"),
                                          root.getChildFile ("User/z.qvp"), root.getChildFile ("User/Old/o.qvp"),
                                          root.getChildFile ("Amp/Lead.QVP"), root.getChildFile ("Drums/k.qvp") }));
    EXPECT_EQ (box.getText(), "Default");

    // Every refresh numbers from 1 again.
    box.refreshPresetList();
    EXPECT_EQ (describe (*box.getRootMenu()), "A=1 b=2 Default=3 User[z=4 Old[o=5]] Amp[Lead=6] Drums[k=7] Empty[]");
}

TEST_F (PresetBoxTest, AFolderLinkedBackToTheRootDoesNotHangTheMenu)
{
    makeManager();
    makePresets ({ "User/z.qvp" });
    ASSERT_TRUE (root.createSymbolicLink (root.getChildFile ("User/Back"), true));

    PresetBox box (*manager);
    EXPECT_EQ (describe (*box.getRootMenu()), "Default=1 User[z=2]");

    root.getChildFile ("User").deleteRecursively();
    ASSERT_TRUE (root.createSymbolicLink (root.getChildFile ("User"), true));
    box.refreshPresetList();
    EXPECT_EQ (describe (*box.getRootMenu()), "Default=1");
}

TEST_F (PresetBoxTest, AFolderThatLinksReachAgainIsListedOnce)
{
    // Each folder holds a preset and two links to the next: every level would double the paths.
    makeManager();
    makePresets ({ "F0/p0.qvp", "F1/p1.qvp", "F2/p2.qvp", "F3/p3.qvp" });

    for (int i = 0; i < 3; ++i)
        for (auto* link : { "a", "b" })
            ASSERT_TRUE (root.getChildFile ("F" + juce::String (i + 1))
                             .createSymbolicLink (root.getChildFile ("F" + juce::String (i)).getChildFile (link), true));

    PresetBox box (*manager);
    EXPECT_EQ (describe (*box.getRootMenu()), "Default=1 F0[p0=2 a[p1=3 a[p2=4 a[p3=5]]]]");
    EXPECT_EQ (manager->presetFiles.size(), 5);
}

TEST_F (PresetBoxTest, APickLoadsThePresetWithoutMarkingItModified)
{
    makeManager();
    setParameter ("biasKnob", 0.25f);
    makePresets ({ "Drums/Warm.qvp" });
    setParameter ("biasKnob", 0.0f);

    PresetBox box (*manager);
    box.setSelectedItemIndex (indexOf (box, "Warm"), juce::sendNotificationSync);

    EXPECT_EQ (currentName(), "Warm");
    EXPECT_FLOAT_EQ (parameterValue ("biasKnob"), 0.25f);
    TestSupport::pumpMessages (100); // the framework's copy of the loaded values into the tree
    EXPECT_FALSE (isModified());
}

TEST_F (PresetBoxTest, TheFirstParameterChangeAfterALoadOrSaveMarksThePresetModified)
{
    makeManager();
    PresetBox box (*manager);

    state().setProperty ("Current_Selected_Preset", "Renamed", nullptr);
    EXPECT_FALSE (isModified()) << "the preset properties themselves never mark it";

    setParameter ("compKnob", 2.0f);
    EXPECT_TRUE (isModified());

    manager->savePreset (root.getChildFile ("Saved.qvp"));
    EXPECT_FALSE (isModified());
    box.refreshPresetList();
    EXPECT_EQ (box.getText(), "Saved");

    setParameter ("compKnob", 3.0f);
    EXPECT_TRUE (isModified());
    box.refreshPresetList();
    EXPECT_EQ (box.getText(), "Saved*");
}

TEST_F (PresetBoxTest, AfterABinaryStateLoadTheBoxWatchesTheNewTree)
{
    makeManager();
    juce::MemoryBlock data;
    processor.getStateInformation (data);
    const auto file = root.getChildFile ("Binary.qvp");
    file.replaceWithData (data.getData(), data.getSize());

    PresetBox box (*manager);
    const auto before = state();
    box.setSelectedItemIndex (indexOf (box, "Binary"), juce::sendNotificationSync);
    ASSERT_NE (state(), before) << "the binary state replaces the tree";

    setParameter ("compKnob", 2.0f);
    EXPECT_TRUE (isModified());
}

TEST_F (PresetBoxTest, DeletesOnlyPresetFilesBelowTheRoot)
{
    makeManager();
    makePresets ({ "User/Gone.qvp" });
    const auto outside = root.getParentDirectory().getChildFile ("outside.qvp");
    outside.create();

    PresetBox box (*manager);
    EXPECT_FALSE (box.deletePresetFile (outside));
    EXPECT_FALSE (box.deletePresetFile (root.getChildFile ("Favorites.txt")));
    EXPECT_TRUE (outside.existsAsFile());

    box.setSelectedItemIndex (indexOf (box, "Gone"), juce::sendNotificationSync);
    box.deleteSelectedPreset();
    EXPECT_FALSE (root.getChildFile ("User/Gone.qvp").exists());
    EXPECT_EQ (currentName(), "");
    EXPECT_EQ (box.getSelectedItemIndex(), -1);
    outside.deleteFile();
}
