/*
 * Pumps JUCE's message queue from one thread at a time. The class's own thread does it from
 * construction on; a HostDriven stops that thread, claims the queue for its caller, and starts the
 * thread again when destroyed.
 */
#include "Lv2MessageThread.h"

namespace juce::detail
{
    // JUCE's Linux message queue (juce_Messaging_linux.cpp): one message, or false when none waits.
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

Lv2MessageThread::Lv2MessageThread() : juce::Thread ("KESTREL LV2 messages")
{
    start();
}

Lv2MessageThread::~Lv2MessageThread()
{
    juce::MessageManager::getInstance()->stopDispatchLoop();
    stop();
}

void Lv2MessageThread::start()
{
    startThread (Priority::high);
    // The loop must be this thread's before anything posts to it.
    started.wait (10000);
}

void Lv2MessageThread::stop()
{
    signalThreadShouldExit();
    // Waits without limit, so the loop has ended before another thread takes over the queue.
    stopThread (-1);
}

void Lv2MessageThread::run()
{
    juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
    started.signal();

    while (! threadShouldExit())
        if (! juce::detail::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
}

Lv2MessageThread::HostDriven::HostDriven()
{
    thread->stop();
    juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
}

Lv2MessageThread::HostDriven::~HostDriven()
{
    thread->start();
}

void Lv2MessageThread::HostDriven::serve()
{
    // Claimed afresh on each call, so that the calling thread counts as the message thread.
    juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();

    while (juce::detail::dispatchNextMessageOnSystemQueue (true))
    {}
}
