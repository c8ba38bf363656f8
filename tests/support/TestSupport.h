#pragma once

#include <juce_events/juce_events.h>

#include <functional>

namespace TestSupport
{
// Runs the message loop for the given time (timers, async updates, the parameter tree's
// copy of parameter values into its state).
void pumpMessages (int milliseconds);

// Runs the message loop until the condition holds or the time runs out; returns the condition.
bool pumpUntil (const std::function<bool()>& condition, int timeoutMilliseconds = 2000);

// The temporary folder that HOME points at for this test program; the framework's user folders
// (settings, preset folder) live below it.
juce::File homeFolder();
} // namespace TestSupport
