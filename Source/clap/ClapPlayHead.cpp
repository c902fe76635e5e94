/*
 * Folds each CLAP transport into one stored HostTransport, field by field, and gives JUCE that
 * when asked for the position.
 */
#include "ClapPlayHead.h"

#include <clap/fixedpoint.h>

#include <cmath>

void ClapPlayHead::take (const clap_event_transport_t& clap, double sampleRate) noexcept
{
    const auto has = [&clap] (uint32_t flag) { return (clap.flags & flag) != 0; };

    // A field the host does not give keeps its last value, and so does a number that is no number.
    const auto keep = [] (double& field, double number)
    {
        if (std::isfinite (number))
            field = number;
    };

    if (has (CLAP_TRANSPORT_HAS_TEMPO))
        keep (transport.bpm, clap.tempo);

    // The song position is fixed point, CLAP_SECTIME_FACTOR to the second: 2.5 seconds at 48000 Hz
    // becomes sample 120000.
    if (has (CLAP_TRANSPORT_HAS_SECONDS_TIMELINE))
        keep (transport.samplePosition, (double) clap.song_pos_seconds / (double) CLAP_SECTIME_FACTOR * sampleRate);

    if (has (CLAP_TRANSPORT_HAS_BEATS_TIMELINE))
        transport.bar = clap.bar_number;

    if (has (CLAP_TRANSPORT_HAS_TIME_SIGNATURE))
    {
        transport.beatsPerBar = clap.tsig_num;
        transport.beatUnit = clap.tsig_denom;
    }

    // Unlike the fields above, this is set on every call: a clear flag means stopped, not unknown.
    transport.playing = has (CLAP_TRANSPORT_IS_PLAYING);
    known = true;
}

juce::Optional<juce::AudioPlayHead::PositionInfo> ClapPlayHead::getPosition() const
{
    if (! known)
        return {};

    return transport.toPositionInfo();
}
