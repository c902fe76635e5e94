#pragma once

#include <juce_events/juce_events.h>

/** JUCE's message loop inside a host that knows nothing of it: a thread of the plug-in's own
    serves it while no editor is open, so that the processor's and the ports' timers run. While an
    editor is open the host's UI thread serves it instead, from the editor's idle calls, because
    the editor's window must live on the thread that the host draws on. One per process.

    Every message is delivered under one lock, which Pause takes: a host may delete an instance on
    a thread of its own while the loop is inside one of that instance's callbacks. */
class Lv2MessageThread : private juce::Thread
{
public:
    Lv2MessageThread();
    ~Lv2MessageThread() override;

    /** While one lives, the thread that made it is the message thread and serves the loop from
        serve(); the plug-in's own thread rests. */
    class HostDriven
    {
    public:
        HostDriven();
        ~HostDriven();

        /** The host's UI thread: delivers the messages that are waiting. */
        void serve();

    private:
        juce::SharedResourcePointer<Lv2MessageThread> thread;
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
