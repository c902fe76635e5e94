/*
 * Binds a toggle button to one row's parameter, whose ID also names the component.
 */
#include "ParameterSwitch.h"

#include "processor/Parameters.h"

ParameterSwitch::ParameterSwitch (juce::AudioProcessorValueTreeState& parameters, const ParameterRow& row, MidiLearn& midiLearn)
    : attachment (parameters, row.id, *this), midiLearnMenu (midiLearn, row.id)
{
    setComponentID (row.id);
}
