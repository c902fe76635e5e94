#pragma once

#include "Lv2ControlPorts.h"
#include "processor/PluginProcessor.h"

#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

/** The processor's state through LV2's state extension: the same bytes as the VST3 keeps, under
    KESTREL's own key as a chunk, and beside them the ports' stale values (Lv2ControlPorts), as
    text. A state saved by the first releases, whose LV2 was JUCE's, keeps the same bytes in
    Base64 under JUCE's key; it is read as well. The bundle's presets name a factory preset instead,
    which is chosen as KESTREL's own menu chooses it. A map with none of these keys is a host's
    reset: the defaults, as LV2 asks. */
class Lv2State
{
public:
    explicit Lv2State (const LV2_URID_Map& map);

    LV2_State_Status save (PT2399EffectDSMProcessor&, const Lv2ControlPorts&, LV2_State_Store_Function, LV2_State_Handle) const;

    /** Gives the processor the saved state, and the ports the stale values saved with it;
        LV2_STATE_SUCCESS only when the processor took a state or its defaults. */
    LV2_State_Status restore (PT2399EffectDSMProcessor&, Lv2ControlPorts&, LV2_State_Retrieve_Function, LV2_State_Handle) const;

    /** The stale values as saved: one "ID value" line each; and read back, bounded and checked. */
    static juce::String staleValuesText (const std::map<juce::String, float>&);
    static std::map<juce::String, float> staleValuesFrom (const char* text, size_t size);

private:
    static LV2_State_Status give (PT2399EffectDSMProcessor&, const void* data, size_t size);
    static LV2_State_Status chooseFactoryPreset (PT2399EffectDSMProcessor&, const char* name, size_t size);

    LV2_URID stateKey, juceStateKey, factoryPresetKey, stalePortsKey, chunkType, stringType;
};
