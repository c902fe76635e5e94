#include "ParameterSwitch.h"

#include "processor/Parameters.h"

ParameterSwitch::ParameterSwitch (juce::AudioProcessorValueTreeState& parameters, const ParameterRow& row)
    : attachment (parameters, row.id, *this)
{
    setComponentID (row.id);
}
