/*
 * Finds the VST3 bundle at the path the build defines, asks the framework's VST3 format which
 * plug-ins it offers, and creates an instance from the first one, as a host would.
 */
#include "tests/host/HostSupport.h"

namespace HostSupport
{
juce::File builtBundle()
{
    return juce::File (TAVORINE_VST3_BUNDLE);
}

juce::PluginDescription describeBuiltPlugin()
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, builtBundle().getFullPathName());
    // Only the first description is taken when several are found.
    return found.isEmpty() ? juce::PluginDescription() : *found.getFirst();
}

std::unique_ptr<juce::AudioPluginInstance> createInstance (double sampleRate, int blockSize)
{
    juce::VST3PluginFormat format;
    juce::String error;
    auto instance = format.createInstanceFromDescription (describeBuiltPlugin(), sampleRate, blockSize, error);
    // A failed creation must at least leave its reason in error.
    jassert (instance != nullptr || error.isNotEmpty());
    return instance;
}
} // namespace HostSupport
