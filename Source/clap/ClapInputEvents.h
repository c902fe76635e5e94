#pragma once

#include <clap/events.h>

#include <algorithm>
#include <cstdint>

/** A process call's events from the host, in the form BlockPieces asks for: the time of each, held
    within the block, and the event itself once it is due, its header checked before anything else
    of it is read. An event KESTREL does not read, or whose header is wrong for its type, is passed
    over. Events are taken in the list's order, as CLAP sorts them; one due earlier than the last
    takes effect at once. */
class ClapInputEvents
{
public:
    ClapInputEvents (const clap_input_events_t* list, uint32_t framesInBlock) noexcept
        : events (list), count (list != nullptr ? list->size (list) : 0), frames (framesInBlock)
    {}

    /** The next event's sample in the block; far beyond it when none is left. */
    int nextChangeTime() const noexcept
    {
        if (index == count)
            return never;

        const auto* header = events->get (events, index);
        return header != nullptr ? (int) std::min ({ header->time, frames, (uint32_t) never }) : 0;
    }

    /** The next event, now due: null when it is none that KESTREL reads. */
    const clap_event_header_t* take() noexcept
    {
        const auto* header = events->get (events, index++);
        return header != nullptr && header->space_id == CLAP_CORE_EVENT_SPACE_ID && header->size >= sizeOf (header->type) ? header
                                                                                                                          : nullptr;
    }

    /** The size of the events KESTREL reads, by type; more than any event for the rest. */
    static constexpr uint32_t sizeOf (uint16_t type) noexcept
    {
        switch (type)
        {
            case CLAP_EVENT_PARAM_VALUE: return sizeof (clap_event_param_value_t);
            case CLAP_EVENT_PARAM_MOD: return sizeof (clap_event_param_mod_t);
            case CLAP_EVENT_TRANSPORT: return sizeof (clap_event_transport_t);
            case CLAP_EVENT_MIDI: return sizeof (clap_event_midi_t);
            case CLAP_EVENT_NOTE_ON:
            case CLAP_EVENT_NOTE_OFF: return sizeof (clap_event_note_t);
            default: return UINT32_MAX;
        }
    }

private:
    static constexpr int never = INT32_MAX;

    const clap_input_events_t* const events;
    const uint32_t count;
    const uint32_t frames;
    uint32_t index = 0;
};
