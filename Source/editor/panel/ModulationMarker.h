#pragma once

#include "processor/ParameterModulation.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

/** Where a host's modulator has moved the sound away from a control's own position, as CLAP hosts'
    users expect to see it: a dot on the knob's rim, or a tick across the fader, in the slider it
    lies over. It shows only while there is modulation, so that the panel looks as it always has
    without; it looks twenty times a second, and repaints only when the position moves. */
class ModulationMarker : public juce::Component,
                         private juce::ComponentListener,
                         private juce::Timer
{
public:
    /** A marker for the slider, which is to hold it as a child: it covers the slider wherever the slider goes. */
    ModulationMarker (juce::Slider& slider, const ParameterModulation& modulation, size_t tableIndex);
    ~ModulationMarker() override;

    /** Where the marker stands along the control's travel, 0 to 1; none while nothing modulates. */
    std::optional<double> getShownProportion() const noexcept { return shown; }

    /** Looks at the modulation now, as the timer does. */
    void update();

private:
    void timerCallback() override { update(); }
    void componentMovedOrResized (juce::Component&, bool wasMoved, bool wasResized) override;
    void paint (juce::Graphics&) override;

    juce::Slider& slider;
    const ParameterModulation& modulation;
    const size_t tableIndex;
    std::optional<double> shown;
};
