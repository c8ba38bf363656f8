#include "presets/DimmedOverlay2.h"

DimmedOverlay2::DimmedOverlay2()
{
    setInterceptsMouseClicks (true, false);
}

DimmedOverlay2::~DimmedOverlay2() = default;

void DimmedOverlay2::mouseDown (const juce::MouseEvent&)
{
    // The handler closes the menu, which retires this overlay: it runs from a copy.
    auto handler = onClick;

    if (handler == nullptr)
        return;

    juce::Component::SafePointer<DimmedOverlay2> safeThis (this);
    handlingClick = true;
    handler();

    if (safeThis != nullptr)
        handlingClick = false;
}

void DimmedOverlay2::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black.withAlpha (alpha));
}
