#include "Lv2MidiInput.h"

#include "Lv2AtomWalk.h"

#include <lv2/midi/midi.h>

Lv2MidiInput::Lv2MidiInput (const LV2_URID_Map& map) : midiEvent (map.map (map.handle, LV2_MIDI__MidiEvent))
{}

void Lv2MidiInput::read (const LV2_Atom_Sequence& events, size_t capacity, MidiLearn& midiLearn) const noexcept
{
    // The walk has checked that each event's body lies within the buffer; the body is the message.
    Lv2AtomWalk::forEachEvent (events, capacity,
                               [&] (const LV2_Atom_Event& event)
                               {
                                   if (event.body.type == midiEvent)
                                       midiLearn.handle (reinterpret_cast<const uint8_t*> (&event.body + 1), event.body.size);
                               });
}
