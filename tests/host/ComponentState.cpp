/*
 * Takes the plug-in's saved VST3 component state apart and builds it again, so that tests can
 * change one field at a time. fromHostState and toHostState unwrap and rewrap the base64
 * IComponent text inside the host's XML. layoutOf finds the processor state and the private data
 * by reading backwards from the trailing marker and its size field. withProcessorState and
 * withPrivateData each swap one piece and pass everything to assemble, which rewrites the header's
 * size fields. Only a state that passes layoutOf's asserts can be split this way.
 */
#include "tests/host/ComponentState.h"

namespace ComponentState
{
namespace
{
constexpr const char* componentTag = "IComponent";
// The eight zero bytes between the processor state and the private data, which layoutOf subtracts
// to get the processor state's size.
constexpr size_t zeroBytesBeforePrivateData = 8;
constexpr size_t sizeFieldSize = 8;
} // namespace

juce::MemoryBlock fromHostState (const juce::MemoryBlock& hostState)
{
    juce::MemoryBlock component;
    // If the XML cannot be parsed or has no IComponent child, the result is left empty rather than
    // asserting.
    if (auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize()))
        if (auto* element = xml->getChildByName (componentTag))
            component.fromBase64Encoding (element->getAllSubText());
    return component;
}

juce::MemoryBlock toHostState (const juce::MemoryBlock& hostState, const juce::MemoryBlock& componentState)
{
    auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
    jassert (xml != nullptr);
    auto* element = xml->getChildByName (componentTag);
    jassert (element != nullptr);
    // Removing the old text first stops the new base64 from being added after the old.
    element->deleteAllTextElements();
    element->addTextElement (componentState.toBase64Encoding());

    juce::MemoryBlock result;
    juce::AudioProcessor::copyXmlToBinary (*xml, result);
    return result;
}

uint64_t readLittleEndian64 (const juce::MemoryBlock& block, size_t offset)
{
    jassert (offset + 8 <= block.getSize());
    uint64_t value = 0;
    for (size_t i = 0; i < 8; ++i)
        value |= (uint64_t) (uint8_t) block[offset + i] << (8 * i);
    return value;
}

void writeLittleEndian64 (juce::MemoryBlock& block, size_t offset, uint64_t value)
{
    jassert (offset + 8 <= block.getSize());
    for (size_t i = 0; i < 8; ++i)
        block[offset + i] = (char) (uint8_t) (value >> (8 * i));
}

uint32_t readBigEndian32 (const juce::MemoryBlock& block, size_t offset)
{
    jassert (offset + 4 <= block.getSize());
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i)
        value = (value << 8) | (uint8_t) block[offset + i];
    return value;
}

void writeBigEndian32 (juce::MemoryBlock& block, size_t offset, uint32_t value)
{
    jassert (offset + 4 <= block.getSize());
    for (size_t i = 0; i < 4; ++i)
        block[offset + i] = (char) (uint8_t) (value >> (8 * (3 - i)));
}

Layout layoutOf (const juce::MemoryBlock& componentState)
{
    const auto size = componentState.getSize();
    jassert (size > chunkOffset + markerSize + sizeFieldSize + zeroBytesBeforePrivateData);
    jassert (std::memcmp (componentState.begin() + size - markerSize, "JUCEPrivateData", markerSize) == 0);
    jassert (readBigEndian32 (componentState, chunkSizeOffset) == size - chunkOffset);

    Layout layout;
    // For example, a 100-byte processor state and 40 bytes of private data make 347 bytes: the
    // size field is at 324, the private data at 284, and 284 - 8 - 176 gives back 100.
    layout.privateSizeOffset = size - markerSize - sizeFieldSize;
    layout.privateDataSize = (size_t) readLittleEndian64 (componentState, layout.privateSizeOffset);
    layout.privateDataOffset = layout.privateSizeOffset - layout.privateDataSize;
    layout.processorStateSize = layout.privateDataOffset - zeroBytesBeforePrivateData - chunkOffset;
    return layout;
}

namespace
{
// The header of componentState, then the pieces, with the bank and chunk sizes made to match.
juce::MemoryBlock assemble (const juce::MemoryBlock& componentState, const void* processorState, size_t processorStateSize,
                            const void* privateData, size_t privateDataSize)
{
    juce::MemoryOutputStream out;
    out.write (componentState.getData(), chunkOffset);
    out.write (processorState, processorStateSize);
    out.writeInt64 (0);
    out.write (privateData, privateDataSize);
    // The output stream writes 64-bit values little-endian, which matches readLittleEndian64.
    out.writeInt64 ((juce::int64) privateDataSize);
    out.write ("JUCEPrivateData", markerSize);

    auto result = out.getMemoryBlock();
    // The sizes are patched afterwards because only the finished block knows its length. The bank
    // size counts everything after its own 4-byte field.
    writeBigEndian32 (result, chunkSizeOffset, (uint32_t) (result.getSize() - chunkOffset));
    writeBigEndian32 (result, bankSizeOffset, (uint32_t) (result.getSize() - bankSizeOffset - 4));
    return result;
}
} // namespace

juce::MemoryBlock withProcessorState (const juce::MemoryBlock& componentState, const juce::MemoryBlock& processorState)
{
    const auto layout = layoutOf (componentState);
    return assemble (componentState, processorState.getData(), processorState.getSize(),
                     componentState.begin() + layout.privateDataOffset, layout.privateDataSize);
}

juce::MemoryBlock withPrivateData (const juce::MemoryBlock& componentState, const juce::MemoryBlock& privateData)
{
    const auto layout = layoutOf (componentState);
    // The processor state is read in place from the old block, right after the header.
    return assemble (componentState, componentState.begin() + chunkOffset, layout.processorStateSize,
                     privateData.getData(), privateData.getSize());
}

juce::MemoryBlock bytesOf (const juce::ValueTree& tree)
{
    juce::MemoryOutputStream out;
    tree.writeToStream (out);
    return out.getMemoryBlock();
}
} // namespace ComponentState
