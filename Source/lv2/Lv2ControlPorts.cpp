/*
 * Sets parameters from the host's control ports by comparing each port with the value last seen
 * there. It also keeps the value each port gave its parameter, so that saving can tell which ports
 * no longer match. A restore leaves stale values and a flag, which the next takeChanges uses up.
 */
#include "Lv2ControlPorts.h"

#include <cmath>

namespace
{
    constexpr auto noValue = std::numeric_limits<float>::quiet_NaN();
}

Lv2ControlPorts::Lv2ControlPorts (juce::AudioProcessorValueTreeState& tree) : parameters (tree)
{
    for (size_t i = 0; i < ports.size(); ++i)
    {
        // A port at its declared default changes nothing: the parameter keeps its default's exact
        // bits, as in kestrel-render, where setting a value again would round it once more.
        ports[i].seen = parameterTable[i].defaultValue;
        ports[i].agreed = parameters.plainValue (i);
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

        // Stored even when the parameter is then left alone, so that an unmoved port stays quiet
        // in later blocks.
        port.seen.store (value, std::memory_order_relaxed);
        // With default 0.5, stale 0.3 and a restored 0.8, a port reading 0.3 leaves the parameter
        // at 0.8.
        const auto noNews = juce::exactlyEqual (value, parameterTable[index].defaultValue) || juce::exactlyEqual (value, stale);

        if (juce::exactlyEqual (value, parameters.plainValue (index)))
            port.agreed.store (value, std::memory_order_relaxed);
        else if (keeping && noNews)
            port.agreed.store (noValue, std::memory_order_relaxed);
        else
            port.agreed.store (parameters.set (index, value), std::memory_order_relaxed);
    }
}

void Lv2ControlPorts::keepRestoredValues (const std::map<juce::String, float>& staleValues)
{
    for (size_t i = 0; i < ports.size(); ++i)
    {
        const auto found = staleValues.find (parameterTable[i].id);
        ports[i].stale.store (found != staleValues.end() ? found->second : noValue);
    }

    // Raised last: a block that sees the flag finds the stale values in place.
    keepRestored.store (true);
}

std::map<juce::String, float> Lv2ControlPorts::staleValues() const
{
    std::map<juce::String, float> values;

    for (size_t i = 0; i < ports.size(); ++i)
    {
        const auto& port = ports[i];

        // A NaN in agreed equals nothing, so a port that gave no value is listed too.
        if (port.buffer != nullptr && ! juce::exactlyEqual (port.agreed.load (std::memory_order_relaxed), parameters.plainValue (i)))
            values[parameterTable[i].id] = port.seen.load (std::memory_order_relaxed);
    }

    return values;
}
