#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The layer that dims the plug-in window while the preset menu is open; a press on it closes
// the menu.
class DimmedOverlay2 : public juce::Component
{
public:
    DimmedOverlay2();
    ~DimmedOverlay2() override;

    void mouseDown (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;

    std::function<void()> onClick;
    float alpha = 0.6f;

    // True while onClick runs from this overlay's own mouse press: whoever retires the overlay
    // then must not delete it before that event is over.
    bool isHandlingClick() const noexcept { return handlingClick; }

private:
    bool handlingClick = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DimmedOverlay2)
};
