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

juce::Point<int> EditorLayout::windowSizeFor (double ratio)
{
    const auto width = (int) std::lround (designWidth * ratio);
    const auto height = (int) std::lround (width / aspectRatio);
    return { width, height };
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
