#include "tests/presets/PresetTestFixture.h"

#include "presets/PresetBox.h"
#include "tests/presets/FileSizeLimit.h"
#include "tests/presets/WithoutRootFileAccess.h"

#include <clocale>
#include <cmath>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
juce::String xmlHeader() { return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n"; }

// A preset as this plug-in writes it, with bias and the root properties as given and the other
// parameters at their defaults.
juce::String presetText (const juce::String& rootTag, const juce::String& name, const juce::String& bias)
{
    return xmlHeader() + "<" + rootTag + " Current_Selected_Preset=\"" + name + "\" Preset_Has_Been_Modified=\"0\">\r\n"
         + "  <PARAM id=\"biasKnob\" value=\"" + bias + "\"/>\r\n"
         + "  <PARAM id=\"compKnob\" value=\"0.0\"/>\r\n"
         + "</" + rootTag + ">\r\n";
}

// Writes text with every marker replaced by raw bytes, which may well not be UTF-8.
void writeBytes (const juce::File& file, std::string text, const std::string& marker, const std::string& bytes)
{
    for (auto at = text.find (marker); at != std::string::npos; at = text.find (marker, at + bytes.size()))
        text.replace (at, marker.size(), bytes);

    ASSERT_TRUE (file.replaceWithData (text.data(), text.size()));
}

// Character classes as a host may have set them (the XML reader asks them what a letter is).
class ScopedCharacterLocale
{
public:
    explicit ScopedCharacterLocale (const char* name)
        : previous (std::setlocale (LC_CTYPE, nullptr) != nullptr ? std::setlocale (LC_CTYPE, nullptr) : "C"),
          applied (std::setlocale (LC_CTYPE, name) != nullptr)
    {
    }

    ~ScopedCharacterLocale() { std::setlocale (LC_CTYPE, previous.c_str()); }

    bool isApplied() const { return applied; }

private:
    const std::string previous;
    const bool applied;
};

juce::MemoryBlock binaryStateWith (MorvaneAudioProcessor& source, const juce::String& name, float bias)
{
    auto& tree = source.getValueTreeState();
    auto* parameter = tree.getParameter ("biasKnob");
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (bias));
    tree.state.setProperty ("Current_Selected_Preset", name, nullptr);
    tree.copyState(); // flushes the parameter into the tree before it is written
    juce::MemoryBlock data;
    source.getStateInformation (data);
    return data;
}
} // namespace

TEST_F (PresetTest, FirstRunCreatesTheRootAndADefaultPresetThatLaterRunsKeep)
{
    ASSERT_FALSE (root.exists());
    makeManager();

    const auto defaultFile = root.getChildFile ("Default.qvp");
    ASSERT_TRUE (defaultFile.existsAsFile());
    EXPECT_EQ (currentName(), "Default");
    EXPECT_FALSE (isModified());

    const auto defaults = juce::parseXML (defaultFile);
    ASSERT_NE (defaults, nullptr);
    EXPECT_EQ (defaults->getStringAttribute ("Current_Selected_Preset"), "Default");
    EXPECT_EQ (defaults->getNumChildElements(), 17);
    EXPECT_EQ (defaults->getChildByAttribute ("id", "lpfKnob")->getDoubleAttribute ("value"), 20000.0);

    // An existing "Default" is the user's: never overwritten at start-up.
    defaultFile.replaceWithText ("kept");
    setParameter ("biasKnob", 0.5f);
    makeManager();
    EXPECT_EQ (defaultFile.loadFileAsString(), "kept");

    // A deleted one comes back.
    defaultFile.deleteFile();
    makeManager();
    EXPECT_TRUE (defaultFile.existsAsFile());
}

TEST_F (PresetTest, SavedPresetHasTheExactFileFormat)
{
    auto& presets = makeManager();
    setParameter ("biasKnob", 0.25f);
    setParameter ("lpfKnob", 12000.0f);
    setParameter ("typeBbutton", 1.0f);
    setParameter ("os", 2.0f);

    // Long enough that the attribute list passes 60 columns and wraps. The framework writes
    // characters beyond ASCII in attributes as character references, so the file stays ASCII.
    const juce::String name = juce::CharPointer_UTF8 ("W\xc3\xa4rme f\xc3\xbcr lange Mischungen im Tonstudio");
    const auto file = root.getChildFile (name + ".qvp");
    ASSERT_TRUE (presets.savePreset (file));

    const char expected[] =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
        "\r\n"
        "<TapeMachine Current_Selected_Preset=\"W&#228;rme f&#252;r lange Mischungen im Tonstudio\"\r\n"
        "             Preset_Has_Been_Modified=\"0\">\r\n"
        "  <PARAM id=\"biasKnob\" value=\"0.25\"/>\r\n"
        "  <PARAM id=\"compKnob\" value=\"0.0\"/>\r\n"
        "  <PARAM id=\"crosstalkKnob\" value=\"0.0\"/>\r\n"
        "  <PARAM id=\"gainlockPower\" value=\"1.0\"/>\r\n"
        "  <PARAM id=\"hpfKnob\" value=\"20.0\"/>\r\n"
        "  <PARAM id=\"inputGainKnob\" value=\"0.0\"/>\r\n"
        "  <PARAM id=\"lpfKnob\" value=\"12000.0\"/>\r\n"
        "  <PARAM id=\"os\" value=\"2.0\"/>\r\n"
        "  <PARAM id=\"outputGainKnob\" value=\"0.0\"/>\r\n"
        "  <PARAM id=\"powerPower\" value=\"1.0\"/>\r\n"
        "  <PARAM id=\"speedPower\" value=\"1.0\"/>\r\n"
        "  <PARAM id=\"typeAbutton\" value=\"1.0\"/>\r\n"
        "  <PARAM id=\"typeBbutton\" value=\"1.0\"/>\r\n"
        "  <PARAM id=\"typeCbutton\" value=\"0.0\"/>\r\n"
        "  <PARAM id=\"typeDbutton\" value=\"0.0\"/>\r\n"
        "  <PARAM id=\"typeEbutton\" value=\"0.0\"/>\r\n"
        "  <PARAM id=\"typeFbutton\" value=\"0.0\"/>\r\n"
        "</TapeMachine>\r\n";

    const auto written = bytesOf (file);
    EXPECT_EQ (std::string (static_cast<const char*> (written.getData()), written.getSize()), std::string (expected));
    EXPECT_EQ (currentName(), name);
    EXPECT_FALSE (isModified());
}

TEST_F (PresetTest, SavingOverAPresetReplacesItAndRecordsItsName)
{
    auto& presets = makeManager();
    const auto file = root.getChildFile ("Lead.qvp");
    file.replaceWithText ("old");
    state().setProperty ("Preset_Has_Been_Modified", true, nullptr);

    ASSERT_TRUE (presets.savePreset (file));

    const auto saved = juce::parseXML (file);
    ASSERT_NE (saved, nullptr);
    EXPECT_EQ (saved->getStringAttribute ("Current_Selected_Preset"), "Lead");
    EXPECT_EQ (saved->getStringAttribute ("Preset_Has_Been_Modified"), "0");
    EXPECT_EQ (currentName(), "Lead");
    EXPECT_FALSE (isModified());
    EXPECT_EQ (root.findChildFiles (juce::File::findFiles, false, "*.qvp").size(), 2) << "no temporary file is left";
}

TEST_F (PresetTest, AFailedSaveKeepsTheCurrentName)
{
    auto& presets = makeManager();
    EXPECT_FALSE (presets.savePreset (root.getChildFile ("Missing").getChildFile ("Lead.qvp")));
    EXPECT_EQ (currentName(), "Default");
    EXPECT_FALSE (root.getChildFile ("Missing").exists());
}

TEST_F (PresetTest, AShortWriteFailsAndKeepsTheOldFileAndName)
{
    auto& presets = makeManager();
    const auto lead = root.getChildFile ("Lead.qvp");
    setParameter ("biasKnob", 0.25f);
    ASSERT_TRUE (presets.savePreset (lead));
    ASSERT_TRUE (presets.savePreset (root.getChildFile ("Default.qvp")));
    const auto oldBytes = bytesOf (lead);
    const auto filesBefore = root.findChildFiles (juce::File::findFiles, true);
    setParameter ("biasKnob", 0.75f);

    {
        // Room for half a preset: the write comes up short.
        TestFiles::ScopedFileSizeLimit limit (oldBytes.getSize() / 2);
        ASSERT_TRUE (limit.isApplied());

        EXPECT_FALSE (presets.savePreset (lead)) << "over an existing preset";
        EXPECT_FALSE (presets.savePreset (root.getChildFile ("Pad.qvp"))) << "a new preset";
    }

    EXPECT_EQ (bytesOf (lead), oldBytes);
    EXPECT_EQ (currentName(), "Default");
    EXPECT_EQ (root.findChildFiles (juce::File::findFiles, true), filesBefore) << "no new, truncated or temporary file";

    // The first run's "Default" is not written truncated either; the next start writes it whole.
    root.getChildFile ("Default.qvp").deleteFile();
    {
        TestFiles::ScopedFileSizeLimit limit (oldBytes.getSize() / 2);
        makeManager();
    }
    EXPECT_FALSE (root.getChildFile ("Default.qvp").exists());
    makeManager();
    EXPECT_NE (juce::parseXML (root.getChildFile ("Default.qvp")), nullptr);
}

TEST_F (PresetTest, ASaveIntoAReadOnlyFolderFailsAndKeepsTheOldFileAndName)
{
    auto& presets = makeManager();
    const auto folder = root.getChildFile ("User");
    const auto lead = folder.getChildFile ("Lead.qvp");
    ASSERT_TRUE (folder.createDirectory());
    setParameter ("biasKnob", 0.25f);
    ASSERT_TRUE (presets.savePreset (lead));
    ASSERT_TRUE (presets.savePreset (root.getChildFile ("Default.qvp")));
    const auto oldBytes = bytesOf (lead);
    setParameter ("biasKnob", 0.75f);

    {
        TestFiles::ScopedWithoutRootFileAccess asAUser;
        ASSERT_TRUE (asAUser.isApplied());
        ASSERT_EQ (chmod (folder.getFullPathName().toRawUTF8(), 0555), 0);

        EXPECT_FALSE (presets.savePreset (lead)) << "over an existing preset";
        EXPECT_FALSE (presets.savePreset (folder.getChildFile ("Pad.qvp"))) << "a new preset";
        ASSERT_EQ (chmod (folder.getFullPathName().toRawUTF8(), 0755), 0);
    }

    EXPECT_EQ (bytesOf (lead), oldBytes);
    EXPECT_EQ (currentName(), "Default");
    EXPECT_EQ (folder.findChildFiles (juce::File::findFiles, false), juce::Array<juce::File> { lead });
}

TEST_F (PresetTest, ASaveLargerThanAnyPresetThatLoadsFailsAndKeepsTheOldFile)
{
    // A preset is read only up to a mebibyte. The state may carry more: a 300 KB text of ">" in a
    // preset that loads is written back escaped, four times as long; a host's project may hold
    // anything. Written over the old preset, such a file could never be loaded again.
    auto& presets = makeManager();
    const auto lead = root.getChildFile ("Lead.qvp");
    ASSERT_TRUE (presets.savePreset (lead));
    const auto oldBytes = bytesOf (lead);

    const auto odd = root.getChildFile ("Odd.qvp");
    ASSERT_TRUE (odd.replaceWithText (presetText ("TapeMachine", "Odd", "0.5")
                                          .replace ("Preset_Has_Been_Modified", "note=\"" + juce::String::repeatedString (">", 300000) + "\" Preset_Has_Been_Modified")));
    ASSERT_TRUE (presets.loadPreset (odd));

    EXPECT_FALSE (presets.savePreset (lead));
    EXPECT_EQ (bytesOf (lead), oldBytes);
    EXPECT_EQ (currentName(), "Odd");
    EXPECT_FALSE (presets.savePreset (root.getChildFile ("New.qvp")));
    EXPECT_FALSE (root.getChildFile ("New.qvp").exists());
    EXPECT_TRUE (presets.loadPreset (lead));
}

TEST_F (PresetTest, ASaveThatWouldNotReadBackAsThePresetFails)
{
    // A tree holding a property name that is not UTF-8: the framework writes such a name with the
    // wrong length, and the state read back has lost every parameter.
    auto& presets = makeManager();
    setParameter ("biasKnob", 0.5f);
    setParameter ("compKnob", 4.0f);
    const auto lead = root.getChildFile ("Lead.qvp");
    ASSERT_TRUE (presets.savePreset (lead));
    const auto oldBytes = bytesOf (lead);

    juce::MemoryBlock good;
    processor.getStateInformation (good);
    std::string bytes (static_cast<const char*> (good.getData()), good.getSize());
    const auto at = bytes.find ("Preset_Has_Been_Modified");
    ASSERT_NE (at, std::string::npos);
    bytes[at + 1] = '\xf0';
    const auto odd = juce::ValueTree::readFromData (bytes.data(), bytes.size());
    ASSERT_TRUE (odd.isValid());
    processor.getValueTreeState().replaceState (odd);
    ASSERT_FLOAT_EQ (parameterValue ("compKnob"), 4.0f);

    EXPECT_FALSE (presets.savePreset (lead)) << "over an existing preset";
    EXPECT_FALSE (presets.savePreset (root.getChildFile ("Pad.qvp"))) << "a new preset";
    EXPECT_EQ (bytesOf (lead), oldBytes);
    EXPECT_FALSE (root.getChildFile ("Pad.qvp").exists());
    EXPECT_EQ (currentName(), "Lead");
}

TEST_F (PresetTest, SaveRefusesTargetsOutsideThePresetFiles)
{
    auto& presets = makeManager();
    root.getChildFile ("Folder.qvp").createDirectory();
    const auto outside = root.getParentDirectory();

    const juce::File targets[] = {
        root.getChildFile ("../Escaped.qvp"),
        juce::File (root.getFullPathName() + "/User/../../Escaped.qvp"),
        outside.getChildFile ("Escaped.qvp"),
        root.getChildFile ("CON.qvp"),
        root.getChildFile ("lpt1.qvp"),
        root.getChildFile ("~Lead.qvp"),
        root.getChildFile ("Le?d.qvp"),
        root.getChildFile ("Favorites.txt"),
        root.getChildFile ("Folder.qvp"),
    };

    for (const auto& target : targets)
    {
        SCOPED_TRACE (target.getFullPathName());
        EXPECT_FALSE (presets.savePreset (target));
        EXPECT_EQ (currentName(), "Default");
    }

    EXPECT_FALSE (outside.getChildFile ("Escaped.qvp").exists());
    EXPECT_FALSE (root.getChildFile ("Favorites.txt").exists());
    EXPECT_TRUE (root.getChildFile ("Folder.qvp").isDirectory());
}

namespace
{
struct LoadCase
{
    const char* description;
    std::function<void (const juce::File&, MorvaneAudioProcessor&)> write;
    bool loads;
    const char* expectedName;
    float expectedBias;
};
} // namespace

TEST_F (PresetTest, LoadAcceptsPresetsAndChangesNothingForAnythingElse)
{
    auto& presets = makeManager();

    const LoadCase cases[] = {
        { "a preset saved by the manager",
          [this] (const juce::File& f, MorvaneAudioProcessor&)
          {
              setParameter ("biasKnob", 0.5f);
              manager->savePreset (f);
              setParameter ("biasKnob", 0.0f);
          },
          true, "case", 0.5f },
        { "a renamed file keeps the name stored inside",
          [] (const juce::File& f, MorvaneAudioProcessor&) { f.replaceWithText (presetText ("TapeMachine", "Stored", "0.25")); },
          true, "Stored", 0.25f },
        { "a foreign root type with PARAM children",
          [] (const juce::File& f, MorvaneAudioProcessor&) { f.replaceWithText (presetText ("OtherMachine", "Foreign", "0.2")); },
          true, "Foreign", 0.2f },
        { "the binary processor state",
          [] (const juce::File& f, MorvaneAudioProcessor&)
          {
              MorvaneAudioProcessor other;
              const auto data = binaryStateWith (other, "Binary", 0.4f);
              f.replaceWithData (data.getData(), data.getSize());
          },
          true, "Binary", 0.4f },
        { "an empty file", [] (const juce::File& f, MorvaneAudioProcessor&) { f.create(); }, false, "Default", 0.0f },
        { "garbage",
          [] (const juce::File& f, MorvaneAudioProcessor&) { f.replaceWithText ("\x7fthis is not a preset at all"); },
          false, "Default", 0.0f },
        { "truncated XML",
          [] (const juce::File& f, MorvaneAudioProcessor&)
          { f.replaceWithText (presetText ("TapeMachine", "Cut", "0.5").substring (0, 120)); },
          false, "Default", 0.0f },
        { "a truncated binary state",
          [] (const juce::File& f, MorvaneAudioProcessor&)
          {
              MorvaneAudioProcessor other;
              const auto data = binaryStateWith (other, "Binary", 0.4f);
              f.replaceWithData (data.getData(), data.getSize() / 2);
          },
          false, "Default", 0.0f },
        { "XML of something else",
          [] (const juce::File& f, MorvaneAudioProcessor&)
          { f.replaceWithText (xmlHeader() + "<html Current_Selected_Preset=\"Web\"><body/></html>"); },
          false, "Default", 0.0f },
        { "elements nested far deeper than any preset",
          [] (const juce::File& f, MorvaneAudioProcessor&)
          {
              // Well under the size limit, and deep enough to run the parser off any thread's stack.
              constexpr int depth = 100000;
              f.replaceWithText (xmlHeader() + juce::String::repeatedString ("<a>", depth) + juce::String::repeatedString ("</a>", depth));
          },
          false, "Default", 0.0f },
        { "a document type declaration with entities",
          [] (const juce::File& f, MorvaneAudioProcessor&)
          {
              // The framework expands these in a loop that never ends, its memory growing.
              const auto declaration = "<!DOCTYPE TapeMachine [\n<!ENTITY a \"xxxxxxxxxx\">\n<!ENTITY b \""
                                     + juce::String::repeatedString ("&a;", 10) + "\">\n]>";
              const auto text = presetText ("TapeMachine", "&b;", "0.5").replace ("\r\n", "\n").replace ("\n\n", "\n" + declaration + "\n");
              f.replaceWithData (text.toRawUTF8(), text.getNumBytesAsUTF8());
          },
          false, "Default", 0.0f },
        { "a preset with a foreign child nested deeper than any preset",
          [] (const juce::File& f, MorvaneAudioProcessor&)
          {
              constexpr int depth = 40;
              const auto nested = juce::String::repeatedString ("<x>", depth) + juce::String::repeatedString ("</x>", depth);
              f.replaceWithText (presetText ("TapeMachine", "Nested", "0.5").replace ("</TapeMachine>", nested + "</TapeMachine>"));
          },
          false, "Default", 0.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.description);
        setParameter ("biasKnob", 0.0f);
        presets.savePreset (root.getChildFile ("Default.qvp"));

        const auto file = root.getChildFile ("case.qvp");
        file.deleteFile();
        c.write (file, processor);
        presets.savePreset (root.getChildFile ("Default.qvp"));
        const auto before = state().createCopy();

        EXPECT_EQ (presets.loadPreset (file), c.loads);
        EXPECT_EQ (currentName(), c.expectedName);
        EXPECT_NEAR (parameterValue ("biasKnob"), c.expectedBias, 1.0e-6f);

        if (! c.loads)
        {
            EXPECT_TRUE (state().isEquivalentTo (before)) << "a refused file changes nothing at all";
        }

        // What a load leaves is what the host saves with its project and the window keeps for
        // undo: it must come back.
        juce::MemoryBlock saved;
        processor.getStateInformation (saved);
        MorvaneAudioProcessor restored;
        restored.setStateInformation (saved.getData(), (int) saved.getSize());
        EXPECT_EQ (restored.getValueTreeState().state["Current_Selected_Preset"].toString(), currentName()) << "the state restores";
        auto* restoredBias = restored.getValueTreeState().getParameter ("biasKnob");
        EXPECT_NEAR (restoredBias->convertFrom0to1 (restoredBias->getValue()), parameterValue ("biasKnob"), 1.0e-6f);
    }
}

TEST_F (PresetTest, ANameThatIsNotUtf8NeverReachesTheTree)
{
    // The framework writes such a name into the processor state with the wrong length, so
    // everything after it would come back wrong from the host's project and the undo history. Its
    // check of a file's text lets some sequences through that are not UTF-8: a three-byte sequence
    // cut short after two bytes, which its decoder reads as a letter (U+0141), then a lead byte
    // alone, which it reads as a tab. With a host's Unicode character classes the XML reader takes
    // the two bytes into a name.
    const ScopedCharacterLocale unicode ("C.UTF-8");

    if (! unicode.isApplied())
        GTEST_SKIP() << "no UTF-8 locale here";

    auto& presets = makeManager();
    const std::string cutLetterThenTab ("\xe5\x81\xc9");
    const auto preset = presetText ("TapeMachine", "Odd", "0.5").toStdString();

    struct Case
    {
        const char* what;
        std::string text;
    };

    const Case cases[] = {
        { "a root property", juce::String (preset).replace ("Preset_Has_Been_Modified=", "Name@=").toStdString() },
        { "a child's property", juce::String (preset).replace ("id=\"compKnob\"", "id@=\"compKnob\"").toStdString() },
        { "a child's type", juce::String (preset).replace ("<PARAM id=\"compKnob\"", "<PARAM@id=\"compKnob\"").toStdString() },
        { "the root's type", juce::String (preset).replace ("<TapeMachine ", "<TapeMachine@").toStdString() },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto before = state().createCopy();
        const auto file = root.getChildFile ("Odd.qvp");
        writeBytes (file, c.text, "@", cutLetterThenTab);
        ASSERT_TRUE (juce::CharPointer_UTF8::isValidString (c.text.data(), (int) c.text.size()))
            << "the framework takes the file for UTF-8";

        EXPECT_FALSE (presets.loadPreset (file));
        EXPECT_TRUE (state().isEquivalentTo (before));
    }
}

TEST_F (PresetTest, APresetLargerThanAStateCanCarryIsRefused)
{
    // Within the XML bounds a file can still hold more than the processor state reads back: taken
    // into the tree, it would make the host's project and the undo history unreadable from then on.
    auto& presets = makeManager();
    const auto preset = presetText ("TapeMachine", "Big", "0.5");

    const auto withAttributes = [&] (int count)
    {
        juce::String attributes;
        for (int i = 0; i < count; ++i)
            attributes << " extra" << i << "=\"" << i << "\"";
        return preset.replaceFirstOccurrenceOf ("<TapeMachine ", "<TapeMachine" + attributes + " ");
    };

    // The root's two own properties and the extra ones.
    const auto file = root.getChildFile ("Big.qvp");
    ASSERT_TRUE (file.replaceWithText (withAttributes (1022)));
    EXPECT_TRUE (presets.loadPreset (file)) << "a root of 1024 properties loads";

    const auto before = state().createCopy();
    ASSERT_TRUE (file.replaceWithText (withAttributes (1025)));
    EXPECT_FALSE (presets.loadPreset (file));
    EXPECT_TRUE (state().isEquivalentTo (before));
}

TEST_F (PresetTest, LoadReadsNeitherPipesNorFilesFarLargerThanAnyPreset)
{
    auto& presets = makeManager();
    const auto before = state().createCopy();

    // Opening a pipe waits for a writer that never comes; reading a huge file fills the memory.
    const auto pipe = root.getChildFile ("Pipe.qvp");
    ASSERT_EQ (mkfifo (pipe.getFullPathName().toRawUTF8(), 0600), 0);

    const auto huge = root.getChildFile ("Huge.qvp");
    huge.create();
    ASSERT_EQ (truncate (huge.getFullPathName().toRawUTF8(), (off_t) 3 << 30), 0);

    for (const auto& file : { pipe, huge })
    {
        EXPECT_FALSE (presets.loadPreset (file)) << file.getFileName();
        EXPECT_TRUE (state().isEquivalentTo (before));
    }
}

TEST_F (PresetTest, APresetMissingSomeParametersKeepsThemLiveInTheTree)
{
    auto& presets = makeManager();
    setParameter ("compKnob", 4.0f);
    setParameter ("crosstalkKnob", 0.5f);

    const auto file = root.getChildFile ("Partial.qvp");
    file.replaceWithText (presetText ("TapeMachine", "Partial", "0.25")); // only bias and comp
    ASSERT_TRUE (presets.loadPreset (file));

    EXPECT_FLOAT_EQ (parameterValue ("biasKnob"), 0.25f);
    EXPECT_FLOAT_EQ (parameterValue ("compKnob"), 0.0f);
    EXPECT_FLOAT_EQ (parameterValue ("crosstalkKnob"), 0.5f) << "a missing parameter keeps its value";

    // A later change must reach the tree, and with it the host state and the next preset.
    setParameter ("crosstalkKnob", 0.75f);
    EXPECT_EQ (state().getNumChildren(), 17);
    EXPECT_FLOAT_EQ (static_cast<float> (paramValue ("crosstalkKnob")), 0.75f);

    presets.savePreset (root.getChildFile ("Complete.qvp"));
    const auto saved = juce::parseXML (root.getChildFile ("Complete.qvp"));
    EXPECT_EQ (saved->getChildByAttribute ("id", "crosstalkKnob")->getDoubleAttribute ("value"), 0.75);
}

TEST_F (PresetTest, AValueThatIsNoFiniteNumberKeepsTheCurrentValue)
{
    struct Case
    {
        const char* description;
        const char* parameters;
        bool keepsBothCurrentValues;
    };

    const Case cases[] = {
        { "not a number and too large", "<PARAM id=\"biasKnob\" value=\"1e999\"/><PARAM id=\"compKnob\" value=\"nan\"/>", true },
        { "infinities", "<PARAM id=\"biasKnob\" value=\"inf\"/><PARAM id=\"compKnob\" value=\"-inf\"/>", true },
        // Every child of an id is bound in turn, so a later duplicate is the one the parameter keeps.
        { "a duplicate child after a good one",
          "<PARAM id=\"biasKnob\" value=\"0.5\"/><PARAM id=\"biasKnob\" value=\"nan\"/>"
          "<PARAM id=\"compKnob\" value=\"1.0\"/><PARAM id=\"compKnob\" value=\"inf\"/>", false },
    };

    auto& presets = makeManager();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.description);
        setParameter ("biasKnob", 0.25f);
        setParameter ("compKnob", 3.0f);

        const auto file = root.getChildFile ("NotFinite.qvp");
        file.replaceWithText (xmlHeader() + "<TapeMachine Current_Selected_Preset=\"NotFinite\">" + c.parameters + "</TapeMachine>");
        ASSERT_TRUE (presets.loadPreset (file));

        for (const auto* id : { "biasKnob", "compKnob" })
        {
            EXPECT_TRUE (std::isfinite (*processor.getValueTreeState().getRawParameterValue (id))) << id;
            EXPECT_TRUE (std::isfinite (static_cast<double> (paramValue (id)))) << id;
        }

        if (c.keepsBothCurrentValues)
        {
            EXPECT_FLOAT_EQ (parameterValue ("biasKnob"), 0.25f);
            EXPECT_FLOAT_EQ (parameterValue ("compKnob"), 3.0f);
        }
    }
}

TEST_F (PresetTest, APresetSavedWhileAParameterIsNotANumberHoldsTheValueTheChainPlays)
{
    // A host's automation can leave NaN in a parameter; the chain plays on with the value it had,
    // and a preset saved then stores that value, so it loads back as what was heard.
    auto& presets = makeManager();
    setParameter ("biasKnob", 0.25f);

    processor.prepareToPlay (48000.0, 256);
    juce::AudioBuffer<float> buffer (2, 256);
    buffer.clear();
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);
    processor.getValueTreeState().getParameter ("biasKnob")->setValueNotifyingHost (std::numeric_limits<float>::quiet_NaN());
    processor.processBlock (buffer, midi);

    const auto file = root.getChildFile ("Automated.qvp");
    ASSERT_TRUE (presets.savePreset (file));
    const auto saved = juce::parseXML (file);
    ASSERT_NE (saved, nullptr);
    ASSERT_NE (saved->getChildByAttribute ("id", "biasKnob"), nullptr);
    EXPECT_DOUBLE_EQ (saved->getChildByAttribute ("id", "biasKnob")->getDoubleAttribute ("value"), 0.25);

    setParameter ("biasKnob", 0.75f);
    ASSERT_TRUE (presets.loadPreset (file));
    EXPECT_FLOAT_EQ (parameterValue ("biasKnob"), 0.25f);
}

TEST_F (PresetTest, LoadPresetAtIndexLoadsTheListedFile)
{
    auto& presets = makeManager();
    const auto file = root.getChildFile ("Listed.qvp");
    file.replaceWithText (presetText ("TapeMachine", "Listed", "0.5"));
    presets.presetFiles.add (file);

    presets.loadPresetAtIndex (-1, nullptr);
    EXPECT_EQ (currentName(), "Default");

    presets.loadPresetAtIndex (0, nullptr);
    EXPECT_EQ (currentName(), "Listed");
}
