#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace TestSupport
{
// Runs the message loop for the given time (timers, async updates, the parameter tree's
// copy of parameter values into its state).
void pumpMessages (int milliseconds);

// Runs the message loop until the condition holds or the time runs out; returns the condition.
bool pumpUntil (const std::function<bool()>& condition, int timeoutMilliseconds = 2000);

// A mouse event on the component, for tests that call its mouse handlers directly: at position,
// with the press at downPosition and the given buttons and keys held.
juce::MouseEvent mouseEventAt (juce::Component& component, juce::Point<float> position,
                               juce::Point<float> downPosition = {}, juce::ModifierKeys modifiers = {});

// The temporary folder that HOME points at for this test program; the framework's user folders
// (settings, preset folder) live below it.
juce::File homeFolder();

// A fresh folder for the plug-in's settings file while it lives (the test main already keeps
// them out of the machine's and the user's folders; this keeps one test's window size or
// help-text switch from reaching the next). Plug-ins loaded from the built bundle see it too.
class ScopedSettingsFolder
{
public:
    ScopedSettingsFolder();
    ~ScopedSettingsFolder();

    const juce::File& getFolder() const noexcept { return folder; }
    juce::File getFile() const { return folder.getChildFile ("Tavorine.settings"); }

private:
    const juce::String previous;
    const juce::File folder;

    JUCE_DECLARE_NON_COPYABLE (ScopedSettingsFolder)
};
} // namespace TestSupport
