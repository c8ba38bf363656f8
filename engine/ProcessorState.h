#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <optional>

// Reading the processor state that hosts, the undo history and binary preset files hand back.
//
// The framework's binary value-tree reader trusts its input: almost any bytes whose first byte is
// not zero read as a "valid" tree, truncated data reads as a partial tree, a corrupt child count
// can make it reserve gigabytes, and a tree with many properties takes it seconds (it compares
// every new name with all before it). This reader walks the bytes within their bounds first and
// only then lets the framework build the tree.
namespace ProcessorState
{
// The tree held in data, or an invalid tree when the bytes are not a complete, well-formed
// binary value tree with at least one "PARAM" child whose "id" names one of the parameters.
juce::ValueTree read (const void* data, size_t sizeInBytes);

// Whether the bytes are a complete, well-formed binary value tree of a size the plug-in could
// have written (nesting, trees, properties and array items far below what would make the
// framework's reader slow: presets/StateLimits.h), whose type and property names are valid UTF-8. Its content is not
// checked otherwise.
bool isWellFormedBinaryTree (const void* data, size_t sizeInBytes);

// Replaces every parameter value that is not a finite number (NaN, infinity, a text such as
// "1e999") by the value valueFor gives for its id; one whose id valueFor does not know is left.
void replaceNonFiniteValues (juce::ValueTree& tree,
                             const std::function<std::optional<float> (const juce::String& parameterId)>& valueFor);
} // namespace ProcessorState
