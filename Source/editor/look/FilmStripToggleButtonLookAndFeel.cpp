/*
 * Draws a toggle button as one of two stacked frames, chosen by its state and stretched over the
 * whole button. The highlighted and pressed flags matter only to the stock drawing, used when the
 * strip is unusable.
 */
#include "FilmStripToggleButtonLookAndFeel.h"

void FilmStripToggleButtonLookAndFeel::setFilmStrip (const juce::Image& strip, FilmStrip::DoubleResolution doubleResolution)
{
    // The count is fixed, so an image 80 high gives two frames of 40.
    filmStrip = FilmStrip (strip, 2);
    filmStrip.setDoubleResolution (std::move (doubleResolution));
}

void FilmStripToggleButtonLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool shouldDrawButtonAsHighlighted,
                                                         bool shouldDrawButtonAsDown)
{
    if (! filmStrip.isUsable())
    {
        LookAndFeel_V4::drawToggleButton (g, button, shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);
        return;
    }

    filmStrip.drawFrame (g, button.getToggleState() ? 1 : 0, button.getLocalBounds());
}
