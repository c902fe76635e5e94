/*
 * Carries parameter changes made inside the plug-in out to the CLAP host. The listener callbacks
 * only set bits in pending and ask the host to call back; push() later swaps those bits out on the
 * audio thread and writes the matching events. Several changes between two pushes merge into one
 * event with the latest value.
 */
#include "ClapChangesToHost.h"

ClapChangesToHost::ClapChangesToHost (AudioThreadParameters& parametersToWatch, const ClapHost& hostToTell)
    : parameters (parametersToWatch), host (hostToTell)
{
    for (size_t row = 0; row < parameterTable.size(); ++row)
        parameters.parameter (row).addListener (this);
}

ClapChangesToHost::~ClapChangesToHost()
{
    // The parameters hold a bare pointer to this listener, so they must outlive it and be told to
    // forget it here.
    for (size_t row = 0; row < parameterTable.size(); ++row)
        parameters.parameter (row).removeListener (this);
}

size_t ClapChangesToHost::rowOf (int parameterIndex) const noexcept
{
    for (size_t row = 0; row < parameterTable.size(); ++row)
        if (parameters.parameter (row).getParameterIndex() == parameterIndex)
            return row;

    // One past the last row means not found; callers must test for it before indexing the arrays.
    return parameterTable.size();
}

void ClapChangesToHost::parameterValueChanged (int parameterIndex, float)
{
    // What the host set comes back through the parameters' announcement; it knows it already.
    if (parameters.isAnnouncing() || loadingState.load())
        return;

    // The float argument is unnamed, so value here is the Pending flag, not the new level; push()
    // reads the level itself.
    if (const auto row = rowOf (parameterIndex); row < parameterTable.size())
        note (row, value);
}

void ClapChangesToHost::parameterGestureChanged (int parameterIndex, bool gestureIsStarting)
{
    if (const auto row = rowOf (parameterIndex); row < parameterTable.size())
    {
        inGesture[row].store (gestureIsStarting);
        note (row, gestureIsStarting ? begin : end);
    }
}

void ClapChangesToHost::note (size_t row, uint8_t what)
{
    // The bit is set before the host is asked for anything, so the push that follows the request
    // finds it.
    pending[row].fetch_or (what);
    dirty.store (true);
    host.requestCallback();

    if (! processing.load())
        host.requestFlush();
}

void ClapChangesToHost::markDirtyIfChanged() const
{
    // The exchange clears the flag as it reads it, so a run of changes leads to one markDirty
    // call.
    if (dirty.exchange (false))
        host.markDirty();
}

void ClapChangesToHost::push (const clap_output_events_t& events) noexcept
{
    for (size_t row = 0; row < parameterTable.size(); ++row)
    {
        const auto what = pending[row].exchange (0);

        if (what == 0)
            continue;

        // Begin, value, end, in that order, and a gesture begun again after its end left open.
        if ((what & begin) != 0 && ! hostInGesture[row])
            hostInGesture[row] = pushGesture (events, row, CLAP_EVENT_PARAM_GESTURE_BEGIN);

        if ((what & value) != 0)
        {
            clap_event_param_value_t event {};
            event.header = { sizeof (event), 0, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_PARAM_VALUE, 0 };
            event.param_id = (clap_id) row;
            event.note_id = -1;
            event.port_index = event.channel = event.key = -1;
            event.value = parameters.plainValue (row);
            events.try_push (&events, &event.header);
        }

        // The flag follows what try_push accepted: a refused end leaves the gesture open in
        // hostInGesture.
        if ((what & end) != 0 && hostInGesture[row])
            hostInGesture[row] = ! pushGesture (events, row, CLAP_EVENT_PARAM_GESTURE_END);

        // Say the host has an open gesture and the user releases and grabs again between two
        // pushes: begin and end are both set, the begin above is skipped, the end goes out, and
        // this opens the new gesture.
        if (inGesture[row].load() && ! hostInGesture[row])
            hostInGesture[row] = pushGesture (events, row, CLAP_EVENT_PARAM_GESTURE_BEGIN);
    }
}

bool ClapChangesToHost::pushGesture (const clap_output_events_t& events, size_t row, uint16_t type) noexcept
{
    clap_event_param_gesture_t event {};
    event.header = { sizeof (event), 0, CLAP_CORE_EVENT_SPACE_ID, type, 0 };
    event.param_id = (clap_id) row;
    return events.try_push (&events, &event.header);
}
