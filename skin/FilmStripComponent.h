#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <cstdint>
#include <optional>

// Shows the frame of a vertical film strip that a value written elsewhere (another thread
// included) selects, stretched to the component. Once it has a strip it looks at the value 30
// times a second and repaints when the value selects another frame than at the last look.
class FilmStripComponent : public juce::Component, private juce::Timer
{
public:
    // valueSource is read, never written, and must outlive the component; null shows nothing.
    FilmStripComponent (const std::atomic<float>* valueSource, float opacity);
    ~FilmStripComponent() override;

    void setFilmStrip (juce::Image image, std::uint64_t frameCount);

    void paint (juce::Graphics&) override;

    bool isPolling() const noexcept { return isTimerRunning(); }

    // One look at the value: what the timer does on every tick.
    void timerCallback() override;

private:
    // The part of the strip the current value selects; none when there is nothing to draw.
    std::optional<juce::Rectangle<int>> currentFrame() const;

    const std::atomic<float>* valueSource;
    // The frame the last look chose. A paint may cover only part of the component (a popup
    // closing over it), so what one paint drew says nothing about the rest; a paint that found
    // the value on another frame asks the next look to draw the whole component again.
    std::optional<juce::Rectangle<int>> polledFrame;
    bool paintedAnotherFrame = false;
    juce::Image filmStrip;
    std::uint64_t numFrames = 0;
    float opacity;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FilmStripComponent)
};

// The two needle VU meters: left channel on top, right below, each showing the RMS value of
// its channel's pair (VU value first, RMS value second).
class MeterComponent : public juce::Component
{
public:
    MeterComponent (const std::atomic<float>* leftPair, const std::atomic<float>* rightPair);
    ~MeterComponent() override;

    void resized() override;

    static constexpr std::uint64_t needleFrames = 76;

    FilmStripComponent& getLeftStrip() noexcept { return leftStrip; }
    FilmStripComponent& getRightStrip() noexcept { return rightStrip; }

private:
    const std::atomic<float>* leftPair;
    const std::atomic<float>* rightPair;
    FilmStripComponent leftStrip;
    FilmStripComponent rightStrip;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MeterComponent)
};
