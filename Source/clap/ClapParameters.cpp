/*
 * Translates between CLAP's ids and plain values and the rows of the parameter table. The listing
 * goes by index, the other calls by id; the two are equal for a row but differ for the bypass,
 * whose flag is kept here and not in AudioThreadParameters. A query that returns false leaves the
 * caller's output as it was.
 */
#include "ClapParameters.h"

#include "platform/Utf8Text.h"

#include <cmath>
#include <cstring>

namespace
{
    constexpr auto bypassName = "Bypass";

    // The longest text a host may hand over to be read as a value; none of the parameters' is longer.
    constexpr size_t maxValueTextBytes = 256;

    void copyText (const juce::String& text, char* destination, size_t capacity)
    {
        // Cut at a character's end, always terminated.
        text.copyToUTF8 (destination, capacity);
    }
}

std::optional<size_t> ClapParameters::rowOf (clap_id id) noexcept
{
    if (id < parameterTable.size())
        return (size_t) id;

    return {};
}

bool ClapParameters::getInfo (uint32_t index, clap_param_info_t& info) const
{
    if (index >= count())
        return false;

    info = {};

    // One past the last row is the bypass: with 20 rows it is index 20, yet its id is 0x40000000,
    // so it stays put when a row is appended.
    if (index == parameterTable.size())
    {
        info.id = bypassId;
        info.flags = CLAP_PARAM_IS_BYPASS | CLAP_PARAM_IS_STEPPED | CLAP_PARAM_IS_AUTOMATABLE;
        copyText (bypassName, info.name, sizeof (info.name));
        info.min_value = 0.0;
        info.max_value = 1.0;
        info.default_value = 0.0;
        return true;
    }

    const auto& row = parameterTable[index];
    const auto& parameter = parameters.parameter (index);
    const auto& range = parameter.getNormalisableRange();

    info.id = (clap_id) index;
    info.flags = CLAP_PARAM_IS_AUTOMATABLE;
    info.flags |= row.kind == ParameterKind::number ? CLAP_PARAM_IS_MODULATABLE : CLAP_PARAM_IS_STEPPED;
    copyText (row.name, info.name, sizeof (info.name));
    info.min_value = range.start;
    info.max_value = range.end;
    // The value a fresh instance holds, to the bit: the framework's tree starts each parameter at
    // its range's unsnapped default.
    info.default_value = range.convertFrom0to1 (parameter.getDefaultValue());
    return true;
}

bool ClapParameters::getValue (clap_id id, double& value) const
{
    if (id == bypassId)
    {
        value = isBypassed() ? 1.0 : 0.0;
        return true;
    }

    if (const auto row = rowOf (id))
    {
        value = parameters.plainValue (*row);
        return true;
    }

    return false;
}

bool ClapParameters::valueToText (clap_id id, double value, char* text, uint32_t capacity) const
{
    // A capacity of 0 has no room even for the terminator, and would make the length passed to
    // getText below negative.
    if (text == nullptr || capacity == 0 || ! std::isfinite (value))
        return false;

    if (id == bypassId)
    {
        copyText (value >= 0.5 ? "On" : "Off", text, capacity);
        return true;
    }

    const auto row = rowOf (id);

    if (! row)
        return false;

    auto& parameter = parameters.parameter (*row);
    const auto& range = parameter.getNormalisableRange();
    // Clamped first, so a value beyond the range reads as the text of its nearer end.
    const auto normalised = parameter.convertTo0to1 (juce::jlimit (range.start, range.end, (float) value));
    copyText (parameter.getText (normalised, (int) capacity - 1), text, capacity);
    return true;
}

bool ClapParameters::textToValue (clap_id id, const char* text, double& value) const
{
    if (text == nullptr)
        return false;

    // Looks one byte past the limit: 256 bytes pass, while 257 or a text with no terminator by
    // then is refused without reading on.
    const auto length = strnlen (text, maxValueTextBytes + 1);

    if (length > maxValueTextBytes || ! Utf8Text::isValid (text, length))
        return false;

    const auto string = juce::String::fromUTF8 (text, (int) length);

    if (id == bypassId)
    {
        // "on" in any case gives 1; otherwise the text's number decides, so "1" gives 1, while
        // "0.3" gives 0 and so does "Off", which reads as the number 0.
        value = string.trim().equalsIgnoreCase ("On") || string.getDoubleValue() >= 0.5 ? 1.0 : 0.0;
        return true;
    }

    const auto row = rowOf (id);

    if (! row)
        return false;

    auto& parameter = parameters.parameter (*row);
    value = parameter.convertFrom0to1 (parameter.getValueForText (string));
    return true;
}

void ClapParameters::setValue (clap_id id, double value) noexcept
{
    if (! std::isfinite (value))
        return;

    // The flag stands alone, with no other data published through it, so relaxed order is enough.
    if (id == bypassId)
        bypassed.store (value >= 0.5, std::memory_order_relaxed);
    else if (const auto row = rowOf (id))
        parameters.set (*row, (float) value);
}
