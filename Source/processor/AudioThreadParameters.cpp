/*
 * Splits a parameter change in two, joined by one flag per parameter: set() stores the value and
 * raises the flag, announceChanges() lowers it and tells the listeners.
 */
#include "AudioThreadParameters.h"

namespace
{
    // Soon enough for the editor to follow a host's automation smoothly.
    constexpr int announceIntervalMs = 30;
}

AudioThreadParameters::AudioThreadParameters (juce::AudioProcessorValueTreeState& tree)
{
    for (size_t i = 0; i < parameterTable.size(); ++i)
    {
        parameters[i] = tree.getParameter (parameterTable[i].id);
        plainValues[i] = tree.getRawParameterValue (parameterTable[i].id);
    }

    startTimer (announceIntervalMs);
}

AudioThreadParameters::~AudioThreadParameters()
{
    stopTimer();
}

float AudioThreadParameters::set (size_t tableIndex, float value) noexcept
{
    auto& parameter = *parameters[tableIndex];
    const auto& range = parameter.getNormalisableRange();
    parameter.setValue (parameter.convertTo0to1 (juce::jlimit (range.start, range.end, value)));
    const auto plain = parameter.convertFrom0to1 (parameter.getValue());
    plainValues[tableIndex]->store (plain);
    // Raised last and with release, so that whoever sees the flag also sees the values stored
    // before it.
    unannounced[tableIndex].store (true, std::memory_order_release);
    return plain;
}

void AudioThreadParameters::announceChanges()
{
    const juce::ScopedValueSetter<bool> scope (announcing, true);

    // The flag is lowered before the value is read, so a set() in between raises it again; several
    // sets between two ticks give one message with the latest value.
    for (size_t i = 0; i < parameters.size(); ++i)
        if (unannounced[i].exchange (false, std::memory_order_acquire))
            parameters[i]->sendValueChangedMessageToListeners (parameters[i]->getValue());
}
