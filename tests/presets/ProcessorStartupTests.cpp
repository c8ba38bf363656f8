#include "engine/MorvaneAudioProcessor.h"
#include "presets/ProcessorPresetManager.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

TEST (ProcessorStartup, TheProcessorKeepsAPresetManagerOnTheUsersPresetFolder)
{
    const auto presetRoot = TestSupport::homeFolder().getChildFile (".config/HV Presets/CorvidaV3");

    MorvaneAudioProcessor processor;
    auto* presets = processor.getPresetManager();
    ASSERT_NE (presets, nullptr);

    EXPECT_EQ (presets->presetFolder, presetRoot);
    EXPECT_EQ (presets->presetExtension, ".qvp");
    EXPECT_NE (presets->favoritesManager, nullptr);
    EXPECT_TRUE (presetRoot.getChildFile ("Default.qvp").existsAsFile());

    const auto state = processor.getValueTreeState().state;
    EXPECT_EQ (state["Current_Selected_Preset"].toString(), "Default");
    EXPECT_EQ (state["Preset_Has_Been_Modified"], juce::var (false));
}
