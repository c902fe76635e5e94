#pragma once

#include "TapTempo.h"

#include <atomic>
#include <optional>

/** The TAP parameter as a footswitch that a host maps a controller to. The audio thread reads the
    parameter once a block: each change from off to on is one tap, at the block's place in the
    audio, so a tap is as fine as the host's block (10.7 ms at 512 samples and 48 kHz, 1.3 ms at 64).
    The beat it makes waits for the message thread, which sets the delay or the tempo with it. */
class HostTap
{
public:
    /** Audio thread: the parameter's state at the start of a block that starts at timeMs. */
    void read (bool on, double timeMs) noexcept;

    /** Audio thread: a tap of another footswitch (a learnt MIDI controller or note) at timeMs. */
    void tap (double timeMs) noexcept;

    /** Message thread: the beat in milliseconds that the taps made since the last call, if any. */
    std::optional<double> takeBeat() noexcept;

private:
    TapTempo taps;
    bool wasOn = false;
    std::atomic<double> beatMs { 0.0 };   // 0: no beat waiting
    static_assert (std::atomic<double>::is_always_lock_free);
};
