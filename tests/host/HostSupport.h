#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace HostSupport
{
// The bundle that the build made.
juce::File builtBundle();

// The one plug-in description the bundle offers (empty when it offers none).
juce::PluginDescription describeBuiltPlugin();

// A fresh instance of the built plug-in, as a host creates it.
std::unique_ptr<juce::AudioPluginInstance> createInstance (double sampleRate = 48000.0, int blockSize = 512);
} // namespace HostSupport
