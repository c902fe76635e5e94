#pragma once

#include "processor/PluginProcessor.h"

#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

/** The processor's state through LV2's state extension: the same bytes as the VST3 keeps, under
    KESTREL's own key as a chunk. A state saved by the first releases, whose LV2 was JUCE's, keeps
    the same bytes in Base64 under JUCE's key; it is read as well. */
class Lv2State
{
public:
    explicit Lv2State (const LV2_URID_Map& map);

    LV2_State_Status save (PT2399EffectDSMProcessor& processor, LV2_State_Store_Function store, LV2_State_Handle handle) const;

    /** Gives the processor the saved state; LV2_STATE_SUCCESS only when there was one to give, and
        the processor took it. */
    LV2_State_Status restore (PT2399EffectDSMProcessor& processor, LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle) const;

private:
    static LV2_State_Status give (PT2399EffectDSMProcessor&, const void* data, size_t size);

    LV2_URID stateKey, juceStateKey, chunkType, stringType;
};
