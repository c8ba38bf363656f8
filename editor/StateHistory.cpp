#include "editor/StateHistory.h"

StateHistory::StateHistory (juce::AudioProcessor& processorToFollow)
    : processor (processorToFollow)
{
}

juce::MemoryBlock StateHistory::takeState() const
{
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    return state;
}

void StateHistory::apply (const juce::MemoryBlock& state)
{
    processor.setStateInformation (state.getData(), (int) state.getSize());
}

void StateHistory::initialiseSlotA()
{
    stateA = takeState();
    slotAFilled = true;
    stateAActive = true;
}

void StateHistory::rememberCurrentState()
{
    lastSnapshot = takeState();
}

bool StateHistory::recordChange()
{
    auto current = takeState();

    if (current == lastSnapshot)
        return false;

    if (! lastSnapshot.isEmpty())
    {
        undoStack.push_back (std::move (lastSnapshot));

        while (undoStack.size() > maximumUndoSteps)
            undoStack.erase (undoStack.begin());

        redoStack.clear();
    }

    lastSnapshot = std::move (current);
    return true;
}

bool StateHistory::undo()
{
    if (undoStack.empty())
        return false;

    redoStack.push_back (takeState());
    const auto previous = undoStack.back();
    undoStack.pop_back();
    apply (previous);
    rememberCurrentState();
    return true;
}

bool StateHistory::redo()
{
    if (redoStack.empty())
        return false;

    undoStack.push_back (takeState());
    const auto next = redoStack.back();
    redoStack.pop_back();
    apply (next);
    rememberCurrentState();
    return true;
}

bool StateHistory::switchToStateB()
{
    if (! stateAActive)
        return false;

    stateA = takeState();
    slotAFilled = true;

    if (slotBFilled)
        apply (stateB);

    stateAActive = false;
    rememberCurrentState();
    return true;
}

bool StateHistory::switchToStateA()
{
    if (stateAActive)
        return false;

    stateB = takeState();
    slotBFilled = true;

    if (slotAFilled)
        apply (stateA);

    stateAActive = true;
    rememberCurrentState();
    return true;
}
