// The factory presets in the LV2 host's own preset menu: what choosing one there gives the instance.

#include "Lv2FactoryPresets.h"
#include "Lv2TestHost.h"
#include "TestHelpers.h"
#include "lv2/Lv2Uris.h"
#include "presets/FactoryPresets.h"

#include <gtest/gtest.h>
#include <lv2/atom/atom.h>

using namespace Lv2TestHost;
using namespace TestHelpers;

namespace
{
    /** The preset as lilv's hosts apply it: its state restored, then its port values written. */
    void chooseAsLilvDoes (HostedInstance& hosted, int index)
    {
        const auto name = FactoryPresets::getName (index);
        SavedProperties state;
        // With its terminating zero, as lilv hands strings over.
        state.properties[hosted.urids.map (Lv2Uris::factoryPreset)] = {
            { name.toRawUTF8(), name.toRawUTF8() + name.getNumBytesAsUTF8() + 1 }, hosted.urids.map (LV2_ATOM__String)
        };
        ASSERT_EQ (hosted.instance.restore (SavedProperties::retrieve, &state), LV2_STATE_SUCCESS);
        hosted.controls = Lv2FactoryPresets::portValues (index);
    }
}

TEST (Lv2Presets, GiveWhatChoosingThePresetInKestrelsMenuGives)
{
    struct Case
    {
        const char* what;
        bool movedBefore;   // a session whose ports and own tempo were moved first
        bool withState;     // false: a host that writes the ports alone
    };

    const Case cases[] {
        { "a fresh instance, as lilv's hosts apply it", false, true },
        { "a moved session, as lilv's hosts apply it", true, true },
        { "a fresh instance, the ports alone", false, false },
        { "a moved session, the ports alone", true, false },
    };

    constexpr double ownBpm = 90.0;

    for (int index = 0; index < FactoryPresets::numPresets; ++index)
    {
        PT2399EffectDSMProcessor chosenInMenu;
        FactoryPresets::apply (chosenInMenu, index);

        for (const auto& c : cases)
        {
            const auto what = FactoryPresets::getName (index) + ", " + c.what;
            HostedInstance hosted;
            auto& processor = hosted.instance.getProcessor();

            if (c.movedBefore)
            {
                hosted.control (ParameterIDs::feedback) = 1.2f;
                hosted.control (ParameterIDs::rpin6) = 40.0f;
                hosted.control (ParameterIDs::modRate) = 3.0f;
                hosted.control (ParameterIDs::stereoMode) = 2.0f;
                processor.tempo.setOwnBpm (ownBpm);
                hosted.runSilence();
            }

            if (c.withState)
                chooseAsLilvDoes (hosted, index);
            else
                hosted.controls = Lv2FactoryPresets::portValues (index);

            hosted.runSilence();

            EXPECT_THAT (allValues (processor), sameValues (allValues (chosenInMenu))) << what;

            // Choosing a preset leaves what no preset touches as it was, as in KESTREL's menu.
            if (c.movedBefore && c.withState)
            {
                EXPECT_EQ (processor.tempo.getOwnBpm(), ownBpm) << what;
            }
        }
    }
}
