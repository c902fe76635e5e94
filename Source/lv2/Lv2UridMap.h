#pragma once

#include <lv2/urid/urid.h>

#include <map>
#include <string>

/** A URID map of the plug-in's own, for hosts that offer none (lilv's lv2apply): such a host sends
    no events and saves no state, so the numbers only have to be distinct. Used while instantiating,
    never in run(). */
class Lv2UridMap
{
public:
    Lv2UridMap();

    LV2_URID map (const std::string& uri);

    const LV2_URID_Map& feature() const noexcept { return mapFeature; }

private:
    std::map<std::string, LV2_URID> urids;
    LV2_URID_Map mapFeature;
};
