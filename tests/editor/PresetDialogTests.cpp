#include "EditorTestSupport.h"
#include "presets/ProcessorPresetManager.h"

namespace
{
using namespace EditorTesting;

juce::TextButton* buttonOf (juce::AlertWindow& dialog, const juce::String& text)
{
    for (auto* child : dialog.getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*> (child); button != nullptr && button->getButtonText() == text)
            return button;

    return nullptr;
}

class PresetDialogTest : public ::testing::Test
{
protected:
    void SetUp() override { TAVORINE_REQUIRE_DISPLAY() }

    PresetDialogTest()
    {
        if (! haveDisplay())
            return;

        editor = std::make_unique<MorvaneAudioProcessorEditor> (processor);
        editor->addToDesktop (0);
        editor->setVisible (true);
        TestSupport::pumpMessages (50);
    }

    ~PresetDialogTest() override
    {
        if (editor == nullptr)
            return;

        editor.reset();
        TestSupport::pumpMessages (50);
    }

    void setCurrentPresetName (const juce::String& name)
    {
        processor.getValueTreeState().state.setProperty ("Current_Selected_Preset", name, nullptr);
    }

    // Answers the open dialog by pressing one of its buttons, as the user would.
    void answer (const juce::String& buttonText, const juce::String& typedName = {})
    {
        auto* dialog = window().getOpenPresetDialog();
        ASSERT_NE (dialog, nullptr);

        if (typedName.isNotEmpty())
            dialog->getTextEditor ("name")->setText (typedName);

        auto* button = buttonOf (*dialog, buttonText);
        ASSERT_NE (button, nullptr) << buttonText;
        button->triggerClick();
        EXPECT_TRUE (TestSupport::pumpUntil ([this] { return window().getOpenPresetDialog() == nullptr; }, 1000));
        TestSupport::pumpMessages (50);
    }

    ProcessorPresetManager* manager() { return processor.getPresetManager(); }
    EditorTestAccess window() { return EditorTestAccess (*editor); }

    SettingsFolder settings;
    MorvaneAudioProcessor processor;
    std::unique_ptr<MorvaneAudioProcessorEditor> editor;
};

TEST_F (PresetDialogTest, saveDialogOffersTheCurrentNameInTheDarkLook)
{
    setCurrentPresetName ("Warm Tape");
    window().controls().save.triggerClick();
    TestSupport::pumpMessages (50);

    auto* dialog = window().getOpenPresetDialog();
    ASSERT_NE (dialog, nullptr);
    EXPECT_TRUE (dialog->isCurrentlyModal());
    EXPECT_EQ (dialog->getName(), "Save Preset");
    EXPECT_EQ (dialog->getTextEditorContents ("name"), "Warm Tape");
    EXPECT_NE (buttonOf (*dialog, "Save"), nullptr);
    EXPECT_NE (buttonOf (*dialog, "Cancel"), nullptr);
    EXPECT_NE (dynamic_cast<DarkAlertLookAndFeel*> (&dialog->getLookAndFeel()), nullptr);

    answer ("Cancel");
    EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
}

TEST_F (PresetDialogTest, deleteDialogNamesThePresetAndIsNotShownWithoutOne)
{
    setCurrentPresetName ({});
    window().controls().remove.triggerClick();
    TestSupport::pumpMessages (50);
    EXPECT_EQ (window().getOpenPresetDialog(), nullptr);

    setCurrentPresetName ("Warm Tape");
    window().controls().remove.triggerClick();
    TestSupport::pumpMessages (50);
    auto* dialog = window().getOpenPresetDialog();
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->getName(), "Delete Preset");
    EXPECT_NE (buttonOf (*dialog, "Delete"), nullptr);
    answer ("Cancel");
}

TEST_F (PresetDialogTest, savesUnderTheTrimmedNameAndRefusesUnsafeNames)
{
    if (manager() == nullptr)
        GTEST_SKIP() << "the processor has no preset manager in this build";

    const auto userFolder = manager()->presetFolder.getChildFile ("User");

    window().showSaveDialog();
    answer ("Save", "  Lead  ");
    EXPECT_TRUE (userFolder.getChildFile ("Lead.qvp").existsAsFile());

    const auto outside = manager()->presetFolder.getParentDirectory();
    const auto before = outside.findChildFiles (juce::File::findFilesAndDirectories, true).size();

    for (const auto* unsafe : { "../escaped", "/tmp/absolute", "~/home", "CON", "a\\b", "bad\tname", "   " })
    {
        window().showSaveDialog();
        answer ("Save", unsafe);
    }

    EXPECT_EQ (outside.findChildFiles (juce::File::findFilesAndDirectories, true).size(), before)
        << "nothing written anywhere";

    window().showSaveDialog();
    answer ("Cancel", "Never");
    EXPECT_FALSE (userFolder.getChildFile ("Never.qvp").exists());
}

TEST_F (PresetDialogTest, deleteRemovesTheCurrentPreset)
{
    if (manager() == nullptr)
        GTEST_SKIP() << "the processor has no preset manager in this build";

    window().showSaveDialog();
    answer ("Save", "Doomed");
    const auto file = manager()->presetFolder.getChildFile ("User").getChildFile ("Doomed.qvp");
    ASSERT_TRUE (file.existsAsFile());

    window().showDeleteDialog();
    answer ("Delete");
    EXPECT_FALSE (file.exists());
}

TEST_F (PresetDialogTest, deleteNamesAndRemovesThePresetFileThatWasLoaded)
{
    if (manager() == nullptr)
        GTEST_SKIP() << "the processor has no preset manager in this build";

    // Keep.qvp is a copy of Trash.qvp made in a file manager: it says "Trash" inside.
    auto& browser = window().controls().presetBrowser;
    ASSERT_TRUE (browser.savePresetAs ("Trash", "User"));
    const auto user = manager()->presetFolder.getChildFile ("User");
    const auto trash = user.getChildFile ("Trash.qvp");
    const auto keep = user.getChildFile ("Keep.qvp");
    ASSERT_TRUE (trash.copyFileTo (keep));

    // Picked in the menu, where its row reads "Keep".
    const auto pickKeep = [&]
    {
        browser.refresh();
        for (const auto& row : browser.getSelector().categories)
            for (int i = 0; i < row.numEntries(); ++i)
                if (row.entryFiles[(size_t) i] == keep)
                    browser.loadPresetAtIndex (row.entryIds[(size_t) i]);
    };
    pickKeep();
    ASSERT_EQ (processor.getValueTreeState().state.getProperty ("Current_Selected_Preset").toString(), "Trash");

    window().showDeleteDialog();
    auto* dialog = window().getOpenPresetDialog();
    ASSERT_NE (dialog, nullptr);
    EXPECT_TRUE (dialog->getDescription().contains ("Delete \"Keep\"?")) << dialog->getDescription();
    answer ("Delete");
    EXPECT_FALSE (keep.exists());
    EXPECT_TRUE (trash.existsAsFile());

    // The host brings back a state while the dialog is open; the answer still removes the file
    // the dialog named.
    ASSERT_TRUE (trash.copyFileTo (keep));
    pickKeep();
    juce::MemoryBlock restored;
    processor.getStateInformation (restored);
    window().showDeleteDialog();
    processor.setStateInformation (restored.getData(), (int) restored.getSize());
    answer ("Delete");
    EXPECT_FALSE (keep.exists());
    EXPECT_TRUE (trash.existsAsFile());
    trash.deleteFile();
}

TEST_F (PresetDialogTest, aDialogAnsweredAfterItsWindowClosedDoesNothing)
{
    setCurrentPresetName ("Keep");
    window().showDeleteDialog();
    ASSERT_NE (window().getOpenPresetDialog(), nullptr);
    editor.reset();
    TestSupport::pumpMessages (100);
    EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
    EXPECT_EQ (processor.getValueTreeState().state.getProperty ("Current_Selected_Preset").toString(), "Keep");
}
} // namespace
