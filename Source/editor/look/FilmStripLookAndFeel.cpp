/*
 * Draws a rotary slider by picking the strip frame nearest its position, then, if asked, an arc
 * over its travel. The strip is set first; until a usable one is there, the stock knob is drawn
 * instead. The arc shares the square the frame was drawn in, so the two stay concentric.
 */
#include "FilmStripLookAndFeel.h"

#include "EditorColours.h"
#include "processor/Parameters.h"

void FilmStripLookAndFeel::setFilmStrip (const juce::Image& strip, FilmStrip::DoubleResolution doubleResolution)
{
    // A new strip starts without larger frames, so they have to be given after it, to be checked
    // against its size.
    filmStrip = FilmStrip::ofSquareFrames (strip);
    filmStrip.setDoubleResolution (std::move (doubleResolution));
}

void FilmStripLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPosProportional,
                                             float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider)
{
    if (! filmStrip.isUsable())
    {
        LookAndFeel_V4::drawRotarySlider (g, x, y, width, height, sliderPosProportional, rotaryStartAngle, rotaryEndAngle, slider);
        return;
    }

    // Square frames need a square target: an area of 60 x 80 gives size 60, moved down by 10.
    const auto size = juce::jmin (width, height);
    const juce::Rectangle<int> square (x + (width - size) / 2, y + (height - size) / 2, size, size);

    filmStrip.drawFrame (g, filmStrip.frameFor (sliderPosProportional), square);

    if (drawRangeArc && size > 8)
        drawArc (g, square, rotaryStartAngle, rotaryEndAngle, slider);
}

// The arc's angles count clockwise from the top, drawTick's from the right, so an arc angle passed
// to drawTick lands a quarter turn further on. The capacitor tick relies on this: over a travel of
// 270 degrees, 0.325 is about 88 degrees, which lands at 178, or 0.66 of the way.
void FilmStripLookAndFeel::drawArc (juce::Graphics& g, juce::Rectangle<int> square, float rotaryStartAngle, float rotaryEndAngle,
                                    const juce::Slider& slider) const
{
    const auto half = (float) square.getWidth() * 0.5f;
    const auto cx = (float) square.getX() + half;
    const auto cy = (float) square.getY() + half;
    const auto r = half - 1.0f;
    const auto r2 = r - 5.0f;

    auto start = rotaryStartAngle;
    auto end = rotaryEndAngle;

    // Taking a whole turn off both ends leaves the same arc: 1.2 pi to 2.8 pi becomes -0.8 pi to
    // 0.8 pi.
    if (end > 6.2831855f)
    {
        start -= 6.2831855f;
        end -= 6.2831855f;
    }

    g.setColour (EditorColours::unlit);

    juce::Path arc;
    arc.addCentredArc (cx, cy, r, r, 0.0f, start, end, true);
    g.strokePath (arc, juce::PathStrokeType (1.5f));

    // Screen angles: 0 points right and positive angles turn clockwise.
    const auto drawTick = [&] (float angle)
    { g.drawLine (cx + r2 * std::cos (angle), cy + r2 * std::sin (angle), cx + r * std::cos (angle), cy + r * std::sin (angle), 1.5f); };

    // Reading the ends back from the path gives screen angles directly, with no quarter turn to
    // correct.
    for (const auto arcEnd : { arc.getPointAlongPath (0.0f), arc.getCurrentPosition() })
        drawTick (std::atan2 (arcEnd.y - cy, arcEnd.x - cx));

    // The capacitor knobs mark a point about two thirds along, next to their default of 100 nF.
    if (slider.getComponentID() == ParameterIDs::c3 || slider.getComponentID() == ParameterIDs::c6)
        drawTick (start + (end - start) * 0.325f);
}
