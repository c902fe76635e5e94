#pragma once

#include <juce_events/juce_events.h>

/** JUCE's message loop inside a host that knows nothing of it: a thread of the plug-in's own
    serves it while no editor is open, so that the processor's and the ports' timers run. While an
    editor is open the host's UI thread serves it instead, from the editor's idle calls, because
    the editor's window must live on the thread that the host draws on. One per process. */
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

private:
    void start();
    void stop();
    void run() override;

    juce::WaitableEvent started;
};
