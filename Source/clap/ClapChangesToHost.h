#pragma once

#include "ClapHost.h"
#include "processor/AudioThreadParameters.h"

#include <clap/events.h>

#include <array>
#include <atomic>
#include <cstdint>

/** What KESTREL changes on its own (the editor, a preset, a tap) reaches the host as CLAP's events
    do: a gesture's begin and end around the values, pushed with the next process or flush call,
    and the state marked dirty. The parameters' listeners note each change with atomic flags, from
    whatever thread makes it; the audio thread turns them into events without allocating or
    locking. What the host set itself, and what a state it loads sets, goes back to no one. */
class ClapChangesToHost : private juce::AudioProcessorParameter::Listener
{
public:
    ClapChangesToHost (AudioThreadParameters& parameters, const ClapHost& host);
    ~ClapChangesToHost() override;

    /** Audio thread, in process or flush: the events of the changes noted since the last call. */
    void push (const clap_output_events_t& events) noexcept;

    /** While the host is not processing, a change asks it for a flush. */
    void setProcessing (bool isProcessing) noexcept { processing.store (isProcessing); }

    /** Main thread, while a state is loaded: its values are the host's own, who will read them. */
    void setLoadingState (bool isLoading) noexcept { loadingState.store (isLoading); }

    /** Main thread: tells the host of a change the state holds, once. */
    void markDirtyIfChanged() const;

private:
    enum Pending : uint8_t
    {
        begin = 1,
        value = 2,
        end = 4
    };

    void parameterValueChanged (int parameterIndex, float newValue) override;
    void parameterGestureChanged (int parameterIndex, bool gestureIsStarting) override;

    size_t rowOf (int parameterIndex) const noexcept;
    void note (size_t row, uint8_t what);
    bool pushGesture (const clap_output_events_t& events, size_t row, uint16_t type) noexcept;

    AudioThreadParameters& parameters;
    const ClapHost& host;
    std::array<std::atomic<uint8_t>, parameterTable.size()> pending {};
    std::array<std::atomic<bool>, parameterTable.size()> inGesture {};   // as the editor holds it
    std::array<bool, parameterTable.size()> hostInGesture {};            // as the host was told; audio thread
    std::atomic<bool> processing { false }, loadingState { false };
    mutable std::atomic<bool> dirty { false };
};
