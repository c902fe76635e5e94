#include "Lv2State.h"

#include "Lv2Uris.h"

#include <lv2/atom/atom.h>

#include <cstring>
#include <limits>

Lv2State::Lv2State (const LV2_URID_Map& map)
    : stateKey (map.map (map.handle, Lv2Uris::state)),
      juceStateKey (map.map (map.handle, Lv2Uris::juceStateString)),
      chunkType (map.map (map.handle, LV2_ATOM__Chunk)),
      stringType (map.map (map.handle, LV2_ATOM__String))
{}

LV2_State_Status Lv2State::save (PT2399EffectDSMProcessor& processor, LV2_State_Store_Function store, LV2_State_Handle handle) const
{
    juce::MemoryBlock blob;
    processor.getStateInformation (blob);
    return store (handle, stateKey, blob.getData(), blob.getSize(), chunkType, LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE);
}

LV2_State_Status Lv2State::restore (PT2399EffectDSMProcessor& processor, LV2_State_Retrieve_Function retrieve,
                                    LV2_State_Handle handle) const
{
    size_t size = 0;
    uint32_t type = 0, flags = 0;

    if (const auto* data = retrieve (handle, stateKey, &size, &type, &flags))
    {
        if (type != chunkType)
            return LV2_STATE_ERR_BAD_TYPE;

        return give (processor, data, size);
    }

    const auto* text = static_cast<const char*> (retrieve (handle, juceStateKey, &size, &type, &flags));

    if (text == nullptr)
        return LV2_STATE_ERR_NO_PROPERTY;

    if (type != stringType)
        return LV2_STATE_ERR_BAD_TYPE;

    // JUCE counted the string's terminating zero in its size.
    juce::MemoryBlock blob;
    if (! blob.fromBase64Encoding (juce::String::fromUTF8 (text, (int) strnlen (text, size))))
        return LV2_STATE_ERR_UNKNOWN;

    return give (processor, blob.getData(), blob.getSize());
}

LV2_State_Status Lv2State::give (PT2399EffectDSMProcessor& processor, const void* data, size_t size)
{
    // The processor leaves itself as it is for bytes that are no state; the host hears of it.
    if (size > (size_t) std::numeric_limits<int>::max() || PT2399EffectDSMProcessor::readState (data, (int) size) == nullptr)
        return LV2_STATE_ERR_UNKNOWN;

    processor.setStateInformation (data, (int) size);
    return LV2_STATE_SUCCESS;
}
