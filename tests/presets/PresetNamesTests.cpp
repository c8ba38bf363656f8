#include "presets/PresetNames.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

TEST (PresetNames, SafeNamesAreOrdinaryFileNamesOnBothSystems)
{
    for (auto name : { "Lead", "Warm Tape 2", "a.b", "Console", "COM0", "COM10", "LPT", "NULL", "con-test", "x~", "inner  spaces",
                       "W\xc3\xa4rme", ".hidden" })
        EXPECT_TRUE (isSafePresetName (juce::CharPointer_UTF8 (name))) << name;

    for (auto name : { "", ".", "..", "~Lead", "a/b", "a\\b", "C:", "a:b", "a<b", "a>b", "a\"b", "a|b", "a?b", "a*b", "tab\tname",
                       "line\nbreak", "del\x7f", "Lead.", "Lead ", "CON", "con", "Prn", "AUX", "NUL", "COM1", "com9", "LPT1",
                       "lpt9", "NUL.qvp", "con.txt", "Aux .qvp", "COM3.tar.gz", " Warm", "  Warm", " ", "Warm  " })
        EXPECT_FALSE (isSafePresetName (name)) << juce::String (name).replace ("\n", "\\n");

    // The favourites file trims its lines: " Warm" would come back as "Warm", another preset.
    EXPECT_FALSE (isWritablePresetTarget (juce::File ("/p/ Warm.qvp"), juce::File ("/p"), ".qvp"));
    EXPECT_FALSE (isWritablePresetTarget (juce::File ("/p/Warm .qvp"), juce::File ("/p"), ".qvp"));
    EXPECT_TRUE (isWritablePresetTarget (juce::File ("/p/Warm.qvp"), juce::File ("/p"), ".qvp"));
}

TEST (PresetNames, TargetsMustLieBelowTheRoot)
{
    const juce::File root ("/tmp/presets/root");

    EXPECT_TRUE (isInsidePresetFolder (root.getChildFile ("Lead.qvp"), root));
    EXPECT_TRUE (isInsidePresetFolder (root.getChildFile ("User/Old/Lead.qvp"), root));
    EXPECT_FALSE (isInsidePresetFolder (root.getChildFile ("../Lead.qvp"), root));
    EXPECT_FALSE (isInsidePresetFolder (juce::File ("/tmp/presets/root/User/../../Lead.qvp"), root));
    EXPECT_FALSE (isInsidePresetFolder (juce::File ("/tmp/presets/rootless/Lead.qvp"), root));
    EXPECT_FALSE (isInsidePresetFolder (root, root));
    EXPECT_FALSE (isInsidePresetFolder (root.getChildFile ("Lead.qvp"), juce::File()));
}

TEST (PresetNames, OneExtensionRuleIgnoringCase)
{
    for (auto name : { "k.qvp", "K.QVP", "k.Qvp", "a.b.qvp" })
        EXPECT_TRUE (hasPresetExtension (juce::File ("/p").getChildFile (name), ".qvp")) << name;

    for (auto name : { ".qvp", "k.qvpx", "kqvp", "k.qv", "Favorites.txt" })
        EXPECT_FALSE (hasPresetExtension (juce::File ("/p").getChildFile (name), ".qvp")) << name;
}

TEST (PresetNames, ListingSortsIgnoringCaseAndSkipsLinksBackToAncestors)
{
    const auto root = TestSupport::homeFolder().getChildFile ("listing");
    root.deleteRecursively();
    for (auto path : { "b.qvp", "A.qvp", "a b.qvp", "K.QVP", "notes.txt", "Drums/k.qvp", "user/z.qvp", "Tape/Deep/d.qvp" })
        root.getChildFile (path).create();

    // Links back up the tree, and a pair of folders that lead into each other.
    ASSERT_TRUE (root.createSymbolicLink (root.getChildFile ("Tape/Deep/Loop"), true));
    ASSERT_TRUE (root.getChildFile ("Drums").createSymbolicLink (root.getChildFile ("Tape/ToDrums"), true));
    ASSERT_TRUE (root.getChildFile ("Tape").createSymbolicLink (root.getChildFile ("Drums/ToTape"), true));

    const auto listing = listPresetFolder (root, ".qvp");
    EXPECT_EQ (listing.presetFiles, (juce::Array<juce::File> { root.getChildFile ("a b.qvp"), root.getChildFile ("A.qvp"),
                                                               root.getChildFile ("b.qvp"), root.getChildFile ("K.QVP") }));
    EXPECT_EQ (listing.folders, (juce::Array<juce::File> { root.getChildFile ("Drums"), root.getChildFile ("Tape"), root.getChildFile ("user") }));

    EXPECT_TRUE (listPresetFolder (root.getChildFile ("Tape/Deep"), ".qvp").folders.isEmpty()) << "a link to the root is an ancestor";

    // Walking every listing ends, and the mutual links cost at most the depth bound.
    int folders = 0;
    std::function<void (const juce::File&, int)> walk = [&] (const juce::File& folder, int depth)
    {
        ++folders;
        if (depth + 1 < maxPresetFolderDepth)
            for (const auto& sub : listPresetFolder (folder, ".qvp").folders)
                walk (sub, depth + 1);
    };
    walk (root, 0);
    EXPECT_LT (folders, 4 * maxPresetFolderDepth);

    root.deleteRecursively();
}

TEST (PresetNames, ListingOrderDoesNotDependOnTheFileSystem)
{
    // Names that differ only in letter case come in directory order unless the case decides.
    const auto root = TestSupport::homeFolder().getChildFile ("case-order");
    root.deleteRecursively();
    for (auto path : { "ab.qvp", "b.qvp", "aB.qvp", "A.qvp", "B.qvp", "Ab.qvp", "a.qvp", "AB.qvp", "user/u.qvp", "drums/d.qvp",
                       "User/U.qvp", "Drums/D.qvp" })
        root.getChildFile (path).create();

    juce::StringArray files, folders;
    const auto listing = listPresetFolder (root, ".qvp");

    for (const auto& file : listing.presetFiles)
        files.add (file.getFileName());

    for (const auto& folder : listing.folders)
        folders.add (folder.getFileName());

    EXPECT_EQ (files.joinIntoString (" "), "A.qvp a.qvp AB.qvp Ab.qvp aB.qvp ab.qvp B.qvp b.qvp");
    EXPECT_EQ (folders.joinIntoString (" "), "Drums drums User user");
    root.deleteRecursively();
}
