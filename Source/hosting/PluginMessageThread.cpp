#include "PluginMessageThread.h"

#include <juce_events/native/juce_EventLoopInternal_linux.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace juce::detail
{
    // JUCE's Linux message queue (juce_Messaging_linux.cpp): delivers the messages that wait, or
    // with false sleeps until one comes and delivers it; false when none waits.
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace
{
    /** Held while a message is delivered, and while a Pause lives. Recursive, so that a host that
        deletes an instance from inside a message of the loop it serves does not wait for itself. */
    std::recursive_mutex delivering;

    // Pauses that wait for the lock: the loop's thread lets go of it for them.
    std::atomic<int> pausesWaiting { 0 };
    std::mutex pauseMutex;
    std::condition_variable pausesDone;
}

PluginMessageThread::PluginMessageThread() : juce::Thread ("KESTREL messages")
{
    start();
}

PluginMessageThread::~PluginMessageThread()
{
    stop();
}

void PluginMessageThread::start()
{
    startThread (Priority::high);
    // The loop must be this thread's before anything posts to it.
    started.wait (10000);
}

void PluginMessageThread::stop()
{
    signalThreadShouldExit();
    wake();
    stopThread (-1);
}

void PluginMessageThread::wake()
{
    juce::MessageManager::callAsync ([] {});
}

void PluginMessageThread::run()
{
    juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
    started.signal();

    while (! threadShouldExit())
    {
        {
            std::unique_lock lock (pauseMutex);
            pausesDone.wait (lock, [] { return pausesWaiting.load() == 0; });
        }

        // Asleep until a message comes, which a Pause sends, rather than looking a thousand times a second.
        const std::scoped_lock lock (delivering);
        juce::detail::dispatchNextMessageOnSystemQueue (false);
    }
}

PluginMessageThread::HostDriven::HostDriven()
{
    thread->stop();
    juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
}

PluginMessageThread::HostDriven::~HostDriven()
{
    thread->start();
}

void PluginMessageThread::HostDriven::serve()
{
    juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();

    for (;;)
    {
        const std::scoped_lock lock (delivering);

        if (! juce::detail::dispatchNextMessageOnSystemQueue (true))
            return;
    }
}

void PluginMessageThread::HostDriven::serveFd (int fd)
{
    juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
    const std::scoped_lock lock (delivering);
    juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd (fd);
}

std::vector<int> PluginMessageThread::HostDriven::getFds()
{
    return juce::LinuxEventLoopInternal::getRegisteredFds();
}

PluginMessageThread::Pause::Pause()
{
    ++pausesWaiting;
    wake();
    delivering.lock();
}

PluginMessageThread::Pause::~Pause()
{
    delivering.unlock();
    {
        const std::scoped_lock lock (pauseMutex);
        --pausesWaiting;
    }
    pausesDone.notify_all();
}
