#pragma once

#include "midilearn/MidiLearn.h"

#include <lv2/atom/atom.h>
#include <lv2/urid/urid.h>

/** MIDI from the host on the event port, beside its transport: each midi:MidiEvent of a block's
    sequence goes to the processor's MIDI learning, which reads only whole messages of their own
    size. */
class Lv2MidiInput
{
public:
    explicit Lv2MidiInput (const LV2_URID_Map& map);

    /** Audio thread, before the block: reads no further than capacity bytes from the sequence's start. */
    void read (const LV2_Atom_Sequence& events, size_t capacity, MidiLearn&) const noexcept;

private:
    const LV2_URID midiEvent;
};
