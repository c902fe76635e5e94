/*
 * Shows a render's progress and sums it up at the end. show() redraws only on a new percentage,
 * and finish() closes the line.
 */
#include "ProgressReport.h"

#include <ostream>

namespace Renderer
{
    namespace
    {
        constexpr int barWidth = 40;
    }

    ProgressBar::ProgressBar (std::ostream& terminalToUse, bool shouldDraw) : terminal (terminalToUse), enabled (shouldDraw)
    {}

    void ProgressBar::show (juce::int64 done, juce::int64 total)
    {
        // Division rounds down, so 1023 of 1024 samples is 99 and 100 appears only at the very
        // end.
        const auto percent = total > 0 ? (int) (done * 100 / total) : 100;

        if (! enabled || percent == shownPercent)
            return;

        shownPercent = percent;
        // At 37 percent this is 1480 / 100 = 14 marks, followed by 26 dashes.
        const auto filled = percent * barWidth / 100;

        terminal << "\r[" << juce::String::repeatedString ("#", filled) << juce::String::repeatedString ("-", barWidth - filled) << "] "
                 << juce::String (percent).paddedLeft (' ', 3) << "%" << std::flush;
    }

    void ProgressBar::finish()
    {
        // Still -1 when nothing was drawn, so a disabled bar leaves no blank line.
        if (shownPercent >= 0)
            terminal << "\n";
    }

    juce::String summaryLine (double audioSeconds, double wallSeconds)
    {
        // A render too short for the clock still gets a finite factor.
        const auto factor = audioSeconds / juce::jmax (wallSeconds, 1.0e-6);

        return "rendered " + juce::String (audioSeconds, 2) + " s of audio in " + juce::String (wallSeconds, 2) + " s, "
            + juce::String (factor, 1) + "x real time";
    }
}
