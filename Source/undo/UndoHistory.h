#pragma once

#include "compare/ABCompare.h"
#include "processor/ParameterSet.h"
#include "tempo/TempoSource.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <deque>
#include <optional>

/** The steps the user took in the editor, to undo and redo: a control's drag from press to
    release, a click, a typed value, a run of wheel movements over one control, a preset, a tapped
    beat, an A/B switch or copy. The processor keeps it while the instance lives, so that it
    outlives the editor; it is never saved.

    It hears the parameters' change gestures: a step begins with a gesture and ends when the last
    gesture open ends, and holds what those gestures' parameters went from and to. A host moves
    parameters without gestures (automation, its own controls, the LV2's and CLAP's ports), so its
    moves are no steps. What the editor does without gestures, or beyond the parameters, it names
    as a step (NamedStep), which holds whatever changed meanwhile: the parameters, the A/B compare
    and the instance's own tempo.

    A step undone or redone moves the parameters it changed as the user's moves are, each in a
    change gesture, so that a host records it; it makes no step itself. It tells its listeners,
    synchronously, whenever what there is to undo or redo changes. The message thread's alone:
    gestures on any other are passed over. */
class UndoHistory : public juce::ChangeBroadcaster,
                    private juce::AudioProcessorParameter::Listener
{
public:
    /** A hundred steps at least, as musicians expect of an editor; each keeps two settings of a
        few hundred bytes. */
    static constexpr size_t capacity = 100;

    /** Wheel movements over one control, each less than this after the one before, are one step:
        a turn of the wheel comes as many small movements. */
    static constexpr double wheelRunMs = 500.0;

    UndoHistory (juce::AudioProcessorValueTreeState&, ABCompare&, TempoSource&);
    ~UndoHistory() override;

    /** The name of the step that undo would take back, or redo take again; empty when there is none. */
    juce::String stepToUndo() const;
    juce::String stepToRedo() const;

    /** Takes the last step back, or the last one taken back again; nothing while a step is under way. */
    void undo();
    void redo();

    /** While one lives, whatever changes is one step of this name. */
    class NamedStep
    {
    public:
        NamedStep (UndoHistory&, const juce::String& name);
        ~NamedStep();

    private:
        UndoHistory& history;
        JUCE_DECLARE_NON_COPYABLE (NamedStep)
    };

    /** While one lives, gestures make no steps: the processor's moves for a host, and undoing. */
    class Unrecorded
    {
    public:
        explicit Unrecorded (UndoHistory&);
        ~Unrecorded();

    private:
        UndoHistory& history;
        JUCE_DECLARE_NON_COPYABLE (Unrecorded)
    };

    /** While one lives, a step of a gesture on this parameter is a wheel movement made at this
        time: it joins the step before when that was a wheel movement over the same parameter less
        than wheelRunMs earlier. */
    class WheelMovement
    {
    public:
        WheelMovement (UndoHistory&, size_t tableIndex, juce::Time);
        ~WheelMovement();

    private:
        UndoHistory& history;
        JUCE_DECLARE_NON_COPYABLE (WheelMovement)
    };

private:
    /** What a step can change. */
    struct Settings
    {
        ParameterSet parameters;
        ABCompare::State compare;
        double ownBpm = TempoSource::defaultBpm;

        bool operator== (const Settings&) const;
    };

    struct Step
    {
        juce::String name;
        Settings before, after;
    };

    /** The step under way: from the first gesture or named step until the last one ends. */
    struct Making
    {
        juce::String name;
        Settings before;
        std::array<bool, parameterTable.size()> moved {};   // the parameters of its gestures
        int gestures = 0, names = 0;
        bool named = false;   // whatever changed counts, not only the gestures' parameters
    };

    struct Wheel
    {
        size_t parameter;
        double timeMs;
    };

    Settings now() const;
    size_t tableIndexOf (int parameterIndex) const;

    void begin (const juce::String& name);
    void finishIfDone();
    void record (Step, std::optional<Wheel>);
    void retrace (std::deque<Step>& from, std::deque<Step>& to, bool back);
    void take (const Settings& to, const Settings& from);

    void parameterValueChanged (int, float) override {}
    void parameterGestureChanged (int parameterIndex, bool gestureIsStarting) override;

    juce::AudioProcessorValueTreeState& parameters;
    ABCompare& compare;
    TempoSource& tempo;
    std::array<juce::RangedAudioParameter*, parameterTable.size()> heard {};

    std::deque<Step> done, undone;
    std::optional<Making> making;
    std::array<bool, parameterTable.size()> inGesture {};
    int unrecorded = 0;
    std::optional<Wheel> wheelNow;    // the movement under way
    std::optional<Wheel> lastWheel;   // the movement that made or joined the last step done
};
