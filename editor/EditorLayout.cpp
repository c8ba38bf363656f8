#include "editor/EditorLayout.h"

#include <cmath>

float EditorLayout::ratioForWidth (int width)
{
    return (float) width / (float) designWidth;
}

double EditorLayout::usableRatio (double storedRatio)
{
    if (! std::isfinite (storedRatio) || storedRatio <= 0.0)
        return defaultRatio;

    return juce::jlimit ((double) minimumWidth / designWidth, (double) maximumWidth / designWidth, storedRatio);
}

juce::Point<int> EditorLayout::settledSize (juce::Point<int> size)
{
    // The VST3 client's size-constraint check, step by step and in its precision.
    auto width = juce::jlimit ((float) minimumWidth, (float) maximumWidth, (float) size.x);
    auto height = juce::jlimit ((float) minimumHeight, (float) maximumHeight, (float) size.y);
    const auto aspect = (float) aspectRatio;

    if (width / height > aspect)
    {
        width = height * aspect;

        if (width > (float) maximumWidth || width < (float) minimumWidth)
        {
            width = juce::jlimit ((float) minimumWidth, (float) maximumWidth, width);
            height = width / aspect;
        }
    }
    else
    {
        height = width / aspect;

        if (height > (float) maximumHeight || height < (float) minimumHeight)
        {
            height = juce::jlimit ((float) minimumHeight, (float) maximumHeight, height);
            width = height * aspect;
        }
    }

    return { juce::roundToInt (width), juce::roundToInt (height) };
}

juce::Point<int> EditorLayout::windowSizeFor (double ratio)
{
    const auto width = (int) std::lround (designWidth * ratio);
    const auto height = (int) std::lround (width / aspectRatio);
    return settledSize ({ width, height });
}

juce::AffineTransform EditorLayout::Content::transform() const
{
    return juce::AffineTransform::scale (ratio).translated ((float) area.getX(), (float) area.getY());
}

EditorLayout::Content EditorLayout::contentFor (int width, int height)
{
    const auto heightOfWidth = [] (int w) { return (int) std::lround (w / aspectRatio); };

    if (width >= minimumWidth && width <= maximumWidth && std::abs (height - width / aspectRatio) <= 1.0)
        return { ratioForWidth (width), { 0, 0, width, height } };

    // The widest window of the design's proportions no higher than this one; the first guess is
    // at most a pixel too wide.
    auto contentWidth = juce::jmin (width, (int) std::floor ((height + 0.5) * aspectRatio));

    while (contentWidth > minimumWidth && heightOfWidth (contentWidth) > height)
        --contentWidth;

    contentWidth = juce::jlimit (minimumWidth, maximumWidth, contentWidth);
    const auto contentHeight = heightOfWidth (contentWidth);

    return { ratioForWidth (contentWidth),
             { juce::jmax (0, (width - contentWidth) / 2), juce::jmax (0, (height - contentHeight) / 2), contentWidth,
               contentHeight } };
}

int EditorLayout::topBarHeightFor (float ratio)
{
    return (int) ((float) topBarHeight * ratio);
}

juce::Rectangle<int> EditorLayout::statusLineBoundsFor (float ratio)
{
    const auto& line = Bounds::statusLine;
    return { (int) ((float) line.getX() * ratio), (int) ((float) line.getY() * ratio),
             (int) ((float) line.getWidth() * ratio), (int) ((float) line.getHeight() * ratio) };
}

float EditorLayout::statusLineFontHeightFor (float ratio)
{
    return 16.0f * ratio;
}
