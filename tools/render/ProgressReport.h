#pragma once

#include <juce_core/juce_core.h>

#include <iosfwd>

namespace Renderer
{
    /** A progress bar for a terminal, redrawn in place whenever the whole percentage changes.
        A disabled bar draws nothing, for output that is not a terminal. */
    class ProgressBar
    {
    public:
        ProgressBar (std::ostream& terminal, bool enabled);

        void show (juce::int64 done, juce::int64 total);

        /** Ends the bar's line, so that what follows starts on a line of its own. */
        void finish();

    private:
        std::ostream& terminal;
        const bool enabled;
        int shownPercent = -1;
    };

    /** The closing line of a render: seconds of audio, seconds taken and the real-time factor. */
    juce::String summaryLine (double audioSeconds, double wallSeconds);
}
