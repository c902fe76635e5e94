#include "Lv2ControlPorts.h"

#include <cmath>

namespace
{
    constexpr auto noValue = std::numeric_limits<float>::quiet_NaN();
}

Lv2ControlPorts::Lv2ControlPorts (juce::AudioProcessorValueTreeState& parameters)
{
    for (size_t i = 0; i < ports.size(); ++i)
    {
        auto& port = ports[i];
        port.parameter = parameters.getParameter (parameterTable[i].id);
        port.plainValue = parameters.getRawParameterValue (parameterTable[i].id);
        // A port at its declared default changes nothing: the parameter keeps its default's exact
        // bits, as in kestrel-render, where setting a value again would round it once more.
        port.seen = parameterTable[i].defaultValue;
        port.agreed = port.plainValue->load();
    }
}

void Lv2ControlPorts::takeChanges() noexcept
{
    const auto keeping = keepRestored.exchange (false);

    for (size_t index = 0; index < ports.size(); ++index)
    {
        auto& port = ports[index];

        if (port.buffer == nullptr)
            continue;

        const auto value = *port.buffer;
        const auto stale = keeping ? port.stale.exchange (noValue) : noValue;

        // A host's NaN is no value; a port left alone is no change.
        if (std::isnan (value) || juce::exactlyEqual (value, port.seen.load (std::memory_order_relaxed)))
            continue;

        port.seen.store (value, std::memory_order_relaxed);
        const auto noNews = juce::exactlyEqual (value, parameterTable[index].defaultValue) || juce::exactlyEqual (value, stale);

        if (juce::exactlyEqual (value, port.plainValue->load()))
            port.agreed.store (value, std::memory_order_relaxed);
        else if (keeping && noNews)
            port.agreed.store (noValue, std::memory_order_relaxed);
        else
            set (port, value);
    }
}

void Lv2ControlPorts::keepRestoredValues (const std::map<juce::String, float>& staleValues)
{
    for (size_t i = 0; i < ports.size(); ++i)
    {
        const auto found = staleValues.find (parameterTable[i].id);
        ports[i].stale.store (found != staleValues.end() ? found->second : noValue);
    }

    keepRestored.store (true);
}

std::map<juce::String, float> Lv2ControlPorts::staleValues() const
{
    std::map<juce::String, float> values;

    for (size_t i = 0; i < ports.size(); ++i)
    {
        const auto& port = ports[i];

        if (port.buffer != nullptr && ! juce::exactlyEqual (port.agreed.load (std::memory_order_relaxed), port.plainValue->load()))
            values[parameterTable[i].id] = port.seen.load (std::memory_order_relaxed);
    }

    return values;
}

void Lv2ControlPorts::set (Port& port, float value) noexcept
{
    // As a host's or kestrel-render's value reaches the parameter: clamped to the range and through
    // the parameter's travel, so that the audio reads the same bits.
    auto& parameter = *port.parameter;
    const auto& range = parameter.getNormalisableRange();
    parameter.setValue (parameter.convertTo0to1 (juce::jlimit (range.start, range.end, value)));
    const auto plain = parameter.convertFrom0to1 (parameter.getValue());
    port.plainValue->store (plain);
    port.agreed.store (plain, std::memory_order_relaxed);
    port.unannounced.store (true, std::memory_order_release);
}

void Lv2ControlPorts::announceChanges()
{
    const juce::ScopedValueSetter<bool> scope (announcing, true);

    for (auto& port : ports)
        if (port.unannounced.exchange (false, std::memory_order_acquire))
            port.parameter->sendValueChangedMessageToListeners (port.parameter->getValue());
}
