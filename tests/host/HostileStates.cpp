#include "tests/host/HostileStates.h"

#include "tests/host/ComponentState.h"

#include <functional>

namespace HostileStates
{
namespace
{
using ComponentState::bytesOf;

constexpr size_t fourMegabytes = 4 * 1024 * 1024;

juce::ValueTree processorTreeOf (const juce::MemoryBlock& good)
{
    const auto layout = ComponentState::layoutOf (good);
    return juce::ValueTree::readFromData (good.begin() + ComponentState::chunkOffset, layout.processorStateSize);
}

juce::MemoryBlock withTrailerSize (const juce::MemoryBlock& good, uint64_t size)
{
    auto damaged = good;
    ComponentState::writeLittleEndian64 (damaged, ComponentState::layoutOf (good).privateSizeOffset, size);
    return damaged;
}

juce::String hex (uint64_t value)
{
    return "0x" + juce::String::toHexString ((juce::int64) value);
}

// The good tree written by hand, so that it can hold far more than the framework builds quickly:
// its type (or another), its properties and then extra ones, its children and then extra ones.
struct ExtraItems
{
    int count = 0;
    std::function<void (juce::MemoryOutputStream&, int index)> write;
};

juce::MemoryBlock treeBytes (const juce::ValueTree& good, ExtraItems extraProperties, ExtraItems extraChildren = {},
                             const char* type = nullptr)
{
    juce::MemoryOutputStream out;
    out.writeString (type != nullptr ? juce::String (type) : good.getType().toString());
    out.writeCompressedInt (good.getNumProperties() + extraProperties.count);
    for (int i = 0; i < good.getNumProperties(); ++i)
    {
        const auto name = good.getPropertyName (i);
        out.writeString (name.toString());
        good.getProperty (name).writeToStream (out);
    }
    for (int i = 0; i < extraProperties.count; ++i)
        extraProperties.write (out, i);

    out.writeCompressedInt (good.getNumChildren() + extraChildren.count);
    for (const auto& child : good)
        child.writeToStream (out);
    for (int i = 0; i < extraChildren.count; ++i)
        extraChildren.write (out, i);

    return out.getMemoryBlock();
}

// A property holding the 4-byte integer 1 under a short name of its own.
ExtraItems numberedProperties (int count)
{
    return { count, [] (juce::MemoryOutputStream& out, int i)
    {
        out.writeString ("p" + juce::String (i));
        juce::var (1).writeToStream (out);
    } };
}

// The good tree with its bytes changed: every occurrence of placeholder (a name followed by its
// zero byte) becomes replacement, which need not be valid UTF-8. Names carry no length, so
// nothing else changes.
juce::MemoryBlock withRawName (const juce::MemoryBlock& treeWithPlaceholder, const juce::String& placeholder,
                               const std::string& replacement)
{
    const std::string bytes (treeWithPlaceholder.begin(), treeWithPlaceholder.getSize());
    const std::string from = placeholder.toStdString() + '\0';
    const auto at = bytes.find (from);
    jassert (at != std::string::npos);
    const auto result = bytes.substr (0, at) + replacement + '\0' + bytes.substr (at + from.size());
    return { result.data(), result.size() };
}
} // namespace

const char* describe (Expected expected)
{
    switch (expected)
    {
        case Expected::kept:           return "kept";
        case Expected::restored:       return "restored";
        case Expected::keptOrRestored: return "kept or restored";
    }
    return "";
}

std::vector<Case> trailerSizeCases (const juce::MemoryBlock& good)
{
    const auto layout = ComponentState::layoutOf (good);
    const auto size = (uint64_t) layout.privateDataSize;
    // The private data, its size and the marker end the chunk, after 8 zero bytes: the private
    // data can at most reach back to the chunk's start plus those 8 bytes.
    const auto largestThatFits = (uint64_t) (layout.privateSizeOffset - 8 - ComponentState::chunkOffset);

    std::vector<Case> cases;
    for (const uint64_t value : { (uint64_t) 0x7fffffff, (uint64_t) 0x80000000, (uint64_t) 0xffffffff,
                                  ~(uint64_t) 0, (uint64_t) 1 << 63, largestThatFits + 1, largestThatFits + 8 })
        cases.push_back ({ "trailer size " + hex (value), withTrailerSize (good, value), Expected::kept });

    for (int bit = 0; bit < 64; ++bit)
    {
        const auto flipped = size ^ ((uint64_t) 1 << bit);
        // A size that no longer fits must be refused; a small change that still fits moves the
        // boundary between the processor's state and the private data, which must then be
        // refused or read as it is.
        cases.push_back ({ "trailer size bit " + juce::String (bit) + " flipped (" + hex (flipped) + ")",
                           withTrailerSize (good, flipped),
                           flipped > largestThatFits ? Expected::kept : Expected::keptOrRestored });
    }
    return cases;
}

std::vector<Case> privateDataCases (const juce::MemoryBlock& good)
{
    std::vector<Case> cases;
    // The private tree's type and property count, then whatever body writes.
    const auto add = [&] (const juce::String& what, int numProperties,
                          const std::function<void (juce::MemoryOutputStream&)>& body, Expected expected)
    {
        juce::MemoryOutputStream data;
        data.writeString ("JUCEPrivateData");
        data.writeCompressedInt (numProperties);
        body (data);
        cases.push_back ({ "private data: " + what, ComponentState::withPrivateData (good, data.getMemoryBlock()), expected });
    };

    add ("host bypass on, as the framework writes it", 1, [] (juce::MemoryOutputStream& data)
    {
        data.writeString ("Bypass");
        juce::var (true).writeToStream (data);
        data.writeCompressedInt (0);
    }, Expected::restored);

    add ("a property count of 2^31 - 1", 0x7fffffff, [] (juce::MemoryOutputStream&) {}, Expected::kept);
    add ("a child count of 2^31 - 1", 0, [] (juce::MemoryOutputStream& data) { data.writeCompressedInt (0x7fffffff); },
         Expected::kept);

    // An array value of 2^31 - 1 items, each of which the framework reads from nothing.
    add ("an array of 2^31 - 1 items", 1, [] (juce::MemoryOutputStream& data)
    {
        data.writeString ("Bypass");
        data.writeCompressedInt (6);
        data.writeByte (7);
        data.writeCompressedInt (0x7fffffff);
        data.writeCompressedInt (0);
    }, Expected::kept);

    add ("children nested a million deep (4 MB)", 0, [] (juce::MemoryOutputStream& data)
    {
        data.writeCompressedInt (1);
        while (data.getDataSize() < fourMegabytes - 4096)
        {
            data.writeString ("T");
            data.writeCompressedInt (0);
            data.writeCompressedInt (1);
        }
    }, Expected::kept);

    // A value whose size says it holds more bytes than its kind reads: the framework's reader takes
    // the kind's own length and reads the rest as what follows the value, here a child holding
    // an array of 2^31 - 1 items, or a child count of 2^31 - 1.
    const auto hiding = [] (juce::uint8 marker, int valueLength, const juce::MemoryBlock& hidden)
    {
        return [marker, valueLength, hidden] (juce::MemoryOutputStream& data)
        {
            data.writeString ("Bypass");
            data.writeCompressedInt (1 + valueLength + (int) hidden.getSize());
            data.writeByte ((char) marker);
            data.writeRepeatedByte (0, (size_t) valueLength);
            data << hidden;
            data.writeCompressedInt (0);
        };
    };
    juce::MemoryBlock childWithHugeArray;
    {
        juce::MemoryOutputStream hidden (childWithHugeArray, false);
        hidden.writeCompressedInt (1);
        hidden.writeString ("C");
        hidden.writeCompressedInt (1);
        hidden.writeString ("D");
        hidden.writeCompressedInt (6);
        hidden.writeByte (7);
        hidden.writeCompressedInt (0x7fffffff);
    }
    juce::MemoryBlock hugeChildCount;
    {
        juce::MemoryOutputStream hidden (hugeChildCount, false);
        hidden.writeCompressedInt (0x7fffffff);
    }
    add ("a boolean 12 bytes long hiding a child with an array of 2^31 - 1 items", 1,
         hiding (2, 0, childWithHugeArray), Expected::kept);
    add ("a boolean 6 bytes long hiding a child count of 2^31 - 1", 1, hiding (3, 0, hugeChildCount), Expected::kept);
    add ("an integer 17 bytes long hiding a child with an array of 2^31 - 1 items", 1,
         hiding (1, 4, childWithHugeArray), Expected::kept);
    add ("a double 21 bytes long hiding a child with an array of 2^31 - 1 items", 1,
         hiding (4, 8, childWithHugeArray), Expected::kept);

    add ("200 plain properties (more than the framework ever writes)", 200, [] (juce::MemoryOutputStream& data)
    {
        for (int i = 0; i < 200; ++i)
        {
            data.writeString ("p" + juce::String (i));
            juce::var (false).writeToStream (data);
        }
        data.writeCompressedInt (0);
    }, Expected::kept);
    return cases;
}

std::vector<Case> chunkSizeCases (const juce::MemoryBlock& good)
{
    const auto chunkSize = ComponentState::readBigEndian32 (good, ComponentState::chunkSizeOffset);

    std::vector<Case> cases;
    for (int bit = 0; bit < 32; ++bit)
    {
        auto damaged = good;
        const auto flipped = chunkSize ^ ((uint32_t) 1 << bit);
        ComponentState::writeBigEndian32 (damaged, ComponentState::chunkSizeOffset, flipped);

        // Larger than one read can take: refused. Larger than the stream: the stream's bytes are
        // the chunk. Smaller: the chunk is cut short, which the plug-in refuses unless only the
        // framework's trailer was cut.
        const auto expected = flipped > 0x7fffffffu ? Expected::kept
                            : flipped > chunkSize   ? Expected::restored
                                                    : Expected::keptOrRestored;
        cases.push_back ({ "chunk size (byte " + juce::String (ComponentState::chunkSizeOffset + 3 - (size_t) bit / 8)
                               + ") bit " + juce::String (bit % 8) + " flipped (" + hex (flipped) + ")",
                           damaged, expected });
    }
    return cases;
}

std::vector<Case> programBankCases (const juce::MemoryBlock& good)
{
    // The bank header up to its reserved bytes, as a bank of programs ("FxBk") with numPrograms.
    const auto bankHeader = [&good] (uint32_t numPrograms)
    {
        juce::MemoryBlock header (good.getData(), ComponentState::chunkSizeOffset);
        std::memcpy (header.begin() + 24, "FxBk", 4);
        ComponentState::writeBigEndian32 (header, 40, numPrograms);
        ComponentState::writeBigEndian32 (header, ComponentState::currentProgramOffset, 0);
        return header;
    };
    // A program header: "CcnK", size, kind, version 1, id, version, numParams, a 28-byte name.
    const auto programHeader = [] (juce::MemoryOutputStream& out, const char* kind, uint32_t numParams)
    {
        out.write ("CcnK", 4);
        out.writeIntBigEndian (0);
        out.write (kind, 4);
        out.writeIntBigEndian (1);
        out.writeIntBigEndian (0);
        out.writeIntBigEndian (1);
        out.writeIntBigEndian ((int) numParams);
        out.writeRepeatedByte (0, 28);
    };

    std::vector<Case> cases;
    {
        juce::MemoryOutputStream out;
        out << bankHeader (0x7fffffff);
        out.write (good.begin() + ComponentState::chunkSizeOffset, good.getSize() - ComponentState::chunkSizeOffset);
        cases.push_back ({ "bank of 2^31 - 1 programs", out.getMemoryBlock(), Expected::kept });
    }
    {
        juce::MemoryOutputStream out;
        out << bankHeader (1);
        programHeader (out, "FxCk", 0x7fffffff);
        for (int i = 0; i < 16; ++i)
            out.writeFloatBigEndian (0.5f);
        cases.push_back ({ "bank program of 2^31 - 1 values", out.getMemoryBlock(), Expected::kept });
    }
    {
        juce::MemoryOutputStream out;
        out << bankHeader (1);
        programHeader (out, "FPCh", 0);
        out.writeIntBigEndian (0x7ffffff0);
        out.write (good.begin() + ComponentState::chunkOffset, good.getSize() - ComponentState::chunkOffset);
        cases.push_back ({ "bank program with a chunk of 2 GB declared", out.getMemoryBlock(), Expected::kept });
    }
    return cases;
}

std::vector<Case> oversizedTreeCases (const juce::MemoryBlock& good)
{
    const auto tree = processorTreeOf (good);
    std::vector<Case> cases;
    const auto add = [&] (const juce::String& what, const juce::MemoryBlock& processorState, Expected expected)
    {
        cases.push_back ({ what + " (" + juce::String ((double) processorState.getSize() / (1024.0 * 1024.0), 2) + " MB)",
                           ComponentState::withProcessorState (good, processorState), expected });
    };

    // What the plug-in writes, with room to spare: accepted.
    add ("100 more root properties", treeBytes (tree, numberedProperties (100)), Expected::restored);
    add ("1000 more PARAM children", treeBytes (tree, {}, { 1000, [] (juce::MemoryOutputStream& out, int i)
    {
        juce::ValueTree ("PARAM", { { "id", "spare" + juce::String (i) }, { "value", 0.0 } }).writeToStream (out);
    } }), Expected::restored);
    add ("a foreign root type", treeBytes (tree, {}, {}, "SomethingElse"), Expected::restored);

    // The most the plug-in's reader takes: 1024 properties in a tree, 4096 trees, 16384 properties
    // in all. The framework compares each property name with every one before it in the same
    // tree, so trees full of properties cost it most.
    {
        const int fullTrees = (16384 - 1024 - 2 * tree.getNumChildren()) / 1024;
        add (juce::String (fullTrees) + " more children of 1024 properties and 1024 root properties",
             treeBytes (tree, numberedProperties (1024 - tree.getNumProperties()), { fullTrees, [] (juce::MemoryOutputStream& out, int)
        {
            out.writeString ("Extra");
            out.writeCompressedInt (1024);
            for (int p = 0; p < 1024; ++p)
            {
                out.writeString ("p" + juce::String (p));
                juce::var (1).writeToStream (out);
            }
            out.writeCompressedInt (0);
        } }), Expected::restored);
    }
    add (juce::String (4096 - 1 - tree.getNumChildren()) + " more children, 4096 trees in all",
         treeBytes (tree, {}, { 4096 - 1 - tree.getNumChildren(), [] (juce::MemoryOutputStream& out, int i)
    {
        out.writeString ("Extra");
        out.writeCompressedInt (3);
        for (int p = 0; p < 3; ++p)
        {
            out.writeString ("p" + juce::String (i * 3 + p));
            juce::var (1).writeToStream (out);
        }
        out.writeCompressedInt (0);
    } }), Expected::restored);

    // Far more than the plug-in ever writes: refused, quickly.
    for (const int count : { 2000, 100000, 200000, 270000 })
        add (juce::String (count) + " more root properties", treeBytes (tree, numberedProperties (count)), Expected::kept);

    add ("520000 more children", treeBytes (tree, {}, { 520000, [] (juce::MemoryOutputStream& out, int)
    {
        out.writeString ("PARAM");
        out.writeCompressedInt (0);
        out.writeCompressedInt (0);
    } }), Expected::kept);

    add ("4000 more children of 100 properties each", treeBytes (tree, {}, { 4000, [] (juce::MemoryOutputStream& out, int)
    {
        out.writeString ("PARAM");
        out.writeCompressedInt (100);
        for (int p = 0; p < 100; ++p)
        {
            out.writeString ("q" + juce::String (p));
            out.writeCompressedInt (0);
        }
        out.writeCompressedInt (0);
    } }), Expected::kept);

    {
        // One child nested a million levels deep.
        juce::MemoryOutputStream nested;
        int levels = 0;
        while (nested.getDataSize() + 4 < fourMegabytes - 4096)
        {
            nested.writeString ("T");
            nested.writeCompressedInt (0);
            nested.writeCompressedInt (1);
            ++levels;
        }
        nested.writeString ("T");
        nested.writeCompressedInt (0);
        nested.writeCompressedInt (0);
        const auto chain = nested.getMemoryBlock();
        add ("a child nested " + juce::String (levels) + " deep", treeBytes (tree, {}, { 1, [&chain] (juce::MemoryOutputStream& out, int)
        {
            out << chain;
        } }), Expected::kept);
    }

    // Counts and sizes that promise far more than the bytes hold.
    for (const auto& [what, write] : std::vector<std::pair<const char*, std::function<void (juce::MemoryOutputStream&)>>> {
             { "a child count of 2^31 - 1", [] (juce::MemoryOutputStream& out)
               {
                   out.writeString ("TapeMachine");
                   out.writeCompressedInt (0);
                   out.writeCompressedInt (0x7fffffff);
               } },
             { "a property count of 2^31 - 1", [] (juce::MemoryOutputStream& out)
               {
                   out.writeString ("TapeMachine");
                   out.writeCompressedInt (0x7fffffff);
               } },
             { "a string value of 2^31 - 1 bytes declared", [] (juce::MemoryOutputStream& out)
               {
                   out.writeString ("TapeMachine");
                   out.writeCompressedInt (1);
                   out.writeString ("Notes");
                   out.writeCompressedInt (0x7fffffff);
                   out.writeByte (5);
                   out.writeRepeatedByte ('x', 1000);
               } },
             { "an array value of 2^31 - 1 items declared", [] (juce::MemoryOutputStream& out)
               {
                   out.writeString ("TapeMachine");
                   out.writeCompressedInt (1);
                   out.writeString ("Notes");
                   out.writeCompressedInt (6);
                   out.writeByte (7);
                   out.writeCompressedInt (0x7fffffff);
               } } })
    {
        juce::MemoryOutputStream out;
        write (out);
        add (what, out.getMemoryBlock(), Expected::kept);
    }

    {
        // A value that is an array of four million items, each of them nothing.
        const int numItems = (int) fourMegabytes - 4096;
        add ("an array of " + juce::String (numItems) + " items", treeBytes (tree, { 1, [numItems] (juce::MemoryOutputStream& out, int)
        {
            out.writeString ("Notes");
            juce::MemoryOutputStream array;
            array.writeByte (7);
            array.writeCompressedInt (numItems);
            array.writeRepeatedByte (0, (size_t) numItems);
            out.writeCompressedInt ((int) array.getDataSize());
            out << array;
        } }), Expected::kept);
    }

    // Long strings are plain data: taken.
    const auto longText = juce::String::repeatedString ("x", (int) fourMegabytes - 4096);
    add ("a 4 MB string value", treeBytes (tree, { 1, [&longText] (juce::MemoryOutputStream& out, int)
    {
        out.writeString ("Notes");
        juce::var (longText).writeToStream (out);
    } }), Expected::restored);
    add ("a 4 MB property name", treeBytes (tree, { 1, [&longText] (juce::MemoryOutputStream& out, int)
    {
        out.writeString (longText);
        juce::var (1).writeToStream (out);
    } }), Expected::restored);
    add ("a 4 MB root type", treeBytes (tree, {}, {}, longText.toRawUTF8()), Expected::restored);
    return cases;
}

std::vector<Case> nameCases (const juce::MemoryBlock& good)
{
    const auto tree = processorTreeOf (good);
    const juce::String placeholder ("NAME_TO_REPLACE");

    std::vector<Case> cases;
    struct Place { const char* where; juce::ValueTree tree; };
    auto withProperty = tree.createCopy();
    withProperty.setProperty (placeholder, 1, nullptr);
    // In place of the first PARAM child's type, as a bit flip in its "R" gives.
    auto withChildType = tree.createCopy();
    auto renamed = juce::ValueTree (placeholder);
    renamed.copyPropertiesAndChildrenFrom (withChildType.getChild (0), nullptr);
    withChildType.removeChild (0, nullptr);
    withChildType.addChild (renamed, 0, nullptr);

    const Place places[] = { { "root property", withProperty }, { "child type", withChildType } };
    const std::pair<const char*, std::string> names[] = {
        { "N\\xf0ame", "N\xf0" "ame" },     // a four-byte lead followed by letters
        { "PA\\xf0AM", "PA\xf0" "AM" },
        { "overlong letter", "\xc1\x8e" "ame" },
        { "surrogate", "N\xed\xa0\x80" "ame" },
        { "truncated at the end", "Name\xe2\x82" },
        { "lone continuation byte", "N\x80" "ame" },
        { "byte 0xff", "N\xff" "ame" },
    };

    for (const auto& place : places)
        for (const auto& [what, bytes] : names)
            cases.push_back ({ juce::String ("name not UTF-8 (") + what + ") as " + place.where,
                               ComponentState::withProcessorState (good, withRawName (bytesOf (place.tree), placeholder, bytes)),
                               Expected::kept });

    cases.push_back ({ "name in valid UTF-8 (N\xc3\xa4me) as root property",
                       ComponentState::withProcessorState (good, withRawName (bytesOf (withProperty), placeholder, "N\xc3\xa4me")),
                       Expected::restored });
    return cases;
}

std::vector<Case> allCases (const juce::MemoryBlock& good)
{
    std::vector<Case> all;
    for (auto* family : { &trailerSizeCases, &privateDataCases, &chunkSizeCases, &programBankCases, &oversizedTreeCases, &nameCases })
        for (auto& c : family (good))
            all.push_back (std::move (c));
    return all;
}
} // namespace HostileStates
