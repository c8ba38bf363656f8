#include "presets/PresetBrowserStyle.h"

namespace PresetBrowserStyle
{
juce::Font defaultSansSerifFont()
{
    if (auto typeface = juce::Font::getDefaultTypefaceForFont (juce::Font (juce::FontOptions {})))
        return juce::Font (juce::FontOptions (typeface));

    return juce::Font (juce::FontOptions {});
}

void styleScrollBar (juce::ScrollBar& bar)
{
    bar.setAutoHide (false);
    bar.setColour (juce::ScrollBar::backgroundColourId, juce::Colour (0xff1a1a1a).withAlpha (0.5f));
    bar.setColour (juce::ScrollBar::thumbColourId, juce::Colours::white.withAlpha (0.7f));
    bar.setColour (juce::ScrollBar::trackColourId, juce::Colour (0xff2a2a2a).withAlpha (0.8f));
    bar.setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void paintShadow (juce::Graphics& g, juce::Rectangle<float> bounds, int layers, float growPerLayer, float corner)
{
    for (int i = layers; i >= 0; --i)
    {
        const auto fade = 1.0f - (float) i / (float) layers;
        const auto grow = growPerLayer * (float) i;
        g.setColour (juce::Colours::black.withAlpha (0.35f * fade * fade));
        g.fillRoundedRectangle (bounds.getX() - grow,
                                bounds.getY() - grow,
                                juce::jmax (0.0f, bounds.getWidth() + 2.0f * grow),
                                juce::jmax (0.0f, bounds.getHeight() + 2.0f * grow),
                                corner);
    }
}

void paintGrain (juce::Graphics& g, juce::int64 seed, int dots, float width, float height, float dotSize, float alphaScale)
{
    juce::Random random (seed);

    for (int i = 0; i < dots; ++i)
    {
        const auto x = random.nextFloat();
        const auto y = random.nextFloat();
        const auto alpha = random.nextFloat();
        g.setColour (juce::Colours::white.withAlpha (alpha * alphaScale));
        g.fillEllipse (x * width, y * height, dotSize, dotSize);
    }
}

juce::Path heartPath (float x, float y, float halfWidth, float verticalUnit)
{
    const auto v = verticalUnit;
    juce::Path heart;
    heart.startNewSubPath (x, y + 0.3f * v);
    heart.cubicTo (x, y - 0.2f * v, x - halfWidth, y - 0.5f * v, x - halfWidth, y);
    heart.cubicTo (x - halfWidth, y + 0.5f * v, x, y + 0.9f * v, x, y + 0.9f * v);
    heart.cubicTo (x, y + 0.9f * v, x + halfWidth, y + 0.5f * v, x + halfWidth, y);
    heart.cubicTo (x + halfWidth, y - 0.5f * v, x, y - 0.2f * v, x, y + 0.3f * v);
    heart.closeSubPath();
    return heart;
}
} // namespace PresetBrowserStyle
