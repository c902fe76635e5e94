#pragma once

#include "ClapExtensions.h"

#include <clap/ext/gui.h>
#include <clap/ext/params.h>
#include <clap/ext/state.h>
#include <clap/ext/thread-check.h>
#include <clap/ext/timer-support.h>
#include <clap/host.h>

/** The host as an instance sees it: the host's own calls, and the extensions it offers, each looked
    up once at the instance's init (none may be asked for before) and null where the host has none.
    Every call checks that the host offers it. */
class ClapHost
{
public:
    explicit ClapHost (const clap_host_t& hostToUse) : host (hostToUse) {}

    /** Main thread, at init. */
    void findExtensions();

    /** Main-thread calls are refused on any other thread where the host can tell; where it cannot,
        they are taken on trust. */
    bool isMainThread() const;

    // Any thread.
    void requestCallback() const { host.request_callback (&host); }
    void requestFlush() const;
    void requestResize (int width, int height) const;

    // Main thread.
    void markDirty() const;
    void rescanValues() const;

    // Audio thread.
    void tailChanged() const;

    const clap_host_timer_support_t* timers() const noexcept { return timerSupport; }
    const clap_host_posix_fd_support_t* fileDescriptors() const noexcept { return fdSupport; }
    const clap_host_t& get() const noexcept { return host; }

private:
    template <typename Extension> const Extension* find (const char* id) const
    {
        return static_cast<const Extension*> (host.get_extension (&host, id));
    }

    const clap_host_t& host;
    const clap_host_params_t* params = nullptr;
    const clap_host_state_t* state = nullptr;
    const clap_host_thread_check_t* threadCheck = nullptr;
    const clap_host_timer_support_t* timerSupport = nullptr;
    const clap_host_posix_fd_support_t* fdSupport = nullptr;
    const clap_host_gui_t* gui = nullptr;
    const clap_host_tail_t* tail = nullptr;
};
