/*
 * Opens a plug-in's embedded X11 editor twice in one host window while a second thread runs the
 * instance in blocks on a 48 kHz clock, and prints what the plug-in answers as tab-separated
 * lines. The calling thread makes the GUI calls in the order create, scale, size, parent, show,
 * then hide and destroy, and serves the host in between. The X window is made at the first
 * successful create and kept for the next. Faults go to the shared Checks and the run goes on; a
 * missing X server or GUI extension ends it with Fatal.
 */
#include "Editor.h"

#include "Processing.h"

#include <X11/Xlib.h>

#include <cstdio>
#include <thread>

namespace ClapTestHost
{
    namespace
    {
        /** As GTK's and Qt's hosts do, an X error is noted and the host goes on: Xlib's own handler
            would end the process at the first. */
        int xErrors = 0;

        // Xlib keeps one handler for the whole process, so errors on connections the plug-in opens
        // through the same Xlib are counted here too. Xlib ignores the value returned.
        int noteXError (Display*, XErrorEvent* e)
        {
            std::fprintf (stderr, "X error %d on request %d.%d for 0x%lx\n", e->error_code, e->request_code, e->minor_code, e->resourceid);
            ++xErrors;
            return 0;
        }

        /** Silence through the instance at the pace of a 48 kHz device, until told to stop. */
        class AudioThread
        {
        public:
            AudioThread (Processing& p, Host& h, Checks& c) : processing (p), host (h), checks (c), thread ([this] { run(); }) {}

            ~AudioThread()
            {
                // The loop looks at the flag once a block, so the join waits for the block in
                // hand, its sleep and processing.stop().
                stopping = true;
                thread.join();
            }

        private:
            static constexpr uint32_t block = 512;

            void run()
            {
                // The role is taken before the first processing call and given up after the last,
                // also when start() fails.
                host.becomeAudioThread();
                InputEvents in (checks);
                OutputEvents out (checks);

                if (processing.start())
                {
                    auto next = std::chrono::steady_clock::now();

                    for (int64_t at = 0; ! stopping; at += block)
                    {
                        // The list only grows as the plug-in pushes, and nothing here reads it, so
                        // it is emptied for each block.
                        out.pushed.clear();

                        // A failed block ends the loop early; stop() below still runs, as it must
                        // after a successful start().
                        if (! processing.process (at, block, nullptr, nullptr, in, out))
                            break;

                        // 512 * 1000000 / 48000 gives 10666 microseconds, rounded down; the
                        // product, 512000000, still fits in 32 bits. Adding to a fixed schedule
                        // instead of to the present time keeps the time spent in process() from
                        // stretching the period, and a block that ends late is followed at once by
                        // the next.
                        next += std::chrono::microseconds (block * 1000000 / 48000);
                        std::this_thread::sleep_until (next);
                    }

                    processing.stop();
                }

                host.leaveAudioThread();
            }

            Processing& processing;
            Host& host;
            Checks& checks;
            std::atomic<bool> stopping { false };
            // Declared last and so built last: run() starts at once and uses the members above.
            std::thread thread;
        };
    }

    void showEditor (Instance& instance, Host& host, Checks& checks, double seconds)
    {
        auto* display = XOpenDisplay (nullptr);
        if (display == nullptr)
            throw Fatal ("no X server: DISPLAY names none that answers");

        XSetErrorHandler (noteXError);
        const auto* plugin = instance.get();
        const auto* gui = instance.extension<clap_plugin_gui_t> (CLAP_EXT_GUI);

        if (gui == nullptr)
            throw Fatal ("the plug-in has no GUI extension");

        const char* preferred = nullptr;
        bool preferredFloating = false;

        if (gui->get_preferred_api (plugin, &preferred, &preferredFloating))
            std::printf ("gui-preferred\t%s\t%s\n", preferred != nullptr ? preferred : "(none)",
                         preferredFloating ? "floating" : "embedded");

        std::printf ("gui-api\tx11 embedded %s\tx11 floating %s\n",
                     gui->is_api_supported (plugin, CLAP_WINDOW_API_X11, false) ? "yes" : "no",
                     gui->is_api_supported (plugin, CLAP_WINDOW_API_X11, true) ? "yes" : "no");

        Processing processing (instance, checks, 512, false);
        // CLAP activates on the main thread and starts processing on the audio thread, so this
        // comes before the audio thread exists.
        instance.activate (48000.0, 512);
        // Declared after processing, so on leaving the function it is joined before processing is
        // destroyed.
        AudioThread audio (processing, host, checks);

        const auto screen = DefaultScreen (display);
        Window window = 0;

        host.watch (ConnectionNumber (display),
                    [display]
                    {
                        // The events themselves are dropped, but left unread they would keep the
                        // descriptor readable. XPending is asked first because XNextEvent blocks
                        // on an empty queue.
                        while (XPending (display) > 0)
                        {
                            XEvent event;
                            XNextEvent (display, &event);
                        }
                    });
        host.onResizeRequest = [&] (uint32_t width, uint32_t height)
        {
            // Before the host's window exists, the size the plug-in gives afterwards is the one it gets.
            if (window == 0)
                return true;

            XResizeWindow (display, window, width, height);
            XFlush (display);
            return true;
        };

        // The steps of an embedded editor's life, in the order CLAP gives them.
        const auto open = [&] (const char* what) -> bool
        {
            // After a refusal there is no editor to hide or destroy, so the caller skips close().
            if (! gui->create (plugin, CLAP_WINDOW_API_X11, false))
            {
                checks.fail (std::string (what) + ": gui.create refused an embedded X11 editor");
                return false;
            }

            std::printf ("%s-scale\t%s\n", what, gui->set_scale (plugin, 1.0) ? "applied" : "ignored");
            std::printf ("%s-resizable\t%s\n", what, gui->can_resize (plugin) ? "yes" : "no");

            uint32_t width = 0, height = 0;
            // Asked before the window is made, so that the window can take the editor's size. If
            // the plug-in fills nothing in, both stay 0 and the window becomes 1x1, since X
            // rejects a width or height of zero.
            checks.expect (gui->get_size (plugin, &width, &height) && width > 0 && height > 0,
                           std::string (what) + ": gui.get_size gave no size");

            if (window == 0)
            {
                window = XCreateSimpleWindow (display, RootWindow (display, screen), 0, 0, std::max (width, 1u), std::max (height, 1u), 0,
                                              0, 0);
                XStoreName (display, window, "kestrel-clap-host");
                XMapWindow (display, window);
            }
            else
            {
                XResizeWindow (display, window, std::max (width, 1u), std::max (height, 1u));
            }

            // Sends the buffered window requests to the server before the plug-in, which may use a
            // connection of its own, gets the window's id.
            XFlush (display);

            clap_window_t parent {};
            parent.api = CLAP_WINDOW_API_X11;
            parent.x11 = window;
            checks.expect (gui->set_parent (plugin, &parent), std::string (what) + ": gui.set_parent failed");
            checks.expect (gui->show (plugin), std::string (what) + ": gui.show failed");
            // Waits until the server has handled this connection's requests, so that their errors
            // have been noted by now; False keeps the queued events.
            XSync (display, False);
            std::printf ("%s-shown\t0x%lx\t%ux%u\n", what, window, width, height);
            std::fflush (stdout);
            return true;
        };

        const auto close = [&] (const char* what)
        {
            uint32_t width = 0, height = 0;
            checks.expect (gui->get_size (plugin, &width, &height), std::string (what) + ": gui.get_size failed while shown");
            std::printf ("%s-size\t%ux%u\n", what, width, height);
            checks.expect (gui->hide (plugin), std::string (what) + ": gui.hide failed");
            gui->destroy (plugin);
            // The host goes on serving a little after destroy, before the editor is opened again
            // or the remaining timers and descriptors are printed.
            host.serve (std::chrono::milliseconds (100));
        };

        if (open ("gui"))
        {
            host.serve (std::chrono::milliseconds ((int64_t) (seconds * 1000)));
            std::printf ("gui-served\ttimers %d\tfile descriptors %d\n", host.registeredTimers(), host.registeredFds());

            // CLAP gives an instance one editor: a second create must be refused, not take the first's place.
            const auto second = gui->create (plugin, CLAP_WINDOW_API_X11, false);
            // The answer is printed and does not count as a failed check.
            std::printf ("second-gui\t%s\n", second ? "accepted" : "refused");
            host.serve (std::chrono::milliseconds (100));
            close ("gui");
        }

        // A host opens the editor again when the user asks again.
        if (open ("gui-again"))
        {
            host.serve (std::chrono::milliseconds (500));
            close ("gui-again");
        }

        // Both callbacks use this function's display, and this one its window too, so they are
        // dropped before the display closes and the function returns.
        host.onResizeRequest = nullptr;
        host.watch (-1, nullptr);
        std::printf ("gui-closed\ttimers %d\tfile descriptors %d\n", host.registeredTimers(), host.registeredFds());

        // Still 0 if no create succeeded. The window goes after the editors, because destroying an
        // X window destroys its children as well.
        if (window != 0)
            XDestroyWindow (display, window);

        XCloseDisplay (display);
        std::printf ("x-errors\t%d\n", xErrors);
    }
}
