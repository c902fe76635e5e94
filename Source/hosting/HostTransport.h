#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** What a host tells of its transport, in the host's own numbers, as the processor's play head
    reports it. */
struct HostTransport
{
    double bpm = 0.0;   // 0 or less: the host told none
    bool playing = false;
    double samplePosition = 0.0;
    double bar = 0.0;
    double beatsPerBar = 4.0, beatUnit = 4.0;

    /** The host's numbers may lie outside what the integers hold: those end at the integers' ends. */
    juce::AudioPlayHead::PositionInfo toPositionInfo() const noexcept;
};
