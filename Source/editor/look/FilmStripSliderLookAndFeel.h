#pragma once

#include "FilmStrip.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** Draws vertical sliders as a track image with a thumb frame from a 67-frame strip. */
class FilmStripSliderLookAndFeel : public juce::LookAndFeel_V4
{
public:
    static constexpr int thumbFrames = 67;

    /** The thumb strip and the track, and optionally their frames at twice the resolution (FilmStrip). */
    void setFilmStrip (const juce::Image& strip, const juce::Image& track, FilmStrip::DoubleResolution stripAtDoubleResolution = {},
                       FilmStrip::DoubleResolution trackAtDoubleResolution = {});
    const FilmStrip& getFilmStrip() const noexcept { return filmStrip; }
    /** The track, a strip of one frame. */
    const FilmStrip& getTrack() const noexcept { return track; }

    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos, float maxSliderPos,
                           juce::Slider::SliderStyle, juce::Slider&) override;

private:
    FilmStrip filmStrip;
    FilmStrip track;
};
