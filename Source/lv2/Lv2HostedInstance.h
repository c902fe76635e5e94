#pragma once

#include "Lv2Instance.h"
#include "Lv2UridMap.h"
#include "hosting/JuceInHost.h"

#include <lv2/core/lv2.h>
#include <lv2/options/options.h>

#include <memory>

/** An instance in a host, which knows nothing of JUCE: JUCE set up, its message loop served, and
    a URID map of its own where the host has none. What the host's handle points to. */
class Lv2HostedInstance
{
public:
    Lv2HostedInstance (double sampleRate, const LV2_Feature* const* features);

    /** The instance goes between two of the message loop's deliveries, whatever thread the host
        deletes it on: none of its callbacks runs after this begins. */
    ~Lv2HostedInstance();

    Lv2Instance& instance() noexcept { return *hosted; }

    /** The host tells of new options: its block length, its event buffers' size. */
    void setOptions (const LV2_Options_Option* options);

private:
    /** An option's whole number, the last of these keys the host gives; 0 when there is none. */
    int optionValue (const LV2_Options_Option* options, std::initializer_list<const char*> keys) const;

    const LV2_URID_Map& map() const { return hostMap != nullptr ? *hostMap : ownMap.feature(); }

    JuceInHost juceInHost;
    const LV2_URID_Map* const hostMap;
    Lv2UridMap ownMap;
    std::unique_ptr<Lv2Instance> hosted;
};
