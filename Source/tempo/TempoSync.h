#pragma once

#include <juce_core/juce_core.h>

#include <array>

/** The note values the echo can follow at the tempo of the music, and the delay each gives. */
namespace TempoSync
{
    struct NoteValue
    {
        const char* name;
        double quarters;   // its length in quarter notes
    };

    /** From 1/32 to 1/1, each straight, dotted ("D", half as long again) and triplet ("T", two
        thirds as long), shortest first. */
    inline constexpr std::array<NoteValue, 18> noteValues { {
        { "1/32T", 1.0 / 12.0 },
        { "1/32", 1.0 / 8.0 },
        { "1/16T", 1.0 / 6.0 },
        { "1/32D", 3.0 / 16.0 },
        { "1/16", 1.0 / 4.0 },
        { "1/8T", 1.0 / 3.0 },
        { "1/16D", 3.0 / 8.0 },
        { "1/8", 1.0 / 2.0 },
        { "1/4T", 2.0 / 3.0 },
        { "1/8D", 3.0 / 4.0 },
        { "1/4", 1.0 },
        { "1/2T", 4.0 / 3.0 },
        { "1/4D", 3.0 / 2.0 },
        { "1/2", 2.0 },
        { "1/1T", 8.0 / 3.0 },
        { "1/2D", 3.0 },
        { "1/1", 4.0 },
        { "1/1D", 6.0 },
    } };

    /** The choice that leaves the delay to the Delay knob; the note values follow it. */
    inline constexpr int free = 0;

    /** "Free", then the note values' names: the choices of the sync parameter. */
    juce::StringArray choices();

    /** The note value of a choice of the sync parameter, or null for "Free" (and anything else). */
    const NoteValue* noteFor (int choice) noexcept;

    /** The echo's delay for a note value at a tempo. A note longer than the chip's longest delay is
        halved, and one shorter than its shortest doubled, until it fits. */
    struct Delay
    {
        double seconds;
        int halvings;   // how often the note was halved to fit; negative when it was doubled
    };

    Delay delayFor (const NoteValue&, double bpm) noexcept;

    /** A delay halved or doubled until the chip can give it. No delay (0 or less, or NaN) gives
        the shortest, an endless one the longest, neither halved nor doubled. */
    Delay fitToChip (double seconds) noexcept;

    /** The pin-6 setting, between the parameter's steps, whose echo comes after a note value at a tempo. */
    float rpin6For (const NoteValue&, double bpm) noexcept;

    /** The shortest and longest delays of the chip: its line at the ends of the pin-6 range. */
    double shortestDelaySeconds() noexcept;
    double longestDelaySeconds() noexcept;
}
