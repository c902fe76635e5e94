#pragma once

#include <cstdio>
#include <mutex>
#include <stdexcept>
#include <string>

namespace ClapTestHost
{
    /** A command line the host cannot run: exit 2. */
    struct UsageError : std::runtime_error
    {
        using std::runtime_error::runtime_error;
    };

    /** Something that stops the run: a file that cannot be read, a plug-in that does not load. Exit 1. */
    struct Fatal : std::runtime_error
    {
        using std::runtime_error::runtime_error;
    };

    /** The plug-in's faults a careful host notices on its way: each is reported when found, from
        whichever thread found it, and the run goes on where it can, so one run shows them all. */
    class Checks
    {
    public:
        void fail (const std::string& message)
        {
            const std::lock_guard lock (mutex);
            ++failures;
            std::fprintf (stderr, "kestrel-clap-host: check failed: %s\n", message.c_str());
        }

        void expect (bool condition, const std::string& message)
        {
            if (! condition)
                fail (message);
        }

        bool passed() const
        {
            const std::lock_guard lock (mutex);
            return failures == 0;
        }

    private:
        mutable std::mutex mutex;
        int failures = 0;
    };
}
