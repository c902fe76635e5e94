#include "TempoSync.h"

#include "engine/PT2399DSMChannel.h"

#include <cmath>

namespace TempoSync
{
    juce::StringArray choices()
    {
        juce::StringArray names { "Free" };
        for (const auto& note : noteValues)
            names.add (note.name);
        return names;
    }

    const NoteValue* noteFor (int choice) noexcept
    {
        return choice > free && choice <= (int) noteValues.size() ? &noteValues[(size_t) choice - 1] : nullptr;
    }

    double shortestDelaySeconds() noexcept
    {
        return PT2399DSMChannel::lineDelaySecondsFor (PT2399Model::minRpin6);
    }

    double longestDelaySeconds() noexcept
    {
        return PT2399DSMChannel::lineDelaySecondsFor (PT2399Model::maxRpin6);
    }

    Delay fitToChip (double seconds) noexcept
    {
        // No halving or doubling brings these into the range: they take its nearer end as they are.
        if (std::isnan (seconds) || seconds <= 0.0)
            return { shortestDelaySeconds(), 0 };

        if (std::isinf (seconds))
            return { longestDelaySeconds(), 0 };

        Delay delay { seconds, 0 };

        // The chip's range spans more than a factor of two, so the folding always lands inside it.
        while (delay.seconds > longestDelaySeconds())
        {
            delay.seconds *= 0.5;
            ++delay.halvings;
        }

        while (delay.seconds < shortestDelaySeconds())
        {
            delay.seconds *= 2.0;
            --delay.halvings;
        }

        return delay;
    }

    Delay delayFor (const NoteValue& note, double bpm) noexcept
    {
        return fitToChip (note.quarters * 60.0 / bpm);
    }

    float rpin6For (const NoteValue& note, double bpm) noexcept
    {
        return (float) PT2399DSMChannel::rpin6ForLineDelay (delayFor (note, bpm).seconds);
    }
}
