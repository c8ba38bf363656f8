#include "presets/FavoritesManager.h"
#include "presets/Utf8Text.h"
#include "tests/presets/FileSizeLimit.h"
#include "tests/presets/WithoutRootFileAccess.h"
#include "tests/support/TestSupport.h"

#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace
{
// The bytes of a literal, NUL bytes included.
template <size_t size>
std::string bytesOf (const char (&literal)[size])
{
    return std::string (literal, size - 1);
}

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

    // The file's bytes as they are, NUL bytes and all.
    std::string fileBytes() const
    {
        juce::MemoryBlock bytes;
        favoritesFile().loadFileAsData (bytes);
        return bytes.isEmpty() ? std::string() : std::string (static_cast<const char*> (bytes.getData()), bytes.getSize());
    }

    void writeBytes (const std::string& bytes) const { ASSERT_TRUE (favoritesFile().replaceWithData (bytes.data(), bytes.size())); }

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

    // Written back normalised, each entry as it was written otherwise.
    favorites.addFavorite (preset ("User/z.qvp"));
    EXPECT_EQ (fileBytes(), "A.qvp\r\nUser/Lead.qvp\r\nDrums\\Kick.qvp\r\nA.qvp\r\nUser\\z.qvp\r\n");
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

TEST_F (FavoritesTest, AnEntrySpellingAPresetsPathAnotherWayNamesNoPreset)
{
    // A doubled separator or one at the end still reaches the file, but the preset's heart looks
    // for its own entry: listed by such a line, the Favorites row showed it with an empty heart that
    // no click could empty the row of.
    for (auto line : { "User\\\\Lead.qvp", "User\\Lead.qvp\\", "User/\\Lead.qvp", "User\\Lead.qvp/" })
    {
        SCOPED_TRACE (line);
        writeBytes (std::string (line) + "\r\nA.qvp\r\n");

        FavoritesManager favorites (root);
        EXPECT_FALSE (favorites.isFavorite (preset ("User/Lead.qvp")));
        EXPECT_EQ (favorites.getFavoriteFiles(), juce::Array<juce::File> { preset ("A.qvp") });

        ASSERT_TRUE (favorites.toggleFavorite (preset ("User/Lead.qvp")));
        ASSERT_TRUE (favorites.toggleFavorite (preset ("User/Lead.qvp")));
        EXPECT_FALSE (favorites.isFavorite (preset ("User/Lead.qvp")));
        EXPECT_EQ (favorites.getFavoriteFiles(), juce::Array<juce::File> { preset ("A.qvp") });
        EXPECT_EQ (fileBytes(), std::string (line) + "\r\nA.qvp\r\n");
    }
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

TEST_F (FavoritesTest, AFileWrittenBackToWhatThisInstanceReadBeforeIsReadAsSuch)
{
    // Each instance reads the file only when its bytes changed: what it wrote itself counts.
    FavoritesManager mine (root);
    FavoritesManager other (root);
    writeBytes ("A.qvp\r\n");
    ASSERT_TRUE (mine.isFavorite (preset ("A.qvp")));

    ASSERT_TRUE (mine.removeFavorite (preset ("A.qvp")));
    ASSERT_TRUE (other.addFavorite (preset ("A.qvp")));
    EXPECT_TRUE (mine.isFavorite (preset ("A.qvp")));

    ASSERT_TRUE (mine.addFavorite (preset ("User/Lead.qvp")));
    ASSERT_TRUE (other.removeFavorite (preset ("User/Lead.qvp")));
    EXPECT_FALSE (mine.isFavorite (preset ("User/Lead.qvp")));
    EXPECT_EQ (mine.getEntries(), juce::StringArray { "A.qvp" });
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

TEST_F (FavoritesTest, AnUnreadableFileOrAReadOnlyFolderKeepsTheList)
{
    FavoritesManager favorites (root);
    ASSERT_TRUE (favorites.addFavorite (preset ("A.qvp")));
    const auto before = fileBytes();

    {
        TestFiles::ScopedWithoutRootFileAccess asAUser;
        ASSERT_TRUE (asAUser.isApplied());

        // An unreadable file is not overwritten, not even by an instance that never read it.
        ASSERT_EQ (chmod (favoritesFile().getFullPathName().toRawUTF8(), 0), 0);
        FavoritesManager unread (root);
        EXPECT_FALSE (unread.addFavorite (preset ("User/Lead.qvp")));
        EXPECT_FALSE (favorites.toggleFavorite (preset ("A.qvp")));
        EXPECT_TRUE (favorites.isFavorite (preset ("A.qvp")));
        ASSERT_EQ (chmod (favoritesFile().getFullPathName().toRawUTF8(), 0644), 0);

        ASSERT_EQ (chmod (root.getFullPathName().toRawUTF8(), 0555), 0);
        EXPECT_FALSE (favorites.toggleFavorite (preset ("User/Lead.qvp")));
        EXPECT_FALSE (favorites.isFavorite (preset ("User/Lead.qvp")));
        ASSERT_EQ (chmod (root.getFullPathName().toRawUTF8(), 0755), 0);
    }

    EXPECT_EQ (fileBytes(), before);
    EXPECT_EQ (root.findChildFiles (juce::File::findFiles, false, "*.tmp").size(), 0) << "no temporary file is left";
}

TEST_F (FavoritesTest, AHeartNeverMakesTheFileTooLargeToBeReadAgain)
{
    // A file larger than a mebibyte is not read (see APipeInPlaceOfTheFileIsNeitherReadNorOverwritten):
    // a click that grew the list past it would hide every favourite from the next start on.
    std::string lines ("A.qvp\r\n");
    const std::string filler ("Old\\Preset.qvp\r\n");

    while (lines.size() + filler.size() <= (size_t) (1 << 20) - 8)
        lines += filler;

    writeBytes (lines);
    FavoritesManager favorites (root);
    ASSERT_TRUE (favorites.isFavorite (preset ("A.qvp")));

    // (Compared as a whole: a failure message that spelled out a mebibyte of difference would not end.)
    EXPECT_FALSE (favorites.addFavorite (preset ("User/Lead.qvp")));
    EXPECT_TRUE (fileBytes() == lines);
    EXPECT_FALSE (favorites.isFavorite (preset ("User/Lead.qvp")));
    EXPECT_TRUE (FavoritesManager (root).isFavorite (preset ("A.qvp")));

    // Removing still works.
    EXPECT_TRUE (favorites.removeFavorite (preset ("A.qvp")));
    EXPECT_TRUE (fileBytes() == lines.substr (7));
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

TEST_F (FavoritesTest, AFileRewrittenInPlaceWithItsTimeKeptIsReadAgain)
{
    // A copy that keeps the source's time (cp -p, a sync or backup tool) writes into the same file
    // and then sets its modification time: here the same size and the same time as before.
    preset ("B.qvp").create();
    writeBytes ("A.qvp\r\n");
    const auto past = juce::Time::getCurrentTime() - juce::RelativeTime::hours (1);
    ASSERT_TRUE (favoritesFile().setLastModificationTime (past));

    FavoritesManager mine (root);
    ASSERT_TRUE (mine.isFavorite (preset ("A.qvp")));

    {
        juce::FileOutputStream out (favoritesFile());
        out.setPosition (0);
        out.writeText ("B.qvp\r\n", false, false, nullptr);
    }
    ASSERT_TRUE (favoritesFile().setLastModificationTime (past));

    EXPECT_FALSE (mine.isFavorite (preset ("A.qvp")));
    EXPECT_TRUE (mine.isFavorite (preset ("B.qvp")));
    EXPECT_EQ (mine.getFavoriteFiles(), juce::Array<juce::File> { preset ("B.qvp") });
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

TEST_F (FavoritesTest, ALineThatIsNotUtf8MatchesNothingAndKeepsItsBytes)
{
    // One bad line must not turn the others into Latin-1: "Café" stays a favourite, and its line
    // and the bad one are written back byte for byte.
    const auto cafe = preset (juce::CharPointer_UTF8 ("User/Caf\xc3\xa9.qvp"));
    cafe.create();
    preset ("User/B.qvp").create();
    preset ("User/C.qvp").create();
    const std::string original ("User\\Caf\xc3\xa9.qvp\r\njunk\xff\xfeline\r\nUser\\B.qvp\r\n");
    writeBytes (original);

    FavoritesManager favorites (root);
    EXPECT_TRUE (favorites.isFavorite (cafe));
    EXPECT_TRUE (favorites.isFavorite (preset ("User/B.qvp")));
    EXPECT_EQ (favorites.getFavoriteFiles(), (juce::Array<juce::File> { cafe, preset ("User/B.qvp") }));

    ASSERT_TRUE (favorites.setFavorite (preset ("User/C.qvp"), true));
    EXPECT_EQ (fileBytes(), original + "User\\C.qvp\r\n");
    EXPECT_TRUE (favorites.isFavorite (cafe));

    ASSERT_TRUE (favorites.setFavorite (preset ("User/C.qvp"), false));
    EXPECT_EQ (fileBytes(), original);

    // Every kind of byte sequence that is not UTF-8 is such a line, and a line of white space
    // around odd bytes loses only the white space.
    for (const auto& odd : { std::string ("\xff"), std::string ("\x80 lone continuation"), std::string ("overlong \xc0\xaf"),
                             std::string ("surrogate \xed\xa0\x80"), std::string ("cut \xe2\x82"),
                             std::string ("beyond \xf4\x90\x80\x80"), std::string ("A.qvp\xc3"), std::string ("\xc3\xa9\xa9") })
    {
        SCOPED_TRACE (juce::String::toHexString (odd.data(), (int) odd.size()));
        writeBytes ("A.qvp\r\n \t" + odd + " \r\n");
        FavoritesManager reread (root);
        EXPECT_TRUE (reread.isFavorite (preset ("A.qvp")));
        ASSERT_TRUE (reread.setFavorite (preset ("User/B.qvp"), true));
        EXPECT_EQ (fileBytes(), "A.qvp\r\n" + odd + "\r\nUser\\B.qvp\r\n");
        EXPECT_EQ (reread.getFavoriteFiles(), (juce::Array<juce::File> { preset ("A.qvp"), preset ("User/B.qvp") }));
    }
}

TEST_F (FavoritesTest, EveryLineIsReadAndARewriteChangesOnlyTheEntryClicked)
{
    // A NUL byte ends no list: the entries after it stay favourites and stay in the file.
    preset ("User/A.qvp").create();
    preset ("User/B.qvp").create();
    preset ("User/C.qvp").create();
    const auto original = bytesOf ("User\\A.qvp\r\nx\0y\r\nUser\\B.qvp\r\n");
    writeBytes (original);

    FavoritesManager favorites (root);
    EXPECT_TRUE (favorites.isFavorite (preset ("User/B.qvp")));

    ASSERT_TRUE (favorites.toggleFavorite (preset ("User/C.qvp")));
    EXPECT_EQ (fileBytes(), original + "User\\C.qvp\r\n");

    ASSERT_TRUE (favorites.toggleFavorite (preset ("User/A.qvp")));
    EXPECT_EQ (fileBytes(), bytesOf ("x\0y\r\nUser\\B.qvp\r\nUser\\C.qvp\r\n"));

    // Apart from the normalising (trimmed lines, no blank lines, CR LF), unclicked entries keep
    // their bytes: a forward slash, a lone CR, a NUL alone on its line, control characters.
    writeBytes (bytesOf ("  User/A.qvp\t\n\n\rDrums\\Kick.qvp\r\0\r\n\x01odd\x7f\n\xef\xbb\xbfnot a mark\n"));
    FavoritesManager reread (root);
    EXPECT_TRUE (reread.isFavorite (preset ("User/A.qvp")));
    EXPECT_TRUE (reread.isFavorite (preset ("Drums/Kick.qvp")));
    ASSERT_TRUE (reread.setFavorite (preset ("User/C.qvp"), true));
    EXPECT_EQ (fileBytes(), bytesOf ("User/A.qvp\r\nDrums\\Kick.qvp\r\n\0\r\n\x01odd\x7f\r\n\xef\xbb\xbfnot a mark\r\nUser\\C.qvp\r\n"));
}

TEST_F (FavoritesTest, APresetWhoseNameHoldsABackslashCannotBeAFavourite)
{
    // Made outside the plug-in at the root: its entry would be that of User/Lead.qvp.
    const auto lead = preset ("User/Lead.qvp");
    const auto odd = root.getChildFile ("User\\Lead.qvp");
    ASSERT_TRUE (odd.create());
    ASSERT_EQ (odd.getParentDirectory(), root);

    FavoritesManager favorites (root);
    ASSERT_TRUE (favorites.addFavorite (lead));
    const auto before = fileBytes();

    EXPECT_FALSE (favorites.isFavorite (odd)) << "its heart shows empty";
    EXPECT_FALSE (favorites.toggleFavorite (odd));
    EXPECT_FALSE (favorites.setFavorite (odd, false));
    EXPECT_EQ (fileBytes(), before);
    EXPECT_TRUE (favorites.isFavorite (lead));

    ASSERT_TRUE (favorites.removeFavorite (lead));
    EXPECT_FALSE (favorites.setFavorite (odd, true));
    EXPECT_FALSE (favorites.isFavorite (lead));
    EXPECT_EQ (fileBytes(), "");

    // The same for a folder whose name holds one.
    const auto deeper = root.getChildFile ("Drums\\Old").getChildFile ("Kick.qvp");
    ASSERT_TRUE (deeper.create());
    EXPECT_FALSE (favorites.toggleFavorite (deeper));
    EXPECT_EQ (fileBytes(), "");

    // Names that start with a dot are ordinary presets.
    ASSERT_TRUE (preset (".hidden.qvp").create());
    EXPECT_TRUE (favorites.toggleFavorite (preset (".hidden.qvp")));
    EXPECT_TRUE (favorites.isFavorite (preset (".hidden.qvp")));
}

TEST_F (FavoritesTest, APresetWhoseNameIsNotUtf8CannotBeAFavourite)
{
    // Made outside the plug-in, outside Windows: the framework reads a name's stray bytes as other
    // characters, so "B\xc3.qvp" had the entry of User/B.qvp and "A\xff.qvp" that of User/A\xc3\xbf.qvp.
    const auto folder = preset ("User");
    const auto valid = folder.getChildFile (juce::CharPointer_UTF8 ("A\xc3\xbf.qvp"));
    ASSERT_TRUE (preset ("User/B.qvp").create());
    ASSERT_TRUE (valid.create());

    for (const auto* name : { "B\xc3.qvp", "A\xff.qvp", "Caf\xe9.qvp" })
    {
        const auto path = folder.getFullPathName().toStdString() + "/" + name;
        const auto made = open (path.c_str(), O_CREAT | O_WRONLY, 0644);
        ASSERT_GE (made, 0);
        close (made);
    }

    // The files as a listing gives them, as the browser has them.
    juce::Array<juce::File> odd;

    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*.qvp"))
        if (const auto& file = entry.getFile(); ! isValidUtf8 (file.getFullPathName()))
            odd.add (file);

    ASSERT_EQ (odd.size(), 3);
    FavoritesManager favorites (root);
    ASSERT_TRUE (favorites.addFavorite (preset ("User/B.qvp")));
    const auto before = fileBytes();

    for (const auto& file : odd)
    {
        SCOPED_TRACE (juce::String::toHexString (file.getFileName().toRawUTF8(), (int) std::strlen (file.getFileName().toRawUTF8())));
        EXPECT_FALSE (favorites.isFavorite (file)) << "its heart shows empty";
        EXPECT_FALSE (favorites.toggleFavorite (file));
        EXPECT_FALSE (favorites.setFavorite (file, true));
        EXPECT_EQ (fileBytes(), before);
    }

    EXPECT_TRUE (favorites.isFavorite (preset ("User/B.qvp")));
    EXPECT_FALSE (favorites.isFavorite (valid));
}

TEST_F (FavoritesTest, APresetWhoseEntryWouldNameNoFileCannotBeAFavourite)
{
    // A colon is allowed in names outside Windows, but an entry with one names no file (there it
    // would be a drive or a stream): its heart would show filled while the favourites never list it.
    FavoritesManager favorites (root);
    ASSERT_TRUE (favorites.addFavorite (preset ("A.qvp")));
    const auto before = fileBytes();

    for (auto path : { "User/Take 1: Warm.qvp", "C:Lead.qvp" })
    {
        SCOPED_TRACE (path);
        ASSERT_TRUE (preset (path).create());
        EXPECT_FALSE (favorites.toggleFavorite (preset (path)));
        EXPECT_FALSE (favorites.setFavorite (preset (path), true));
        EXPECT_FALSE (favorites.isFavorite (preset (path)));
        EXPECT_EQ (fileBytes(), before);
    }

    EXPECT_EQ (favorites.getFavoriteFiles(), juce::Array<juce::File> { preset ("A.qvp") });
}

TEST_F (FavoritesTest, ATextEditorsByteOrderMarksAreRead)
{
    // A UTF-8 mark is not part of the first entry; a UTF-16 file (with its mark) reads as text.
    writeBytes ("\xef\xbb\xbf" "A.qvp\r\nUser\\Lead.qvp\r\n");
    {
        FavoritesManager favorites (root);
        EXPECT_TRUE (favorites.isFavorite (preset ("A.qvp")));
        ASSERT_TRUE (favorites.setFavorite (preset ("User/z.qvp"), true));
        EXPECT_EQ (fileBytes(), "A.qvp\r\nUser\\Lead.qvp\r\nUser\\z.qvp\r\n");
    }

    const auto utf16 = bytesOf ("\xff\xfe" "A\0.\0q\0v\0p\0\r\0\n\0U\0s\0e\0r\0\\\0L\0e\0a\0d\0.\0q\0v\0p\0\r\0\n\0");
    writeBytes (utf16);
    FavoritesManager favorites (root);
    EXPECT_TRUE (favorites.isFavorite (preset ("A.qvp")));
    EXPECT_TRUE (favorites.isFavorite (preset ("User/Lead.qvp")));
}

TEST_F (FavoritesTest, AFirstLineThatStartsWithAByteOrderMarkKeepsItsMeaningWhenRewritten)
{
    // A line of odd bytes may begin with what reads as a mark: a rewrite must not turn the file into
    // one read as UTF-16 (an odd length becoming even), nor drop the mark that kept its first line
    // from naming a preset.
    for (const auto& first : { std::string ("\xff\xfe" "A.qvp"), std::string ("\xfe\xff" "A.qvp"),
                               std::string ("\xef\xbb\xbf" "A.qvp") })
    {
        SCOPED_TRACE (juce::String::toHexString (first.data(), (int) first.size()));
        writeBytes ((first == "\xef\xbb\xbf" "A.qvp" ? "\xef\xbb\xbf" : "") + first + "\r\n");

        FavoritesManager favorites (root);
        ASSERT_FALSE (favorites.isFavorite (preset ("A.qvp")));
        ASSERT_TRUE (favorites.setFavorite (preset ("User/Lead.qvp"), true));
        ASSERT_TRUE (favorites.setFavorite (preset ("User/z.qvp"), true));

        FavoritesManager fresh (root);

        for (auto* reader : { &favorites, &fresh })
        {
            EXPECT_FALSE (reader->isFavorite (preset ("A.qvp")));
            EXPECT_TRUE (reader->isFavorite (preset ("User/Lead.qvp")));
            EXPECT_EQ (reader->getFavoriteFiles(), (juce::Array<juce::File> { preset ("User/Lead.qvp"), preset ("User/z.qvp") }));
        }

        ASSERT_TRUE (FavoritesManager (root).setFavorite (preset ("User/Lead.qvp"), false));
        const auto bytes = fileBytes();
        EXPECT_NE (bytes.find (first + "\r\nUser\\z.qvp\r\n"), std::string::npos);
        EXPECT_EQ (FavoritesManager (root).getFavoriteFiles(), juce::Array<juce::File> { preset ("User/z.qvp") });
    }
}

TEST_F (FavoritesTest, AUtf16FileIsReadWholeAndRewrittenWithEveryLine)
{
    // A NUL character or a lone surrogate in a UTF-16 file ends no list either: every line is read,
    // and a rewrite (in UTF-8) keeps the entries after it. Little- and big-endian alike.
    preset ("User/B.qvp").create();
    preset ("User/C.qvp").create();

    const auto utf16 = [] (bool bigEndian, std::u16string_view text)
    {
        std::string bytes (bigEndian ? "\xfe\xff" : "\xff\xfe");

        for (auto unit : text)
        {
            const char low = (char) (unit & 0xff), high = (char) (unit >> 8);
            bytes += bigEndian ? std::string { high, low } : std::string { low, high };
        }

        return bytes;
    };

    for (const auto bigEndian : { false, true })
    {
        SCOPED_TRACE (bigEndian ? "big-endian" : "little-endian");
        writeBytes (utf16 (bigEndian, std::u16string (u"A.qvp\r\nx\0y\r\nUser\\B.qvp\r\nlone \xd800 half\nCaf\u00e9\r\nUser\\z.qvp", 52)));

        FavoritesManager favorites (root);
        EXPECT_TRUE (favorites.isFavorite (preset ("A.qvp")));
        EXPECT_TRUE (favorites.isFavorite (preset ("User/B.qvp")));
        EXPECT_TRUE (favorites.isFavorite (preset ("User/z.qvp")));

        ASSERT_TRUE (favorites.setFavorite (preset ("User/C.qvp"), true));
        EXPECT_EQ (fileBytes(), bytesOf ("A.qvp\r\nx\0y\r\nUser\\B.qvp\r\nlone \xed\xa0\x80 half\r\nCaf\xc3\xa9\r\nUser\\z.qvp\r\nUser\\C.qvp\r\n"));
        EXPECT_TRUE (favorites.isFavorite (preset ("User/z.qvp")));
    }
}
