#include "EditorTestSupport.h"
#include "presets/ProcessorPresetManager.h"

#include <string>
#include <typeinfo>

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

    // An unsafe name keeps the dialog open until it is cancelled; blanks alone save nothing and
    // close it.
    for (const auto* unsafe : { "../escaped", "/tmp/absolute", "~/home", "CON", "a\\b", "bad\tname" })
    {
        SCOPED_TRACE (unsafe);
        window().showSaveDialog();
        auto* dialog = window().getOpenPresetDialog();
        ASSERT_NE (dialog, nullptr);
        TestSupport::pumpMessages (50);
        dialog->getTextEditor ("name")->setText (unsafe);
        buttonOf (*dialog, "Save")->triggerClick();
        TestSupport::pumpMessages (100);
        EXPECT_EQ (window().getOpenPresetDialog(), dialog);
        answer ("Cancel");
    }

    window().showSaveDialog();
    answer ("Save", "   ");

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

//==============================================================================
// The dialogs as a user answers them with the keyboard alone.
class PresetDialogKeys : public PresetDialogTest
{
protected:
    // Opens a dialog with its button in the toolbar and waits until the keyboard has settled in
    // it (the dialog's own window takes the focus a moment after it shows).
    juce::AlertWindow* openWith (juce::Button& toolbarButton)
    {
        toolbarButton.triggerClick();
        EXPECT_TRUE (TestSupport::pumpUntil ([this] { return window().getOpenPresetDialog() != nullptr; }, 1000));
        auto* dialog = window().getOpenPresetDialog();

        if (dialog != nullptr)
        {
            EXPECT_TRUE (TestSupport::pumpUntil ([dialog] { return dialog->hasKeyboardFocus (true); }, 2000))
                << "the dialog's window has the keys";
        }

        return dialog;
    }

    // What has the keyboard focus, as a test failure names it.
    static std::string focused()
    {
        auto* component = juce::Component::getCurrentlyFocusedComponent();

        if (component == nullptr)
            return "nothing";

        if (auto* button = dynamic_cast<juce::Button*> (component))
            return ("the button \"" + button->getButtonText() + "\"").toStdString();

        if (auto* field = dynamic_cast<juce::TextEditor*> (component))
            return ("the field \"" + field->getName() + "\"").toStdString();

        return std::string ("a ") + typeid (*component).name();
    }

    bool closes()
    {
        const auto closed = TestSupport::pumpUntil ([this] { return window().getOpenPresetDialog() == nullptr; }, 1000);
        TestSupport::pumpMessages (50);
        return closed;
    }

    juce::File userPreset (const juce::String& name)
    {
        return manager()->presetFolder.getChildFile ("User").getChildFile (name + ".qvp");
    }

    // A file's bytes, or nothing for a file that is not there.
    static juce::String contentsOf (const juce::File& file)
    {
        return file.existsAsFile() ? file.loadFileAsString() : juce::String ("(none)");
    }
};

// Typing goes to the name field, whose whole text is selected as the dialog opens, and Return
// there saves under what was typed: the preset of the current name stays as it was.
TEST_F (PresetDialogKeys, typingGoesToTheNameFieldAndReturnSavesUnderIt)
{
    if (manager() == nullptr)
        GTEST_SKIP() << "the processor has no preset manager in this build";

    setCurrentPresetName ("Default");
    userPreset ("abc").deleteFile();
    const auto currentBefore = contentsOf (userPreset ("Default"));

    auto* dialog = openWith (window().controls().save);
    ASSERT_NE (dialog, nullptr);
    auto* field = dialog->getTextEditor ("name");
    ASSERT_NE (field, nullptr);
    EXPECT_TRUE (field->hasKeyboardFocus (false)) << "the keys start on " << focused();
    EXPECT_EQ (field->getHighlightedText(), "Default");

    Keyboard keys (*dialog);
    keys.type ("abc");
    EXPECT_EQ (field->getText(), "abc");
    keys.returnKey();

    EXPECT_TRUE (closes());
    EXPECT_TRUE (userPreset ("abc").existsAsFile());
    EXPECT_EQ (contentsOf (userPreset ("Default")), currentBefore) << "the current preset's file is left alone";
}

// A name that cannot be saved, because it would name another folder or no file at all or is too
// long for a file name, keeps the dialog open with what was typed, says why, and writes nothing:
// the user corrects the name or cancels, and Escape then leaves every preset as it was.
TEST_F (PresetDialogKeys, aNameThatCannotBeSavedKeepsTheDialogAndWhatWasTyped)
{
    if (manager() == nullptr)
        GTEST_SKIP() << "the processor has no preset manager in this build";

    setCurrentPresetName ("Default");
    const auto folder = manager()->presetFolder;
    const auto everything = [&folder] {
        juce::StringArray found;

        // Files only: a save that gets as far as the file system may leave the "User" folder made.
        for (const auto& file : folder.getParentDirectory().findChildFiles (juce::File::findFiles, true))
            found.add (file.getFullPathName() + " " + juce::String (file.getSize()));

        found.sort (false);
        return found;
    };

    struct Case
    {
        const char* what;
        juce::String typed;
        bool withSaveButton;  // otherwise Return in the field
    };

    const Case cases[] = {
        { "a sub-folder", "My Tape/Warm", false },
        { "a sub-folder, saved with the button", "My Tape/Warm", true },
        { "the folder above", "..", false },
        { "a trailing dot", "Warm.", false },
        { "300 letters", juce::String::repeatedString ("x", 300), false },
        { "300 letters, saved with the button", juce::String::repeatedString ("x", 300), true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto before = everything();
        auto* dialog = openWith (window().controls().save);
        ASSERT_NE (dialog, nullptr);
        auto* field = dialog->getTextEditor ("name");
        const auto prompt = dialog->getDescription();
        Keyboard keys (*dialog);
        keys.type (c.typed);

        if (c.withSaveButton)
            buttonOf (*dialog, "Save")->triggerClick();
        else
            keys.returnKey();

        TestSupport::pumpMessages (200);
        ASSERT_EQ (window().getOpenPresetDialog(), dialog) << "the dialog closed and what was typed is gone";
        EXPECT_EQ (field->getText(), c.typed);
        EXPECT_TRUE (field->hasKeyboardFocus (false)) << "the keys are on " << focused();
        EXPECT_NE (dialog->getDescription(), prompt) << "the dialog says why nothing was saved";
        EXPECT_EQ (everything(), before);

        keys.escape();
        EXPECT_TRUE (closes());
        EXPECT_EQ (everything(), before);
    }
}

// Escape cancels from the field and from either button; Return on "Cancel" cancels too. Tab and
// Shift-Tab walk field, "Save", "Cancel" and back.
TEST_F (PresetDialogKeys, theSaveDialogsKeysWalkItsFieldAndButtonsAndCancel)
{
    if (manager() == nullptr)
        GTEST_SKIP() << "the processor has no preset manager in this build";

    const auto typed = juce::String ("Never Saved");
    userPreset (typed).deleteFile();

    struct Case
    {
        const char* name;
        int tabs;             // Tab presses after typing
        const char* landsOn;  // where the keys are then
        bool escape;          // Escape, otherwise Return
    };

    const Case cases[] = {
        { "Escape in the field", 0, "the field \"name\"", true },
        { "Escape on Save", 1, "the button \"Save\"", true },
        { "Escape on Cancel", 2, "the button \"Cancel\"", true },
        { "Return on Cancel", 2, "the button \"Cancel\"", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto* dialog = openWith (window().controls().save);
        ASSERT_NE (dialog, nullptr);
        Keyboard keys (*dialog);
        keys.type (typed);

        for (int i = 0; i < c.tabs; ++i)
            keys.tab();

        EXPECT_EQ (focused(), c.landsOn);
        c.escape ? keys.escape() : keys.returnKey();
        EXPECT_TRUE (closes());
        EXPECT_FALSE (userPreset (typed).exists());
    }

    auto* dialog = openWith (window().controls().save);
    ASSERT_NE (dialog, nullptr);
    Keyboard keys (*dialog);
    keys.tab();
    keys.tab();
    keys.tab();
    EXPECT_EQ (focused(), "the field \"name\"") << "Tab goes round";
    keys.shiftTab();
    EXPECT_EQ (focused(), "the button \"Cancel\"");
    keys.shiftTab();
    EXPECT_EQ (focused(), "the button \"Save\"");
    keys.shiftTab();
    EXPECT_EQ (focused(), "the field \"name\"");
    keys.escape();
    EXPECT_TRUE (closes());
}

// Return in the delete dialog never deletes: the keys start on "Cancel", and Return and Escape
// both cancel. Deleting takes a deliberate step onto "Delete" (or a click on it).
TEST_F (PresetDialogKeys, returnInTheDeleteDialogDeletesNothing)
{
    if (manager() == nullptr)
        GTEST_SKIP() << "the processor has no preset manager in this build";

    window().showSaveDialog();
    answer ("Save", "Kept");
    const auto file = userPreset ("Kept");
    ASSERT_TRUE (file.existsAsFile());

    for (auto escape : { false, true })
    {
        SCOPED_TRACE (escape ? "Escape" : "Return");
        auto* dialog = openWith (window().controls().remove);
        ASSERT_NE (dialog, nullptr);
        EXPECT_EQ (focused(), "the button \"Cancel\"");

        Keyboard keys (*dialog);
        escape ? keys.escape() : keys.returnKey();
        EXPECT_TRUE (closes());
        EXPECT_TRUE (file.existsAsFile());
    }

    auto* dialog = openWith (window().controls().remove);
    ASSERT_NE (dialog, nullptr);
    Keyboard keys (*dialog);
    keys.tab();
    EXPECT_EQ (focused(), "the button \"Delete\"");
    keys.tab();
    EXPECT_EQ (focused(), "the button \"Cancel\"");
    keys.shiftTab();
    EXPECT_EQ (focused(), "the button \"Delete\"");
    keys.returnKey();
    EXPECT_TRUE (closes());
    EXPECT_FALSE (file.exists()) << "Return on Delete deletes";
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
