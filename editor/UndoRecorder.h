#pragma once

#include "editor/StateHistory.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <map>

// Decides what becomes an undo step. Only the user's own gestures do: a drag, a wheel burst or a
// click on a control, which the framework's attachments report as change gestures of their
// parameters, and the changes the window makes on the user's behalf (a preset step, the BYPASS
// button). Every other change, whoever makes it (a host's automation or recall, a preset picked
// in the menu, another instance's state), is simply there when the user's next gesture starts:
// that gesture measures itself against the state it found, so an undo takes back the gesture
// and nothing the host did before it.
//
// The gestures of one click come in a burst (a radio group switches the old machine type off,
// then the new one on) and become one step once the burst is over. Wheel and key steps on one
// knob that follow each other within burstGapMilliseconds are one step too.
class UndoRecorder : private juce::AsyncUpdater,
                     private juce::Timer,
                     private juce::AudioProcessorParameter::Listener
{
public:
    static constexpr int burstGapMilliseconds = 300;

    // knobParameters take wheel and key steps; radioGroupParameters are switches of which one is
    // on at a time, so one of them turning off is the group making way for another.
    UndoRecorder (StateHistory& history, juce::Array<juce::AudioProcessorParameter*> parametersToWatch,
                  juce::Array<juce::AudioProcessorParameter*> knobParameters,
                  juce::Array<juce::AudioProcessorParameter*> radioGroupParameters, std::function<void()> onHistoryChanged);

    // Stops listening, and ends through their parameters the gestures still open (a window closed
    // during a drag), so the host sees each gesture it was told of end.
    ~UndoRecorder() override;

    // A change the window makes for the user, recorded as one step.
    void recordAsOneStep (const std::function<void()>& change);

    // A state the window puts back (undo, redo, an A/B switch): no step, and what the controls
    // report of it is no gesture.
    void applyWithoutRecording (const std::function<void()>& change);

    // Records a gesture that is still being gathered (a wheel burst, a radio group's pair) now,
    // before the history is used.
    void flush();

private:
    void parameterValueChanged (int, float) override {}
    void parameterGestureChanged (int parameterIndex, bool gestureIsStarting) override;
    void gestureStarted (int parameterIndex);
    void gestureEnded (int parameterIndex);
    void handleAsyncUpdate() override;
    void timerCallback() override;
    void endBurst();
    void record();

    juce::AudioProcessorParameter* find (const juce::Array<juce::AudioProcessorParameter*>&, int index) const;

    StateHistory& history;
    const juce::Array<juce::AudioProcessorParameter*> parameters, knobs, radioGroup;
    std::function<void()> historyChanged;

    // Gestures begun and not yet ended, by parameter index.
    std::map<int, int> openGestures;
    int numOpenGestures = 0;
    bool applying = false;
    // A gesture of the burst being gathered was the user's.
    bool userGestureEnded = false;
    // The knob of a wheel or key burst being gathered, -1 for none.
    int burstKnob = -1;
    // The gesture now open is a wheel or key step.
    bool steppedGestureOpen = false;

    JUCE_DECLARE_NON_COPYABLE (UndoRecorder)
};
