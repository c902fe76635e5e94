#pragma once

#include "processor/AudioThreadParameters.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <limits>
#include <map>

/** The parameters' control ports. The host owns them and writes them; the plug-in reads each one
    once a block and follows a port only when its value changes, so that the editor's changes
    stand until the host moves that control again.

    The audio thread sets a parameter as AudioThreadParameters does, which tells its listeners
    afterwards on the message thread.

    After a state is restored, the host's port values count as a host's values do, restored with
    the state or not, except where a port holds no news: a port at its default, taken for one the
    host has no value for, and a port at the value it held when the state was saved while KESTREL
    had set its parameter otherwise (a tap, a preset, the editor without a host's window): the host
    never heard of that value, and restores the stale one. There the restored state stands. A
    session saved by the first releases, whose LV2 had no parameter ports, so comes back with its
    settings, and so does a tapped delay, while a host that restores port values it moved (lilv's
    hosts do, with the state) has them win. */
class Lv2ControlPorts
{
public:
    explicit Lv2ControlPorts (juce::AudioProcessorValueTreeState& parameters);

    /** Instantiation: the host's buffer of a parameter's port. */
    void connect (size_t tableIndex, const float* port) noexcept { ports[tableIndex].buffer = port; }

    /** Audio thread, at the start of a block: sets the parameter of every port the host changed.
        Allocates nothing and takes no lock. */
    void takeChanges() noexcept;

    /** Instantiation (not during run): the state just restored stands over the ports at their
        defaults and at the stale values given, from the next block. */
    void keepRestoredValues (const std::map<juce::String, float>& staleValues);

    /** Saving, from any thread: each port whose parameter KESTREL set to another value than the
        port's own, by ID, with the port's value, which the host will restore; the stale values. */
    std::map<juce::String, float> staleValues() const;

    /** True while the listeners hear of what a port set: such a change came from the host. */
    bool isAnnouncing() const noexcept { return parameters.isAnnouncing(); }

    /** Message thread: tells the listeners of each parameter a port set since the last call. */
    void announceChanges() { parameters.announceChanges(); }

private:
    struct Port
    {
        const float* buffer = nullptr;
        std::atomic<float> seen { 0.0f };     // the value last read from the port; written by the audio thread alone
        std::atomic<float> agreed { 0.0f };   // the parameter's value that the port's gave; NaN when it gave none
        std::atomic<float> stale { std::numeric_limits<float>::quiet_NaN() };   // NaN: none
    };

    AudioThreadParameters parameters;
    std::array<Port, parameterTable.size()> ports;
    std::atomic<bool> keepRestored { false };
};
