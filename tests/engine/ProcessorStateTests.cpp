#include "EngineTestHelpers.h"
#include "engine/MorvaneAudioProcessor.h"
#include "engine/ProcessorState.h"
#include "presets/StateLimits.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>

namespace
{
juce::MemoryBlock stateOf (MorvaneAudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

void setParameter (MorvaneAudioProcessor& processor, const char* id, float value)
{
    auto* parameter = processor.getValueTreeState().getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

float valueOf (MorvaneAudioProcessor& processor, const char* id)
{
    return processor.getValueTreeState().getRawParameterValue (id)->load();
}

TEST (ProcessorState, ReplacesTheBlockContentRatherThanAppending)
{
    MorvaneAudioProcessor processor;
    const auto fresh = stateOf (processor);

    juce::MemoryBlock block ("leftover bytes", 14);
    processor.getStateInformation (block);
    EXPECT_EQ (block, fresh);
}

TEST (ProcessorState, IncludesAChangeMadeJustBeforeTheSave)
{
    MorvaneAudioProcessor processor;
    setParameter (processor, "compKnob", 7.5f);

    // No message loop has run: the live tree has not caught up yet, the saved state must.
    const auto block = stateOf (processor);
    const auto tree = juce::ValueTree::readFromData (block.getData(), block.getSize());
    EXPECT_FLOAT_EQ ((float) tree.getChildWithProperty ("id", "compKnob").getProperty ("value"), 7.5f);
}

TEST (ProcessorState, RoundTripsEveryValueAndTheRootProperties)
{
    MorvaneAudioProcessor source;
    setParameter (source, "biasKnob", 0.25f);
    setParameter (source, "lpfKnob", 5000.0f);
    setParameter (source, "typeAbutton", 0.0f);
    setParameter (source, "typeEbutton", 1.0f);
    setParameter (source, "os", 2.0f);
    source.getValueTreeState().state.setProperty ("Current_Selected_Preset", "Warm", nullptr);
    source.getValueTreeState().state.setProperty ("Preset_Has_Been_Modified", true, nullptr);
    const auto block = stateOf (source);

    MorvaneAudioProcessor restored;
    restored.setStateInformation (block.getData(), (int) block.getSize());

    for (auto* parameter : source.getParameters())
    {
        const auto id = dynamic_cast<juce::RangedAudioParameter*> (parameter)->getParameterID();
        EXPECT_FLOAT_EQ (valueOf (restored, id.toRawUTF8()), valueOf (source, id.toRawUTF8())) << id;
    }
    EXPECT_EQ (restored.getValueTreeState().state.getProperty ("Current_Selected_Preset").toString(), "Warm");
    EXPECT_TRUE ((bool) restored.getValueTreeState().state.getProperty ("Preset_Has_Been_Modified"));
}

TEST (ProcessorState, AcceptsAForeignRootTypeThatCarriesParameters)
{
    juce::ValueTree foreign ("SomethingElse");
    foreign.appendChild (juce::ValueTree ("PARAM", { { "id", "compKnob" }, { "value", 3.0 } }), nullptr);
    juce::MemoryOutputStream bytes;
    foreign.writeToStream (bytes);

    MorvaneAudioProcessor processor;
    processor.setStateInformation (bytes.getData(), (int) bytes.getDataSize());
    EXPECT_FLOAT_EQ (valueOf (processor, "compKnob"), 3.0f);
}

// A property holding the integer 1 under a short name of its own.
void writeNumberedProperty (juce::MemoryOutputStream& out, int index)
{
    out.writeString ("p" + juce::String (index));
    juce::var (1).writeToStream (out);
}

void writeEmptyChild (juce::MemoryOutputStream& out, int)
{
    out.writeString ("PARAM");
    out.writeCompressedInt (0);
    out.writeCompressedInt (0);
}

using WriteItem = std::function<void (juce::MemoryOutputStream&, int index)>;

// The tree's bytes written by hand, with extra properties and children after its own: the
// framework would take seconds to build some of these trees before writing them.
juce::MemoryBlock bytesWithExtras (const juce::ValueTree& tree, int numExtraProperties, const WriteItem& writeProperty,
                                   int numExtraChildren, const WriteItem& writeChild)
{
    juce::MemoryOutputStream out;
    out.writeString (tree.getType().toString());
    out.writeCompressedInt (tree.getNumProperties() + numExtraProperties);
    for (int i = 0; i < tree.getNumProperties(); ++i)
    {
        out.writeString (tree.getPropertyName (i).toString());
        tree.getProperty (tree.getPropertyName (i)).writeToStream (out);
    }
    for (int i = 0; i < numExtraProperties; ++i)
        writeProperty (out, i);
    out.writeCompressedInt (tree.getNumChildren() + numExtraChildren);
    for (const auto& child : tree)
        child.writeToStream (out);
    for (int i = 0; i < numExtraChildren; ++i)
        writeChild (out, i);
    return out.getMemoryBlock();
}

struct RejectedState
{
    const char* what;
    juce::MemoryBlock bytes;
};

std::vector<RejectedState> rejectedStates()
{
    MorvaneAudioProcessor source;
    setParameter (source, "compKnob", 9.0f);
    const auto good = stateOf (source);

    std::vector<RejectedState> cases;
    cases.push_back ({ "empty", {} });
    cases.push_back ({ "text", juce::MemoryBlock ("hello world, not a tree", 23) });
    cases.push_back ({ "truncated by one byte", juce::MemoryBlock (good.getData(), good.getSize() - 1) });
    cases.push_back ({ "truncated to half", juce::MemoryBlock (good.getData(), good.getSize() / 2) });

    juce::ValueTree noParameters ("TapeMachine", { { "Current_Selected_Preset", "x" } });
    juce::MemoryOutputStream noParametersBytes;
    noParameters.writeToStream (noParametersBytes);
    cases.push_back ({ "a tree without PARAM children", noParametersBytes.getMemoryBlock() });

    juce::ValueTree unknownIds ("TapeMachine");
    unknownIds.appendChild (juce::ValueTree ("PARAM", { { "id", "volume" }, { "value", 1.0 } }), nullptr);
    juce::MemoryOutputStream unknownIdsBytes;
    unknownIds.writeToStream (unknownIdsBytes);
    cases.push_back ({ "PARAM children with unknown ids", unknownIdsBytes.getMemoryBlock() });

    // A type name, no properties, then a child count of 2^31 - 1: the framework's reader would
    // try to reserve space for that many children.
    const unsigned char hugeChildCount[] = { 'T', 0, 0, 4, 0xff, 0xff, 0xff, 0x7f };
    cases.push_back ({ "a huge child count", juce::MemoryBlock (hugeChildCount, sizeof (hugeChildCount)) });

    const unsigned char badCompressedInt[] = { 'T', 0, 9, 1, 2, 3, 4, 5, 6, 7, 8, 9 };
    cases.push_back ({ "a compressed integer of nine bytes",
                       juce::MemoryBlock (badCompressedInt, sizeof (badCompressedInt)) });

    // Nested deeper than any state the plug-in writes.
    juce::MemoryOutputStream deep;
    for (int i = 0; i < 10000; ++i)
    {
        deep.writeString ("T");
        deep.writeCompressedInt (0);
        deep.writeCompressedInt (1);
    }
    cases.push_back ({ "nesting ten thousand deep", deep.getMemoryBlock() });

    // Far more than the plug-in writes. The framework's reader compares each new property name
    // with all before it: 200,000 root properties (2.9 MB) took it 17-20 s.
    const auto goodTree = juce::ValueTree::readFromData (good.getData(), good.getSize());
    cases.push_back ({ "two hundred thousand root properties",
                       bytesWithExtras (goodTree, 200000, writeNumberedProperty, 0, {}) });
    cases.push_back ({ "1025 root properties", bytesWithExtras (goodTree, 1025 - goodTree.getNumProperties(),
                                                                writeNumberedProperty, 0, {}) });
    cases.push_back ({ "five hundred thousand children", bytesWithExtras (goodTree, 0, {}, 500000, writeEmptyChild) });
    cases.push_back ({ "4097 trees in all", bytesWithExtras (goodTree, 0, {}, 4097 - 1 - goodTree.getNumChildren(),
                                                             writeEmptyChild) });
    cases.push_back ({ "four thousand children of a hundred properties",
                       bytesWithExtras (goodTree, 0, {}, 4000, [] (juce::MemoryOutputStream& out, int)
                       {
                           out.writeString ("PARAM");
                           out.writeCompressedInt (100);
                           for (int p = 0; p < 100; ++p)
                               writeNumberedProperty (out, p);
                           out.writeCompressedInt (0);
                       }) });
    cases.push_back ({ "an array of a million items", bytesWithExtras (goodTree, 1, [] (juce::MemoryOutputStream& out, int)
                       {
                           out.writeString ("Notes");
                           out.writeCompressedInt (1 + 4 + 1000000);
                           out.writeByte (7);
                           out.writeCompressedInt (1000000);
                           out.writeRepeatedByte (0, 1000000);
                       }, 0, {}) });
    return cases;
}

TEST (ProcessorState, IgnoresDataThatIsNotACompleteStateWithParameters)
{
    for (const auto& c : rejectedStates())
    {
        SCOPED_TRACE (c.what);
        MorvaneAudioProcessor processor;
        setParameter (processor, "biasKnob", 0.3f);
        const auto before = stateOf (processor);

        processor.setStateInformation (c.bytes.getData(), (int) c.bytes.getSize());

        EXPECT_EQ (stateOf (processor), before);
        EXPECT_FALSE (ProcessorState::read (c.bytes.getData(), c.bytes.getSize()).isValid());
    }
}

TEST (ProcessorState, ANonFiniteValueCountsAsMissingAndTheParameterKeepsItsValue)
{
    // Host projects and binary presets both arrive here; a value that is not a number would
    // otherwise reach the audio thread (crosstalk NaN: every sample NaN; input gain NaN: silence)
    // and be written back by the next save.
    const juce::var badValues[] = { std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                                    -std::numeric_limits<double>::infinity(), "1e999", "-1e999" };
    struct Target { const char* id; float current; };
    const Target targets[] = { { "crosstalkKnob", 0.3f }, { "inputGainKnob", -5.0f }, { "typeCbutton", 1.0f } };

    for (const auto& target : targets)
    {
        for (const auto& bad : badValues)
        {
            SCOPED_TRACE (juce::String (target.id) + " = " + bad.toString());
            MorvaneAudioProcessor source;
            setParameter (source, "compKnob", 4.0f);
            const auto good = stateOf (source);
            auto tree = juce::ValueTree::readFromData (good.getData(), good.getSize());
            tree.getChildWithProperty ("id", target.id).setProperty ("value", bad, nullptr);
            juce::MemoryOutputStream bytes;
            tree.writeToStream (bytes);

            MorvaneAudioProcessor processor;
            setParameter (processor, target.id, target.current);
            processor.setStateInformation (bytes.getData(), (int) bytes.getDataSize());

            EXPECT_FLOAT_EQ (valueOf (processor, target.id), target.current);
            EXPECT_FLOAT_EQ (valueOf (processor, "compKnob"), 4.0f); // the rest of the state is taken

            const auto saved = stateOf (processor);
            const auto savedTree = juce::ValueTree::readFromData (saved.getData(), saved.getSize());
            EXPECT_FLOAT_EQ ((float) savedTree.getChildWithProperty ("id", target.id).getProperty ("value"),
                             target.current);

            processor.prepareToPlay (48000.0, 256);
            auto buffer = EngineTest::noise (2, 256);
            juce::MidiBuffer midi;
            processor.processBlock (buffer, midi);
            EXPECT_TRUE (EngineTest::allFinite (buffer));
            EXPECT_GT (EngineTest::peak (buffer), 0.01f);
        }
    }
}

TEST (ProcessorState, ANonFiniteValueInALaterDuplicateChildIsReplacedToo)
{
    // The framework binds a parameter to one of several children with its id: every one of them
    // is cleaned, not only the first.
    MorvaneAudioProcessor source;
    const auto good = stateOf (source);
    auto tree = juce::ValueTree::readFromData (good.getData(), good.getSize());
    tree.appendChild (juce::ValueTree ("PARAM", { { "id", "crosstalkKnob" }, { "value", std::numeric_limits<double>::quiet_NaN() } }),
                      nullptr);
    juce::MemoryOutputStream bytes;
    tree.writeToStream (bytes);

    MorvaneAudioProcessor processor;
    setParameter (processor, "crosstalkKnob", 0.3f);
    processor.setStateInformation (bytes.getData(), (int) bytes.getDataSize());
    EXPECT_TRUE (std::isfinite (valueOf (processor, "crosstalkKnob")));
    for (const auto& child : processor.getValueTreeState().copyState())
        EXPECT_TRUE (std::isfinite ((double) child.getProperty ("value", 0.0))) << child.getProperty ("id").toString();
}

TEST (ProcessorState, NegativeSizeChangesNothing)
{
    MorvaneAudioProcessor processor;
    const auto before = stateOf (processor);
    const char byte = 'T';
    processor.setStateInformation (&byte, -5);
    processor.setStateInformation (nullptr, 0);
    EXPECT_EQ (stateOf (processor), before);
}

TEST (ProcessorState, EveryTruncationOfAGoodStateIsRejectedWithoutCrashing)
{
    MorvaneAudioProcessor source;
    const auto good = stateOf (source);
    for (size_t size = 0; size < good.getSize(); ++size)
        EXPECT_FALSE (ProcessorState::read (good.getData(), size).isValid()) << size;
    EXPECT_TRUE (ProcessorState::read (good.getData(), good.getSize()).isValid());
}
} // namespace

namespace
{
juce::MemoryBlock bytesOf (const juce::ValueTree& tree)
{
    juce::MemoryOutputStream out;
    tree.writeToStream (out);
    return out.getMemoryBlock();
}

// The bytes with the name placeholder (ended by its zero byte) replaced by replacement, which need
// not be valid UTF-8. Names carry no length of their own, so nothing else changes.
juce::MemoryBlock withRawName (const juce::MemoryBlock& bytes, const juce::String& placeholder, const std::string& replacement)
{
    const std::string text (bytes.begin(), bytes.getSize());
    const auto from = placeholder.toStdString() + '\0';
    const auto at = text.find (from);
    EXPECT_NE (at, std::string::npos);
    if (at == std::string::npos)
        return bytes;
    const auto result = text.substr (0, at) + replacement + '\0' + text.substr (at + from.size());
    return { result.data(), result.size() };
}

const juce::String placeholder ("NAME_TO_REPLACE");

// A state holding bias 0.5 and comp 4, with the placeholder as the name at one place.
struct NamePlace
{
    const char* where;
    std::function<juce::ValueTree (juce::ValueTree)> put;
};

const NamePlace namePlaces[] = {
    { "root type", [] (juce::ValueTree tree)
      {
          juce::ValueTree renamed (placeholder);
          renamed.copyPropertiesAndChildrenFrom (tree, nullptr);
          return renamed;
      } },
    { "root property", [] (juce::ValueTree tree)
      {
          tree.setProperty (placeholder, 1, nullptr);
          return tree;
      } },
    { "child type", [] (juce::ValueTree tree)
      {
          // In place of the type of a PARAM child that holds a parameter's value.
          juce::ValueTree renamed (placeholder);
          const auto index = tree.indexOf (tree.getChildWithProperty ("id", "lpfKnob"));
          renamed.copyPropertiesAndChildrenFrom (tree.getChild (index), nullptr);
          tree.removeChild (index, nullptr);
          tree.addChild (renamed, index, nullptr);
          return tree;
      } },
    { "child property", [] (juce::ValueTree tree)
      {
          tree.getChildWithProperty ("id", "lpfKnob").setProperty (placeholder, 1, nullptr);
          return tree;
      } },
};

juce::ValueTree sourceTree()
{
    MorvaneAudioProcessor source;
    setParameter (source, "biasKnob", 0.5f);
    setParameter (source, "compKnob", 4.0f);
    return source.getValueTreeState().copyState();
}

TEST (ProcessorState, ANameThatIsNotUtf8IsRefusedAndTheCurrentStateStays)
{
    // The framework writes such a name with a length that does not match its bytes: everything
    // after it read back wrong, so the state taken was lost with the next save of the project,
    // the undo history or A/B.
    const std::pair<const char*, std::string> badNames[] = {
        { "a four-byte lead before letters", "N\xf0" "ame" },
        { "the same in a type", "PA\xf0" "AM" },
        { "overlong form of a letter", "\xc1\x8e" "ame" },
        { "overlong form of NUL", "N\xc0\x80" "me" },
        { "overlong three-byte form", "N\xe0\x81\x81" "me" },
        { "overlong four-byte form", "N\xf0\x80\x81\x81" "me" },
        { "high surrogate", "N\xed\xa0\x80" "me" },
        { "low surrogate", "N\xed\xbf\xbf" "me" },
        { "above U+10FFFF", "N\xf4\x90\x80\x80" "me" },
        { "lead byte 0xf5", "N\xf5\x80\x80\x80" "me" },
        { "two-byte form cut at the end", "Name\xc3" },
        { "three-byte form cut at the end", "Name\xe2\x82" },
        { "four-byte form cut before a letter", "N\xf0\x9f\x98" "me" },
        { "lone continuation byte", "N\x80" "me" },
        { "continuation byte after a complete form", "N\xc3\xa4\xa4" "me" },
        { "byte 0xfe", "N\xfe" "me" },
        { "byte 0xff", "N\xff" "me" },
    };

    const auto source = sourceTree();
    MorvaneAudioProcessor processor;
    setParameter (processor, "biasKnob", 0.3f);
    const auto before = stateOf (processor);

    for (const auto& place : namePlaces)
    {
        const auto withPlaceholder = bytesOf (place.put (source.createCopy()));
        for (const auto& [what, bytes] : badNames)
        {
            SCOPED_TRACE (juce::String (what) + " as " + place.where);
            const auto state = withRawName (withPlaceholder, placeholder, bytes);
            processor.setStateInformation (state.getData(), (int) state.getSize());
            EXPECT_FLOAT_EQ (valueOf (processor, "biasKnob"), 0.3f);
            EXPECT_EQ (stateOf (processor), before);
        }
    }
}

TEST (ProcessorState, AfterANameThatIsNotUtf8TheNextSaveRestoresInAFreshInstance)
{
    // A root property "N\xf0ame" or a child type "PA\xf0AM" (as one flipped bit of "PARAM" can
    // give) loaded bias 0.5 and comp 4; the state saved next read back as <TapeMachine N=""/>,
    // and a fresh instance restored bias 0 and comp 0.
    const auto source = sourceTree();
    const std::pair<int, std::string> cases[] = { { 1, "N\xf0" "ame" }, { 2, "PA\xf0" "AM" } };
    for (const auto& [placeIndex, name] : cases)
    {
        SCOPED_TRACE (namePlaces[placeIndex].where);
        const auto state = withRawName (bytesOf (namePlaces[placeIndex].put (source.createCopy())), placeholder, name);

        MorvaneAudioProcessor processor;
        setParameter (processor, "biasKnob", 0.3f);
        setParameter (processor, "compKnob", 2.0f);
        processor.setStateInformation (state.getData(), (int) state.getSize());
        const auto saved = stateOf (processor);

        MorvaneAudioProcessor fresh;
        fresh.setStateInformation (saved.getData(), (int) saved.getSize());
        EXPECT_FLOAT_EQ (valueOf (fresh, "biasKnob"), 0.3f);
        EXPECT_FLOAT_EQ (valueOf (fresh, "compKnob"), 2.0f);
        EXPECT_EQ (fresh.getValueTreeState().state.getType().toString(), "TapeMachine");
    }
}

TEST (ProcessorState, NamesInValidUtf8LoadAndSurviveTheNextSave)
{
    const char* const goodNames[] = { "N\xc3\xa4me", "\xe5\x90\x8d\xe5\x89\x8d", "\xf0\x9f\x98\x80",
                                      "\xef\xbf\xbf", "\xf4\x8f\xbf\xbf", "\xed\x9f\xbf", "\xee\x80\x80" };
    const auto source = sourceTree();

    for (const auto* name : goodNames)
    {
        SCOPED_TRACE (juce::String::toHexString (name, (int) std::strlen (name)));
        const auto state = withRawName (bytesOf (namePlaces[1].put (source.createCopy())), placeholder, name);

        MorvaneAudioProcessor processor;
        processor.setStateInformation (state.getData(), (int) state.getSize());
        EXPECT_FLOAT_EQ (valueOf (processor, "compKnob"), 4.0f);

        const auto saved = stateOf (processor);
        MorvaneAudioProcessor fresh;
        fresh.setStateInformation (saved.getData(), (int) saved.getSize());
        EXPECT_FLOAT_EQ (valueOf (fresh, "compKnob"), 4.0f);
        EXPECT_TRUE (fresh.getValueTreeState().state.hasProperty (juce::Identifier (juce::String::fromUTF8 (name))));
    }
}

TEST (ProcessorState, AStateAtTheSizeLimitsLoadsAndItsSaveLoadsAgain)
{
    // Far more than the plug-in writes, and a foreign root type, still loads: 1024 root
    // properties, 4096 trees in all, 16384 properties in all.
    const auto source = sourceTree();
    juce::ValueTree tree ("Foreign");
    tree.copyPropertiesAndChildrenFrom (source, nullptr);

    // Each PARAM child holds two properties; the extra children share what is left.
    const int extraChildren = 4096 - 1 - tree.getNumChildren();
    const int propertiesLeft = 16384 - 1024 - 2 * tree.getNumChildren();
    const auto propertiesOfChild = [=] (int i) { return propertiesLeft / extraChildren + (i < propertiesLeft % extraChildren ? 1 : 0); };

    const auto state = bytesWithExtras (tree, 1024 - tree.getNumProperties(), writeNumberedProperty,
                                        extraChildren, [&] (juce::MemoryOutputStream& out, int i)
    {
        out.writeString ("Extra");
        out.writeCompressedInt (propertiesOfChild (i));
        for (int p = 0; p < propertiesOfChild (i); ++p)
            writeNumberedProperty (out, p);
        out.writeCompressedInt (0);
    });

    MorvaneAudioProcessor processor;
    processor.setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_FLOAT_EQ (valueOf (processor, "compKnob"), 4.0f);
    EXPECT_EQ (processor.getValueTreeState().state.getNumProperties(), 1024);

    const auto saved = stateOf (processor);
    MorvaneAudioProcessor fresh;
    fresh.setStateInformation (saved.getData(), (int) saved.getSize());
    EXPECT_FLOAT_EQ (valueOf (fresh, "compKnob"), 4.0f);
    EXPECT_EQ (fresh.getValueTreeState().state.getNumChildren(), 4095);
}
} // namespace

namespace
{
TEST (ProcessorState, TellsWhetherATreeBuiltElsewhereWouldReadBackAsAState)
{
    // A preset's XML reaches the parameter tree without this reader: the framework takes a file
    // whose text has a cut sequence before a letter ("N\xe1\x81" "Ame") as UTF-8, and its XML
    // parser reads the pair as that letter, so the name keeps bytes the framework then writes
    // with the wrong length.
    const auto good = sourceTree();
    EXPECT_TRUE (StateLimits::fitsInState (good));
    EXPECT_FALSE (StateLimits::fitsInState ({}));

    const auto rawName = [] (const char* bytes) { return juce::Identifier (juce::String (juce::CharPointer_UTF8 (bytes))); };
    for (const auto* bytes : { "N\xe1\x81" "Ame", "N\xf0" "ame", "\xc1\x8e" "ame", "N\xed\xa0\x80" "me", "Name\xe2\x82", "N\xff" "me" })
    {
        SCOPED_TRACE (juce::String::toHexString (bytes, (int) std::strlen (bytes)));
        auto withProperty = good.createCopy();
        withProperty.getChild (3).setProperty (rawName (bytes), 1, nullptr);
        EXPECT_FALSE (StateLimits::fitsInState (withProperty));

        auto withChild = good.createCopy();
        withChild.appendChild (juce::ValueTree (rawName (bytes)), nullptr);
        EXPECT_FALSE (StateLimits::fitsInState (withChild));
    }

    auto validNames = good.createCopy();
    validNames.setProperty (rawName ("N\xc3\xa4me \xf0\x9f\x98\x80"), 1, nullptr);
    EXPECT_TRUE (StateLimits::fitsInState (validNames));

    auto manyProperties = good.createCopy();
    for (int i = manyProperties.getNumProperties(); i < 1024; ++i)
        manyProperties.setProperty ("p" + juce::String (i), i, nullptr);
    EXPECT_TRUE (StateLimits::fitsInState (manyProperties));
    manyProperties.setProperty ("one more", 1, nullptr);
    EXPECT_FALSE (StateLimits::fitsInState (manyProperties));

    auto deep = good.createCopy();
    auto level = deep;
    for (int i = 0; i < 32; ++i)
    {
        level.appendChild (juce::ValueTree ("T"), nullptr);
        level = level.getChild (level.getNumChildren() - 1);
    }
    EXPECT_TRUE (StateLimits::fitsInState (deep));
    level.appendChild (juce::ValueTree ("T"), nullptr);
    EXPECT_FALSE (StateLimits::fitsInState (deep));

    juce::Array<juce::var> items;
    items.resize (16384);
    auto bigArray = good.createCopy();
    bigArray.setProperty ("Notes", items, nullptr);
    EXPECT_FALSE (StateLimits::fitsInState (bigArray));
}
} // namespace
