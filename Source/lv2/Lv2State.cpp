#include "Lv2State.h"
#include "text/NumberText.h"

#include "Lv2Uris.h"
#include "platform/SafeXmlText.h"
#include "platform/Utf8Text.h"
#include "presets/FactoryPresets.h"
#include "processor/ParameterText.h"

#include <lv2/atom/atom.h>

#include <cstring>
#include <limits>

namespace
{
    // Base64 takes four bytes for every three of the state.
    constexpr size_t maxJuceStateText = (SafeXmlText::maxBytes + 64) / 3 * 4 + 4;

    // A line per parameter, an ID and a float's nine digits: far less than this.
    constexpr size_t maxStaleValuesText = 64 * parameterTable.size();

    // Far longer than any factory preset's name.
    constexpr size_t maxPresetNameBytes = 256;
}

Lv2State::Lv2State (const LV2_URID_Map& map)
    : stateKey (map.map (map.handle, Lv2Uris::state)),
      juceStateKey (map.map (map.handle, Lv2Uris::juceStateString)),
      factoryPresetKey (map.map (map.handle, Lv2Uris::factoryPreset)),
      stalePortsKey (map.map (map.handle, Lv2Uris::stalePorts)),
      chunkType (map.map (map.handle, LV2_ATOM__Chunk)),
      stringType (map.map (map.handle, LV2_ATOM__String))
{}

LV2_State_Status Lv2State::save (PT2399EffectDSMProcessor& processor, const Lv2ControlPorts& ports, LV2_State_Store_Function store,
                                 LV2_State_Handle handle) const
{
    juce::MemoryBlock blob;
    processor.getStateInformation (blob);
    constexpr auto flags = LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE;

    if (const auto status = store (handle, stateKey, blob.getData(), blob.getSize(), chunkType, flags); status != LV2_STATE_SUCCESS)
        return status;

    const auto stale = ports.staleValues();

    if (stale.empty())
        return LV2_STATE_SUCCESS;

    // With its terminating zero, as LV2 stores strings.
    const auto text = staleValuesText (stale);
    return store (handle, stalePortsKey, text.toRawUTF8(), text.getNumBytesAsUTF8() + 1, stringType, flags);
}

LV2_State_Status Lv2State::restore (PT2399EffectDSMProcessor& processor, Lv2ControlPorts& ports, LV2_State_Retrieve_Function retrieve,
                                    LV2_State_Handle handle) const
{
    size_t size = 0;
    uint32_t type = 0, flags = 0;
    auto status = LV2_STATE_SUCCESS;

    if (const auto* data = retrieve (handle, stateKey, &size, &type, &flags))
        status = type == chunkType ? give (processor, data, size) : LV2_STATE_ERR_BAD_TYPE;
    else if (const auto* text = static_cast<const char*> (retrieve (handle, juceStateKey, &size, &type, &flags)))
    {
        // JUCE counted the string's terminating zero in its size.
        const auto length = strnlen (text, std::min (size, maxJuceStateText + 1));
        juce::MemoryBlock blob;

        if (type != stringType)
            status = LV2_STATE_ERR_BAD_TYPE;
        else if (length > maxJuceStateText || ! Utf8Text::isValid (text, length)
                 || ! blob.fromBase64Encoding (juce::String::fromUTF8 (text, (int) length)))
            status = LV2_STATE_ERR_UNKNOWN;
        else
            status = give (processor, blob.getData(), blob.getSize());
    }
    else if (const auto* name = static_cast<const char*> (retrieve (handle, factoryPresetKey, &size, &type, &flags)))
        status = type == stringType ? chooseFactoryPreset (processor, name, size) : LV2_STATE_ERR_BAD_TYPE;
    else
        processor.restoreDefaults();

    if (status != LV2_STATE_SUCCESS)
        return status;

    const auto* stale = static_cast<const char*> (retrieve (handle, stalePortsKey, &size, &type, &flags));
    ports.keepRestoredValues (stale != nullptr && type == stringType ? staleValuesFrom (stale, size) : std::map<juce::String, float> {});
    return LV2_STATE_SUCCESS;
}

LV2_State_Status Lv2State::give (PT2399EffectDSMProcessor& processor, const void* data, size_t size)
{
    // The processor leaves itself as it is for bytes that are no state; the host hears of it.
    return processor.takeState (data, size).isEmpty() ? LV2_STATE_SUCCESS : LV2_STATE_ERR_UNKNOWN;
}

LV2_State_Status Lv2State::chooseFactoryPreset (PT2399EffectDSMProcessor& processor, const char* name, size_t size)
{
    // Without the terminating zero a host may leave out.
    const auto length = strnlen (name, std::min (size, maxPresetNameBytes + 1));

    if (length > maxPresetNameBytes || ! Utf8Text::isValid (name, length))
        return LV2_STATE_ERR_UNKNOWN;

    const auto index = FactoryPresets::find (juce::String::fromUTF8 (name, (int) length));

    if (index < 0)
        return LV2_STATE_ERR_UNKNOWN;

    FactoryPresets::apply (processor, index);
    return LV2_STATE_SUCCESS;
}

juce::String Lv2State::staleValuesText (const std::map<juce::String, float>& values)
{
    juce::String text;

    // Nine significant digits give a float back bit for bit.
    for (const auto& [id, value] : values)
        text << id << " " << juce::String::toDecimalStringWithSignificantFigures (value, 9) << "\n";

    return text;
}

std::map<juce::String, float> Lv2State::staleValuesFrom (const char* text, size_t size)
{
    std::map<juce::String, float> values;
    const auto length = strnlen (text, std::min (size, maxStaleValuesText + 1));

    // Damaged, the text gives no stale values: the ports then count as the host's, as before.
    if (length > maxStaleValuesText || ! Utf8Text::isValid (text, length))
        return {};

    for (const auto& line : juce::StringArray::fromLines (juce::String::fromUTF8 (text, (int) length)))
    {
        const auto id = line.upToFirstOccurrenceOf (" ", false, false);
        const auto number = NumberText::finiteNumberFrom (line.fromFirstOccurrenceOf (" ", false, false));

        if (findParameterRow (id) != nullptr && number.has_value())
            values[id] = (float) *number;
    }

    return values;
}
