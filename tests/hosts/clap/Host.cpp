/*
 * Plays the host side of CLAP for one plug-in instance at a time and reports callbacks that come
 * on the wrong thread or in the wrong state. The constructor fills the C function tables with
 * lambdas that find their object again through host_data, and get_extension hands those tables out
 * by id. Requests that the main thread has to answer set a flag and write to a pipe; serve()
 * sleeps in poll on that pipe and the watched descriptors until one is ready or a timer is due.
 * The timer and descriptor maps have no lock, so serve() must run on the thread that constructed
 * the Host.
 */
#include "Host.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cstring>

namespace ClapTestHost
{
    namespace
    {
        std::string named (const char* call)
        {
            return std::string ("the plug-in called ") + call;
        }
    }

    // The constructing thread is the main thread for the object's whole life; mainThread is set
    // here and nowhere else.
    Host::Host (Checks& c) : checks (c), mainThread (std::this_thread::get_id())
    {
        int ends[2];

        // Both ends must be non-blocking: serveOnce() reads until the pipe is empty and would hang
        // on a blocking read end, and wake() would stall its caller, possibly the audio thread, on
        // a full blocking write end.
        if (pipe2 (ends, O_CLOEXEC | O_NONBLOCK) != 0)
            throw Fatal ("cannot make the host's wake-up pipe");

        wakeRead = ends[0];
        wakeWrite = ends[1];

        host.clap_version = CLAP_VERSION;
        // of() casts this pointer back in each callback, so the object has to stay at its address;
        // the class cannot be copied for that reason too.
        host.host_data = this;
        host.name = "kestrel-clap-host";
        host.vendor = "KESTREL";
        host.url = "";
        host.version = "1.0.0";

        // The plug-in may use none of the host's callbacks while the factory creates it.
        host.get_extension = [] (const clap_host_t* h, const char* id) -> const void*
        {
            auto& self = of (h);

            if (self.creating)
                self.checks.fail (named ("host.get_extension") + " while the factory was creating it");

            // A null id is answered here, because extension() passes the id straight to strcmp.
            return id != nullptr ? self.extension (id) : nullptr;
        };
        host.request_restart = [] (const clap_host_t* h)
        {
            auto& self = of (h);

            if (self.creating)
                self.checks.fail (named ("host.request_restart") + " while the factory was creating it");

            // The host runs its file through to the end; a restart would change what it measures.
            ++self.restartsRequested;
        };
        host.request_process = [] (const clap_host_t* h)
        {
            // The request is checked but starts nothing; processing does not depend on it.
            if (of (h).creating)
                of (h).checks.fail (named ("host.request_process") + " while the factory was creating it");
        };
        host.request_callback = [] (const clap_host_t* h)
        {
            auto& self = of (h);

            if (self.creating)
                self.checks.fail (named ("host.request_callback") + " while the factory was creating it");

            // The flag must be set before the wake-up. The other way round, the loop could drain
            // the byte, find the flag still false and go back to sleep with the request unserved.
            self.callbackRequested = true;
            self.wake();
        };

        threadCheck.is_main_thread = [] (const clap_host_t* h) { return std::this_thread::get_id() == of (h).mainThread; };
        // While no thread processes, audioThread holds the default id, which no running thread
        // has, so the answer is false for everyone.
        threadCheck.is_audio_thread = [] (const clap_host_t* h) { return std::this_thread::get_id() == of (h).audioThread.load(); };

        params.rescan = [] (const clap_host_t* h, clap_param_rescan_flags flags)
        {
            auto& self = of (h);
            self.onMainThread ("params.rescan");

            if ((flags & CLAP_PARAM_RESCAN_ALL) != 0 && self.active)
                self.checks.fail (named ("params.rescan (CLAP_PARAM_RESCAN_ALL)") + " while active");

            // The count goes up even when the call was reported above, since the result of
            // onMainThread() is not used here.
            ++self.paramRescans;
        };
        params.clear = [] (const clap_host_t* h, clap_id, clap_param_clear_flags) { of (h).onMainThread ("params.clear"); };
        params.request_flush = [] (const clap_host_t* h)
        {
            auto& self = of (h);

            if (self.isAudioThreadNow())
                self.checks.fail (named ("params.request_flush") + " on the audio thread, inside process()");

            // serveOnce() takes this flag only while the plug-in is inactive. A request made while
            // active therefore stays set and leads to a flush in the first round after
            // deactivation, if process() was not enough.
            self.flushRequested = true;
            self.wake();
        };

        state.mark_dirty = [] (const clap_host_t* h)
        {
            auto& self = of (h);
            self.onMainThread ("state.mark_dirty");
            ++self.markedDirty;
        };

        latency.changed = [] (const clap_host_t* h)
        {
            auto& self = of (h);
            self.onMainThread ("latency.changed");

            // Only while inactive, or while activate() runs; an active plug-in asks for a restart.
            if (self.active && ! self.activating)
                self.checks.fail (named ("latency.changed") + " while active");

            ++self.latencyChanges;
        };

        tail.changed = [] (const clap_host_t* h)
        {
            auto& self = of (h);

            if (! self.isAudioThreadNow())
                self.checks.fail (named ("tail.changed") + " off the audio thread");

            ++self.tailChanges;
        };

        timerSupport.register_timer = [] (const clap_host_t* h, uint32_t periodMs, clap_id* id)
        {
            auto& self = of (h);

            // The thread check comes first, so a call from the wrong thread is reported even if id
            // is null. A null id on the right thread is refused without a report.
            if (! self.onMainThread ("timer_support.register_timer") || id == nullptr)
                return false;

            // Periods under a millisecond would spin the loop; the host may lengthen them.
            const auto period = std::chrono::milliseconds (std::max<uint32_t> (periodMs, 1));
            *id = self.nextTimer++;
            // The first call is due one full period from now: a timer of 20 ms registered at 100
            // ms is due at 120 ms. Ids count up from 1 and detach() does not reset them, so a
            // later instance does not get an earlier one's id.
            self.timers[*id] = { period, std::chrono::steady_clock::now() + period };
            return true;
        };
        timerSupport.unregister_timer = [] (const clap_host_t* h, clap_id id)
        {
            auto& self = of (h);

            if (! self.onMainThread ("timer_support.unregister_timer"))
                return false;

            // The erase is both the test and the removal: it returns 0 for an id that was never
            // given out or is already gone.
            if (self.timers.erase (id) == 0)
            {
                self.checks.fail (named ("timer_support.unregister_timer") + " for the timer " + std::to_string (id)
                                  + ", which it does not hold");
                return false;
            }

            return true;
        };

        fdSupport.register_fd = [] (const clap_host_t* h, int fd, clap_posix_fd_flags_t flags)
        {
            auto& self = of (h);

            if (! self.onMainThread ("posix_fd_support.register_fd"))
                return false;

            // emplace leaves an existing entry alone, so registering a descriptor twice fails and
            // keeps the first flags; changing them takes modify_fd.
            if (fd < 0 || ! self.fds.emplace (fd, flags).second)
            {
                self.checks.fail (named ("posix_fd_support.register_fd") + " for the descriptor " + std::to_string (fd)
                                  + ", which is not one or is registered already");
                return false;
            }

            return true;
        };
        fdSupport.modify_fd = [] (const clap_host_t* h, int fd, clap_posix_fd_flags_t flags)
        {
            auto& self = of (h);

            if (! self.onMainThread ("posix_fd_support.modify_fd"))
                return false;

            const auto found = self.fds.find (fd);

            if (found == self.fds.end())
            {
                self.checks.fail (named ("posix_fd_support.modify_fd") + " for the descriptor " + std::to_string (fd)
                                  + ", which it did not register");
                return false;
            }

            // The new flags count from the next round on, because serveOnce() builds its poll list
            // afresh each time.
            found->second = flags;
            return true;
        };
        fdSupport.unregister_fd = [] (const clap_host_t* h, int fd)
        {
            auto& self = of (h);

            if (! self.onMainThread ("posix_fd_support.unregister_fd"))
                return false;

            if (self.fds.erase (fd) == 0)
            {
                self.checks.fail (named ("posix_fd_support.unregister_fd") + " for the descriptor " + std::to_string (fd)
                                  + ", which it did not register");
                return false;
            }

            return true;
        };

        gui.resize_hints_changed = [] (const clap_host_t*) {};
        gui.request_resize = [] (const clap_host_t* h, uint32_t width, uint32_t height)
        {
            auto& self = of (h);
            std::printf ("gui-request-resize\t%ux%u\n", width, height);
            // The handler runs only on the main thread. Unlike the other main-thread calls, a
            // request from elsewhere is just refused, with no failed check; it is refused as well
            // when no handler is set.
            return self.onResizeRequest != nullptr && self.isMainThreadNow() && self.onResizeRequest (width, height);
        };
        gui.request_show = [] (const clap_host_t*) { return true; };
        gui.request_hide = [] (const clap_host_t*) { return true; };
        gui.closed = [] (const clap_host_t* h, bool) { ++of (h).guiClosed; };

        audioPorts.is_rescan_flag_supported = [] (const clap_host_t* h, uint32_t)
        {
            // The answer is no for whatever flag is asked about, which is why rescan below reports
            // a failure on each call.
            of (h).onMainThread ("audio_ports.is_rescan_flag_supported");
            return false;
        };
        audioPorts.rescan = [] (const clap_host_t* h, uint32_t)
        {
            auto& self = of (h);
            self.onMainThread ("audio_ports.rescan");
            // The host said it supports no rescan.
            self.checks.fail (named ("audio_ports.rescan") + " with a flag the host does not support");
        };
    }

    // No thread may call wake() any more once this runs, since the descriptor numbers could by
    // then belong to something else.
    Host::~Host()
    {
        close (wakeRead);
        close (wakeWrite);
    }

    Host& Host::of (const clap_host_t* h)
    {
        return *static_cast<Host*> (h->host_data);
    }

    bool Host::isMainThreadNow() const
    {
        return std::this_thread::get_id() == mainThread;
    }

    bool Host::isAudioThreadNow() const
    {
        return std::this_thread::get_id() == audioThread.load();
    }

    // Reports a call from the wrong thread and tells the caller about it. Callbacks that change
    // the timer or descriptor maps must stop on false, as the loop reads those maps without a
    // lock; those that only bump an atomic counter may ignore it.
    bool Host::onMainThread (const char* call)
    {
        if (isMainThreadNow())
            return true;

        checks.fail (named (call) + " off the main thread");
        return false;
    }

    // The array is rebuilt for each call, but the pointers in it lead to members, so a table
    // handed out stays valid as long as the Host does. An unknown id gives null, which tells the
    // plug-in that the extension is not there.
    const void* Host::extension (const char* id)
    {
        const std::pair<const char*, const void*> extensions[] {
            { CLAP_EXT_THREAD_CHECK, &threadCheck },
            { CLAP_EXT_PARAMS, &params },
            { CLAP_EXT_STATE, &state },
            { CLAP_EXT_LATENCY, &latency },
            { CLAP_EXT_TAIL, &tail },
            { CLAP_EXT_TIMER_SUPPORT, &timerSupport },
            { CLAP_EXT_POSIX_FD_SUPPORT, &fdSupport },
            { CLAP_EXT_GUI, &gui },
            { CLAP_EXT_AUDIO_PORTS, &audioPorts },
        };

        for (const auto& [name, table] : extensions)
            if (std::strcmp (id, name) == 0)
                return table;

        return nullptr;
    }

    void Host::attach (const clap_plugin_t* p)
    {
        plugin = p;
    }

    // Drops what belonged to the instance, so that the next one starts with no timers, descriptors
    // or pending requests. The public counters are kept and go on adding up across instances.
    void Host::detach()
    {
        plugin = nullptr;
        timers.clear();
        fds.clear();
        callbackRequested = false;
        flushRequested = false;
    }

    // Must run on the processing thread itself, because it records the id of its caller.
    void Host::becomeAudioThread()
    {
        audioThread = std::this_thread::get_id();
    }

    void Host::leaveAudioThread()
    {
        // Back to the id that no running thread has. The wake-up that follows makes serve() ask
        // done() again at once instead of at its next timeout.
        audioThread = std::thread::id();
        wake();
    }

    void Host::wake()
    {
        const char byte = 1;
        // A full pipe wakes the loop as well as one more byte would.
        [[maybe_unused]] const auto written = write (wakeWrite, &byte, 1);
    }

    // Holds one descriptor: a second call replaces the first, and a negative fd stops the
    // watching. The handler has to read what is there, or poll will report the descriptor again at
    // once and the loop will spin.
    void Host::watch (int fd, std::function<void()> handler)
    {
        ownFd = fd;
        ownFdHandler = std::move (handler);
    }

    int Host::registeredTimers() const
    {
        return (int) timers.size();
    }

    int Host::registeredFds() const
    {
        return (int) fds.size();
    }

    void Host::serve (std::chrono::milliseconds longest, const std::function<bool()>& done)
    {
        const auto end = std::chrono::steady_clock::now() + longest;

        for (;;)
        {
            // A round without waiting comes first, so pending work is served before done() is
            // asked, and even a time of zero serves the plug-in once.
            serveOnce (0);

            if (done != nullptr && done())
                return;

            const auto now = std::chrono::steady_clock::now();

            if (now >= end)
                return;

            // Sleep until the earliest timer, but not past the end.
            auto until = end;
            for (const auto& [id, timer] : timers)
                until = std::min (until, timer.due);

            // Rounding up matters: 2.3 ms becomes 3, whereas 0.4 ms rounded down would be 0 and
            // make the loop spin until the timer is due. Overdue timers are clamped to 0, because
            // a negative timeout makes poll wait without limit.
            serveOnce ((int) std::chrono::ceil<std::chrono::milliseconds> (std::max (until - now, std::chrono::nanoseconds (0))).count());
        }
    }

    // One round: wait, empty the pipe, then serve the host's own descriptor, the requested
    // callback, the flush, the plug-in's descriptors and last its timers.
    void Host::serveOnce (int timeoutMs)
    {
        // The positions count below: the pipe is at 0, the host's own descriptor at 1 if there is
        // one, and the plug-in's follow. ownFd is looked at again later to find where they start,
        // so it must not appear or vanish during a round.
        std::vector<pollfd> watched { { wakeRead, POLLIN, 0 } };

        if (ownFd >= 0)
            watched.push_back ({ ownFd, POLLIN, 0 });

        // A descriptor registered for errors alone gets no event bits here; poll reports errors
        // and hang-ups unasked.
        for (const auto& [fd, flags] : fds)
            watched.push_back (
                { fd, (short) (((flags & CLAP_POSIX_FD_READ) != 0 ? POLLIN : 0) | ((flags & CLAP_POSIX_FD_WRITE) != 0 ? POLLOUT : 0)), 0 });

        // A signal may interrupt the wait. The round then goes on with nothing ready, and flags
        // and timers are still served.
        if (poll (watched.data(), watched.size(), timeoutMs) < 0 && errno != EINTR)
            throw Fatal ("poll failed: " + std::string (std::strerror (errno)));

        char drained[64];
        // Emptied before the flags are read: a request that arrives after this leaves a new byte,
        // which ends the next poll at once. Many wake-ups before it count as one.
        while (read (wakeRead, drained, sizeof drained) > 0)
        {}

        const auto* p = plugin.load();

        // Served before the check for an instance, so the host's own descriptor works with no
        // plug-in attached.
        if (ownFd >= 0 && (watched[1].revents & POLLIN) != 0)
            ownFdHandler();

        if (p == nullptr)
            return;

        // The flag is cleared before the call, so a request made from inside on_main_thread is
        // kept for the next round.
        if (callbackRequested.exchange (false))
            p->on_main_thread (p);

        // While active the plug-in gets its events in process(); inactive, through a flush.
        if (! active && flushRequested.exchange (false))
        {
            if (const auto* ext = static_cast<const clap_plugin_params_t*> (p->get_extension (p, CLAP_EXT_PARAMS)))
            {
                // The flush brings no input events, and the output list accepts what the plug-in
                // sends and drops it.
                const clap_input_events_t none { nullptr, [] (const clap_input_events_t*) { return 0u; },
                                                 [] (const clap_input_events_t*, uint32_t) -> const clap_event_header_t*
                                                 { return nullptr; } };
                const clap_output_events_t ignored { nullptr,
                                                     [] (const clap_output_events_t*, const clap_event_header_t*) { return true; } };
                ext->flush (p, &none, &ignored);
            }
        }

        // Each descriptor that is ready, if the plug-in still holds it once the ones before are served.
        const auto* fdExtension = static_cast<const clap_plugin_posix_fd_support_t*> (p->get_extension (p, CLAP_EXT_POSIX_FD_SUPPORT));

        for (size_t i = ownFd >= 0 ? 2 : 1; i < watched.size(); ++i)
        {
            const auto events = watched[i].revents;
            // Looked up again because a handler earlier in this round may have unregistered it.
            const auto found = fds.find (watched[i].fd);

            if (events == 0 || found == fds.end())
                continue;

            // Bits can combine: data left on a closed connection can give both read and error.
            const auto flags = (clap_posix_fd_flags_t) (((events & POLLIN) != 0 ? CLAP_POSIX_FD_READ : 0)
                                                        | ((events & POLLOUT) != 0 ? CLAP_POSIX_FD_WRITE : 0)
                                                        | ((events & (POLLERR | POLLHUP | POLLNVAL)) != 0 ? CLAP_POSIX_FD_ERROR : 0));

            if (fdExtension == nullptr)
            {
                checks.fail ("the plug-in registered a file descriptor but has no posix-fd-support extension");
                // Removed so that the same failure does not come back in each round while the
                // descriptor stays ready.
                fds.erase (found);
                continue;
            }

            fdExtension->on_fd (p, watched[i].fd, flags);
        }

        const auto now = std::chrono::steady_clock::now();
        // The due ids are collected first, since on_timer may register or unregister timers and so
        // change the map under the loop.
        std::vector<clap_id> due;

        for (auto& [id, timer] : timers)
        {
            if (timer.due <= now)
            {
                due.push_back (id);
                // Counting from the old due time keeps the beat steady: due at 100 with a period
                // of 10, served at 104, gives 110. Served at 135 it gives 135, so the timer fires
                // once more in the next round and the other missed beats are dropped.
                timer.due = std::max (timer.due + timer.period, now);
            }
        }

        if (due.empty())
            return;

        const auto* timerExtension = static_cast<const clap_plugin_timer_support_t*> (p->get_extension (p, CLAP_EXT_TIMER_SUPPORT));

        for (const auto id : due)
        {
            // An earlier on_timer call in this round may have unregistered this one.
            if (timers.count (id) == 0)
                continue;

            if (timerExtension == nullptr)
            {
                checks.fail ("the plug-in registered a timer but has no timer-support extension");
                timers.erase (id);
                continue;
            }

            timerExtension->on_timer (p, id);
        }
    }
}
