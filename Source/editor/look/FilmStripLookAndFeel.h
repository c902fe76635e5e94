#pragma once

#include "FilmStrip.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** Draws rotary sliders from a strip of square frames; the small knobs' instance adds an arc over
    the knob's travel with ticks at its ends. */
class FilmStripLookAndFeel : public juce::LookAndFeel_V4
{
public:
    /** The strip, and optionally its frames at twice the resolution (FilmStrip). */
    void setFilmStrip (const juce::Image& strip, FilmStrip::DoubleResolution doubleResolution = {});
    const FilmStrip& getFilmStrip() const noexcept { return filmStrip; }

    void setDrawsRangeArc (bool shouldDraw) noexcept { drawRangeArc = shouldDraw; }
    bool drawsRangeArc() const noexcept { return drawRangeArc; }

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional, float rotaryStartAngle,
                           float rotaryEndAngle, juce::Slider&) override;

private:
    void drawArc (juce::Graphics&, juce::Rectangle<int> square, float rotaryStartAngle, float rotaryEndAngle, const juce::Slider&) const;

    FilmStrip filmStrip;
    bool drawRangeArc = false;
};
