// The processor's window lives here, beside the window itself, so the engine library does not
// depend on the editor's headers.
#include "editor/MorvaneAudioProcessorEditor.h"

juce::AudioProcessorEditor* MorvaneAudioProcessor::createEditor()
{
    return new MorvaneAudioProcessorEditor (*this);
}
