#pragma once

#include "engine/MorvaneAudioProcessor.h"
#include "presets/ProcessorPresetManager.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

// A processor with a preset manager of its own on a fresh folder below the test HOME, so that
// every test starts from an empty preset root.
class PresetTest : public ::testing::Test
{
protected:
    PresetTest()
        : root (TestSupport::homeFolder().getChildFile ("presets").getNonexistentChildFile ("root", {}, false))
    {
    }

    ~PresetTest() override
    {
        manager.reset();
        root.deleteRecursively();
    }

    ProcessorPresetManager& makeManager()
    {
        manager = std::make_unique<ProcessorPresetManager> (processor, processor.getValueTreeState(), root, ".qvp");
        return *manager;
    }

    juce::ValueTree state() { return processor.getValueTreeState().state; }
    juce::String currentName() { return state()["Current_Selected_Preset"].toString(); }
    bool isModified() { return state()["Preset_Has_Been_Modified"]; }

    // Sets a parameter as the host or a control would, then lets the framework copy the value into
    // the tree, which it does on a timer.
    void setParameter (const char* id, float value)
    {
        auto* parameter = processor.getValueTreeState().getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
        TestSupport::pumpUntil ([&] { return std::abs (static_cast<float> (paramValue (id)) - value) < 1.0e-4f; });
    }

    juce::var paramValue (const char* id) { return state().getChildWithProperty ("id", id)["value"]; }

    float parameterValue (const char* id)
    {
        auto* parameter = processor.getValueTreeState().getParameter (id);
        return parameter->convertFrom0to1 (parameter->getValue());
    }

    static juce::MemoryBlock bytesOf (const juce::File& file)
    {
        juce::MemoryBlock data;
        file.loadFileAsData (data);
        return data;
    }

    juce::File root;
    MorvaneAudioProcessor processor;
    std::unique_ptr<ProcessorPresetManager> manager;
};
