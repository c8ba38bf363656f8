#include "presets/FavoritesManager.h"
#include "tests/presets/FileSizeLimit.h"
#include "tests/support/TestSupport.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

namespace
{
class FavoritesTest : public ::testing::Test
{
protected:
    FavoritesTest()
    {
        root.createDirectory();
        for (auto path : { "Default.qvp", "A.qvp", "User/Lead.qvp", "User/z.qvp", "Drums/Kick.qvp" })
            preset (path).create();
    }

    ~FavoritesTest() override { root.deleteRecursively(); }

    juce::File preset (const juce::String& path) const { return root.getChildFile (path); }
    juce::File favoritesFile() const { return root.getChildFile ("Favorites.txt"); }
    std::string fileBytes() const { return favoritesFile().loadFileAsString().toStdString(); }

    juce::File root { TestSupport::homeFolder().getChildFile ("favourites").getNonexistentChildFile ("root", {}, false) };
};
} // namespace

TEST_F (FavoritesTest, WritesOneBackslashEntryPerLineWithCrLf)
{
    FavoritesManager favorites (root);
    favorites.toggleFavorite (preset ("A.qvp"));
    favorites.toggleFavorite (preset ("User/Lead.qvp"));
    favorites.toggleFavorite (preset ("Drums/Kick.qvp"));

    juce::MemoryBlock bytes;
    favoritesFile().loadFileAsData (bytes);
    EXPECT_EQ (bytes.toString().toStdString(), "A.qvp\r\nUser\\Lead.qvp\r\nDrums\\Kick.qvp\r\n");

    // Removing the last one writes an empty file, not a missing one.
    favorites.toggleFavorite (preset ("A.qvp"));
    favorites.toggleFavorite (preset ("User/Lead.qvp"));
    favorites.toggleFavorite (preset ("Drums/Kick.qvp"));
    EXPECT_TRUE (favoritesFile().existsAsFile());
    EXPECT_EQ (favoritesFile().getSize(), 0);
}

TEST_F (FavoritesTest, ReadsAFolderWrittenOnWindows)
{
    // As the Windows build leaves it: CR LF line ends and backslash separators.
    favoritesFile().replaceWithData ("User\\Lead.qvp\r\nDrums\\Kick.qvp\r\nDefault.qvp\r\n", 44);
    FavoritesManager favorites (root);

    EXPECT_TRUE (favorites.isFavorite (preset ("User/Lead.qvp")));
    EXPECT_TRUE (favorites.isFavorite (preset ("Drums/Kick.qvp")));
    EXPECT_TRUE (favorites.isFavorite (preset ("Default.qvp")));
    EXPECT_FALSE (favorites.isFavorite (preset ("User/z.qvp")));
    EXPECT_EQ (favorites.getFavoriteFiles(),
               (juce::Array<juce::File> { preset ("User/Lead.qvp"), preset ("Drums/Kick.qvp"), preset ("Default.qvp") }));

    favorites.toggleFavorite (preset ("User/z.qvp"));
    EXPECT_EQ (fileBytes(), "User\\Lead.qvp\r\nDrums\\Kick.qvp\r\nDefault.qvp\r\nUser\\z.qvp\r\n");
}

TEST_F (FavoritesTest, AHandEditedFileReadsAsTrimmedNonEmptyLines)
{
    favoritesFile().replaceWithData ("  A.qvp \n\n\tUser/Lead.qvp\rDrums\\Kick.qvp\r\n   \nA.qvp", 50);
    FavoritesManager favorites (root);

    EXPECT_EQ (favorites.getEntries(), (juce::StringArray { "A.qvp", "User\\Lead.qvp", "Drums\\Kick.qvp", "A.qvp" }));

    favorites.addFavorite (preset ("User/z.qvp"));
    EXPECT_EQ (fileBytes(), "A.qvp\r\nUser\\Lead.qvp\r\nDrums\\Kick.qvp\r\nA.qvp\r\nUser\\z.qvp\r\n");
}

TEST_F (FavoritesTest, TogglingComparesExactEntries)
{
    favoritesFile().replaceWithText ("a.qvp\nUSER\\lead.qvp\nUser\\z.qvp\nUser\\z.qvp\n");
    FavoritesManager favorites (root);

    EXPECT_FALSE (favorites.isFavorite (preset ("A.qvp"))) << "letter case counts";
    EXPECT_FALSE (favorites.isFavorite (preset ("User/Lead.qvp")));

    favorites.toggleFavorite (preset ("User/z.qvp"));
    EXPECT_EQ (favorites.getEntries(), (juce::StringArray { "a.qvp", "USER\\lead.qvp" })) << "one toggle removes every duplicate";

    favorites.toggleFavorite (preset ("A.qvp"));
    favorites.toggleFavorite (preset ("A.qvp"));
    EXPECT_EQ (favorites.getEntries(), (juce::StringArray { "a.qvp", "USER\\lead.qvp" }));
    EXPECT_EQ (fileBytes(), "a.qvp\r\nUSER\\lead.qvp\r\n");
}

TEST_F (FavoritesTest, AMissingPresetStaysInTheFileButIsNotListed)
{
    FavoritesManager favorites (root);
    favorites.addFavorite (preset ("A.qvp"));
    favorites.addFavorite (preset ("User/Lead.qvp"));
    preset ("A.qvp").moveFileTo (preset ("B.qvp"));

    EXPECT_EQ (favorites.getFavoriteFiles(), (juce::Array<juce::File> { preset ("User/Lead.qvp") }));
    EXPECT_EQ (fileBytes(), "A.qvp\r\nUser\\Lead.qvp\r\n");
}

TEST_F (FavoritesTest, EntriesNeverPointOutsideTheRoot)
{
    const auto outside = root.getParentDirectory().getChildFile ("outside.qvp");
    outside.create();
    favoritesFile().replaceWithText ("..\\outside.qvp\n" + outside.getFullPathName() + "\nUser\\..\\..\\outside.qvp\nA.qvp\n");

    FavoritesManager favorites (root);
    EXPECT_EQ (favorites.getFavoriteFiles(), (juce::Array<juce::File> { preset ("A.qvp") }));
    EXPECT_EQ (favorites.resolveRelativePath ("..\\outside.qvp"), juce::File());
    outside.deleteFile();
}

TEST_F (FavoritesTest, APresetWhoseEntryWouldReadBackAsAnotherIsNeverWritten)
{
    // Made outside the plug-in: the file is read line by line, each line trimmed, so these entries
    // would come back as "Warm.qvp" and "Drums\\Kick.qvp", other presets.
    preset ("Warm.qvp").create();
    FavoritesManager favorites (root);
    favorites.addFavorite (preset ("A.qvp"));
    const auto before = fileBytes();

    for (auto path : { " Warm.qvp", "\tWarm.qvp", "Old\nWarm.qvp", "Old\rWarm.qvp", " Drums/Kick.qvp" })
    {
        SCOPED_TRACE (path);
        const auto odd = preset (path);
        odd.create();

        EXPECT_FALSE (favorites.setFavorite (odd, true));
        EXPECT_FALSE (favorites.toggleFavorite (odd));
        EXPECT_FALSE (favorites.isFavorite (odd));
        EXPECT_EQ (fileBytes(), before);
    }

    EXPECT_FALSE (favorites.isFavorite (preset ("Warm.qvp")));
    EXPECT_FALSE (favorites.isFavorite (preset ("Drums/Kick.qvp")));
}

TEST_F (FavoritesTest, TwoInstancesKeepEachOthersChanges)
{
    FavoritesManager first (root);
    FavoritesManager second (root);

    first.toggleFavorite (preset ("A.qvp"));
    second.toggleFavorite (preset ("User/Lead.qvp"));
    first.toggleFavorite (preset ("Drums/Kick.qvp"));

    EXPECT_EQ (fileBytes(), "A.qvp\r\nUser\\Lead.qvp\r\nDrums\\Kick.qvp\r\n");
}

TEST_F (FavoritesTest, AShortWriteFailsAndKeepsTheOldList)
{
    FavoritesManager favorites (root);
    for (auto path : { "A.qvp", "User/Lead.qvp", "Drums/Kick.qvp" })
        favorites.toggleFavorite (preset (path));
    const auto before = fileBytes();

    {
        // Room for a line and a half: the rewrite comes up short.
        TestFiles::ScopedFileSizeLimit limit (10);
        ASSERT_TRUE (limit.isApplied());
        EXPECT_FALSE (favorites.toggleFavorite (preset ("User/z.qvp")));
        EXPECT_FALSE (favorites.toggleFavorite (preset ("A.qvp")));
        EXPECT_FALSE (favorites.setFavorite (preset ("Drums/Kick.qvp"), false));
    }

    EXPECT_EQ (fileBytes(), before);
    EXPECT_TRUE (favorites.isFavorite (preset ("A.qvp")));
    EXPECT_FALSE (favorites.isFavorite (preset ("User/z.qvp")));
    EXPECT_EQ (root.findChildFiles (juce::File::findFiles, false, "*.txt").size(), 1) << "no temporary file is left";
}

TEST_F (FavoritesTest, ReadersSeeAnotherInstancesChangesAtOnce)
{
    FavoritesManager mine (root);
    FavoritesManager other (root);
    preset ("B.qvp").create();
    ASSERT_FALSE (mine.isFavorite (preset ("A.qvp")));

    other.addFavorite (preset ("A.qvp"));
    EXPECT_TRUE (mine.isFavorite (preset ("A.qvp")));
    EXPECT_EQ (mine.getFavoriteFiles(), juce::Array<juce::File> { preset ("A.qvp") });

    // Within the same second and at the same size: only the content tells.
    other.removeFavorite (preset ("A.qvp"));
    other.addFavorite (preset ("B.qvp"));
    EXPECT_FALSE (mine.isFavorite (preset ("A.qvp")));
    EXPECT_TRUE (mine.isFavorite (preset ("B.qvp")));

    // A hand edit in place, the file deleted.
    {
        juce::FileOutputStream out (favoritesFile());
        out.setPosition (0);
        out.writeText ("A.qvp\r\n", false, false, nullptr);
    }
    EXPECT_TRUE (mine.isFavorite (preset ("A.qvp")));
    favoritesFile().deleteFile();
    EXPECT_FALSE (mine.isFavorite (preset ("A.qvp")));
    EXPECT_TRUE (mine.getFavoriteFiles().isEmpty());
}

TEST_F (FavoritesTest, APipeInPlaceOfTheFileIsNeitherReadNorOverwritten)
{
    // Opening a pipe waits for a writer that never comes.
    ASSERT_EQ (mkfifo (favoritesFile().getFullPathName().toRawUTF8(), 0600), 0);
    FavoritesManager favorites (root);

    EXPECT_FALSE (favorites.isFavorite (preset ("A.qvp")));
    EXPECT_FALSE (favorites.addFavorite (preset ("A.qvp")));
    EXPECT_FALSE (favoritesFile().existsAsFile() && favoritesFile().getSize() > 0);
}
