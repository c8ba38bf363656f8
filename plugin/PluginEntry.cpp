// The shared-code target needs a translation unit of its own; the factory function that both
// format clients call (createPluginFilter) lives with the processor in the engine library.
#include "engine/MorvaneAudioProcessor.h"
