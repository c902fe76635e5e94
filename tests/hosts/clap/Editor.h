#pragma once

#include "Plugin.h"

namespace ClapTestHost
{
    /** Shows the plug-in's editor embedded in a window of the host's own under X11, as a host with
        a window per plug-in does, while the audio thread processes silence in real time: created,
        sized, parented, shown, served for a while, then a second editor on the same instance tried,
        hidden and destroyed, and created again. Prints what it sees, a line each. */
    void showEditor (Instance&, Host&, Checks&, double seconds);
}
