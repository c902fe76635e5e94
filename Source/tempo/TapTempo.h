#pragma once

#include <array>
#include <optional>

/** Tap tempo: the beat a player taps, averaged over the last four taps. A pause longer than the
    slowest beat starts again, and a tap that comes faster than the quickest beat is taken for a
    bounce of the one before and ignored. Times are in milliseconds, from whatever clock the caller
    keeps. */
class TapTempo
{
public:
    /** 30 BPM: a tap later than this after the one before starts a new count. */
    static constexpr double slowestBeatMs = 2000.0;
    /** 300 BPM. */
    static constexpr double quickestBeatMs = 200.0;

    /** A tap at this time; the beat in milliseconds once there are two taps in a row. */
    std::optional<double> tap (double timeMs);

    /** Whether a count is going on: the last tap is no longer ago than the slowest beat. */
    bool isTapping (double nowMs) const noexcept;

private:
    static constexpr int tapsAveraged = 4;

    std::array<double, tapsAveraged> times {};
    int count = 0;   // taps of the current count held in times, at most tapsAveraged
};
