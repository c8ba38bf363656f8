#include "presets/SafeFileWrite.h"
#include "tests/presets/FileSizeLimit.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace
{
juce::File freshFolder()
{
    auto folder = TestSupport::homeFolder().getChildFile ("safe-write").getNonexistentChildFile ("folder", {}, false);
    folder.createDirectory();
    return folder;
}
} // namespace

TEST (SafeFileWrite, WritesCrLfWithoutByteOrderMark)
{
    const auto folder = freshFolder();
    const auto file = folder.getChildFile ("replace.txt");
    file.replaceWithText ("old contents that are longer");

    ASSERT_TRUE (replaceFileWithText (file, juce::CharPointer_UTF8 ("one\ntw\xc3\xb6\r\n")));
    EXPECT_EQ (file.loadFileAsString().toStdString(), "one\r\ntw\xc3\xb6\r\n");

    ASSERT_TRUE (replaceFileWithText (file, {}));
    EXPECT_TRUE (file.existsAsFile());
    EXPECT_EQ (file.getSize(), 0);

    EXPECT_FALSE (replaceFileWithText (folder.getChildFile ("missing/replace.txt"), "x"));
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
    folder.deleteRecursively();
}

TEST (SafeFileWrite, AShortWriteFailsAndLeavesTheOldFileAlone)
{
    const auto folder = freshFolder();
    const auto file = folder.getChildFile ("target.txt");
    const juce::String old ("the old content\r\n");
    file.replaceWithText (old);

    const auto longer = juce::String::repeatedString ("0123456789", 4000);

    {
        TestFiles::ScopedFileSizeLimit limit (1000);
        ASSERT_TRUE (limit.isApplied());

        EXPECT_FALSE (replaceFileWithText (file, longer.substring (0, 1001))) << "one byte over the limit";
        EXPECT_FALSE (replaceFileWithText (file, longer)) << "many times the limit";
        EXPECT_FALSE (replaceFileWithText (folder.getChildFile ("new.txt"), longer)) << "a new file";
    }

    EXPECT_EQ (file.loadFileAsString(), old);
    EXPECT_EQ (folder.findChildFiles (juce::File::findFiles, false), juce::Array<juce::File> { file }) << "no temporary file is left";

    {
        TestFiles::ScopedFileSizeLimit limit (1000);
        EXPECT_TRUE (replaceFileWithText (file, longer.substring (0, 1000))) << "exactly the limit fits";
    }

    EXPECT_EQ (file.getSize(), 1000);
    folder.deleteRecursively();
}

TEST (SafeFileWrite, AnyNameTheFileSystemTakesCanBeWritten)
{
    // The temporary file's name must not be longer than the target's: a preset named up to the
    // file system's limit (255 bytes here) is written, one byte more is refused by the system.
    const auto folder = freshFolder();

    for (const auto length : { 200, 251 })
    {
        const auto file = folder.getChildFile (juce::String::repeatedString ("n", length) + ".qvp");
        EXPECT_TRUE (replaceFileWithText (file, "preset")) << length;
        EXPECT_TRUE (file.existsAsFile()) << length;
    }

    EXPECT_FALSE (replaceFileWithText (folder.getChildFile (juce::String::repeatedString ("n", 252) + ".qvp"), "preset"));
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles), 2) << "no temporary file is left";
    folder.deleteRecursively();
}
