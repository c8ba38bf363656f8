#pragma once

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace BrowserTestWindows
{
// Stands in for the plug-in window: a desktop window the dimming overlay can cover. Tests leave
// the real pointer alone (test programs share one X server when run in parallel); only the test
// of presses outside the menu moves it.
struct HostWindow : juce::Component
{
    HostWindow()
    {
        setOpaque (true);
        setBounds (40, 40, 967, 502);
        addToDesktop (0);
        setVisible (true);
    }

    ~HostWindow() override { removeFromDesktop(); }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff5a6b7c)); }
};

// Synthetic presses through the window's peer, as the windowing system would deliver them. While
// the button is held the framework's own modifier state says so too, as after a real press, so
// real pointer motion (a warp) keeps it held. The press may close the window it lands on; the
// release then goes to the fallback window so the main mouse source never stays pressed.
inline void click (juce::Component& target, juce::Point<float> local, juce::Component& fallback, bool release = true)
{
    auto* peer = target.getPeer();
    jassert (peer != nullptr);

    const auto position = peer->getComponent().getLocalPoint (&target, local);
    const auto time = juce::Time::currentTimeMillis();
    const auto send = [&] (juce::ComponentPeer* p, juce::Point<float> at, juce::ModifierKeys mods, juce::int64 when)
    {
        p->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, mods,
                             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, when);
    };

    send (peer, position, {}, time);
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys::currentModifiers.withFlags (juce::ModifierKeys::leftButtonModifier);
    send (peer, position, juce::ModifierKeys::currentModifiers, time + 1);

    if (! release)
        return;

    juce::ModifierKeys::currentModifiers = juce::ModifierKeys::currentModifiers.withoutMouseButtons();

    if (juce::ComponentPeer::isValidPeer (peer))
        send (peer, position, {}, time + 2);
    else if (auto* other = fallback.getPeer())
        send (other, other->getComponent().getLocalPoint (&target, local), {}, time + 2);
}

inline void releaseOn (juce::Component& window)
{
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys::currentModifiers.withoutMouseButtons();

    if (auto* peer = window.getPeer())
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, {}, {},
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                juce::Time::currentTimeMillis());
}

inline int desktopWindows()
{
    return juce::Desktop::getInstance().getNumComponents();
}
} // namespace BrowserTestWindows
