#include "skin/TopBarMeter.h"

#include "engine/MorvaneAudioProcessor.h"
#include "skin/SkinMath.h"

namespace
{
constexpr int pollsPerSecond = 30;

float readMeter (const std::atomic<float>& value)
{
    return SkinMath::meterLevel (value.load (std::memory_order_relaxed));
}

// The dark track: one unit wider than the bar on every side.
void drawTrack (juce::Graphics& g, float x, float top, float width)
{
    g.setColour (juce::Colour (0xff111111));
    g.fillRoundedRectangle (x, top - 1.0f, width + 2.0f, 7.0f, 2.0f);
}

// The level bar and, once it is clear of the bar's start, the peak tick over it.
void drawBar (juce::Graphics& g, float x, float top, float width, float level, float peak)
{
    const auto length = juce::jlimit (0.0f, 1.0f, level) * width;
    const auto peakPosition = juce::jlimit (0.0f, 1.0f, peak) * width;

    g.setColour (juce::Colours::white.withAlpha (0.85f));
    g.fillRoundedRectangle (x + 1.0f, top, length, 5.0f, 1.5f);

    if (peakPosition > 2.0f)
    {
        g.setColour (juce::Colours::white);
        g.fillRect (x + 1.0f + peakPosition - 1.5f, top, 2.0f, 5.0f);
    }
}
} // namespace

TopBarMeter::TopBarMeter (MorvaneAudioProcessor& processorToShow) : processor (&processorToShow)
{
    startTimerHz (pollsPerSecond);
}

TopBarMeter::~TopBarMeter() = default;

void TopBarMeter::timerCallback()
{
    const auto rmsLeft = readMeter (processor->rmsLeft());
    const auto rmsRight = readMeter (processor->rmsRight());
    const auto vuLeft = readMeter (processor->vuLeft());
    const auto vuRight = readMeter (processor->vuRight());

    left.advance (rmsLeft, vuLeft);
    right.advance (rmsRight, vuRight);

    const auto positions = drawnPositions();

    if (positions != polledPositions)
    {
        polledPositions = positions;
        repaint();
    }
}

std::array<int, 4> TopBarMeter::drawnPositions() const
{
    constexpr float stepsPerPixel = 4.0f;
    const auto width = juce::jmax ((float) getWidth() - 2.0f, 0.0f);
    const auto position = [width] (float value)
    { return juce::roundToInt (juce::jlimit (0.0f, 1.0f, value) * width * stepsPerPixel); };

    return { position (left.level), position (right.level), position (left.peak), position (right.peak) };
}

void TopBarMeter::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    const auto width = juce::jmax (bounds.getWidth() - 2.0f, 0.0f);
    const auto height = juce::jmax (bounds.getHeight() - 2.0f, 0.0f);

    const auto upperTop = bounds.getY() + 1.0f + height / 2.0f - 7.0f;
    const auto lowerTop = upperTop + 9.0f;

    drawTrack (g, bounds.getX(), upperTop, width);
    drawTrack (g, bounds.getX(), lowerTop, width);
    drawBar (g, bounds.getX(), upperTop, width, left.level, left.peak);
    drawBar (g, bounds.getX(), lowerTop, width, right.level, right.peak);
}
