/*
 * Tests the preset browser model's functions against small preset folders built on disk. Each test
 * makes a fresh root, adds files with addFiles, calls the model, and compares either paths
 * relative to the root or row names. The numbered presets give every menu id: a preset's id is its
 * place in that list, so category rows and the favourites row share one numbering. Favourites and
 * the shown name or current file only decide which rows appear and which id is selected.
 */
#include "presets/PresetBrowserModel.h"
#include "tests/presets/BrowserTestFolders.h"

#include <gtest/gtest.h>

using namespace BrowserTestFolders;
namespace Model = PresetBrowserModel;

namespace
{
const juce::String ext { ".qvp" };

// The library most expectations are written against: root presets A and b, "User" with z and
// a deeper User/Old/o, and "Drums" with k.
juce::File standardLibrary()
{
    // The files are added with b before A, so the A-then-b order expected below comes from the
    // model's sorting and not from creation order.
    auto root = freshRoot();
    addFiles (root, { "b.qvp", "A.qvp", "User/z.qvp", "User/Old/o.qvp", "Drums/k.qvp" });
    return root;
}

juce::StringArray rowNames (const Model::MenuModel& model)
{
    juce::StringArray names;

    for (const auto& category : model.categories)
        names.add (category.name);

    return names;
}

// Returns a pointer into model.categories, so it is valid only while that model lives; gives
// nullptr when no row has the name.
const PresetCategory* findRow (const Model::MenuModel& model, const juce::String& name)
{
    for (const auto& category : model.categories)
        if (category.name == name)
            return &category;

    return nullptr;
}
} // namespace

TEST (BrowserModel, FlatListHoldsEveryPresetWithUserFirstAtEveryLevel)
{
    const auto root = standardLibrary();
    // Root presets come first, then folders with User ahead of the rest, and inside a folder its
    // own presets come before its subfolders' presets.
    EXPECT_EQ (relativeAll (Model::flatPresetList (root, ext), root),
               juce::StringArray ({ "A.qvp", "b.qvp", "User/z.qvp", "User/Old/o.qvp", "Drums/k.qvp" }));
}

TEST (BrowserModel, MenuNumberingSkipsPresetsBelowTheFirstFolderLevel)
{
    const auto root = standardLibrary();
    // o sits two levels down and is skipped, which leaves ids A 0, b 1, z 2, k 3, the numbers
    // checked below.
    EXPECT_EQ (relativeAll (Model::numberedPresets (root, ext), root),
               juce::StringArray ({ "A.qvp", "b.qvp", "User/z.qvp", "Drums/k.qvp" }));

    // With no favourites list and an empty shown name there is no Favorites row and no selection.
    const auto model = Model::buildMenuModel (root, ext, std::nullopt, {});
    EXPECT_EQ (rowNames (model), juce::StringArray ({ "A", "b", "User", "Drums" }));
    EXPECT_EQ (model.selectedId, -1);

    const auto* user = findRow (model, "User");
    ASSERT_NE (user, nullptr);
    EXPECT_EQ (user->entryNames, juce::StringArray ({ "z" }));
    EXPECT_EQ (user->entryIds, std::vector<int> ({ 2 }));
    EXPECT_EQ (findRow (model, "Drums")->entryIds, std::vector<int> ({ 3 }));
    EXPECT_EQ (findRow (model, "b")->entryIds, std::vector<int> ({ 1 }));

    // Names, ids and files are parallel lists, so every row must keep them the same length.
    for (const auto& category : model.categories)
    {
        EXPECT_EQ ((size_t) category.entryNames.size(), category.entryIds.size());
        EXPECT_EQ (category.entryIds.size(), category.entryFiles.size());
        EXPECT_FALSE (category.entryNames.contains ("o"));
    }
}

TEST (BrowserModel, FavouritesRowComesFirstWithTheIdsOfTheirOwnRows)
{
    const auto root = standardLibrary();
    // o is a favourite but has no id, so the favourites row keeps only A (id 0) and z (id 2).
    const juce::Array<juce::File> favourites { root.getChildFile ("A.qvp"), root.getChildFile ("User/z.qvp"),
                                               root.getChildFile ("User/Old/o.qvp") };

    const auto model = Model::buildMenuModel (root, ext, favourites, {});
    EXPECT_EQ (rowNames (model), juce::StringArray ({ "Favorites", "A", "b", "User", "Drums" }));
    EXPECT_EQ (model.categories[0].entryNames, juce::StringArray ({ "A", "z" }));
    EXPECT_EQ (model.categories[0].entryIds, std::vector<int> ({ 0, 2 }));
    EXPECT_EQ (model.categories[0].entryFiles[1], root.getChildFile ("User/z.qvp"));

    // An empty list (or only unlisted favourites) gives no row at all.
    EXPECT_EQ (rowNames (Model::buildMenuModel (root, ext, juce::Array<juce::File>(), {})), rowNames (Model::buildMenuModel (root, ext, std::nullopt, {})));
    // A favourites list holding only an unnumbered preset gives no Favorites row, so the first row
    // is the root preset A.
    EXPECT_EQ (Model::buildMenuModel (root, ext, juce::Array<juce::File> { root.getChildFile ("User/Old/o.qvp") }, {}).categories[0].name, "A");
}

TEST (BrowserModel, SelectedIdFollowsTheShownNameWithoutItsModifiedMark)
{
    const auto root = standardLibrary();

    struct Case
    {
        const char* shownName;
        int expectedId;
    };

    // A trailing "*" is stripped ("z*" gives 2), the match is case-sensitive ("Z" gives -1), the
    // unnumbered "o" gives -1, and "*" alone strips to nothing.
    for (const auto& c : { Case { "z*", 2 }, Case { "z", 2 }, Case { "k", 3 }, Case { "Z", -1 }, Case { "o", -1 }, Case { "", -1 }, Case { "*", -1 } })
        EXPECT_EQ (Model::buildMenuModel (root, ext, std::nullopt, c.shownName).selectedId, c.expectedId) << c.shownName;

    // A current file decides on its own, whatever the name says.
    EXPECT_EQ (Model::buildMenuModel (root, ext, std::nullopt, "z", root.getChildFile ("Drums/k.qvp")).selectedId, 3);
    // A current file without an id, or an empty File, gives -1 even though the name "z" would
    // match.
    EXPECT_EQ (Model::buildMenuModel (root, ext, std::nullopt, "z", root.getChildFile ("User/Old/o.qvp")).selectedId, -1);
    EXPECT_EQ (Model::buildMenuModel (root, ext, std::nullopt, "z", juce::File()).selectedId, -1);

    // displayedName adds the "*" mark that the selection above strips off.
    EXPECT_EQ (Model::displayedName ("z", true), "z*");
    EXPECT_EQ (Model::displayedName ("z", false), "z");
}

TEST (BrowserModel, FolderNamesAndOrder)
{
    auto root = freshRoot();
    addFiles (root, { "Bass/x.qvp", "user/u.qvp", "Live.2024/l.qvp", "Only/Deeper/d.qvp", "a.qvp", "a b.qvp", ".hidden.qvp", "C.QVP", "notes.txt" });

    // Lower-case "user" still comes first; "Live.2024" is shown without its last dot part; a
    // folder without direct presets gives no row; "a b" sorts before "a" (space before dot);
    // hidden files are listed; the extension matches in any case.
    const auto model = Model::buildMenuModel (root, ext, std::nullopt, {});
    // Root files sort first regardless of case, then folders with "user" first; "Only" holds
    // presets only deeper down, and notes.txt fails the extension.
    EXPECT_EQ (rowNames (model), juce::StringArray ({ ".hidden", "a b", "a", "C", "user", "Bass", "Live" }));

    EXPECT_EQ (relativeAll (Model::flatPresetList (root, ext), root),
               juce::StringArray ({ ".hidden.qvp", "a b.qvp", "a.qvp", "C.QVP", "user/u.qvp", "Bass/x.qvp", "Live.2024/l.qvp", "Only/Deeper/d.qvp" }));
}

TEST (BrowserModel, TwoPresetsOfOneName)
{
    auto root = freshRoot();
    addFiles (root, { "User/Warm.qvp", "Tape/Warm.qvp", "Tape/Cold.qvp" });

    const auto flat = Model::flatPresetList (root, ext);
    // indexOfName takes the first match in the flat list, which is the User copy because User
    // comes first.
    EXPECT_EQ (relative (flat[(size_t) Model::indexOfName (flat, "Warm")], root), "User/Warm.qvp");

    // The selection is the last match in row order.
    const auto model = Model::buildMenuModel (root, ext, std::nullopt, "Warm");
    // The menu selection takes the last match instead, so the two lookups disagree when two
    // presets share a name.
    EXPECT_EQ (relative (Model::fileForId (model.categories, model.selectedId), root), "Tape/Warm.qvp");
}

TEST (BrowserModel, EmptyOrMissingFolder)
{
    // An empty folder and a path that does not exist must both give no presets, no rows and no
    // selection.
    for (const auto& root : { freshRoot(), juce::File ("/nonexistent-preset-root") })
    {
        EXPECT_TRUE (Model::flatPresetList (root, ext).empty());
        const auto model = Model::buildMenuModel (root, ext, juce::Array<juce::File>(), "A");
        EXPECT_TRUE (model.categories.empty());
        EXPECT_EQ (model.selectedId, -1);
    }
}

TEST (BrowserModel, FileForIdReadsTheShownRowsAndStopsAtTheShortestList)
{
    // Three names, two ids and one file, so numEntries is the shortest length, 1.
    PresetCategory ragged { "Ragged", { "one", "two", "three" }, { 7, 8 }, { juce::File ("/p/one.qvp") } };
    const std::vector<PresetCategory> rows { ragged };

    EXPECT_EQ (ragged.numEntries(), 1);
    EXPECT_EQ (Model::fileForId (rows, 7), juce::File ("/p/one.qvp"));
    // Id 8 is in entryIds but lies past the shortest list, so it finds no file, just as -1 does.
    EXPECT_EQ (Model::fileForId (rows, 8), juce::File());
    EXPECT_EQ (Model::fileForId (rows, -1), juce::File());
}

TEST (BrowserModel, StepsWrapAtBothEnds)
{
    struct Case
    {
        int current, count, previous, next;
    };

    // With no current index (-1) next goes to the first and previous to the last; with one entry
    // both stay 0; with none both give -1.
    for (const auto& c : { Case { 0, 5, 4, 1 }, Case { 4, 5, 3, 0 }, Case { 2, 5, 1, 3 }, Case { -1, 5, 4, 0 }, Case { 0, 1, 0, 0 }, Case { -1, 0, -1, -1 } })
    {
        EXPECT_EQ (Model::previousIndex (c.current, c.count), c.previous) << c.current << " of " << c.count;
        EXPECT_EQ (Model::nextIndex (c.current, c.count), c.next) << c.current << " of " << c.count;
    }
}

TEST (BrowserModel, EachRealFolderIsListedOnceWhateverLinksLeadToIt)
{
    // Folders L0 to L15, each with one preset and two links to the next folder: followed blindly,
    // the links make 2^16 - 1 folders to list. Each real folder is visited once, where it first
    // comes in list order.
    auto root = freshRoot();
    constexpr int levels = 16;

    for (int i = 0; i < levels; ++i)
        addFiles (root, { ("L" + juce::String (i) + "/p" + juce::String (i) + ".qvp").toRawUTF8() });

    // Each folder's links "a" and "b" both lead to the next folder.
    for (int i = 0; i + 1 < levels; ++i)
        for (auto* link : { "a", "b" })
            ASSERT_TRUE (root.getChildFile ("L" + juce::String (i + 1))
                             .createSymbolicLink (root.getChildFile ("L" + juce::String (i)).getChildFile (link), true));

    // A second first-level name for L3.
    ASSERT_TRUE (root.getChildFile ("L3").createSymbolicLink (root.getChildFile ("Mirror"), true));

    juce::StringArray expected;
    // Each folder is first reached through the "a" links from L0, so its preset shows at
    // L0/a/.../a/pN.
    juce::String path = "L0/";

    for (int i = 0; i < levels; ++i, path += "a/")
        expected.add (path + "p" + juce::String (i) + ".qvp");

    // Sixteen entries, not one per path through the links.
    EXPECT_EQ (relativeAll (Model::flatPresetList (root, ext), root), expected);

    // The menu lists each first-level folder once too.
    const auto model = Model::buildMenuModel (root, ext, std::nullopt, {});
    // Mirror leads to L3, which already has its own row, so the count stays at sixteen.
    ASSERT_EQ (model.categories.size(), (size_t) levels);
    // Names compare as strings, so L10 to L15 sort before L2.
    EXPECT_EQ (rowNames (model).joinIntoString (" "), "L0 L1 L10 L11 L12 L13 L14 L15 L2 L3 L4 L5 L6 L7 L8 L9");
    EXPECT_EQ (Model::numberedPresets (root, ext).size(), (size_t) levels);
}
