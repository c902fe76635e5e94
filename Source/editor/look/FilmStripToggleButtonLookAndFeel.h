#pragma once

#include "FilmStrip.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** Draws a toggle button from a two-frame strip: off above, on below. */
class FilmStripToggleButtonLookAndFeel : public juce::LookAndFeel_V4
{
public:
    /** The strip, and optionally its frames at twice the resolution (FilmStrip). */
    void setFilmStrip (const juce::Image& strip, FilmStrip::DoubleResolution doubleResolution = {});
    const FilmStrip& getFilmStrip() const noexcept { return filmStrip; }

    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    FilmStrip filmStrip;
};
