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

    if (isUpdatePending())
    {
        cancelPendingUpdate();
        handleAsyncUpdate();
    }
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
    // burst while they follow each other closely. Anything else ends a burst being gathered.
    const auto stepped = find (knobs, parameterIndex) != nullptr && ! juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown();
    const auto continuesBurst = stepped && parameterIndex == burstKnob;

    if (continuesBurst)
    {
        stopTimer();
    }
    else
    {
        endBurst();

        // The point this gesture is measured from: whatever the host or a preset changed so far
        // stays when the gesture is undone. A radio group's second switch belongs to the burst
        // of the first and is measured from the same point.
        if (! isUpdatePending())
            history.rememberCurrentState();
    }

    steppedGestureOpen = stepped;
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

    if (! radioGroupMakingWay)
        userGestureEnded = true;

    if (numOpenGestures > 0)
        return;

    if (std::exchange (steppedGestureOpen, false))
    {
        burstKnob = parameterIndex;
        startTimer (burstGapMilliseconds);
        return;
    }

    triggerAsyncUpdate();
}

void UndoRecorder::handleAsyncUpdate()
{
    // A gesture that opened meanwhile ends the burst with its own end.
    if (numOpenGestures > 0)
        return;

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
    userGestureEnded = false;
    record();
}

void UndoRecorder::record()
{
    history.recordChange();

    if (historyChanged)
        historyChanged();
}
