/*
 * Draws a vertical slider in two layers, the track first and the thumb frame over it, both centred
 * in the slider's area. The slider's value alone picks the thumb frame. Other slider styles, or an
 * unusable thumb strip, get the stock drawing, while an unusable track is merely left out.
 */
#include "FilmStripSliderLookAndFeel.h"

void FilmStripSliderLookAndFeel::setFilmStrip (const juce::Image& strip, const juce::Image& trackImage,
                                               FilmStrip::DoubleResolution stripAtDoubleResolution,
                                               FilmStrip::DoubleResolution trackAtDoubleResolution)
{
    filmStrip = FilmStrip (strip, thumbFrames);
    filmStrip.setDoubleResolution (std::move (stripAtDoubleResolution));
    // As a strip of one frame, the track gets the same choice of larger source as the thumb.
    track = FilmStrip (trackImage, 1);
    track.setDoubleResolution (std::move (trackAtDoubleResolution));
}

void FilmStripSliderLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                                   float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle style,
                                                   juce::Slider& slider)
{
    const auto vertical = style == juce::Slider::LinearVertical || style == juce::Slider::LinearBarVertical;

    if (! filmStrip.isUsable() || ! vertical)
    {
        LookAndFeel_V4::drawLinearSlider (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, slider);
        return;
    }

    // The track at its own size, neither clipped nor scaled.
    if (track.isUsable())
    {
        // A track 50 wide in an area 40 wide starts 5 pixels left of x, so it overhangs equally on
        // both sides.
        const auto tw = track.getFrameWidth();
        const auto th = track.getFrameHeight();
        track.drawFrame (g, 0, { x + (width - tw) / 2, y + (height - th) / 2, tw, th });
    }

    // The strip alone shows the position, so the framework's thumb coordinates go unused.
    const auto proportion = (float) slider.valueToProportionOfLength (slider.getValue());
    // Width and height are limited separately, so a thumb larger than the area in one direction is
    // squeezed in that direction only. A smaller one keeps its size.
    const auto dw = juce::jmin (filmStrip.getFrameWidth(), width);
    const auto dh = juce::jmin (filmStrip.getFrameHeight(), height);

    filmStrip.drawFrame (g, filmStrip.frameFor (proportion), { x + (width - dw) / 2, y + (height - dh) / 2, dw, dh });
}
