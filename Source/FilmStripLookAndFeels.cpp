/*
 * Draws knobs, vertical sliders and toggle buttons by copying one frame out of an image whose
 * frames are stacked from top to bottom. Each setFilmStrip works out the frame count and frame
 * height once, and the draw methods turn a slider position or toggle state into a frame number,
 * which times the frame height gives the source row. A strip that yields no usable frames leaves
 * those fields at zero, and drawing then falls back to LookAndFeel_V4.
 */
#include "FilmStrip.h"
#include "PluginEditor.h"

//==============================================================================
void PT2399EffectEditor::FilmStripLookAndFeel::setFilmStrip (const juce::Image& strip)
{
    // Zeroing both fields first makes an invalid strip clear what an earlier one left behind, so
    // drawRotarySlider takes its fallback.
    filmStrip = strip;
    numFrames = 0;
    frameSize = 0;

    // Square frames, as tall as the strip is wide.
    if (strip.isValid() && strip.getWidth() > 0)
    {
        // A strip 64 wide and 6464 tall gives 101 frames of 64 rows. One shorter than it is wide
        // gives 0 frames, which the next line must not divide by.
        numFrames = strip.getHeight() / strip.getWidth();
        frameSize = numFrames >= 1 ? strip.getHeight() / numFrames : 0;
    }
}

void PT2399EffectEditor::FilmStripLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                                                                 float sliderPosProportional, float rotaryStartAngle,
                                                                 float rotaryEndAngle, juce::Slider& slider)
{
    if (! filmStrip.isValid() || numFrames <= 0 || frameSize <= 0)
    {
        LookAndFeel_V4::drawRotarySlider (g, x, y, width, height, sliderPosProportional, rotaryStartAngle, rotaryEndAngle, slider);
        return;
    }

    // The index is clamped to the last frame, so the source rectangle stays inside the strip. With
    // 101 frames, a proportion of 0.5 picks frame 50.
    const auto index = FilmStrip::frameIndex (sliderPosProportional, numFrames);
    const auto size = juce::jmin (width, height);
    const auto destX = x + (width - size) / 2;
    const auto destY = y + (height - size) / 2;

    g.drawImage (filmStrip, destX, destY, size, size, 0, index * frameSize, filmStrip.getWidth(), frameSize);

    if (! drawRangeArc || size <= 8)
        return;

    const auto half = (float) size * 0.5f;
    const auto cx = (float) destX + half;
    const auto cy = (float) destY + half;
    // The one pixel inset leaves room for the outer half of the 1.5 pixel stroke. A 60 pixel knob
    // gets r = 29 and ticks reaching in to r2 = 24.
    const auto r = half - 1.0f;
    const auto r2 = r - 5.0f;

    auto start = rotaryStartAngle;
    auto end = rotaryEndAngle;

    // Both angles move by the same full turn, so the span and the drawn arc stay the same: 1.2 pi
    // to 2.8 pi becomes -0.8 pi to 0.8 pi.
    if (end > 6.2831855f)
    {
        start -= 6.2831855f;
        end -= 6.2831855f;
    }

    g.setColour (juce::Colour (0xffaeaeae));

    juce::Path arc;
    arc.addCentredArc (cx, cy, r, r, 0.0f, start, end, true);
    g.strokePath (arc, juce::PathStrokeType (1.5f));

    // Screen angles: 0 points right and positive angles turn clockwise.
    const auto drawTick = [&] (float angle)
    {
        // Arc angles count from the top, a quarter turn away from these. For an arc of -0.8 pi to
        // 0.8 pi, the capacitor mark's factor 0.325 gives -0.28 pi here, which is 0.22 pi past the
        // top and about 64% along the arc.
        g.drawLine (cx + r2 * std::cos (angle), cy + r2 * std::sin (angle),
                    cx + r * std::cos (angle), cy + r * std::sin (angle), 1.5f);
    };

    // Taking the end points from the finished path and converting them with atan2 bridges the two
    // angle conventions.
    for (const auto arcEnd : { arc.getPointAlongPath (0.0f), arc.getCurrentPosition() })
        drawTick (std::atan2 (arcEnd.y - cy, arcEnd.x - cx));

    // The capacitor knobs mark a point about two thirds along, next to their default of 100 nF.
    if (slider.getComponentID() == ParameterIDs::c3 || slider.getComponentID() == ParameterIDs::c6)
        drawTick (start + (end - start) * 0.325f);
}

//==============================================================================
void PT2399EffectEditor::FilmStripSliderLookAndFeel::setFilmStrip (const juce::Image& strip, const juce::Image& track)
{
    filmStrip = strip;
    trackImage = track;
    // The frame count is fixed here, not derived from the strip's shape. A strip with fewer rows
    // than thumbFrames gets a frameHeight of 0 and so the fallback.
    numFrames = strip.isValid() ? thumbFrames : 0;
    frameHeight = strip.isValid() ? strip.getHeight() / thumbFrames : 0;
}

void PT2399EffectEditor::FilmStripSliderLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height,
                                                                       float sliderPos, float minSliderPos, float maxSliderPos,
                                                                       juce::Slider::SliderStyle style, juce::Slider& slider)
{
    const auto vertical = style == juce::Slider::LinearVertical || style == juce::Slider::LinearBarVertical;

    if (! filmStrip.isValid() || numFrames <= 0 || frameHeight <= 0 || ! vertical)
    {
        LookAndFeel_V4::drawLinearSlider (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, slider);
        return;
    }

    // The track at its own size, neither clipped nor scaled.
    if (trackImage.isValid())
    {
        const auto tw = trackImage.getWidth();
        const auto th = trackImage.getHeight();
        // The centring offsets go negative when the track is larger than the slider, which splits
        // the overhang between both sides.
        g.drawImage (trackImage, x + (width - tw) / 2, y + (height - th) / 2, tw, th, 0, 0, tw, th);
    }

    // The strip alone shows the position, so the framework's thumb coordinates go unused.
    const auto proportion = (float) slider.valueToProportionOfLength (slider.getValue());
    const auto index = FilmStrip::frameIndex (proportion, numFrames);

    const auto stripWidth = filmStrip.getWidth();
    // Frames shrink to fit but are never enlarged. Width and height are limited separately, so a
    // 50 by 100 frame in a 40 by 200 slider is drawn 40 by 100.
    const auto dw = juce::jmin (stripWidth, width);
    const auto dh = juce::jmin (frameHeight, height);

    g.drawImage (filmStrip, x + (width - dw) / 2, y + (height - dh) / 2, dw, dh, 0, index * frameHeight, stripWidth, frameHeight);
}

//==============================================================================
void PT2399EffectEditor::FilmStripToggleButtonLookAndFeel::setFilmStrip (const juce::Image& strip)
{
    filmStrip = strip;
    // The upper half is the off frame and the lower half the on frame; with an odd height the last
    // row is never drawn.
    numFrames = strip.isValid() ? 2 : 0;
    frameHeight = strip.isValid() ? strip.getHeight() / 2 : 0;
}

void PT2399EffectEditor::FilmStripToggleButtonLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button,
                                                                             bool shouldDrawButtonAsHighlighted,
                                                                             bool shouldDrawButtonAsDown)
{
    if (! filmStrip.isValid() || numFrames <= 0 || frameHeight <= 0)
    {
        LookAndFeel_V4::drawToggleButton (g, button, shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);
        return;
    }

    const auto index = button.getToggleState() ? juce::jmin (numFrames - 1, 1) : 0;

    // The frame is stretched to the whole button, whatever its proportions.
    g.drawImage (filmStrip, 0, 0, button.getWidth(), button.getHeight(),
                 0, index * frameHeight, filmStrip.getWidth(), frameHeight);
}
