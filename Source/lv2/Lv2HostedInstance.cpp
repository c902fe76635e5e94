/*
 * Builds the plug-in's instance from the features a host offers and reads its integer options, at
 * the start and whenever the host sends new ones. Either way the values go to the instance, where
 * 0 stands for an option not given.
 */
#include "Lv2HostedInstance.h"

#include "Lv2Features.h"

#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/urid/urid.h>

namespace
{
    // The block lengths a host may announce, the usual before the largest, which wins.
    const std::initializer_list<const char*> blockLengthKeys { LV2_BUF_SIZE__nominalBlockLength, LV2_BUF_SIZE__maxBlockLength };
}

Lv2HostedInstance::Lv2HostedInstance (double sampleRate, const LV2_Feature* const* features)
    : hostMap (Lv2Features::find<const LV2_URID_Map*> (features, LV2_URID__map))
{
    const auto* options = Lv2Features::find<const LV2_Options_Option*> (features, LV2_OPTIONS__options);
    hosted = std::make_unique<Lv2Instance> (sampleRate, optionValue (options, blockLengthKeys), map());
    hosted->setSequenceCapacity (optionValue (options, { LV2_BUF_SIZE__sequenceSize }));
}

Lv2HostedInstance::~Lv2HostedInstance()
{
    // Released here rather than as a member, so that the message loop is paused while it goes.
    juceInHost.release (hosted);
}

void Lv2HostedInstance::setOptions (const LV2_Options_Option* options)
{
    hosted->setBlockLength (optionValue (options, blockLengthKeys));
    hosted->setSequenceCapacity (optionValue (options, { LV2_BUF_SIZE__sequenceSize }));
}

int Lv2HostedInstance::optionValue (const LV2_Options_Option* options, std::initializer_list<const char*> keys) const
{
    if (options == nullptr)
        return 0;

    const auto intType = map().map (map().handle, LV2_ATOM__Int);
    int found = 0;

    // Keys lead the outer loop, so their order decides and not the host's: nominal 256 and maximum
    // 1024 give 1024 either way round.
    for (const auto* key : keys)
        for (auto* option = options; option->key != 0; ++option)
            if (option->key == map().map (map().handle, key) && option->type == intType && option->size == sizeof (int32_t)
                && option->value != nullptr)
                found = *static_cast<const int32_t*> (option->value);

    return found;
}
