#include "ParameterControl.h"

#include "editor/look/EditorColours.h"
#include "editor/look/UIFontLookAndFeel.h"
#include "processor/Parameters.h"

namespace
{
    // The knobs sweep 270 degrees, from lower left over the top to lower right.
    constexpr float rotaryStart = 3.926991f;
    constexpr float rotaryEnd = 8.63938f;

    // A knob that stands in for something else shows through to the panel's grey.
    constexpr float overriddenAlpha = 0.45f;

    // Level sliders hold at 0 dB within 0.8 dB of it. The parameter keeps single precision, so a
    // slider set to 0.8 comes back a hair above it; the slack keeps that inside.
    constexpr double levelSnapRange = 0.8 + 1.0e-5;

    size_t tableIndexOf (const ParameterRow& row)
    {
        return (size_t) (&row - parameterTable.data());
    }
}

ParameterControl::ParameterControl (juce::AudioProcessorValueTreeState& parameterTree, const ParameterModulation& modulation,
                                    UndoHistory& history, MidiLearn& midiLearn, const ParameterRow& parameterRow, ControlKind controlKind,
                                    juce::LookAndFeel& sliderLookAndFeel, const UIFontLookAndFeel& fonts)
    : parameters (parameterTree),
      row (parameterRow),
      parameterID (row.id),
      displayName (row.caption),
      kind (controlKind),
      slider (history, midiLearn, tableIndexOf (parameterRow)),
      modulationMarker (slider, modulation, tableIndexOf (parameterRow))
{
    slider.addChildComponent (modulationMarker);
    modulationMarker.setComponentID (parameterID + ".modulation");

    slider.setSliderStyle (kind == verticalSlider ? juce::Slider::LinearVertical : juce::Slider::RotaryVerticalDrag);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    slider.setComponentID (parameterID);
    slider.setRotaryParameters (rotaryStart, rotaryEnd, true);
    slider.setLookAndFeel (&sliderLookAndFeel);

    captionLabel.setComponentID (parameterID + ".caption");
    captionLabel.setText (displayName, juce::dontSendNotification);
    captionLabel.setJustificationType (juce::Justification::centred);
    captionLabel.setColour (juce::Label::textColourId, juce::Colours::black);
    captionLabel.setEditable (true, true, false);
    captionLabel.setFont (fonts.fontOfHeight (13.0f));

    valueLabel.setComponentID (parameterID + ".value");
    valueLabel.setJustificationType (juce::Justification::centred);
    valueLabel.setColour (juce::Label::textColourId, juce::Colours::black);
    valueLabel.setFont (fonts.fontOfHeight (12.0f));

    attach();

    slider.onValueChange = [this] { handleValueChange(); };
    captionLabel.onTextChange = [this] { applyTypedValue(); };
    captionLabel.onEditorHide = [this] { updateReadout(); };

    updateReadout();
}

void ParameterControl::attach()
{
    attachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (parameters, parameterID, slider);

    // The attachment gives every slider a double-click return to its default; only the level
    // sliders keep one, to 0 dB, also on an Alt-click.
    slider.setDoubleClickReturnValue (ParameterIDs::isLevel (parameterID), 0.0, juce::ModifierKeys::altModifier);
}

ParameterControl::~ParameterControl()
{
    slider.setLookAndFeel (nullptr);
}

void ParameterControl::addTo (juce::Component& parent)
{
    for (auto* part : std::initializer_list<juce::Component*> { &slider, &captionLabel, &valueLabel })
        parent.addAndMakeVisible (part);
}

//==============================================================================
void ParameterControl::showOverride (double value, const juce::String& readout)
{
    if (attachment != nullptr)
    {
        captionLabel.hideEditor (true);
        attachment.reset();
        slider.setEnabled (false);
        slider.setAlpha (overriddenAlpha);
        captionLabel.setEditable (false);
        captionLabel.setColour (juce::Label::textColourId, EditorColours::unlit);
    }

    slider.setValue (value, juce::dontSendNotification);
    captionLabel.setText (displayName + " (" + readout + ")", juce::dontSendNotification);
}

void ParameterControl::endOverride()
{
    if (attachment != nullptr)
        return;

    attach();
    slider.setEnabled (true);
    slider.setAlpha (1.0f);
    captionLabel.setEditable (true, true, false);
    captionLabel.setColour (juce::Label::textColourId, juce::Colours::black);
    updateReadout();
}

void ParameterControl::updateReadout()
{
    // Never overwrite what the user is typing, nor what stands in for the parameter.
    if (captionLabel.isBeingEdited() || attachment == nullptr)
        return;

    const juce::ScopedValueSetter<bool> updating (updatingReadout, true);
    const auto text = ParameterText::readoutToText (row, slider.getValue());

    if (ParameterIDs::isLevel (parameterID))
    {
        captionLabel.setText (displayName, juce::dontSendNotification);
        valueLabel.setText (text, juce::dontSendNotification);
    }
    else
    {
        captionLabel.setText (displayName + " (" + text + ")", juce::dontSendNotification);
        valueLabel.setText ({}, juce::dontSendNotification);
    }
}

void ParameterControl::handleValueChange()
{
    if (! snappingLevel && ParameterIDs::isLevel (parameterID) && std::abs (slider.getValue()) <= levelSnapRange)
    {
        const juce::ScopedValueSetter<bool> snapping (snappingLevel, true);

        // Written to the parameter as well: when this runs inside the attachment's own update of
        // the slider, the attachment ignores the slider and would leave the parameter unsnapped.
        auto& parameter = *parameters.getParameter (parameterID);
        parameter.setValueNotifyingHost (parameter.convertTo0to1 (0.0f));
        slider.setValue (0.0, juce::sendNotificationSync);
        return;
    }

    updateReadout();
}

void ParameterControl::applyTypedValue()
{
    if (updatingReadout)
        return;

    auto text = captionLabel.getText().trim();

    // A caption such as "Delay (400 ms)" is read for what is in its brackets.
    const auto open = text.lastIndexOf ("(");
    const auto close = text.lastIndexOf (")");
    if (open >= 0 && open < close)
        text = text.substring (open + 1, close).trim();

    const auto value = ParameterText::readoutFromText (row, text);

    // In a gesture, as a drag is: the host records it, and it is one step to undo.
    if (std::isfinite (value))
    {
        auto& parameter = *parameters.getParameter (parameterID);
        parameter.beginChangeGesture();
        slider.setValue (juce::jlimit (slider.getMinimum(), slider.getMaximum(), value), juce::sendNotificationSync);
        parameter.endChangeGesture();
    }

    updateReadout();
}
