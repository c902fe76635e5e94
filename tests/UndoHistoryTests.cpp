// The undo history as the processor keeps it, driven through the parameters' gestures as the
// editor and the hosts drive them.

#include "HostRecorder.h"
#include "TestHelpers.h"
#include "processor/AudioThreadParameters.h"

#include <gtest/gtest.h>

using namespace TestHelpers;

namespace
{
    /** A move of the user's: a parameter set inside its own gesture, as the editor's controls set it. */
    void move (PT2399EffectDSMProcessor& processor, const char* id, float value)
    {
        auto& p = parameter (processor, id);
        p.beginChangeGesture();
        p.setValueNotifyingHost (p.convertTo0to1 (value));
        p.endChangeGesture();
    }
}

TEST (UndoHistory, TakesTheEditorsGesturesAndNoneOfTheHostsMoves)
{
    PT2399EffectDSMProcessor processor;
    auto& history = processor.undoHistory;
    AudioThreadParameters ports (processor.parameters);

    // A host's automation or its own controls, and the LV2's and CLAP's ports: values without gestures.
    setParameter (processor, ParameterIDs::feedback, 0.7f);
    ports.set (ParameterIndex (ParameterIDs::rpin6).value, 40.0f);
    ports.announceChanges();
    EXPECT_EQ (history.stepToUndo(), "");

    // A drag of the HPF knob while the host moves other parameters: the step is the knob's alone.
    auto& hpf = parameter (processor, ParameterIDs::feedbackHpf);
    hpf.beginChangeGesture();
    hpf.setValueNotifyingHost (hpf.convertTo0to1 (200.0f));
    setParameter (processor, ParameterIDs::c3, 50.0f);
    ports.set (ParameterIndex (ParameterIDs::c6).value, 60.0f);
    ports.announceChanges();
    hpf.setValueNotifyingHost (hpf.convertTo0to1 (300.0f));
    hpf.endChangeGesture();
    EXPECT_EQ (history.stepToUndo(), "HPF");

    // A press that moves nothing is no step.
    move (processor, ParameterIDs::feedbackHpf, 300.0f);
    const auto moved = allValues (processor);

    history.undo();
    const auto undone = allValues (processor);
    EXPECT_EQ (history.stepToUndo(), "");
    EXPECT_EQ (history.stepToRedo(), "HPF");
    EXPECT_EQ (getParameter (processor, ParameterIDs::feedbackHpf), 10.0f);

    for (size_t i = 0; i < parameterTable.size(); ++i)
        if (parameterTable[i].id != juce::String (ParameterIDs::feedbackHpf))
            EXPECT_EQ (undone[i], moved[i]) << parameterTable[i].id << " is the host's to move";

    history.redo();
    EXPECT_THAT (allValues (processor), sameValues (moved));
    EXPECT_EQ (history.stepToUndo(), "HPF");
    EXPECT_EQ (history.stepToRedo(), "");
}

TEST (UndoHistory, UndoesAsTheUsersMovesWithoutMakingAStep)
{
    PT2399EffectDSMProcessor processor;
    auto& history = processor.undoHistory;
    move (processor, ParameterIDs::feedback, 0.5f);
    move (processor, ParameterIDs::c3, 47.0f);

    // A host records an undone or redone step as it records the user's moves.
    HostRecorder host;
    processor.addListener (&host);
    history.undo();
    history.undo();
    history.redo();
    processor.removeListener (&host);

    EXPECT_EQ (host.events,
               (std::vector<juce::String> { "begin DSM", "set DSM", "end DSM", "begin Feedback", "set Feedback", "end Feedback",
                                            "begin Feedback", "set Feedback", "end Feedback" }));
    EXPECT_EQ (history.stepToUndo(), "Feedback");
    EXPECT_EQ (history.stepToRedo(), "DSM");

    // A new step leaves nothing to redo.
    move (processor, ParameterIDs::glide, 250.0f);
    EXPECT_EQ (history.stepToUndo(), "Glide");
    EXPECT_EQ (history.stepToRedo(), "");
}

TEST (UndoHistory, KeepsTheLastHundredSteps)
{
    PT2399EffectDSMProcessor processor;
    auto& history = processor.undoHistory;
    constexpr int steps = (int) UndoHistory::capacity + 5;

    for (int i = 1; i <= steps; ++i)
        move (processor, ParameterIDs::glide, (float) (10 * i));

    for (int i = steps - 1; i >= steps - (int) UndoHistory::capacity; --i)
    {
        ASSERT_EQ (history.stepToUndo(), "Glide") << i;
        history.undo();
        EXPECT_NEAR (getParameter (processor, ParameterIDs::glide), (float) (10 * i), 1.0e-3f);
    }

    EXPECT_EQ (history.stepToUndo(), "");
    history.undo();
    EXPECT_NEAR (getParameter (processor, ParameterIDs::glide), 50.0f, 1.0e-3f);
}

TEST (UndoHistory, NamesAStepOfWhateverChangesWithinIt)
{
    PT2399EffectDSMProcessor processor;
    auto& history = processor.undoHistory;
    const auto before = allValues (processor);

    // Values with and without gestures, the A/B compare and the own tempo, as one step.
    {
        const UndoHistory::NamedStep step (history, "Everything");
        setParameter (processor, ParameterIDs::duck, 40.0f);
        move (processor, ParameterIDs::modDepth, 30.0f);
        processor.compare.switchSets();
        processor.tempo.setOwnBpm (90.0);
    }

    const auto after = allValues (processor);
    EXPECT_EQ (history.stepToUndo(), "Everything");

    history.undo();
    EXPECT_THAT (allValues (processor), sameValues (before));
    EXPECT_EQ (processor.compare.state(), ABCompare::State {});
    EXPECT_EQ (processor.tempo.getOwnBpm(), 120.0);

    history.redo();
    EXPECT_THAT (allValues (processor), sameValues (after));
    EXPECT_EQ (processor.compare.activeSet(), ABCompare::Set::b);
    EXPECT_EQ (processor.tempo.getOwnBpm(), 90.0);
}

TEST (UndoHistory, TakesNoStepForTheHostsTaps)
{
    PT2399EffectDSMProcessor processor;
    processor.prepareToPlay (48000.0, 480);
    juce::AudioBuffer<float> buffer (2, 480);
    juce::MidiBuffer midi;

    // Three presses of a footswitch the host maps to TAP, half a second apart, set the delay.
    const auto delay = getParameter (processor, ParameterIDs::rpin6);
    for (int block = 0; block <= 100; ++block)
    {
        setParameter (processor, ParameterIDs::tap, block % 50 == 0 ? 1.0f : 0.0f);
        processor.processBlock (buffer, midi);
    }

    letTheMessageThreadRun();
    EXPECT_NE (getParameter (processor, ParameterIDs::rpin6), delay);
    EXPECT_EQ (processor.undoHistory.stepToUndo(), "");
}
