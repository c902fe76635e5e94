#pragma once

#include <cstdint>
#include <vector>

/** MIDI messages as the formats deliver them. */
namespace MidiMessages
{
    using Bytes = std::vector<uint8_t>;

    inline Bytes controlChange (int controller, int value, int channel = 0)
    {
        return { (uint8_t) (0xb0 | channel), (uint8_t) controller, (uint8_t) value };
    }

    inline Bytes noteOn (int note, int velocity = 100)
    {
        return { 0x90, (uint8_t) note, (uint8_t) velocity };
    }

    inline Bytes noteOff (int note)
    {
        return { 0x80, (uint8_t) note, 0 };
    }

    inline Bytes programChange (int program)
    {
        return { 0xc0, (uint8_t) program };
    }
}
