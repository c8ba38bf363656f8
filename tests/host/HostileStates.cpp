#include "tests/host/HostileStates.h"

#include "tests/host/ComponentState.h"

#include <functional>

namespace HostileStates
{
namespace
{

constexpr size_t fourMegabytes = 4 * 1024 * 1024;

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

std::vector<Case> allCases (const juce::MemoryBlock& good)
{
    std::vector<Case> all;
    for (auto* family : { &trailerSizeCases, &privateDataCases, &chunkSizeCases, &programBankCases })
        for (auto& c : family (good))
            all.push_back (std::move (c));
    return all;
}
} // namespace HostileStates
