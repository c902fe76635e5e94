#pragma once

#include "processor/Parameters.h"

#include <cstdint>

/** The LV2 plug-in's ports, in index order: the stereo audio, the host's events, the host's bypass
    switch, one control input per parameter in the table's order, then the MIDI input. A parameter
    added to the table becomes the last control port, so that no port a session names moves; the
    MIDI input, which sessions name by kind alone, moves up after it.

    MIDI has a port of its own: Ardour hands a port that takes MIDI only what the track's MIDI
    brings, so on an audio track the transport's position would never reach it. */
namespace Lv2Ports
{
    inline constexpr uint32_t audioInLeft = 0;
    inline constexpr uint32_t audioInRight = 1;
    inline constexpr uint32_t audioOutLeft = 2;
    inline constexpr uint32_t audioOutRight = 3;
    inline constexpr uint32_t events = 4;    // atom input: time:Position
    inline constexpr uint32_t enabled = 5;   // lv2:enabled, the host's bypass
    inline constexpr uint32_t firstParameter = 6;
    inline constexpr uint32_t midiIn = firstParameter + (uint32_t) parameterTable.size();   // atom input: midi:MidiEvent
    inline constexpr uint32_t count = midiIn + 1;

    /** The port of a parameter of the table, and the table's index of a port; the latter is
        parameterTable.size() for a port that is no parameter's. */
    constexpr uint32_t forParameter (size_t tableIndex) noexcept
    {
        return firstParameter + (uint32_t) tableIndex;
    }
    constexpr size_t parameterOf (uint32_t port) noexcept
    {
        return port >= firstParameter && port < midiIn ? (size_t) (port - firstParameter) : parameterTable.size();
    }
}
