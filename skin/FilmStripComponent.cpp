#include "skin/FilmStripComponent.h"

#include "BinaryData.h"
#include "skin/SkinMath.h"

namespace
{
constexpr int repaintsPerSecond = 30;
}

FilmStripComponent::FilmStripComponent (const std::atomic<float>* source, float frameOpacity)
    : valueSource (source), opacity (frameOpacity)
{
}

FilmStripComponent::~FilmStripComponent() = default;

void FilmStripComponent::setFilmStrip (juce::Image image, std::uint64_t frameCount)
{
    filmStrip = std::move (image);
    numFrames = frameCount;
    polledFrame = currentFrame();
    paintedAnotherFrame = false;
    startTimerHz (repaintsPerSecond);
    repaint();
}

void FilmStripComponent::timerCallback()
{
    // A repaint draws a scaled frame; while the value stays on one frame (a silent or steady
    // signal) nothing needs drawing.
    const auto frame = currentFrame();

    if (frame != polledFrame || paintedAnotherFrame)
    {
        polledFrame = frame;
        paintedAnotherFrame = false;
        repaint();
    }
}

std::optional<juce::Rectangle<int>> FilmStripComponent::currentFrame() const
{
    if (! filmStrip.isValid() || valueSource == nullptr)
        return std::nullopt;

    const auto value = valueSource->load (std::memory_order_relaxed);
    return SkinMath::stripFrameSource (value, numFrames, filmStrip.getWidth(), filmStrip.getHeight());
}

void FilmStripComponent::paint (juce::Graphics& g)
{
    const auto source = currentFrame();

    if (source != polledFrame)
        paintedAnotherFrame = true;

    if (! source.has_value())
        return;

    g.setOpacity (opacity);
    g.drawImage (filmStrip, 0, 0, getWidth(), getHeight(), source->getX(), source->getY(), source->getWidth(),
                 source->getHeight(), false);
}

MeterComponent::MeterComponent (const std::atomic<float>* left, const std::atomic<float>* right)
    : leftPair (left),
      rightPair (right),
      // Each pair holds the VU value, then the RMS value; the needles show RMS.
      leftStrip (leftPair != nullptr ? leftPair + 1 : nullptr, 1.0f),
      rightStrip (rightPair != nullptr ? rightPair + 1 : nullptr, 1.0f)
{
    leftStrip.setFilmStrip (juce::ImageCache::getFromMemory (BinaryData::VU1_x76_png, BinaryData::VU1_x76_pngSize),
                            needleFrames);
    rightStrip.setFilmStrip (juce::ImageCache::getFromMemory (BinaryData::VU2_x76_png, BinaryData::VU2_x76_pngSize),
                             needleFrames);

    addAndMakeVisible (leftStrip);
    addAndMakeVisible (rightStrip);
}

MeterComponent::~MeterComponent() = default;

void MeterComponent::resized()
{
    // Fixed: the editor scales the whole meter, so the strips keep their design rectangles.
    leftStrip.setBounds (0, 0, 176, 95);
    rightStrip.setBounds (0, 105, 176, 95);
}
