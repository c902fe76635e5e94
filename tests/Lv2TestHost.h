#pragma once

#include "TestSignal.h"
#include "lv2/Lv2Instance.h"
#include "lv2/Lv2Ports.h"
#include "lv2/Lv2UridMap.h"

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <vector>

/** An LV2 host as the tests and the fuzz targets play it: an instance with its ports connected,
    and the store its state goes to and comes from. */
namespace Lv2TestHost
{
    inline constexpr double sampleRate = 48000.0;
    inline constexpr int blockSize = 512;

    /** An instance with every port connected to buffers of its own, as a host connects them. */
    struct HostedInstance
    {
        explicit HostedInstance (int maxBlock = blockSize) : instance (sampleRate, maxBlock, urids.feature())
        {
            for (size_t i = 0; i < parameterTable.size(); ++i)
            {
                controls[i] = parameterTable[i].defaultValue;
                instance.connect (Lv2Ports::forParameter (i), &controls[i]);
            }

            instance.connect (Lv2Ports::enabled, &enabled);
        }

        float& control (const char* id) { return controls[ParameterIndex::find (id)]; }

        /** Runs the channels through the instance in blocks, calling beforeBlock first. */
        std::vector<std::vector<float>> run (std::vector<std::vector<float>> channels, const std::function<void (int)>& beforeBlock = {})
        {
            const auto length = (int) channels[0].size();
            std::vector<std::vector<float>> out (2, std::vector<float> ((size_t) length));

            for (int start = 0; start < length; start += blockSize)
            {
                if (beforeBlock)
                    beforeBlock (start);

                const auto n = (uint32_t) std::min (blockSize, length - start);
                instance.connect (Lv2Ports::audioInLeft, channels[0].data() + start);
                instance.connect (Lv2Ports::audioInRight, channels[1].data() + start);
                instance.connect (Lv2Ports::audioOutLeft, out[0].data() + start);
                instance.connect (Lv2Ports::audioOutRight, out[1].data() + start);
                instance.run (n);
            }

            return out;
        }

        /** One short block of silence, in which the instance reads its ports. */
        void runSilence() { run ({ std::vector<float> (16), std::vector<float> (16) }); }

        Lv2UridMap urids;
        Lv2Instance instance;
        std::array<float, parameterTable.size()> controls {};
        float enabled = 1.0f;
    };

    /** The tests' signal on the left, and backwards on the right. */
    inline std::vector<std::vector<float>> stereoSignal (double seconds)
    {
        const auto left = TestSignal::variedSignal ((int) (seconds * sampleRate), sampleRate);
        auto right = left;
        std::reverse (right.begin(), right.end());
        return { left, right };
    }

    /** A host's store of saved properties, as LV2's state functions reach it. */
    struct SavedProperties
    {
        struct Property
        {
            std::vector<char> bytes;
            uint32_t type;
        };

        static LV2_State_Status store (LV2_State_Handle handle, uint32_t key, const void* value, size_t size, uint32_t type, uint32_t)
        {
            const auto* bytes = static_cast<const char*> (value);
            static_cast<SavedProperties*> (handle)->properties[key] = { { bytes, bytes + size }, type };
            return LV2_STATE_SUCCESS;
        }

        static const void* retrieve (LV2_State_Handle handle, uint32_t key, size_t* size, uint32_t* type, uint32_t* flags)
        {
            auto& properties = static_cast<SavedProperties*> (handle)->properties;
            const auto found = properties.find (key);

            if (found == properties.end())
                return nullptr;

            *size = found->second.bytes.size();
            *type = found->second.type;
            *flags = LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE;
            return found->second.bytes.data();
        }

        std::map<uint32_t, Property> properties;
    };
}
