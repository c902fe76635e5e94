#pragma once

#include <lv2/core/lv2.h>

#include <cstring>

/** What a host offers at instantiation, by URI. */
namespace Lv2Features
{
    /** A feature's data, or null when the host does not offer it. */
    template <typename Data> Data find (const LV2_Feature* const* features, const char* uri)
    {
        for (auto* const* feature = features; feature != nullptr && *feature != nullptr; ++feature)
            if (std::strcmp ((*feature)->URI, uri) == 0)
                return static_cast<Data> ((*feature)->data);

        return nullptr;
    }
}
