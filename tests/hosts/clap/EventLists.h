/*
 * Gives a plug-in the two C event lists that a CLAP process() or flush() call takes, backed by
 * vectors on the host's side. Each list carries a pointer to its owner in ctx, through which plain
 * function pointers find their way back to the object. The host fills the input list before the
 * call; the plug-in reads it by index and pushes its own events to the output list, which checks
 * and copies them. Faults on either side are reported to Checks. Call startBlock() before each
 * block, and clear the lists between calls, as neither empties itself.
 */
#pragma once

#include "Checks.h"

#include <clap/events.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace ClapTestHost
{
    /** The events the host hands to one process() or flush() call, sorted by time. */
    class InputEvents
    {
    public:
        explicit InputEvents (Checks& c) : checks (c)
        {
            // The list points back at this object, so a copied or moved one would still lead to
            // the old address; keep it in place while the plug-in may use the list.
            list.ctx = this;
            list.size = [] (const clap_input_events_t* l) { return (uint32_t) self (l).events.size(); };
            list.get = [] (const clap_input_events_t* l, uint32_t index) -> const clap_event_header_t*
            {
                auto& held = self (l);

                // With two events held, indices 0 and 1 are good; index 2 is reported and answered
                // with null.
                if (index >= held.events.size())
                {
                    held.checks.fail ("the plug-in asked for input event " + std::to_string (index) + " of "
                                      + std::to_string (held.events.size()));
                    return nullptr;
                }

                // Points into the vector, so it holds only until the next add() or clear().
                return &held.events[index].header;
            };
        }

        void clear() { events.clear(); }

        // Events are kept in the order they are added and nothing here sorts them, so the caller
        // adds them by rising time.
        void add (const clap_event_param_value_t& e) { events.push_back (Event { .value = e }); }

        void add (const clap_event_param_mod_t& e) { events.push_back (Event { .mod = e }); }

        const clap_input_events_t* get() const { return &list; }

    private:
        // Both event types begin with their header, so header reads properly whichever of them was
        // stored, and its type tells the plug-in which one it has.
        union Event
        {
            clap_event_header_t header;
            clap_event_param_value_t value;
            clap_event_param_mod_t mod;
        };

        static InputEvents& self (const clap_input_events_t* l) { return *static_cast<InputEvents*> (l->ctx); }

        Checks& checks;
        std::vector<Event> events;
        clap_input_events_t list {};
    };

    /** An event the plug-in pushed, kept whole, with the sample it lands on in the whole run. */
    struct PushedEvent
    {
        // Block start plus the event's time: time 10 in a block that starts at 1024 is sample
        // 1034.
        int64_t sample;
        std::vector<uint8_t> bytes;

        // The bytes start with a whole header, since push() turns away anything shorter.
        const clap_event_header_t& header() const { return *reinterpret_cast<const clap_event_header_t*> (bytes.data()); }

        template <typename Event> Event as() const
        {
            // Copies sizeof e bytes, so match the header's type and size to Event first: push()
            // also keeps events whose size it has reported.
            Event e;
            std::memcpy (&e, bytes.data(), sizeof e);
            return e;
        }
    };

    /** What the plug-in pushes during one process() or flush() call, checked as it comes: a
        header of a size the event's type has, a time inside the block, in order. */
    class OutputEvents
    {
    public:
        explicit OutputEvents (Checks& c) : checks (c)
        {
            list.ctx = this;
            list.try_push = [] (const clap_output_events_t* l, const clap_event_header_t* event)
            { return static_cast<OutputEvents*> (l->ctx)->push (event); };
        }

        /** A new block of frames samples that starts at blockStart in the whole run. */
        void startBlock (int64_t blockStart, uint32_t frames)
        {
            // Times count from the start of a block, so the order check begins again at 0. Zero
            // frames stands for a flush and turns off the check against the block's end. Events
            // already pushed stay.
            start = blockStart;
            length = frames;
            lastTime = 0;
        }

        const clap_output_events_t* get() const { return &list; }

        std::vector<PushedEvent> pushed;

    private:
        static uint32_t sizeOfCoreEvent (uint16_t type)
        {
            switch (type)
            {
                case CLAP_EVENT_PARAM_VALUE: return sizeof (clap_event_param_value_t);
                case CLAP_EVENT_PARAM_MOD: return sizeof (clap_event_param_mod_t);
                case CLAP_EVENT_PARAM_GESTURE_BEGIN:
                case CLAP_EVENT_PARAM_GESTURE_END: return sizeof (clap_event_param_gesture_t);
                case CLAP_EVENT_NOTE_ON:
                case CLAP_EVENT_NOTE_OFF:
                case CLAP_EVENT_NOTE_CHOKE:
                case CLAP_EVENT_NOTE_END: return sizeof (clap_event_note_t);
                case CLAP_EVENT_NOTE_EXPRESSION: return sizeof (clap_event_note_expression_t);
                case CLAP_EVENT_TRANSPORT: return sizeof (clap_event_transport_t);
                case CLAP_EVENT_MIDI: return sizeof (clap_event_midi_t);
                case CLAP_EVENT_MIDI_SYSEX: return sizeof (clap_event_midi_sysex_t);
                case CLAP_EVENT_MIDI2: return sizeof (clap_event_midi2_t);
                // No event that gets this far has size 0, so a core event of a type not listed is
                // always reported.
                default: return 0;
            }
        }

        bool push (const clap_event_header_t* event)
        {
            // Only this fault refuses the event, as without a whole header neither its type nor
            // its length can be relied on. The faults below are reported, but the event is still
            // kept and accepted.
            if (event == nullptr || event->size < sizeof (clap_event_header_t))
            {
                checks.fail ("the plug-in pushed an event without a whole header");
                return false;
            }

            const auto where = "the plug-in's event of type " + std::to_string (event->type) + " at time " + std::to_string (event->time);

            // Sizes are known only for CLAP's own event space; events of other spaces go straight
            // to the time checks. The chain reports at most one fault per event. In a block of 512
            // samples time 511 passes and 512 does not; equal times are in order.
            if (event->space_id == CLAP_CORE_EVENT_SPACE_ID && event->size != sizeOfCoreEvent (event->type))
                checks.fail (where + " has the size " + std::to_string (event->size) + ", not its type's "
                             + std::to_string (sizeOfCoreEvent (event->type)));
            // A flush has no block: its events' times mean nothing.
            else if (length > 0 && event->time >= length)
                checks.fail (where + " is beyond the block of " + std::to_string (length) + " samples");
            else if (event->time < lastTime)
                checks.fail (where + " comes after one at time " + std::to_string (lastTime));

            // Moves on even after a fault, so times 10, 5, 7 give one report, for the 5.
            lastTime = event->time;
            const auto* bytes = reinterpret_cast<const uint8_t*> (event);
            // Copied by the size in the header, because the plug-in's event need not outlive this
            // call.
            pushed.push_back ({ start + event->time, std::vector<uint8_t> (bytes, bytes + event->size) });
            return true;
        }

        Checks& checks;
        clap_output_events_t list {};
        int64_t start = 0;
        uint32_t length = 0, lastTime = 0;
    };
}
