#pragma once

#include "ModulationMarker.h"
#include "editor/undo/WheelRunSlider.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

class UIFontLookAndFeel;
struct ParameterRow;

/** The kinds of parameter control the editor shows. */
enum ControlKind : int32_t
{
    smallKnob = 0,
    bigKnob = 2,
    verticalSlider = 3
};

/** One parameter control: a slider bound to its parameter, the caption under it and, under a
    level slider, the value label. It keeps its readout current, takes values typed into the
    caption in the readout's units, and holds the level sliders at 0 dB near it.

    The parts are the parent's own children, so that the parent lays them out freely; their
    component IDs are the parameter ID, and the ID followed by ".caption" and ".value". */
class ParameterControl
{
public:
    /** A control for the parameter of this row, captioned and read out as the row says, marking
        where a host's modulation moves the sound; a run of wheel movements over it is one step of
        the undo history, as a drag or a typed value is, and a right click on it learns a MIDI
        controller (WheelRunSlider). */
    ParameterControl (juce::AudioProcessorValueTreeState& parameters, const ParameterModulation& modulation, UndoHistory& history,
                      MidiLearn& midiLearn, const ParameterRow&, ControlKind kind, juce::LookAndFeel& sliderLookAndFeel,
                      const UIFontLookAndFeel& fonts);
    ~ParameterControl();

    /** Adds the slider and labels to a parent, in that order. */
    void addTo (juce::Component& parent);

    juce::Slider& getSlider() noexcept { return slider; }
    juce::Label& getCaption() noexcept { return captionLabel; }
    juce::Label& getValueLabel() noexcept { return valueLabel; }
    const ModulationMarker& getModulationMarker() const noexcept { return modulationMarker; }
    const juce::String& getParameterID() const noexcept { return parameterID; }
    ControlKind getKind() const noexcept { return kind; }

    /** Shows a value the parameter does not hold, for a control that follows something else for a
        while (the Delay knob while the delay follows the tempo): the slider stands at the value,
        dimmed, and takes no drags, and the caption reads the readout given, in the panel's unlit
        grey, and takes no typing. The parameter is never touched; endOverride() shows it again. */
    void showOverride (double value, const juce::String& readout);
    void endOverride();
    bool isOverridden() const noexcept { return attachment == nullptr; }

private:
    void updateReadout();
    void handleValueChange();
    void applyTypedValue();
    void attach();

    juce::AudioProcessorValueTreeState& parameters;
    const ParameterRow& row;
    const juce::String parameterID;
    const juce::String displayName;
    const ControlKind kind;

    WheelRunSlider slider;
    ModulationMarker modulationMarker;
    juce::Label captionLabel;
    juce::Label valueLabel;
    bool updatingReadout = false;
    bool snappingLevel = false;

    // Declared last, so that it goes before the slider it watches.
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment;

    JUCE_DECLARE_NON_COPYABLE (ParameterControl)
};
