#include "engine/MorvaneAudioProcessor.h"
#include "presets/FavoritesManager.h"
#include "presets/ModernPresetSelectorWrapper.h"
#include "presets/PresetBrowserModel.h"
#include "presets/ProcessorPresetManager.h"
#include "tests/presets/BrowserTestFolders.h"
#include "tests/presets/BrowserTestWindows.h"

#include <gtest/gtest.h>

using namespace BrowserTestFolders;
using namespace BrowserTestWindows;
using TestSupport::pumpMessages;
using TestSupport::pumpUntil;

namespace
{
// Every preset written here carries its own path in this root property; after a load the tree
// says which file was read.
const juce::Identifier sourceId { "fixtureSource" };

struct BrowserController : ::testing::Test
{
    MorvaneAudioProcessor processor;
    juce::File root = freshRoot();
    std::unique_ptr<ProcessorPresetManager> manager;
    HostWindow host;
    std::unique_ptr<ModernPresetSelectorWrapper> browser;
    int loadedCallbacks = 0;
    int changedCallbacks = 0;

    void SetUp() override
    {
        manager = std::make_unique<ProcessorPresetManager> (processor, processor.getValueTreeState(), root, ".qvp");
        root.getChildFile ("Default.qvp").deleteFile();
    }

    void TearDown() override
    {
        browser.reset();
        pumpMessages (20);
    }

    juce::ValueTree state() { return manager->apvts.state; }

    void writePreset (const juce::String& relativePath)
    {
        const auto file = root.getChildFile (relativePath);
        file.getParentDirectory().createDirectory();
        state().setProperty (sourceId, relativePath, nullptr);
        ASSERT_TRUE (manager->savePreset (file)) << relativePath;
    }

    // A preset file whose stored name is not its file name, as a copy made outside the plug-in.
    void writeCopyWithStoredName (const juce::String& relativePath, const juce::String& storedName)
    {
        const auto file = root.getChildFile (relativePath);
        const auto original = file.getSiblingFile (storedName + ".qvp");
        file.getParentDirectory().createDirectory();
        state().setProperty (sourceId, relativePath, nullptr);
        ASSERT_TRUE (manager->savePreset (original));
        ASSERT_TRUE (original.moveFileTo (file));
    }

    void writeStandardLibrary()
    {
        for (auto* path : { "b.qvp", "A.qvp", "User/z.qvp", "User/Old/o.qvp", "Drums/k.qvp" })
            writePreset (path);
    }

    void setCurrent (const juce::String& name, bool modified = false)
    {
        state().setProperty (manager->currentPresetId, name, nullptr);
        state().setProperty (manager->presetModifiedId, modified, nullptr);
        state().setProperty (sourceId, "(none)", nullptr);
    }

    juce::String loaded() { return state()[sourceId].toString(); }
    juce::String shown() { return browser->getSelector().displayText; }

    void makeBrowser()
    {
        browser = std::make_unique<ModernPresetSelectorWrapper> (manager.get(), [this] { ++loadedCallbacks; });
        browser->onPresetChanged = [this] { ++changedCallbacks; };
        host.addAndMakeVisible (*browser);
        browser->setBounds (299, 16, 180, 30);
        browser->getSelector().overlayParent = &host;
    }

    ModernPresetMenu& openMenu()
    {
        auto& field = browser->getSelector();
        click (field, field.getLocalBounds().getCentre().toFloat(), host);
        pumpMessages (60);
        return *field.menu;
    }

    int rowNamed (const ModernPresetMenu& menu, const juce::String& name)
    {
        for (size_t i = 0; i < menu.categories.size(); ++i)
            if (menu.categories[i].name == name)
                return (int) i;

        return -1;
    }

    // Opens a category row and clicks the entry at the given position (its heart when asked).
    void clickEntry (ModernPresetMenu& menu, const juce::String& category, int entry, bool onHeart = false)
    {
        const auto row = rowNamed (menu, category);
        ASSERT_GE (row, 0) << category;
        clickEntryInRow (menu, row, entry, onHeart);
    }

    void clickEntryInRow (ModernPresetMenu& menu, int row, int entry, bool onHeart = false)
    {
        click (menu, menu.rowBounds (row).getCentre().toFloat(), host);
        auto& list = *menu.subMenu;
        ASSERT_TRUE (pumpUntil ([&] { return list.isVisible() && list.getItems().size() == (size_t) menu.categories[(size_t) row].numEntries(); }));
        clickShownEntry (list, entry, onHeart);
    }

    // Clicks an entry of the sub-menu as it is shown now.
    void clickShownEntry (PresetSubMenu& list, int entry, bool onHeart = false)
    {
        const auto y = (float) (PresetSubMenu::listMargin + entry * PresetSubMenu::rowHeight + PresetSubMenu::rowHeight / 2);
        click (list, onHeart ? list.heartBox (entry).getCentre() : juce::Point<float> (60.0f, y), host);
    }

    static int countFilesBelow (const juce::File& folder)
    {
        int count = 0;

        for ([[maybe_unused]] const auto& entry : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFiles))
            ++count;

        return count;
    }
};
} // namespace

TEST_F (BrowserController, PickInTheMenuLoadsThatPresetAndRefreshes)
{
    writeStandardLibrary();
    setCurrent ("A");
    makeBrowser();

    auto& menu = openMenu();
    clickEntry (menu, "Drums", 0);

    EXPECT_EQ (loaded(), "Drums/k.qvp");
    EXPECT_EQ (loadedCallbacks, 1);
    EXPECT_EQ (shown(), "k");
    EXPECT_EQ (browser->getSelector().selectedId, 3);
    EXPECT_FALSE (browser->getSelector().isMenuOpen());
}

TEST_F (BrowserController, PickLoadsTheEntryShownEvenWhenTheFolderChangedMeanwhile)
{
    writeStandardLibrary();
    setCurrent ("A");
    makeBrowser();
    auto& menu = openMenu();

    // A new root preset would move every id by one in a fresh numbering.
    writePreset ("0 first.qvp");
    setCurrent ("A");
    clickEntry (menu, "Drums", 0);
    EXPECT_EQ (loaded(), "Drums/k.qvp");
}

TEST_F (BrowserController, PresetThatVanishedSinceTheListingIsNotLoaded)
{
    writeStandardLibrary();
    setCurrent ("A");
    makeBrowser();
    auto& menu = openMenu();

    ASSERT_TRUE (root.getChildFile ("Drums/k.qvp").deleteFile());
    clickEntry (menu, "Drums", 0);

    EXPECT_EQ (loaded(), "(none)");
    EXPECT_EQ (state()[manager->currentPresetId].toString(), "A");
    EXPECT_EQ (loadedCallbacks, 1);

    // Unknown ids do nothing either.
    for (auto id : { -1, 4, 1000 })
        browser->loadPresetAtIndex (id);
    EXPECT_EQ (loaded(), "(none)");
}

TEST_F (BrowserController, PreviousAndNextWalkTheFlatListAndWrap)
{
    writeStandardLibrary();
    makeBrowser();

    struct Case
    {
        const char* current;
        const char* next;
        const char* previous;
    };

    for (const auto& c : { Case { "k", "A.qvp", "User/Old/o.qvp" },
                           Case { "A", "b.qvp", "Drums/k.qvp" },
                           Case { "z", "User/Old/o.qvp", "b.qvp" },
                           Case { "", "A.qvp", "Drums/k.qvp" },
                           Case { "Gone", "A.qvp", "Drums/k.qvp" } })
    {
        setCurrent (c.current);
        browser->loadNextPreset();
        EXPECT_EQ (loaded(), c.next) << "next from " << c.current;

        setCurrent (c.current);
        browser->loadPreviousPreset();
        EXPECT_EQ (loaded(), c.previous) << "previous from " << c.current;
    }

    EXPECT_EQ (loadedCallbacks, 0);
}

TEST_F (BrowserController, StepsPastFilesThatDoNotLoadInBothDirections)
{
    // Flat order: A, B (cut short), C (XML of something else), D, E (a link to nothing).
    writePreset ("A.qvp");
    writePreset ("D.qvp");
    const auto whole = root.getChildFile ("A.qvp").loadFileAsString();
    root.getChildFile ("B.qvp").replaceWithText (whole.substring (0, whole.length() / 2));
    root.getChildFile ("C.qvp").replaceWithText ("<?xml version=\"1.0\"?>\n<html><body Current_Selected_Preset=\"C\"/></html>\n");
    ASSERT_TRUE (root.getChildFile ("gone.qvp").createSymbolicLink (root.getChildFile ("E.qvp"), true));
    makeBrowser();

    struct Case
    {
        const char* current;
        bool forward;
        const char* expected;
    };

    for (const auto& c : { Case { "A", true, "D.qvp" }, Case { "D", true, "A.qvp" }, Case { "", true, "A.qvp" },
                           Case { "A", false, "D.qvp" }, Case { "D", false, "A.qvp" }, Case { "", false, "D.qvp" } })
    {
        SCOPED_TRACE (juce::String (c.forward ? "next from " : "previous from ") + c.current);
        setCurrent (c.current);
        c.forward ? browser->loadNextPreset() : browser->loadPreviousPreset();
        EXPECT_EQ (loaded(), c.expected);

        // Stepping on goes on from where it stopped.
        c.forward ? browser->loadNextPreset() : browser->loadPreviousPreset();
        EXPECT_NE (loaded(), c.expected);
    }

    // With nothing loadable but the current preset, a step reloads it; with nothing at all, nothing changes.
    root.getChildFile ("D.qvp").deleteFile();
    setCurrent ("A");
    browser->loadNextPreset();
    EXPECT_EQ (loaded(), "A.qvp");

    root.getChildFile ("A.qvp").deleteFile();
    setCurrent ("A", true);
    browser->loadPreviousPreset();
    EXPECT_EQ (loaded(), "(none)");
    EXPECT_EQ (shown(), "A*");
}

TEST_F (BrowserController, StepsInOrderThroughPresetsOfOneNameAndRenamedFiles)
{
    // Flat order: R (a file renamed after saving: it still says "Orig"), User/Warm, Tape/Warm, Tape/Zed.
    for (auto* path : { "Orig.qvp", "User/Warm.qvp", "Tape/Warm.qvp", "Tape/Zed.qvp" })
        writePreset (path);
    ASSERT_TRUE (root.getChildFile ("Orig.qvp").moveFileTo (root.getChildFile ("R.qvp")));
    setCurrent ("");
    makeBrowser();

    juce::StringArray forward, backward;

    for (int i = 0; i < 5; ++i)
    {
        browser->loadNextPreset();
        forward.add (loaded());
    }

    for (int i = 0; i < 5; ++i)
    {
        browser->loadPreviousPreset();
        backward.add (loaded());
    }

    EXPECT_EQ (forward.joinIntoString (" "), "Orig.qvp User/Warm.qvp Tape/Warm.qvp Tape/Zed.qvp Orig.qvp");
    EXPECT_EQ (backward.joinIntoString (" "), "Tape/Zed.qvp Tape/Warm.qvp User/Warm.qvp Orig.qvp Tape/Zed.qvp");
}

TEST_F (BrowserController, ShownNameAndSelectedIdFollowTheTree)
{
    writeStandardLibrary();
    setCurrent ("z", true);
    makeBrowser();
    EXPECT_EQ (shown(), "z*");
    EXPECT_EQ (browser->getSelector().selectedId, 2);

    // The first tick reports the name it finds; later ticks report each change made elsewhere
    // (undo, host state) once.
    ASSERT_TRUE (pumpUntil ([this] { return changedCallbacks == 1; }, 2000));
    setCurrent ("k");
    ASSERT_TRUE (pumpUntil ([this] { return changedCallbacks == 2; }, 2000));
    EXPECT_EQ (shown(), "k");
    EXPECT_EQ (browser->getSelector().selectedId, 3);
    pumpMessages (1100);
    EXPECT_EQ (changedCallbacks, 2);
}

TEST_F (BrowserController, ANameFromElsewhereOfAnyLengthIsShownByItsBeginning)
{
    // A host state or a preset file may carry any name. The field shows a few dozen characters;
    // laying out a million of them at every repaint would stall the window for seconds.
    const auto longName = juce::String::repeatedString ("Warm ", 200000);
    setCurrent (longName, true);
    makeBrowser();

    EXPECT_TRUE (shown().isNotEmpty());
    EXPECT_LT (shown().length(), 1000);
    EXPECT_TRUE (longName.startsWith (shown()));
}

TEST_F (BrowserController, SaveIntoUserCreatesOrReusesTheFolder)
{
    writePreset ("A.qvp");
    makeBrowser();

    EXPECT_TRUE (browser->savePresetAs ("Lead", "User"));
    EXPECT_TRUE (root.getChildFile ("User/Lead.qvp").existsAsFile());
    EXPECT_EQ (shown(), "Lead");
    const auto& rows = browser->getSelector().categories;
    ASSERT_EQ (rows.size(), 2u);
    EXPECT_EQ (rows[1].name, "User");
    EXPECT_EQ (rows[1].entryNames, juce::StringArray ({ "Lead" }));

    // A lower-case "user" folder is the user's folder: no second one appears.
    auto other = freshRoot();
    auto otherManager = std::make_unique<ProcessorPresetManager> (processor, processor.getValueTreeState(), other, ".qvp");
    other.getChildFile ("user").createDirectory();
    browser.reset();
    ModernPresetSelectorWrapper second (otherManager.get(), {});
    EXPECT_TRUE (second.savePresetAs ("Pad", "User"));
    EXPECT_TRUE (other.getChildFile ("user/Pad.qvp").existsAsFile());
    EXPECT_EQ (other.getNumberOfChildFiles (juce::File::findDirectories), 1);
}

TEST_F (BrowserController, SaveRefusesNamesThatLeaveTheCategoryFolder)
{
    writePreset ("A.qvp");
    setCurrent ("A");
    makeBrowser();
    const auto outside = root.getParentDirectory();
    const auto filesOutside = outside.getNumberOfChildFiles (juce::File::findFiles);
    const auto filesInside = countFilesBelow (root);

    struct Case
    {
        const char* name;
        const char* category;
    };

    for (const auto& c : { Case { "../escape", "User" }, Case { "a/b", "User" }, Case { "a\\b", "User" }, Case { "..", "User" },
                           Case { "/tmp/absolute", "User" }, Case { "~/home", "User" }, Case { "CON", "User" }, Case { "nul.txt", "User" },
                           Case { "tab\there", "User" }, Case { "", "User" }, Case { "Fine", "../Out" }, Case { "Fine", "/tmp" },
                           Case { " Warm", "User" }, Case { "Warm ", "User" }, Case { " Warm", "" }, Case { "Fine", " User" } })
    {
        EXPECT_FALSE (browser->savePresetAs (c.name, c.category)) << c.name << " in " << c.category;
    }

    EXPECT_EQ (outside.getNumberOfChildFiles (juce::File::findFiles), filesOutside);
    EXPECT_EQ (countFilesBelow (root), filesInside);
    EXPECT_FALSE (root.getChildFile ("User").exists());
    EXPECT_EQ (shown(), "A");
}

TEST_F (BrowserController, DeleteAndFavouriteActOnThePresetThatWasLoaded)
{
    for (auto* path : { "User/Warm.qvp", "Tape/Warm.qvp", "Tape/Cold.qvp" })
        writePreset (path);
    setCurrent ("Cold");
    makeBrowser();

    // Load Tape/Warm through the menu; the search by name alone would find User/Warm first.
    auto& menu = openMenu();
    clickEntry (menu, "Tape", 1);
    ASSERT_EQ (loaded(), "Tape/Warm.qvp");
    EXPECT_EQ (browser->getCurrentPresetFile(), root.getChildFile ("Tape/Warm.qvp"));

    browser->toggleCurrentFavorite();
    EXPECT_TRUE (manager->favoritesManager->isFavorite (root.getChildFile ("Tape/Warm.qvp")));
    EXPECT_FALSE (manager->favoritesManager->isFavorite (root.getChildFile ("User/Warm.qvp")));

    browser->deleteCurrentPreset();
    EXPECT_FALSE (root.getChildFile ("Tape/Warm.qvp").exists());
    EXPECT_TRUE (root.getChildFile ("User/Warm.qvp").existsAsFile());
    EXPECT_EQ (shown(), "Init");
    EXPECT_EQ (state()[manager->currentPresetId].toString(), "");

    // Deleting again with no current preset does nothing.
    browser->deleteCurrentPreset();
    EXPECT_TRUE (root.getChildFile ("User/Warm.qvp").existsAsFile());
    EXPECT_TRUE (root.getChildFile ("Tape/Cold.qvp").existsAsFile());

    // A name that arrived from elsewhere (host state) resolves in previous/next order.
    setCurrent ("Warm");
    EXPECT_EQ (browser->getCurrentPresetFile(), root.getChildFile ("User/Warm.qvp"));
}

TEST_F (BrowserController, MarkHeartsAndDeleteFollowTheFileLoadedRatherThanItsStoredName)
{
    // Keep.qvp is a copy made in a file manager: it still says "Trash" inside. Trash is a favourite.
    writeCopyWithStoredName ("User/Keep.qvp", "Trash");
    writePreset ("User/Trash.qvp");
    const auto keep = root.getChildFile ("User/Keep.qvp");
    const auto trash = root.getChildFile ("User/Trash.qvp");
    ASSERT_TRUE (manager->favoritesManager->addFavorite (trash));
    setCurrent ("");
    makeBrowser();

    clickEntry (openMenu(), "User", 0);
    ASSERT_EQ (loaded(), "User/Keep.qvp");

    // The name field shows the stored name; everything that names a file names Keep.
    EXPECT_EQ (shown(), "Trash");
    EXPECT_EQ (browser->getCurrentPresetFile(), keep);
    EXPECT_EQ (browser->getCurrentPresetRowName(), "Keep");
    EXPECT_EQ (PresetBrowserModel::fileForId (browser->getSelector().categories, browser->getSelector().selectedId), keep);

    // The menu marks Keep's row, with an empty heart like the toolbar's.
    auto& menu = openMenu();
    ASSERT_TRUE (pumpUntil ([&] { return menu.subMenu->isVisible() && menu.subMenu->getItems().size() == 2; }));
    const auto& items = menu.subMenu->getItems();
    const auto current = std::find_if (items.begin(), items.end(), [] (const PresetSubMenu::MenuItem& item) { return item.isCurrent; });
    ASSERT_NE (current, items.end());
    EXPECT_EQ (current->file, keep);
    EXPECT_FALSE (current->isFavorite);
    EXPECT_EQ (std::count_if (items.begin(), items.end(), [] (const PresetSubMenu::MenuItem& item) { return item.isCurrent; }), 1);
    browser->getSelector().closeMenu();

    browser->deleteCurrentPreset();
    EXPECT_FALSE (keep.exists());
    EXPECT_TRUE (trash.existsAsFile());
    EXPECT_EQ (shown(), "Init");
}

TEST_F (BrowserController, APresetFileThatWentElsewhereLeavesNoCurrentFileOfItsName)
{
    // User/Pad is loaded; another instance or a file manager then deletes or renames its file.
    // Drums/Pad was never loaded: delete, the hearts and the menu's mark must not move to it.
    const auto drumsPad = root.getChildFile ("Drums/Pad.qvp");

    for (const auto renamed : { false, true })
    {
        SCOPED_TRACE (renamed ? "renamed" : "deleted");
        root.getChildFile ("Favorites.txt").deleteFile();
        for (auto* path : { "User/Pad.qvp", "Drums/Pad.qvp", "Drums/Kick.qvp" })
            writePreset (path);
        const auto userPad = root.getChildFile ("User/Pad.qvp");
        setCurrent ("");
        makeBrowser();
        clickEntry (openMenu(), "User", 0);
        ASSERT_EQ (loaded(), "User/Pad.qvp");

        ASSERT_TRUE (renamed ? userPad.moveFileTo (userPad.getSiblingFile ("Pad 2.qvp")) : userPad.deleteFile());
        EXPECT_EQ (browser->getCurrentPresetFile(), juce::File());
        EXPECT_EQ (browser->getCurrentPresetRowName(), "Pad");

        EXPECT_FALSE (browser->toggleCurrentFavorite());
        browser->deleteCurrentPreset();
        EXPECT_TRUE (drumsPad.existsAsFile());
        EXPECT_FALSE (manager->favoritesManager->isFavorite (drumsPad));
        browser->refresh();
        EXPECT_NE (PresetBrowserModel::fileForId (browser->getSelector().categories, browser->getSelector().selectedId), drumsPad);
        EXPECT_EQ (shown(), "Pad") << "the name stays as the state says";

        browser.reset();
    }
}

TEST_F (BrowserController, AfterTheStateWasReplacedTheCurrentFileIsFoundByNameAgain)
{
    writeCopyWithStoredName ("User/Keep.qvp", "Trash");
    writePreset ("User/Trash.qvp");
    const auto keep = root.getChildFile ("User/Keep.qvp");
    const auto trash = root.getChildFile ("User/Trash.qvp");
    setCurrent ("");
    makeBrowser();

    // The state right after the load comes back as undo, A/B or the host would bring it: it still
    // says "Trash", but no file was loaded since, so the name decides.
    browser->loadNextPreset();
    ASSERT_EQ (loaded(), "User/Keep.qvp");
    ASSERT_EQ (browser->getCurrentPresetFile(), keep);
    juce::MemoryBlock restored;
    processor.getStateInformation (restored);
    processor.setStateInformation (restored.getData(), (int) restored.getSize());

    EXPECT_EQ (browser->getCurrentPresetFile(), trash);
    EXPECT_EQ (browser->getCurrentPresetRowName(), "Trash");
    const auto marked = [&] { return PresetBrowserModel::fileForId (browser->getSelector().categories, browser->getSelector().selectedId); };
    EXPECT_TRUE (pumpUntil ([&] { return marked() == trash; })) << "the next poll marks Trash's row";

    browser->deleteCurrentPreset();
    EXPECT_FALSE (trash.exists());
    EXPECT_TRUE (keep.existsAsFile());
}

TEST_F (BrowserController, DeleteRemovesOnlyPresetFilesBelowTheRootAndClearsOnlyTheCurrentName)
{
    writePreset ("A.qvp");
    writePreset ("User/B.qvp");
    setCurrent ("A");
    makeBrowser();

    const auto outside = root.getParentDirectory().getChildFile ("outside.qvp");
    ASSERT_TRUE (outside.replaceWithText ("kept"));
    ASSERT_TRUE (root.getChildFile ("notes.txt").replaceWithText ("kept"));

    for (const auto& file : { outside, root.getChildFile ("notes.txt"), root.getChildFile ("User"), root.getChildFile ("Gone.qvp"),
                              juce::File() })
        EXPECT_FALSE (browser->deletePreset (file)) << file.getFullPathName();

    EXPECT_TRUE (outside.existsAsFile());
    EXPECT_TRUE (root.getChildFile ("notes.txt").existsAsFile());
    outside.deleteFile();

    // Another preset goes; the current one stays current.
    EXPECT_TRUE (browser->deletePreset (root.getChildFile ("User/B.qvp")));
    EXPECT_FALSE (root.getChildFile ("User/B.qvp").exists());
    EXPECT_EQ (shown(), "A");
}

TEST_F (BrowserController, DeletedFavouriteStaysInTheFileButLeavesTheMenu)
{
    writePreset ("A.qvp");
    makeBrowser();
    browser->savePresetAs ("Lead", "User");
    browser->toggleCurrentFavorite();
    ASSERT_EQ (browser->getSelector().categories[0].name, "Favorites");

    browser->deleteCurrentPreset();
    EXPECT_TRUE (manager->favoritesManager->getEntries().contains ("User\\Lead.qvp"));
    EXPECT_NE (browser->getSelector().categories[0].name, "Favorites");

    browser->savePresetAs ("Lead", "User");
    EXPECT_EQ (browser->getSelector().categories[0].name, "Favorites");
}

TEST_F (BrowserController, HeartInTheOpenMenuTogglesWithoutLoading)
{
    writeStandardLibrary();
    setCurrent ("A");
    makeBrowser();
    auto& menu = openMenu();
    ASSERT_EQ (rowNamed (menu, "Favorites"), -1);

    clickEntry (menu, "Drums", 0, true);

    EXPECT_TRUE (manager->favoritesManager->isFavorite (root.getChildFile ("Drums/k.qvp")));
    EXPECT_EQ (loaded(), "(none)");
    EXPECT_EQ (loadedCallbacks, 0);
    EXPECT_TRUE (browser->getSelector().isMenuOpen());

    // The open menu gained the row at once; the same category stays open with a filled heart.
    EXPECT_EQ (rowNamed (menu, "Favorites"), 0);
    EXPECT_EQ (menu.getHeight(), ModernPresetMenu::heightFor (5));
    ASSERT_GE (menu.expandedIndex, 0);
    EXPECT_EQ (menu.categories[(size_t) menu.expandedIndex].name, "Drums");
    ASSERT_EQ (menu.subMenu->getItems().size(), 1u);
    EXPECT_TRUE (menu.subMenu->getItems()[0].isFavorite);

    // Closing and opening again shows the same model.
    browser->getSelector().closeMenu();
    auto& reopened = openMenu();
    EXPECT_EQ (rowNamed (reopened, "Favorites"), 0);

    // The heart of the favourites row itself removes the favourite, and the row goes.
    clickEntry (reopened, "Favorites", 0, true);
    EXPECT_FALSE (manager->favoritesManager->isFavorite (root.getChildFile ("Drums/k.qvp")));
    EXPECT_EQ (rowNamed (reopened, "Favorites"), -1);
    EXPECT_EQ (loaded(), "(none)");
}

TEST_F (BrowserController, HeartsShowAnotherInstancesChangeAndAClickSetsTheOppositeOfWhatWasShown)
{
    writeStandardLibrary();
    makeBrowser();
    browser->loadNextPreset(); // A
    ASSERT_TRUE (pumpUntil ([this] { return changedCallbacks == 1; }));

    // The other instance keeps its own favourites list on the same folder.
    FavoritesManager other (root);
    const auto a = root.getChildFile ("A.qvp");
    const auto k = root.getChildFile ("Drums/k.qvp");
    auto& mine = *manager->favoritesManager;

    // What the toolbar heart shows follows the other instance's change, with the "Favorites" row.
    ASSERT_TRUE (other.addFavorite (a));
    ASSERT_TRUE (pumpUntil ([this] { return changedCallbacks == 2; }));
    EXPECT_TRUE (mine.isFavorite (a));
    EXPECT_EQ (browser->getSelector().categories[0].name, "Favorites");

    // The heart showed A filled; the other instance takes it away; the click still means "not a
    // favourite".
    ASSERT_TRUE (other.removeFavorite (a));
    browser->toggleCurrentFavorite();
    EXPECT_FALSE (mine.isFavorite (a));

    // The same in the menu: k shows empty, the other instance adds it, the click keeps it added.
    auto& menu = openMenu();
    clickEntry (menu, "Drums", 0);
    ASSERT_EQ (loaded(), "Drums/k.qvp");
    auto& reopened = openMenu();
    ASSERT_TRUE (pumpUntil ([&] { return reopened.subMenu->isVisible(); }));
    ASSERT_FALSE (reopened.subMenu->getItems()[0].isFavorite);
    ASSERT_TRUE (other.addFavorite (k));
    clickShownEntry (*reopened.subMenu, 0, true);
    EXPECT_TRUE (mine.isFavorite (k));

    // An open sub-menu follows a change made elsewhere.
    ASSERT_TRUE (other.removeFavorite (k));
    EXPECT_TRUE (pumpUntil ([&] { return ! reopened.subMenu->getItems()[0].isFavorite; }));
}

TEST_F (BrowserController, TheOwnersHeartFollowsTheCurrentFileWhenItsNameStaysTheSame)
{
    // Two presets of one name; only Tape/Warm is a favourite.
    for (auto* path : { "User/Warm.qvp", "Tape/Warm.qvp" })
        writePreset (path);
    auto& favourites = *manager->favoritesManager;
    const auto userWarm = root.getChildFile ("User/Warm.qvp");
    const auto tapeWarm = root.getChildFile ("Tape/Warm.qvp");
    ASSERT_TRUE (favourites.addFavorite (tapeWarm));
    setCurrent ("");
    makeBrowser();

    // The toolbar's heart as the window keeps it: read again when the browser reports a change,
    // and after the window's own heart click.
    bool heartShown = false;
    int reports = 0;
    browser->onPresetChanged = [&]
    {
        ++reports;
        heartShown = favourites.isFavorite (browser->getCurrentPresetFile());
    };

    clickEntry (openMenu(), "User", 0);
    ASSERT_EQ (loaded(), "User/Warm.qvp");
    ASSERT_TRUE (pumpUntil ([&] { return reports > 0; })) << "the name poll saw Warm";

    // The name stays "Warm": only the browser can tell that the heart changed.
    clickEntry (openMenu(), "Tape", 0);
    ASSERT_EQ (loaded(), "Tape/Warm.qvp");
    EXPECT_TRUE (pumpUntil ([&] { return heartShown; })) << "picked a favourite of the same name";

    ASSERT_TRUE (browser->savePresetAs ("Warm", "User"));
    EXPECT_TRUE (pumpUntil ([&] { return ! heartShown; })) << "saved over a preset of the same name that is none";

    // The click means the opposite of the empty heart shown.
    browser->toggleCurrentFavorite();
    EXPECT_TRUE (favourites.isFavorite (userWarm));
    EXPECT_TRUE (favourites.isFavorite (tapeWarm));
}

TEST_F (BrowserController, AfterAHeartClickTheSameRowStaysOpenWhenAPresetAndAFolderShareItsName)
{
    for (auto* path : { "Drums.qvp", "Drums/k.qvp" })
        writePreset (path);
    setCurrent ("");
    makeBrowser();

    auto& menu = openMenu();
    ASSERT_EQ (menu.categories.size(), 2u);
    clickEntryInRow (menu, 1, 0, true);

    ASSERT_EQ (menu.categories.size(), 3u);
    EXPECT_EQ (menu.categories[0].name, "Favorites");
    EXPECT_EQ (menu.expandedIndex, 2) << "the folder's row, one further down";
    ASSERT_EQ (menu.subMenu->getItems().size(), 1u);
    EXPECT_EQ (menu.subMenu->getItems()[0].file, root.getChildFile ("Drums/k.qvp"));
    EXPECT_TRUE (menu.subMenu->getItems()[0].isFavorite);
}

TEST_F (BrowserController, EmptyFolderLeavesEverythingQuiet)
{
    setCurrent ("");
    makeBrowser();

    EXPECT_TRUE (browser->getSelector().categories.empty());
    pumpMessages (600);
    EXPECT_EQ (changedCallbacks, 0);
    EXPECT_EQ (shown(), "Init");

    browser->loadNextPreset();
    browser->loadPreviousPreset();
    browser->deleteCurrentPreset();
    browser->toggleCurrentFavorite();
    browser->getSelector().onPresetSelected (0);

    EXPECT_EQ (loaded(), "(none)");
    EXPECT_EQ (loadedCallbacks, 1);
    EXPECT_EQ (countFilesBelow (root), 0);
}
