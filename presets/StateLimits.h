#pragma once

#include <juce_data_structures/juce_data_structures.h>

// How large a parameter tree may grow and still travel as the processor state: to the host's
// project, the window's undo history and A/B, and back.
//
// What the plug-in writes is a root with a few properties and one child of two properties per
// parameter, one level deep. The limits lie far beyond that, yet keep the framework's binary
// reader within milliseconds and a few megabytes for any state that passes: it compares each new
// property name with every one before it in the same tree, keeps every name in a global pool, and
// makes an object for every tree and every array item. Deeper nesting is refused as well: it keeps
// the recursion off the end of the stack.
namespace StateLimits
{
inline constexpr int maximumDepth = 32;
inline constexpr int maximumTrees = 4096;
inline constexpr int maximumPropertiesPerTree = 1024;
inline constexpr int maximumValues = 16384; // properties and array items, in all

// Whether the tree, written as the processor state, reads back: it keeps the limits, and every
// type and property name is valid UTF-8. A tree built from another source (a preset's XML) can
// hold names the framework writes with the wrong length, and sizes the state's reader refuses;
// taken into the parameter tree, it would make every later state of the plug-in unreadable.
bool fitsInState (const juce::ValueTree& tree);
} // namespace StateLimits
