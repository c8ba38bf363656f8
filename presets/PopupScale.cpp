#include "presets/PopupScale.h"

#include <cmath>

float PopupScale::of (const juce::Component& window)
{
    const auto scale = juce::Component::getApproximateScaleFactorForComponent (&window);

    // A window shrunk to nothing has no scale to follow.
    return std::isfinite (scale) && scale > 0.0f ? scale : 1.0f;
}

float PopupScale::desktopScaleFor (float windowScale)
{
    return windowScale * juce::Desktop::getInstance().getGlobalScaleFactor();
}

juce::Point<int> PopupScale::topLeftFor (juce::Point<float> screenPoint, juce::Point<int> offset, float windowScale)
{
    // Screen coordinates are in the desktop's scale; a popup's own are in its window's, which is
    // this much larger.
    return (screenPoint / windowScale).roundToInt() + offset;
}
