// The interface artwork: knob and meter film strips, toggles, the background and the logo.
#pragma once

#include <juce_graphics/juce_graphics.h>

namespace resources
{
// Writes every PNG of the resource table into the folder. fontFile is the typeface the plug-in
// embeds; when it cannot be read the default sans is used.
bool writeArtwork (const juce::File& folder, const juce::File& fontFile);
} // namespace resources
