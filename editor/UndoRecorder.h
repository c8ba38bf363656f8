#pragma once

#include "editor/StateHistory.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <map>
#include <vector>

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
//
// The state is never taken inside a parameter's callbacks: the framework calls them holding the
// parameter's lock, and taking the state locks the parameter tree, which takes the locks the
// other way round. The callbacks only count gestures and leave the work to the message loop; a
// gesture is measured from the state taken when the user starts it (a knob's drag or wheel
// notch, a button pressed), and from the state as the host or a preset last left it otherwise.
class UndoRecorder : private juce::AsyncUpdater,
                     private juce::Timer,
                     private juce::AudioProcessorParameter::Listener,
                     private juce::Slider::Listener,
                     private juce::Button::Listener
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

    // The controls whose gestures start a step: a knob bound to its parameter, a toggle. Each
    // must outlive the recorder.
    void watch (juce::Slider& knob, juce::AudioProcessorParameter& parameter);
    void watch (juce::Button& toggle);

    // Changes made on other threads (a host's automation) are only noted there; the window's
    // timer passes them on here, on the message thread.
    void takeChangesMadeElsewhere();

private:
    void parameterValueChanged (int parameterIndex, float) override;
    void parameterGestureChanged (int parameterIndex, bool gestureIsStarting) override;
    void gestureStarted (int parameterIndex);
    void gestureEnded (int parameterIndex);

    void sliderValueChanged (juce::Slider*) override {}
    void sliderDragStarted (juce::Slider*) override;
    void buttonClicked (juce::Button*) override {}
    void buttonStateChanged (juce::Button*) override;

    // The user starts a gesture on a control (parameter index -1 for a toggle); nothing has
    // changed yet, and no lock is held.
    void userGestureStarting (int parameterIndex, bool stepped);
    void handleAsyncUpdate() override;
    // Records the gesture that ended, or takes the state another change left as the point of
    // comparison.
    void settlePending();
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
    // A gesture of another control came while a burst was gathered, unannounced.
    bool burstInterrupted = false;

    std::atomic<bool> changedElsewhere { false };
    std::vector<std::pair<juce::Component::SafePointer<juce::Slider>, int>> watchedKnobs;
    // With the state each was last seen in: a toggle reports its pressed state again when it
    // switches on or off, which is no new press.
    std::vector<std::pair<juce::Component::SafePointer<juce::Button>, juce::Button::ButtonState>> watchedToggles;

    JUCE_DECLARE_NON_COPYABLE (UndoRecorder)
};
