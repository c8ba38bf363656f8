#include "editor/StateHistory.h"
#include "engine/MorvaneAudioProcessor.h"
#include "engine/ParameterIds.h"

#include <gtest/gtest.h>

namespace
{
class StateHistoryTest : public ::testing::Test
{
protected:
    StateHistoryTest()
    {
        history.initialiseSlotA();
        history.rememberCurrentState();
    }

    float bias() { return processor.getValueTreeState().getRawParameterValue (ParameterIds::bias)->load(); }

    void setBias (float value)
    {
        auto* parameter = processor.getValueTreeState().getParameter (ParameterIds::bias);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    // One user gesture: change, then record.
    void gesture (float value)
    {
        setBias (value);
        EXPECT_TRUE (history.recordChange());
    }

    MorvaneAudioProcessor processor;
    StateHistory history { processor };
};

TEST_F (StateHistoryTest, freshHistoryHasNothingToUndoOrRedo)
{
    EXPECT_FALSE (history.canUndo());
    EXPECT_FALSE (history.canRedo());
    EXPECT_FALSE (history.undo());
    EXPECT_FALSE (history.redo());
}

TEST_F (StateHistoryTest, recordingWithoutAChangeRecordsNothing)
{
    EXPECT_FALSE (history.recordChange());
    setBias (0.1f);
    EXPECT_TRUE (history.recordChange());
    EXPECT_FALSE (history.recordChange());
    EXPECT_EQ (history.undoSize(), 1u);
}

TEST_F (StateHistoryTest, eachGestureUndoesAndRedoesInOneStep)
{
    const auto start = bias();
    gesture (0.1f);
    gesture (0.3f);

    ASSERT_TRUE (history.undo());
    EXPECT_FLOAT_EQ (bias(), 0.1f);
    ASSERT_TRUE (history.undo());
    EXPECT_FLOAT_EQ (bias(), start);
    EXPECT_FALSE (history.canUndo());
    EXPECT_EQ (history.redoSize(), 2u);

    // Redo is not lost to a recording that finds nothing new (a control echoing the undo).
    EXPECT_FALSE (history.recordChange());
    ASSERT_TRUE (history.redo());
    EXPECT_FLOAT_EQ (bias(), 0.1f);
    ASSERT_TRUE (history.redo());
    EXPECT_FLOAT_EQ (bias(), 0.3f);
    EXPECT_FALSE (history.canRedo());
    EXPECT_EQ (history.undoSize(), 2u);
}

TEST_F (StateHistoryTest, keepsTheFifteenMostRecentSteps)
{
    for (int i = 1; i <= 20; ++i)
        gesture (0.02f * (float) i);

    EXPECT_EQ (history.undoSize(), StateHistory::maximumUndoSteps);

    while (history.undo())
        ;

    // The oldest state still reachable is the one before gesture 6.
    EXPECT_FLOAT_EQ (bias(), 0.1f);
    EXPECT_EQ (history.redoSize(), 15u);
}

TEST_F (StateHistoryTest, aNewGestureAfterUndoClearsRedo)
{
    gesture (0.1f);
    gesture (0.2f);
    history.undo();
    ASSERT_TRUE (history.canRedo());

    gesture (0.4f);
    EXPECT_FALSE (history.canRedo());
    history.undo();
    EXPECT_FLOAT_EQ (bias(), 0.1f);
}

TEST_F (StateHistoryTest, slotsKeepTheirOwnSettings)
{
    setBias (0.1f);
    ASSERT_TRUE (history.switchToStateB());
    EXPECT_FALSE (history.isStateAActive());
    EXPECT_FLOAT_EQ (bias(), 0.1f) << "the first switch to B keeps the current settings";

    setBias (0.4f);
    ASSERT_TRUE (history.switchToStateA());
    EXPECT_FLOAT_EQ (bias(), 0.1f);
    ASSERT_TRUE (history.switchToStateB());
    EXPECT_FLOAT_EQ (bias(), 0.4f);

    EXPECT_FALSE (history.switchToStateB()) << "B is already active";
}

TEST_F (StateHistoryTest, undoAfterASlotSwitchStaysInTheActiveSlot)
{
    gesture (0.1f);
    history.switchToStateB();
    setBias (0.4f);
    history.switchToStateA(); // A: 0.1, B: 0.4
    history.switchToStateB(); // back on B at 0.4

    gesture (0.25f);
    ASSERT_TRUE (history.undo());
    EXPECT_FLOAT_EQ (bias(), 0.4f) << "undo returns to the B settings, not to what A held";
}
} // namespace
