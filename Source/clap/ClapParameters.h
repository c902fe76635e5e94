#pragma once

#include "processor/AudioThreadParameters.h"

#include <clap/ext/params.h>

#include <atomic>
#include <optional>

/** KESTREL's parameters as CLAP's: one for each row of the parameter table, whose id is the row's
    index (rows only ever append, so an id never moves), and after them the host's bypass. Values
    are in each parameter's own units, with the range and default that kestrel-render
    --list-parameters prints; the texts are the parameters' own, as the VST3 shows them. Every
    parameter is automatable, numbers are modulatable, choices and switches stepped. */
class ClapParameters
{
public:
    /** Far past any row the table will have. */
    static constexpr clap_id bypassId = 0x40000000;

    explicit ClapParameters (AudioThreadParameters& parametersToUse) : parameters (parametersToUse) {}

    static uint32_t count() noexcept { return (uint32_t) parameterTable.size() + 1; }

    /** The row of a parameter's id; none for the bypass and for ids KESTREL does not have. */
    static std::optional<size_t> rowOf (clap_id id) noexcept;

    // Main thread.
    bool getInfo (uint32_t index, clap_param_info_t& info) const;
    bool getValue (clap_id id, double& value) const;
    bool valueToText (clap_id id, double value, char* text, uint32_t capacity) const;
    bool textToValue (clap_id id, const char* text, double& value) const;

    /** Audio thread: a host's value, clamped to the range; a value that is no number is ignored. */
    void setValue (clap_id id, double value) noexcept;

    bool isBypassed() const noexcept { return bypassed.load (std::memory_order_relaxed); }

private:
    AudioThreadParameters& parameters;
    std::atomic<bool> bypassed { false };
};
