// The tape machines' impulse-response files.
#pragma once

#include <juce_core/juce_core.h>

namespace resources
{
// Writes every WAV of the resource table into the folder; false when a file could not be written.
bool writeImpulseResponses (const juce::File& folder);
} // namespace resources
