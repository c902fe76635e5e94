#include "ParameterChoiceBox.h"

#include "editor/look/PanelStyle.h"
#include "processor/Parameters.h"

ParameterChoiceBox::ParameterChoiceBox (juce::AudioProcessorValueTreeState& parameters, const ParameterRow& row, MidiLearn& midiLearn)
    : midiLearnMenu (midiLearn, row.id)
{
    setComponentID (row.id);
    addItemList (row.choices(), 1);
    PanelStyle::styleChoiceBox (*this);

    // Once the choices are there, so that it shows the parameter's.
    attachment = std::make_unique<juce::AudioProcessorValueTreeState::ComboBoxAttachment> (parameters, row.id, *this);
}
