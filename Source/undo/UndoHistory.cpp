/*
 * Turns parameter gestures and named scopes into steps that hold the settings before and after,
 * and moves those steps between two stacks. A step under way counts its open gestures and names;
 * when both counts reach zero it is closed and recorded, joined to a wheel run or dropped if
 * nothing changed. Retracing applies one side of a step while recording is suspended. Everything
 * here is plain shared state, so it relies on running on one thread.
 */
#include "UndoHistory.h"

bool UndoHistory::Settings::operator== (const Settings& other) const
{
    return parameters == other.parameters && compare == other.compare && juce::exactlyEqual (ownBpm, other.ownBpm);
}

UndoHistory::UndoHistory (juce::AudioProcessorValueTreeState& parameterTree, ABCompare& compareToKeep, TempoSource& tempoToKeep)
    : parameters (parameterTree), compare (compareToKeep), tempo (tempoToKeep)
{
    for (size_t i = 0; i < parameterTable.size(); ++i)
    {
        // The position in this array matches parameterTable, and the same index serves moved,
        // inGesture and the parameter sets.
        heard[i] = parameters.getParameter (parameterTable[i].id);
        heard[i]->addListener (this);
    }
}

UndoHistory::~UndoHistory()
{
    for (auto* parameter : heard)
        parameter->removeListener (this);
}

juce::String UndoHistory::stepToUndo() const
{
    return done.empty() ? juce::String() : done.back().name;
}

juce::String UndoHistory::stepToRedo() const
{
    return undone.empty() ? juce::String() : undone.back().name;
}

void UndoHistory::undo()
{
    retrace (done, undone, true);
}

void UndoHistory::redo()
{
    retrace (undone, done, false);
}

void UndoHistory::retrace (std::deque<Step>& from, std::deque<Step>& to, bool back)
{
    if (making.has_value() || from.empty())
        return;

    auto step = std::move (from.back());
    from.pop_back();

    // The second argument is the side being left, so that only what differs between the two sides
    // is changed.
    if (back)
        take (step.before, step.after);
    else
        take (step.after, step.before);

    to.push_back (std::move (step));
    // The last step done is now another one, so a following wheel movement must not join it.
    lastWheel.reset();
    sendSynchronousChangeMessage();
}

void UndoHistory::take (const Settings& to, const Settings& from)
{
    // Without this, the gestures made while retracing would be recorded as a new step.
    const Unrecorded retracing (*this);
    to.parameters.applyChangesFrom (from.parameters, parameters);

    if (to.compare != from.compare)
        compare.restore (to.compare);

    if (! juce::exactlyEqual (to.ownBpm, from.ownBpm))
        tempo.setOwnBpm (to.ownBpm);
}

UndoHistory::Settings UndoHistory::now() const
{
    return { ParameterSet::of (parameters), compare.state(), tempo.getOwnBpm() };
}

size_t UndoHistory::tableIndexOf (int parameterIndex) const
{
    for (size_t i = 0; i < heard.size(); ++i)
        if (heard[i]->getParameterIndex() == parameterIndex)
            return i;

    // The array's size stands for a parameter that is not in the table.
    return heard.size();
}

//==============================================================================
void UndoHistory::parameterGestureChanged (int parameterIndex, bool gestureIsStarting)
{
    if (! juce::MessageManager::existsAndIsCurrentThread())
        return;

    const auto index = tableIndexOf (parameterIndex);

    if (index == heard.size())
        return;

    if (! gestureIsStarting)
    {
        // Only the ends of the gestures it heard begin: one begun while unrecorded stays so.
        if (std::exchange (inGesture[index], false))
        {
            // An open recorded gesture keeps the count above zero, so a step is sure to be under
            // way here.
            --making->gestures;
            finishIfDone();
        }

        return;
    }

    // The order matters: while unrecorded, the gesture is not marked as open, so its end is
    // ignored too, even if recording has resumed by then.
    if (unrecorded > 0 || std::exchange (inGesture[index], true))
        return;

    if (! making.has_value())
        begin (parameterTable[index].name);

    // A parameter whose gesture joins a step under way starts from where it is now.
    if (! std::exchange (making->moved[index], true) && ! making->named)
        making->before.parameters[index] = heard[index]->getValue();

    ++making->gestures;
}

void UndoHistory::begin (const juce::String& name)
{
    making = Making { name, now() };
}

void UndoHistory::finishIfDone()
{
    if (making->gestures > 0 || making->names > 0)
        return;

    // For gestures alone, the after side starts as a copy of before, so parameters without a
    // gesture compare equal and undo leaves them.
    Step step { making->name, making->before, making->named ? now() : making->before };

    // Of a step of gestures alone, only the gestures' parameters count: a host may move others meanwhile.
    if (! making->named)
        for (size_t i = 0; i < heard.size(); ++i)
            if (making->moved[i])
                step.after.parameters[i] = heard[i]->getValue();

    const auto wheel = wheelNow.has_value() && ! making->named && making->moved[wheelNow->parameter] ? wheelNow : std::nullopt;
    // Cleared before recording, because listeners are called synchronously from there and undo
    // does nothing while a step is under way. The wheel is worked out first, as it needs the
    // step's moved flags.
    making.reset();
    record (std::move (step), wheel);
}

void UndoHistory::record (Step step, std::optional<Wheel> wheel)
{
    // Each gap counts from the latest movement, not from the start of the run: movements at 1000,
    // 1400 and 1800 ms are one step, and one at 2300 ms begins another, as its gap is not below
    // 500.
    const auto joinsTheRun = wheel.has_value() && lastWheel.has_value() && lastWheel->parameter == wheel->parameter
        && wheel->timeMs >= lastWheel->timeMs && wheel->timeMs - lastWheel->timeMs < wheelRunMs;

    if (joinsTheRun)
    {
        // There is a step to join, since lastWheel is only set while the step it made is the last
        // one done.
        auto& run = done.back();
        run.after.parameters[wheel->parameter] = step.after.parameters[wheel->parameter];
        lastWheel = wheel;

        // Wheeled back to where the run began: nothing is left to undo.
        if (run.before == run.after)
        {
            done.pop_back();
            lastWheel.reset();
        }

        sendSynchronousChangeMessage();
        return;
    }

    // A click that moved nothing is no step.
    if (step.before == step.after)
        return;

    done.push_back (std::move (step));

    // Steps are added one at a time, so dropping the single oldest is enough to keep to the
    // capacity.
    if (done.size() > capacity)
        done.pop_front();

    undone.clear();
    lastWheel = wheel;
    sendSynchronousChangeMessage();
}

//==============================================================================
UndoHistory::NamedStep::NamedStep (UndoHistory& historyToUse, const juce::String& name) : history (historyToUse)
{
    if (! history.making.has_value())
        history.begin (name);

    // A step already begun by a gesture keeps its name and its before side, but from now on all
    // its settings count.
    history.making->named = true;
    ++history.making->names;
}

UndoHistory::NamedStep::~NamedStep()
{
    --history.making->names;
    // The step stays open if a gesture or an outer named step has yet to end.
    history.finishIfDone();
}

UndoHistory::Unrecorded::Unrecorded (UndoHistory& historyToUse) : history (historyToUse)
{
    // A count rather than a flag, so that these scopes can nest.
    ++history.unrecorded;
}

UndoHistory::Unrecorded::~Unrecorded()
{
    --history.unrecorded;
}

UndoHistory::WheelMovement::WheelMovement (UndoHistory& historyToUse, size_t tableIndex, juce::Time time) : history (historyToUse)
{
    // The gesture must end while this object lives, because the time is read when the step
    // finishes.
    history.wheelNow = Wheel { tableIndex, (double) time.toMilliseconds() };
}

UndoHistory::WheelMovement::~WheelMovement()
{
    history.wheelNow.reset();
}
