#pragma once

#include <juce_events/juce_events.h>

#include <functional>

/** The timer of a display that polls for something new to show. It ticks every millisecond while
    its ticks change the picture; after a stretch of ticks that changed nothing it rests, ticking
    only often enough that a change still shows by the screen's next frame, and the first tick that
    changes the picture brings it back to every millisecond. An editor with nothing new to show, no
    audio or audio whose picture stays the same, then leaves the processor alone. */
class RestingTimer : private juce::Timer
{
public:
    /** Shows what is new; returns whether that changed the picture. */
    using Tick = std::function<bool()>;

    static constexpr int activeIntervalMs = 1;
    // One frame of a 60 Hz screen: what arrives while resting shows at the next frame, as at 1 ms.
    static constexpr int restingIntervalMs = 16;
    // A quarter of a second of ticks that changed nothing.
    static constexpr int unchangedTicksBeforeRest = 250;

    /** Starts ticking at once, every millisecond. */
    explicit RestingTimer (Tick tick);

    /** One tick, as the timer runs it; it sets the interval to the next. */
    void tick();

    bool isResting() const noexcept { return unchangedTicks >= unchangedTicksBeforeRest; }
    using juce::Timer::getTimerInterval;

private:
    void timerCallback() override { tick(); }

    Tick onTick;
    int unchangedTicks = 0;
};
