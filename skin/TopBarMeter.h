#pragma once

#include "skin/SkinMath.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <optional>

class MorvaneAudioProcessor;

// The two-bar level meter of the top bar, -48 dB to 0 dB: the bars follow the RMS levels, the
// ticks the held VU peaks. Polls the processor 30 times a second.
class TopBarMeter : public juce::Component, private juce::Timer
{
public:
    explicit TopBarMeter (MorvaneAudioProcessor& processor);
    ~TopBarMeter() override;

    void paint (juce::Graphics&) override;

    // One poll of the processor's meter values: what the timer does on every tick.
    void timerCallback() override;

    float getLevelLeft() const noexcept { return left.level; }
    float getLevelRight() const noexcept { return right.level; }
    float getPeakLeft() const noexcept { return left.peak; }
    float getPeakRight() const noexcept { return right.peak; }

private:
    // Where the bars end and the ticks stand, in quarter pixels. A poll that moves none of them
    // (a silent input once the bars have fallen) has nothing new to draw.
    std::array<int, 4> drawnPositions() const;

    MorvaneAudioProcessor* processor;
    // What the last poll asked to be drawn. A paint may cover only part of the meter (a popup
    // closing over it), so what a paint drew says nothing about the rest of it.
    std::optional<std::array<int, 4>> polledPositions;
    SkinMath::MeterBallistics left;
    SkinMath::MeterBallistics right;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TopBarMeter)
};
