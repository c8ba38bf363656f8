#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// Damaged and oversized component states, as a host could hand them back from a project: a
// field of the bank header or of the framework's trailer changed, or a processor state far larger
// than the plug-in writes. The host tests load each one into the built bundle; the state-load
// benchmark (bench/StateLoadBenchmark.cpp) measures the time and memory each one costs.
namespace HostileStates
{
enum class Expected
{
    kept,           // refused: the instance keeps the state it had
    restored,       // taken: the instance holds the values the good state carries
    keptOrRestored  // either, but nothing else
};

struct Case
{
    juce::String what;
    juce::MemoryBlock componentState;
    Expected expected;
};

// Each family is made from good, a component state that the bundle wrote.

// The 8-byte size before "JUCEPrivateData": the values 0x7fffffff, 0x80000000, 0xffffffff and
// others that do not fit, and a flip of each of its 64 bits.
std::vector<Case> trailerSizeCases (const juce::MemoryBlock& good);

// The private data inside the trailer, with a fitting size but damaged or foreign content.
std::vector<Case> privateDataCases (const juce::MemoryBlock& good);

// A flip of each bit of the bank header's chunk size (bytes 172 to 175).
std::vector<Case> chunkSizeCases (const juce::MemoryBlock& good);

// The header turned into a bank of programs whose program or value counts or chunk size are huge.
std::vector<Case> programBankCases (const juce::MemoryBlock& good);

// Processor states of up to 4 MB: many properties or children, deep nesting, huge declared
// counts and sizes, long strings.
std::vector<Case> oversizedTreeCases (const juce::MemoryBlock& good);

// Processor states with a type or property name that is not valid UTF-8 (and one that is).
std::vector<Case> nameCases (const juce::MemoryBlock& good);

// All of the above.
std::vector<Case> allCases (const juce::MemoryBlock& good);

const char* describe (Expected expected);
} // namespace HostileStates
