#pragma once

#include "editor/EditorSettings.h"
#include "editor/MorvaneAudioProcessorEditor.h"
#include "engine/MorvaneAudioProcessor.h"
#include "engine/ParameterIds.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace EditorTesting
{
// Every window test keeps the settings in a folder of its own, so one test's size or help-text
// switch does not leak into the next.
class SettingsFolder
{
public:
    juce::File file() const { return scoped.getFile(); }

    // Writes a settings file as a previous session would have left it.
    void write (const juce::String& key, const juce::var& value) const
    {
        juce::PropertiesFile settings (file(), EditorSettings::storageOptions());
        settings.setValue (key, value);
        settings.save();
    }

private:
    TestSupport::ScopedSettingsFolder scoped;
};

// Desktop windows, dialogs and real mouse input need an X server (the tests run under xvfb-run).
inline bool haveDisplay()
{
    return juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isNotEmpty();
}

#define TAVORINE_REQUIRE_DISPLAY()                                                                                    \
    if (! EditorTesting::haveDisplay())                                                                               \
        GTEST_SKIP() << "needs an X server";

inline float parameterValue (MorvaneAudioProcessor& processor, const char* id)
{
    return processor.getValueTreeState().getRawParameterValue (id)->load();
}

// Sets a parameter the way a host does: through the parameter, on the message thread.
inline void setParameter (MorvaneAudioProcessor& processor, const char* id, float plainValue)
{
    auto* parameter = processor.getValueTreeState().getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
}

// Drives a window on the desktop with synthetic mouse events, as the windowing system would.
class Mouse
{
public:
    explicit Mouse (juce::Component& windowOnDesktop) : window (windowOnDesktop) {}

    void moveTo (juce::Point<float> position) { send (position, {}); }

    // While the button is held the framework's own modifier state says so too, as after a real
    // press.
    void press (juce::Point<float> position)
    {
        send (position, {});
        juce::ModifierKeys::currentModifiers = juce::ModifierKeys::currentModifiers.withFlags (juce::ModifierKeys::leftButtonModifier);
        send (position, juce::ModifierKeys::currentModifiers);
    }

    void dragTo (juce::Point<float> position) { send (position, juce::ModifierKeys::currentModifiers); }

    void release (juce::Point<float> position)
    {
        juce::ModifierKeys::currentModifiers = juce::ModifierKeys::currentModifiers.withoutMouseButtons();
        send (position, {});
    }

    ~Mouse()
    {
        juce::ModifierKeys::currentModifiers = juce::ModifierKeys::currentModifiers.withoutMouseButtons();
    }

    void click (juce::Point<float> position)
    {
        press (position);
        release (position);
    }

    // The centre of a child, in the window's pixels (transforms included).
    juce::Point<float> centreOf (const juce::Component& child) const
    {
        return window.getLocalPoint (&child, child.getLocalBounds().getCentre()).toFloat();
    }

private:
    void send (juce::Point<float> position, juce::ModifierKeys modifiers)
    {
        time += 20;
        window.getPeer()->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position, modifiers,
                                            juce::MouseInputSource::defaultPressure,
                                            juce::MouseInputSource::defaultOrientation, time);
    }

    juce::Component& window;
    juce::int64 time = juce::Time::currentTimeMillis();
};
} // namespace EditorTesting
