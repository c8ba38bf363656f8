#include "editor/UndoRecorder.h"

#include <utility>

UndoRecorder::UndoRecorder (StateHistory& historyToRecordIn, juce::Array<juce::AudioProcessorParameter*> parametersToWatch,
                            juce::Array<juce::AudioProcessorParameter*> knobParameters,
                            juce::Array<juce::AudioProcessorParameter*> radioGroupParameters,
                            std::function<void()> onHistoryChanged)
    : history (historyToRecordIn),
      parameters (std::move (parametersToWatch)),
      knobs (std::move (knobParameters)),
      radioGroup (std::move (radioGroupParameters)),
      historyChanged (std::move (onHistoryChanged))
{
    for (auto* parameter : parameters)
        parameter->addListener (this);
}

UndoRecorder::~UndoRecorder()
{
    for (auto* parameter : parameters)
        parameter->removeListener (this);

    for (auto& [knob, index] : watchedKnobs)
        if (knob != nullptr)
            knob->removeListener (this);

    for (auto& [toggle, state] : watchedToggles)
        if (toggle != nullptr)
            toggle->removeListener (this);

    cancelPendingUpdate();
    stopTimer();

    for (auto [index, count] : openGestures)
        if (auto* parameter = find (parameters, index))
            for (; count > 0; --count)
                parameter->endChangeGesture();
}

juce::AudioProcessorParameter* UndoRecorder::find (const juce::Array<juce::AudioProcessorParameter*>& list, int index) const
{
    for (auto* parameter : list)
        if (parameter->getParameterIndex() == index)
            return parameter;

    return nullptr;
}

void UndoRecorder::recordAsOneStep (const std::function<void()>& change)
{
    flush();
    history.rememberCurrentState();
    applyWithoutRecording (change);
    record();
}

void UndoRecorder::applyWithoutRecording (const std::function<void()>& change)
{
    flush();

    {
        const juce::ScopedValueSetter<bool> applyingState (applying, true);
        change();
    }

    // The controls reported what the change did to them (a radio group's switches, say); that
    // is not a gesture of its own.
    cancelPendingUpdate();
    userGestureEnded = false;

    if (historyChanged)
        historyChanged();
}

void UndoRecorder::flush()
{
    endBurst();

    // What is pending comes before whatever gesture has just begun: a knob's own gesture opens
    // before the knob reports its drag, so an open gesture is no reason to wait here.
    if (isUpdatePending())
    {
        cancelPendingUpdate();
        settlePending();
    }
}

void UndoRecorder::watch (juce::Slider& knob, juce::AudioProcessorParameter& parameter)
{
    knob.addListener (this);
    watchedKnobs.emplace_back (&knob, parameter.getParameterIndex());
}

void UndoRecorder::watch (juce::Button& toggle)
{
    toggle.addListener (this);
    watchedToggles.emplace_back (&toggle, toggle.getState());
}

void UndoRecorder::sliderDragStarted (juce::Slider* knob)
{
    for (auto& [watched, index] : watchedKnobs)
        if (watched == knob)
            userGestureStarting (index, ! knob->isMouseButtonDown());
}

void UndoRecorder::buttonStateChanged (juce::Button* toggle)
{
    for (auto& [watched, lastState] : watchedToggles)
    {
        if (watched != toggle)
            continue;

        // Pressed now: it changes when it is released.
        const auto pressed = toggle->getState() == juce::Button::buttonDown && lastState != juce::Button::buttonDown;
        lastState = toggle->getState();

        if (pressed)
            userGestureStarting (-1, false);
    }
}

void UndoRecorder::userGestureStarting (int parameterIndex, bool stepped)
{
    if (applying)
        return;

    if (stepped && parameterIndex == burstKnob)
    {
        stopTimer();
        return;
    }

    // What was gathered before is a step of its own; whatever the host or a preset changed so
    // far stays when this gesture is undone.
    flush();
    history.rememberCurrentState();
}

void UndoRecorder::takeChangesMadeElsewhere()
{
    if (changedElsewhere.exchange (false))
        triggerAsyncUpdate();
}

void UndoRecorder::parameterValueChanged (int, float)
{
    if (! juce::MessageManager::existsAndIsCurrentThread())
    {
        // The audio thread, say: nothing but a flag.
        changedElsewhere.store (true);
        return;
    }

    // A change outside the user's gestures becomes the point the next gesture is measured from.
    if (! applying && numOpenGestures == 0)
        triggerAsyncUpdate();
}

void UndoRecorder::parameterGestureChanged (int parameterIndex, bool gestureIsStarting)
{
    // The window's controls run on the message thread; whatever else begins a gesture is not the
    // user at this window.
    if (! juce::MessageManager::existsAndIsCurrentThread())
        return;

    if (gestureIsStarting)
        gestureStarted (parameterIndex);
    else
        gestureEnded (parameterIndex);
}

void UndoRecorder::gestureStarted (int parameterIndex)
{
    const auto wasOpen = numOpenGestures > 0;
    ++openGestures[parameterIndex];
    ++numOpenGestures;

    if (applying || wasOpen)
        return;

    // A knob moved without a mouse button held is the wheel (or a key): its steps gather into a
    // burst while they follow each other closely.
    steppedGestureOpen = find (knobs, parameterIndex) != nullptr && ! juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown();

    if (burstKnob >= 0 && ! (steppedGestureOpen && parameterIndex == burstKnob))
        burstInterrupted = true;
}

void UndoRecorder::gestureEnded (int parameterIndex)
{
    auto& count = openGestures[parameterIndex];

    if (count == 0)
        return;

    --count;
    --numOpenGestures;

    if (applying)
        return;

    // Nobody switches a machine type off by clicking it: a type turning off is the radio group
    // making way for another, which the user's click (reported next) or the host turned on.
    const auto* type = find (radioGroup, parameterIndex);
    const auto radioGroupMakingWay = type != nullptr && type->getValue() < 0.5f;

    if (numOpenGestures > 0 && ! radioGroupMakingWay)
        userGestureEnded = true;

    if (numOpenGestures > 0)
        return;

    if (std::exchange (steppedGestureOpen, false))
    {
        burstKnob = parameterIndex;
        startTimer (burstGapMilliseconds);
        return;
    }

    if (! radioGroupMakingWay)
        userGestureEnded = true;

    triggerAsyncUpdate();
}

void UndoRecorder::handleAsyncUpdate()
{
    // A gesture that opened meanwhile ends the burst with its own end.
    if (numOpenGestures > 0)
        return;

    if (burstKnob >= 0)
    {
        // A wheel burst goes on (and takes along what the host does meanwhile) unless a gesture of
        // another control came unannounced, by a click made in code: then both are one step.
        if (std::exchange (burstInterrupted, false))
            endBurst();

        return;
    }

    settlePending();
}

void UndoRecorder::settlePending()
{
    if (std::exchange (userGestureEnded, false))
        record();
    else
        history.rememberCurrentState();
}

void UndoRecorder::timerCallback()
{
    endBurst();
}

void UndoRecorder::endBurst()
{
    stopTimer();

    if (burstKnob < 0)
        return;

    burstKnob = -1;
    burstInterrupted = false;
    userGestureEnded = false;
    record();
}

void UndoRecorder::record()
{
    history.recordChange();

    if (historyChanged)
        historyChanged();
}
