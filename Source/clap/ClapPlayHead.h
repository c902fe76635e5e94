#pragma once

#include "hosting/HostTransport.h"

#include <clap/events.h>

/** The host's transport as CLAP hosts give it: with each process call, and as events inside the
    block where it changes. The last one holds; until the first, the play head knows nothing, and
    the delay follows the instance's own tempo. */
class ClapPlayHead : public juce::AudioPlayHead
{
public:
    /** Audio thread: the transport from here on, at this sample rate. */
    void take (const clap_event_transport_t& transport, double sampleRate) noexcept;

    juce::Optional<PositionInfo> getPosition() const override;

private:
    bool known = false;
    HostTransport transport;
};
