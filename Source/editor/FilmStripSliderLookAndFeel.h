#pragma once

#include "FilmStrip.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** Draws vertical sliders as a track image with a thumb frame from a 67-frame strip. */
class FilmStripSliderLookAndFeel : public juce::LookAndFeel_V4
{
public:
    static constexpr int thumbFrames = 67;

    void setFilmStrip (const juce::Image& strip, const juce::Image& track);
    const FilmStrip& getFilmStrip() const noexcept { return filmStrip; }
    const juce::Image& getTrackImage() const noexcept { return trackImage; }

    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos, float maxSliderPos,
                           juce::Slider::SliderStyle, juce::Slider&) override;

private:
    FilmStrip filmStrip;
    juce::Image trackImage;
};
