#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdint>

// The state that the VST3 layer in the bundle hands a host, and the host's own wrapping of it,
// taken apart and put together again so that tests and benchmarks can damage one field at a time.
//
// The component state is a VST2-compatible bank (the bundle can stand in for a VST2 plug-in):
//   0   "VstW", size 8, version 1, bypass          (big-endian 32-bit words)
//   16  "CcnK", bank size, "FBCh", version 2, plug-in id, plug-in version, 1 program,
//       current program, 124 reserved bytes
//   172 chunk size (big-endian), then the chunk:
//   176 the processor's state, 8 zero bytes, the framework's private data (a value tree), its size
//       (8 bytes, little-endian) and the marker "JUCEPrivateData".
namespace ComponentState
{
constexpr size_t bankSizeOffset = 20;
constexpr size_t currentProgramOffset = 44;
constexpr size_t chunkSizeOffset = 172;
constexpr size_t chunkOffset = 176;
constexpr size_t markerSize = 15; // "JUCEPrivateData"

// The IComponent part of a host's saved state (the XML that juce::VST3PluginInstance writes).
juce::MemoryBlock fromHostState (const juce::MemoryBlock& hostState);

// The host's saved state with its IComponent part replaced.
juce::MemoryBlock toHostState (const juce::MemoryBlock& hostState, const juce::MemoryBlock& componentState);

// Where the pieces of a well-formed component state lie.
struct Layout
{
    size_t processorStateSize = 0; // bytes from chunkOffset
    size_t privateDataOffset = 0;
    size_t privateDataSize = 0;
    size_t privateSizeOffset = 0; // the 8-byte size before the marker
};

// The layout of a state the bundle wrote (asserts the marker and the sizes).
Layout layoutOf (const juce::MemoryBlock& componentState);

// The same component state around another processor state (the private data and the header are
// kept; the bank size and the chunk size are made to match).
juce::MemoryBlock withProcessorState (const juce::MemoryBlock& componentState, const juce::MemoryBlock& processorState);

// The same component state with other private data (its size field made to match).
juce::MemoryBlock withPrivateData (const juce::MemoryBlock& componentState, const juce::MemoryBlock& privateData);

// Reads and writes fixed-size fields.
uint64_t readLittleEndian64 (const juce::MemoryBlock& block, size_t offset);
void writeLittleEndian64 (juce::MemoryBlock& block, size_t offset, uint64_t value);
uint32_t readBigEndian32 (const juce::MemoryBlock& block, size_t offset);
void writeBigEndian32 (juce::MemoryBlock& block, size_t offset, uint32_t value);

// The bytes of a value tree in the framework's binary form.
juce::MemoryBlock bytesOf (const juce::ValueTree& tree);
} // namespace ComponentState
