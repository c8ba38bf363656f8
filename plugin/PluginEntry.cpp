// Where processor and window meet: the factory function that both format clients call. The
// engine knows nothing of the editor; this target links both and gives the processor its window.
#include "editor/MorvaneAudioProcessorEditor.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    auto* processor = new MorvaneAudioProcessor();
    processor->setEditorFactory ([] (MorvaneAudioProcessor& owner) -> juce::AudioProcessorEditor*
                                 { return new MorvaneAudioProcessorEditor (owner); });
    return processor;
}
