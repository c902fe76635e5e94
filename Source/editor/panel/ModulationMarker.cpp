/*
 * Polls the modulation of one table entry, turns it into a proportion of the slider's travel and
 * draws a mark there. update() decides whether the marker is visible and stores the proportion,
 * which paint() only reads. The marker listens to the slider for its size and lets go of it in the
 * destructor, so the slider must outlive the marker.
 */
#include "ModulationMarker.h"

#include <cmath>

namespace
{
    constexpr int lookIntervalMs = 50;

    // An orange that no part of the grey panel has, with a dark rim to stand out on the knobs' caps.
    const juce::Colour markerColour { 0xffff7a1a };
    const juce::Colour rimColour { 0xff3a3a3a };
    constexpr float dotDiameter = 6.0f;
}

ModulationMarker::ModulationMarker (juce::Slider& sliderToMark, const ParameterModulation& modulationToShow, size_t index)
    : slider (sliderToMark), modulation (modulationToShow), tableIndex (index)
{
    setInterceptsMouseClicks (false, false);
    setVisible (false);
    slider.addComponentListener (this);
    startTimer (lookIntervalMs);
}

ModulationMarker::~ModulationMarker()
{
    slider.removeComponentListener (this);
}

void ModulationMarker::componentMovedOrResized (juce::Component&, bool, bool wasResized)
{
    // A child moves along with its slider, so only a new size calls for new bounds.
    if (wasResized)
        setBounds (slider.getLocalBounds());
}

void ModulationMarker::update()
{
    std::optional<double> proportion;

    // An amount of exactly 0 leaves the proportion empty, which hides the marker below.
    if (! juce::exactlyEqual (modulation.amount (tableIndex), 0.0f))
    {
        const auto value = modulation.apply (tableIndex, (float) slider.getValue());
        // Held to the slider's range, so that the proportion stays within 0 to 1 whatever apply()
        // gives.
        proportion = slider.valueToProportionOfLength (juce::jlimit (slider.getMinimum(), slider.getMaximum(), (double) value));
    }

    if (proportion == shown)
        return;

    shown = proportion;
    setVisible (shown.has_value());
    repaint();
}

void ModulationMarker::paint (juce::Graphics& g)
{
    if (! shown)
        return;

    const auto bounds = getLocalBounds().toFloat();

    if (slider.isRotary())
    {
        const auto rotary = slider.getRotaryParameters();
        // For a sweep from 3.927 to 8.639 radians, a proportion of 0.5 gives 6.283, a full turn,
        // which points straight up.
        const auto angle = rotary.startAngleRadians + (float) *shown * (rotary.endAngleRadians - rotary.startAngleRadians);
        const auto radius = std::min (bounds.getWidth(), bounds.getHeight()) * 0.5f - dotDiameter * 0.5f;
        // Angles run clockwise from the top and y grows downwards, hence sine for x and minus
        // cosine for y.
        const auto centre = bounds.getCentre().translated (radius * std::sin (angle), -radius * std::cos (angle));
        const auto dot = juce::Rectangle<float> (dotDiameter, dotDiameter).withCentre (centre);
        g.setColour (markerColour);
        g.fillEllipse (dot);
        g.setColour (rimColour);
        g.drawEllipse (dot, 1.0f);
        return;
    }

    // The marker covers the slider's local bounds, so the slider's own coordinates serve here
    // unchanged.
    const auto y = (float) slider.getPositionOfValue (slider.proportionOfLengthToValue (*shown));
    const auto tick = juce::Rectangle<float> (bounds.getX() + 2.0f, y - 1.5f, bounds.getWidth() - 4.0f, 3.0f);
    g.setColour (markerColour);
    g.fillRect (tick);
}
