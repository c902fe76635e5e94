#pragma once

#include "Checks.h"
#include "clap/ClapExtensions.h"

#include <clap/ext/audio-ports.h>
#include <clap/ext/gui.h>
#include <clap/ext/latency.h>
#include <clap/ext/params.h>
#include <clap/ext/state.h>
#include <clap/ext/thread-check.h>
#include <clap/ext/timer-support.h>
#include <clap/host.h>
#include <clap/plugin.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace ClapTestHost
{
    /** The host as the plug-in sees it: clap_host_t and the host's extensions, the two threads'
        roles, and the main thread's loop that serves the plug-in's callbacks, timers and file
        descriptors. Every [main-thread] call the plug-in makes is checked to come from the main
        thread, and the thread-check extension says truthfully which thread is which. */
    class Host
    {
    public:
        explicit Host (Checks&);
        ~Host();

        Host (const Host&) = delete;
        Host& operator= (const Host&) = delete;

        const clap_host_t* get() const { return &host; }

        /** The instance the loop serves; none while it is created, and none once it is destroyed. */
        void attach (const clap_plugin_t* plugin);
        void detach();

        /** Called by the thread that processes, when it starts and when it is done. */
        void becomeAudioThread();
        void leaveAudioThread();

        /** What the host knows of the instance's state, for the checks of calls that the state forbids. */
        std::atomic<bool> creating { false }, active { false }, activating { false };

        /** Serves the plug-in on the main thread until done() says so (it is asked after every
            wake-up) or the time is up. */
        void serve (std::chrono::milliseconds longest, const std::function<bool()>& done = {});

        /** Wakes the loop from any thread. */
        void wake();

        /** A file descriptor of the host's own that the loop watches too, such as the X server's. */
        void watch (int fd, std::function<void()> handler);

        /** What the plug-in asked for; the GUI's requests for whoever shows it. */
        std::function<bool (uint32_t, uint32_t)> onResizeRequest;
        std::atomic<int> markedDirty { 0 }, restartsRequested { 0 }, latencyChanges { 0 }, tailChanges { 0 }, paramRescans { 0 },
            guiClosed { 0 };

        int registeredTimers() const;
        int registeredFds() const;

    private:
        static Host& of (const clap_host_t*);
        bool isMainThreadNow() const;
        bool isAudioThreadNow() const;
        bool onMainThread (const char* call);

        const void* extension (const char* id);
        void serveOnce (int timeoutMs);

        Checks& checks;
        clap_host_t host {};
        std::thread::id mainThread;
        std::atomic<std::thread::id> audioThread {};
        std::atomic<const clap_plugin_t*> plugin { nullptr };
        std::atomic<bool> callbackRequested { false }, flushRequested { false };
        int wakeRead = -1, wakeWrite = -1;

        struct Timer
        {
            std::chrono::milliseconds period;
            std::chrono::steady_clock::time_point due;
        };

        std::map<clap_id, Timer> timers;
        clap_id nextTimer = 1;
        std::map<int, clap_posix_fd_flags_t> fds;
        int ownFd = -1;
        std::function<void()> ownFdHandler;

        clap_host_thread_check_t threadCheck {};
        clap_host_params_t params {};
        clap_host_state_t state {};
        clap_host_latency_t latency {};
        clap_host_tail_t tail {};
        clap_host_timer_support_t timerSupport {};
        clap_host_posix_fd_support_t fdSupport {};
        clap_host_gui_t gui {};
        clap_host_audio_ports_t audioPorts {};
    };
}
