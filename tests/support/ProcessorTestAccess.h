#pragma once

#include "engine/MorvaneAudioProcessor.h"

// The narrow door through which tests reach what the processor keeps to itself.
struct ProcessorTestAccess
{
    // A meter value as the audio thread would have written it, for tests of what draws the meters.
    static std::atomic<float>& meter (MorvaneAudioProcessor& processor, MorvaneAudioProcessor::MeterIndex index)
    {
        return processor.meterValues[(size_t) index];
    }
};
