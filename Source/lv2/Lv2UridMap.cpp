/*
 * Hands out distinct numbers for URIs, counting from 1 and repeating a known URI's number.
 */
#include "Lv2UridMap.h"

Lv2UridMap::Lv2UridMap()
    : mapFeature { this, [] (LV2_URID_Map_Handle self, const char* uri) { return static_cast<Lv2UridMap*> (self)->map (uri); } }
{}

LV2_URID Lv2UridMap::map (const std::string& uri)
{
    // 0 is no URID.
    return urids.try_emplace (uri, (LV2_URID) urids.size() + 1).first->second;
}
