/*
 * Turns the host's transport, held as doubles, into the position JUCE's play head reports, and
 * clamps each whole number to its type's range.
 */
#include "HostTransport.h"

#include <limits>

juce::AudioPlayHead::PositionInfo HostTransport::toPositionInfo() const noexcept
{
    const auto whole = [] (auto type, double number)
    {
        using Whole = decltype (type);
        constexpr auto low = (double) std::numeric_limits<Whole>::min(), high = (double) std::numeric_limits<Whole>::max();
        // For int64_t, high rounds up to 2^63, one more than the type holds, hence >= rather than
        // >.
        return number <= low ? std::numeric_limits<Whole>::min() : number >= high ? std::numeric_limits<Whole>::max() : (Whole) number;
    };

    juce::AudioPlayHead::PositionInfo info;
    if (bpm > 0.0)
        info.setBpm (bpm);
    info.setIsPlaying (playing);
    info.setTimeInSamples (whole (int64_t {}, samplePosition));
    info.setBarCount (whole (int64_t {}, bar));
    info.setTimeSignature (juce::AudioPlayHead::TimeSignature { whole (int {}, beatsPerBar), whole (int {}, beatUnit) });
    return info;
}
