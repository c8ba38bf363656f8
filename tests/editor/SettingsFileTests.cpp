// Reading the window's settings file: a file the framework's reader must not be given (a pipe,
// one too large, one nested too deeply) counts as no file and is never written.
#include "EditorTestSupport.h"

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace
{
using namespace EditorTesting;

// A reader that opens a pipe waits in open() for a writer. Past a deadline this plays that
// writer, again and again, so a test that would hang fails instead.
class PipeWriterAfterDeadline
{
public:
    PipeWriterAfterDeadline (const juce::File& pipe, std::chrono::milliseconds deadline)
        : thread ([this, path = pipe.getFullPathName().toStdString(), deadline]
                  {
                      const auto until = std::chrono::steady_clock::now() + deadline;

                      while (! done && std::chrono::steady_clock::now() < until)
                          std::this_thread::sleep_for (std::chrono::milliseconds (10));

                      while (! done)
                      {
                          if (const auto fd = ::open (path.c_str(), O_WRONLY | O_NONBLOCK); fd >= 0)
                          {
                              released = true;
                              ::close (fd);
                          }

                          std::this_thread::sleep_for (std::chrono::milliseconds (10));
                      }
                  })
    {
    }

    ~PipeWriterAfterDeadline()
    {
        done = true;
        thread.join();
    }

    // Whether a reader was found waiting after the deadline.
    bool hadToRelease() const { return released; }

private:
    std::atomic<bool> done { false }, released { false };
    std::thread thread;
};

juce::String nestedSettings (int levels)
{
    return "<PROPERTIES><VALUE name=\"x\">" + juce::String::repeatedString ("<a>", levels) + juce::String::repeatedString ("</a>", levels)
         + "</VALUE></PROPERTIES>";
}

juce::MemoryBlock bytesOf (const juce::File& file)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    return bytes;
}

struct SettingsFile : ::testing::Test
{
    SettingsFolder folder;

    static std::unique_ptr<EditorSettings::Store> makeStore()
    {
        auto made = std::make_unique<EditorSettings::Store>();
        made->setStorageParameters (EditorSettings::storageOptions());
        return made;
    }
};
} // namespace

TEST_F (SettingsFile, AFileThatCannotBeReadSafelyCountsAsNoneAndIsLeftAlone)
{
    struct Case
    {
        const char* what;
        juce::String content;
    };

    const Case cases[] = {
        { "nested 40000 deep", nestedSettings (40000) },
        { "nested deeper than any settings", nestedSettings (40) },
        { "over a mebibyte",
          "<PROPERTIES><VALUE name=\"sizeRatio\" val=\"1.0\"/>" + juce::String::repeatedString (" ", 1 << 20) + "</PROPERTIES>" },
        { "many elements", "<PROPERTIES>" + juce::String::repeatedString ("<VALUE name=\"sizeRatio\" val=\"1.0\"/>", 5000) + "</PROPERTIES>" },
        // The framework's XML reader expands these in a loop that never ends, its memory growing.
        { "a document type declaration",
          "<!DOCTYPE PROPERTIES [\n<!ENTITY a \"xxxxxxxxxx\">\n<!ENTITY b \"" + juce::String::repeatedString ("&a;", 10)
              + "\">\n]>\n<PROPERTIES><VALUE name=\"x\" val=\"&b;\"/></PROPERTIES>" },
        // The framework's binary forms, which this plug-in never writes.
        { "the binary form", juce::String ("PROP") + juce::String::repeatedString ("x", 64) },
        { "the compressed binary form", juce::String ("CPRP") + juce::String::repeatedString ("x", 64) },
    };

    // Files the framework's reader gives up on: it finds no settings in them, so writing the
    // defaults would lose what the file holds (here a window size).
    const std::pair<const char*, std::string> unreadable[] = {
        { "cut short", "<?xml version=\"1.0\"?>\n<PROPERTIES>\n  <VALUE name=\"sizeRatio\" val=\"1.25\"/>\n  <VALUE name=\"tooltips" },
        { "a byte that is not UTF-8",
          "<PROPERTIES><VALUE name=\"sizeRatio\" val=\"1.25\"/><VALUE name=\"note\" val=\"Caf\xe9\"/></PROPERTIES>" },
        { "a NUL byte", std::string ("<PROPERTIES>\0<VALUE name=\"sizeRatio\" val=\"1.25\"/></PROPERTIES>", 62) },
        { "another root element", "<SETTINGS><VALUE name=\"sizeRatio\" val=\"1.25\"/></SETTINGS>" },
        { "no text at all", "\x9c\x01\xff\xfe\x13\x80\x81 \xc0" },
    };

    for (const auto& [what, content] : unreadable)
    {
        SCOPED_TRACE (what);
        ASSERT_TRUE (folder.file().replaceWithData (content.data(), content.size()));

        auto store = makeStore();
        auto* settings = store->getCommonSettings (true);
        ASSERT_NE (settings, nullptr);
        EXPECT_FALSE (settings->containsKey (EditorSettings::sizeRatioKey));
        settings->setValue (EditorSettings::sizeRatioKey, 0.75);
        settings->saveIfNeeded();
        store.reset();
        EXPECT_EQ (bytesOf (folder.file()), juce::MemoryBlock (content.data(), content.size()));
    }

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ASSERT_TRUE (folder.file().replaceWithData (c.content.toRawUTF8(), c.content.getNumBytesAsUTF8()));
        const auto before = bytesOf (folder.file());

        auto store = makeStore();
        auto* settings = store->getCommonSettings (true);
        ASSERT_NE (settings, nullptr);
        EXPECT_FALSE (settings->containsKey ("x"));
        EXPECT_FALSE (settings->containsKey (EditorSettings::sizeRatioKey));

        // The window stores its size as it opens; the file stays as it was.
        settings->setValue (EditorSettings::sizeRatioKey, 0.75);
        settings->saveIfNeeded();
        store.reset();
        EXPECT_EQ (bytesOf (folder.file()), before);
    }

    // A file within the bounds is read, and the save that finds out whether the file can be
    // written still happens.
    ASSERT_TRUE (folder.file().replaceWithText (nestedSettings (3).replace ("name=\"x\"", "name=\"x\" val=\"\"")
                                                .replace ("</PROPERTIES>", "<VALUE name=\"sizeRatio\" val=\"1.25\"/></PROPERTIES>")));
    auto store = makeStore();
    auto* settings = store->getCommonSettings (true);
    ASSERT_NE (settings, nullptr);
    EXPECT_DOUBLE_EQ (settings->getDoubleValue (EditorSettings::sizeRatioKey), 1.25);
    EXPECT_TRUE (settings->containsKey ("x"));
    EXPECT_TRUE (folder.file().loadFileAsString().startsWith ("<?xml")) << "written again by the save that tries the file";
}

TEST_F (SettingsFile, AValueHoldingEscapedXmlOfAnyShapeIsSavedAsText)
{
    // Read from the file, the value is text: written back as XML, its 40000 levels would overflow
    // the stack in the framework's reader at the save that tries whether the file can be written.
    const auto nested = juce::String::repeatedString ("&lt;a&gt;", 40000) + juce::String::repeatedString ("&lt;/a&gt;", 40000);
    ASSERT_TRUE (folder.file().replaceWithText ("<PROPERTIES><VALUE name=\"x\" val=\"" + nested + "\"/>"
                                                "<VALUE name=\"sizeRatio\" val=\"1.25\"/></PROPERTIES>"));

    auto store = makeStore();
    auto* settings = store->getCommonSettings (true);
    ASSERT_NE (settings, nullptr);
    EXPECT_DOUBLE_EQ (settings->getDoubleValue (EditorSettings::sizeRatioKey), 1.25);
    const auto value = settings->getValue ("x");
    store.reset();

    const juce::PropertiesFile reread (folder.file(), EditorSettings::storageOptions());
    EXPECT_EQ (reread.getValue ("x"), value);
}

TEST_F (SettingsFile, ASaveNeverWritesAFileTooLargeToBeReadAgain)
{
    // Text read from the file is written back in another form, which the next window must be
    // able to read: 300 KB of ">" come out escaped, four times as long, past the mebibyte that is
    // read at most; escaped XML comes out as elements, nested one level deeper than in the value,
    // or with more tags in all. Any of these left every later window with the defaults.
    const auto escapedNesting = juce::String::repeatedString ("&lt;a&gt;", 7) + juce::String::repeatedString ("&lt;/a&gt;", 7);
    juce::String escapedElements;

    for (int i = 0; i < 400; ++i)
        escapedElements << "<VALUE name=\"e" << i << "\" val=\"&lt;a&gt;&lt;/a&gt;\"/>";

    const juce::String cases[] = {
        "<VALUE name=\"x\" val=\"" + juce::String::repeatedString (">", 300000) + "\"/>",
        "<VALUE name=\"x\" val=\"" + escapedNesting + "\"/>",
        escapedElements,
    };

    for (const auto& values : cases)
    {
        SCOPED_TRACE (values.substring (0, 60));
        ASSERT_TRUE (folder.file().replaceWithText ("<PROPERTIES>" + values + "<VALUE name=\"sizeRatio\" val=\"1.25\"/></PROPERTIES>"));
        const auto before = bytesOf (folder.file());

        auto store = makeStore();
        auto* settings = store->getCommonSettings (true);
        ASSERT_NE (settings, nullptr);
        ASSERT_DOUBLE_EQ (settings->getDoubleValue (EditorSettings::sizeRatioKey), 1.25);
        settings->setValue (EditorSettings::sizeRatioKey, 1.0);
        EXPECT_FALSE (settings->save());
        store.reset();

        EXPECT_TRUE (bytesOf (folder.file()) == before);
        EXPECT_DOUBLE_EQ (makeStore()->getCommonSettings (true)->getDoubleValue (EditorSettings::sizeRatioKey), 1.25);
    }
}

TEST_F (SettingsFile, APipeInPlaceOfTheFileIsNeitherOpenedNorReplaced)
{
    ASSERT_EQ (mkfifo (folder.file().getFullPathName().toRawUTF8(), 0600), 0);

    {
        PipeWriterAfterDeadline writer (folder.file(), std::chrono::seconds (5));
        auto store = makeStore();
        auto* settings = store->getCommonSettings (true);
        ASSERT_NE (settings, nullptr);
        EXPECT_FALSE (settings->containsKey (EditorSettings::sizeRatioKey));
        settings->setValue (EditorSettings::sizeRatioKey, 0.75);
        store.reset();
        EXPECT_FALSE (writer.hadToRelease()) << "reading the settings waited for a writer";
    }

    struct stat info {};
    ASSERT_EQ (stat (folder.file().getFullPathName().toRawUTF8(), &info), 0);
    EXPECT_TRUE (S_ISFIFO (info.st_mode));
}

TEST_F (SettingsFile, TheWindowOpensWithDefaultsOverAFileItCannotRead)
{
    TAVORINE_REQUIRE_DISPLAY()

    ASSERT_TRUE (folder.file().replaceWithText (nestedSettings (40000)));
    const auto before = bytesOf (folder.file());

    MorvaneAudioProcessor processor;
    {
        auto editor = std::make_unique<MorvaneAudioProcessorEditor> (processor);
        EXPECT_EQ (editor->getWidth(), 724);
        EXPECT_TRUE (EditorTestAccess (*editor).areHelpTextsEnabled());
        TestSupport::pumpMessages (100);
    }
    EXPECT_EQ (bytesOf (folder.file()), before);

    folder.file().deleteFile();
    ASSERT_EQ (mkfifo (folder.file().getFullPathName().toRawUTF8(), 0600), 0);
    PipeWriterAfterDeadline writer (folder.file(), std::chrono::seconds (5));
    {
        auto editor = std::make_unique<MorvaneAudioProcessorEditor> (processor);
        EXPECT_EQ (editor->getWidth(), 724);
        TestSupport::pumpMessages (100);
    }
    EXPECT_FALSE (writer.hadToRelease()) << "the window waited for a writer";
}
