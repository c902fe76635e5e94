// Lv2Instance::restore with a host's map of saved properties made from arbitrary bytes: a state
// refused leaves every parameter as it was, one taken leaves them within their ranges, and the
// instance runs on with finite output.
//
// The input is a first byte of flags, then the values of the keys the flags name, in the keys'
// order, each up to the next separator or the input's end. Bits 0 to 2 name the keys the map holds:
// KESTREL's own chunk, the first releases' string under JUCE's key and the stale ports' text.
// Bits 3 to 5 give each the other atom type, String for Chunk and Chunk for String. JUCE's value
// is encoded in Base64 as JUCE wrote it, with the terminating zero, so that the fuzzer reaches
// the state's XML through it; with bit 6, the value is taken as the text itself.

#include "Lv2TestHost.h"
#include "ProcessorChecks.h"
#include "TestHelpers.h"
#include "lv2/Lv2Uris.h"

#include <lv2/atom/atom.h>

#include <string_view>

namespace
{
    enum Key
    {
        ownChunk,
        juceString,
        stalePorts,
        numKeys
    };

    constexpr uint8_t otherTypeOfOwnChunk = 1 << 3;
    constexpr uint8_t juceTextAsItStands = 1 << 6;
    constexpr std::string_view separator = "\n---\n";

    struct Fixture
    {
        Lv2TestHost::HostedInstance hosted;
        Lv2TestHost::SavedProperties baseline;
        const std::array<uint32_t, numKeys> keys { hosted.urids.map (Lv2Uris::state), hosted.urids.map (Lv2Uris::juceStateString),
                                                   hosted.urids.map (Lv2Uris::stalePorts) };
        const uint32_t chunkType = hosted.urids.map (LV2_ATOM__Chunk), stringType = hosted.urids.map (LV2_ATOM__String);
        const std::vector<float> input = TestHelpers::variedSignal (64, Lv2TestHost::sampleRate);

        Fixture()
        {
            // Away from the defaults, so that a state refused that resets anything shows.
            for (auto* parameter : processor().getParameters())
                parameter->setValueNotifyingHost (0.3f);

            hosted.instance.activate();
            KESTREL_FUZZ_CHECK (hosted.instance.save (Lv2TestHost::SavedProperties::store, &baseline) == LV2_STATE_SUCCESS,
                                "the baseline was not saved");
        }

        PT2399EffectDSMProcessor& processor() { return hosted.instance.getProcessor(); }

        /** The host's map that the input describes. */
        Lv2TestHost::SavedProperties propertiesFrom (const uint8_t* data, size_t size) const
        {
            const auto flags = size > 0 ? data[0] : uint8_t (0);
            auto rest = size > 0 ? std::string_view (reinterpret_cast<const char*> (data) + 1, size - 1) : std::string_view();
            Lv2TestHost::SavedProperties properties;

            for (int key = 0; key < numKeys; ++key)
            {
                if ((flags & (1 << key)) == 0)
                    continue;

                const auto end = rest.find (separator);
                std::string value (rest.substr (0, end));
                rest = end == std::string_view::npos ? std::string_view() : rest.substr (end + separator.size());

                if (key == juceString && (flags & juceTextAsItStands) == 0)
                    value = juce::MemoryBlock (value.data(), value.size()).toBase64Encoding().toStdString() + '\0';

                const auto otherType = (flags & (otherTypeOfOwnChunk << key)) != 0;
                const auto type = (key == ownChunk) != otherType ? chunkType : stringType;
                properties.properties[keys[(size_t) key]] = { { value.begin(), value.end() }, type };
            }

            return properties;
        }
    };
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& f = fixtureWithJuce<Fixture>();
    auto saved = f.propertiesFrom (data, size);

    KESTREL_FUZZ_CHECK (f.hosted.instance.restore (Lv2TestHost::SavedProperties::retrieve, &f.baseline) == LV2_STATE_SUCCESS,
                        "the baseline was refused");
    const auto before = TestHelpers::allValues (f.processor());

    if (const auto status = f.hosted.instance.restore (Lv2TestHost::SavedProperties::retrieve, &saved); status != LV2_STATE_SUCCESS)
        KESTREL_FUZZ_CHECK (TestHelpers::allValues (f.processor()) == before, "a state refused (status %d) changed a parameter",
                            (int) status);

    checkParametersInRange (f.processor());

    for (const auto& channel : f.hosted.run ({ f.input, f.input }))
        checkFiniteOutput (channel);

    return 0;
}
