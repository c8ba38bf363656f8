#include "skin/SkinStyle.h"

namespace SkinStyle
{
juce::Font defaultFont (float height, bool bold)
{
    return juce::Font (juce::FontOptions (height, bold ? juce::Font::bold : juce::Font::plain));
}

juce::Rectangle<float> insetFloored (juce::Rectangle<float> b, float d)
{
    return { b.getX() + d, b.getY() + d, juce::jmax (0.0f, b.getWidth() - 2.0f * d),
             juce::jmax (0.0f, b.getHeight() - 2.0f * d) };
}
} // namespace SkinStyle
