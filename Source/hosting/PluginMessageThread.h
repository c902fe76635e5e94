#pragma once

#include <juce_events/juce_events.h>

#include <vector>

/** JUCE's message loop inside a host that knows nothing of it: a thread of the plug-in's own
    serves it while no editor is open, so that the processor's and the parameters' timers run. While
    an editor is open the host's UI thread serves it instead, from the host's idle or timer calls,
    because the editor's window must live on the thread that the host draws on. One per process.

    Every message is delivered under one lock, which Pause takes: a host may delete an instance on
    a thread of its own while the loop is inside one of that instance's callbacks. */
class PluginMessageThread : private juce::Thread
{
public:
    PluginMessageThread();
    ~PluginMessageThread() override;

    /** While one lives, the thread that made it is the message thread and serves the loop from
        serve(); the plug-in's own thread rests. */
    class HostDriven
    {
    public:
        HostDriven();
        ~HostDriven();

        /** The host's UI thread: delivers the messages that are waiting. */
        void serve();

        /** The host's UI thread, when one of the loop's file descriptors is ready (getFds). */
        void serveFd (int fd);

        /** The file descriptors the loop waits on: its queue's and the window system's. */
        static std::vector<int> getFds();

    private:
        juce::SharedResourcePointer<PluginMessageThread> thread;
    };

    /** While one lives, no message is being delivered on any thread, and none will be: what it
        guards (an instance going) runs between two callbacks, never inside one. It waits for the
        message being delivered, if any, and no longer. */
    class Pause
    {
    public:
        Pause();
        ~Pause();
    };

private:
    void start();
    void stop();
    void run() override;

    /** Wakes the loop's thread from its wait for the next message. */
    static void wake();

    juce::WaitableEvent started;
};
