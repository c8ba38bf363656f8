#pragma once

#include <juce_graphics/juce_graphics.h>

// What the drawn looks share.
namespace SkinStyle
{
// The framework's default typeface at a height, plain or bold.
juce::Font defaultFont (float height, bool bold = false);

// The rectangle moved in by d on every side: x + d, y + d, width - 2d, height - 2d, with the
// width and height never below 0, so a control too small for its margins draws nothing rather
// than a turned-over shape.
juce::Rectangle<float> insetFloored (juce::Rectangle<float> bounds, float d);
} // namespace SkinStyle
