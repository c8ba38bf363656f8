#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

// The window's own history of complete processor states, for Undo and Redo, and its two
// comparison slots A and B. States are taken and applied through the processor's host-state
// calls. Everything here belongs to one window: it starts fresh when the window opens.
//
// The history records changes, not moments: lastSnapshot is always the state as it stood after
// the last recorded change or applied state, and recordChange() moves it onto the undo list only
// when the processor's state has moved on since. So a gesture that changes nothing records
// nothing, and undo, redo, A/B switches and preset loads leave a snapshot that matches what they
// applied.
class StateHistory
{
public:
    static constexpr size_t maximumUndoSteps = 15;

    explicit StateHistory (juce::AudioProcessor& processor);

    // Slot A takes the current state and becomes the active slot.
    void initialiseSlotA();

    // Takes the current state as the point of comparison for the next change, recording nothing.
    void rememberCurrentState();

    // When the state differs from the last snapshot: moves the snapshot onto the undo list
    // (keeping the newest 15), clears the redo list and takes the current state. Returns whether
    // it recorded a step.
    bool recordChange();

    // Each returns false and changes nothing when there is nothing to do.
    bool undo();
    bool redo();
    bool switchToStateA();
    bool switchToStateB();

    bool canUndo() const noexcept { return ! undoStack.empty(); }
    bool canRedo() const noexcept { return ! redoStack.empty(); }
    size_t undoSize() const noexcept { return undoStack.size(); }
    size_t redoSize() const noexcept { return redoStack.size(); }
    bool isStateAActive() const noexcept { return stateAActive; }
    bool hasStateA() const noexcept { return slotAFilled; }
    bool hasStateB() const noexcept { return slotBFilled; }
    const juce::MemoryBlock& getLastSnapshot() const noexcept { return lastSnapshot; }

private:
    juce::MemoryBlock takeState() const;
    void apply (const juce::MemoryBlock& state);

    juce::AudioProcessor& processor;

    juce::MemoryBlock stateA;
    bool slotAFilled = false;
    juce::MemoryBlock stateB;
    bool slotBFilled = false;
    bool stateAActive = true;

    std::vector<juce::MemoryBlock> undoStack;
    std::vector<juce::MemoryBlock> redoStack;
    juce::MemoryBlock lastSnapshot;

    JUCE_DECLARE_NON_COPYABLE (StateHistory)
};
