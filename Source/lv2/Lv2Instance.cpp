#include "Lv2Instance.h"

#include "Lv2Ports.h"
#include "hosting/JuceInHost.h"

Lv2Instance::Lv2Instance (double rate, int hostsBlockLength, const LV2_URID_Map& map)
    : sampleRate (rate),
      blockLength (hostsBlockLength > 0 ? hostsBlockLength : unknownBlockLength),
      processor (JuceInHost::makeProcessor (juce::AudioProcessor::wrapperType_LV2)),
      controls (processor->parameters),
      playHead (map),
      midiInput (map),
      state (map)
{
    processor->setPlayHead (&playHead);
    processor->setRateAndBufferSizeDetails (sampleRate, blockLength);
}

void Lv2Instance::connect (uint32_t port, void* data) noexcept
{
    switch (port)
    {
        case Lv2Ports::audioInLeft: audioIn[0] = static_cast<const float*> (data); return;
        case Lv2Ports::audioInRight: audioIn[1] = static_cast<const float*> (data); return;
        case Lv2Ports::audioOutLeft: audioOut[0] = static_cast<float*> (data); return;
        case Lv2Ports::audioOutRight: audioOut[1] = static_cast<float*> (data); return;
        case Lv2Ports::events: events = static_cast<const LV2_Atom_Sequence*> (data); return;
        case Lv2Ports::midiIn: midiEvents = static_cast<const LV2_Atom_Sequence*> (data); return;
        case Lv2Ports::enabled: enabled = static_cast<const float*> (data); return;
        default: break;
    }

    if (const auto index = Lv2Ports::parameterOf (port); index < parameterTable.size())
        controls.connect (index, static_cast<const float*> (data));
}

void Lv2Instance::activate()
{
    active = true;
    prepare();
}

void Lv2Instance::setBlockLength (int samples)
{
    if (samples <= 0)
        return;

    blockLength = samples;

    if (active)
        prepare();
}

void Lv2Instance::prepare()
{
    // As a VST3 host's activation does: the engines start afresh, and the smoothed levels start at
    // the values the ports hold.
    controls.takeChanges();
    processor->prepareToPlay (sampleRate, blockLength);
}

void Lv2Instance::run (uint32_t samples) noexcept
{
    if (audioIn[0] == nullptr || audioIn[1] == nullptr || audioOut[0] == nullptr || audioOut[1] == nullptr)
        return;

    controls.takeChanges();

    const auto capacity = sequenceCapacity.load (std::memory_order_relaxed);

    if (events != nullptr)
        playHead.read (*events, capacity);

    if (midiEvents != nullptr)
        midiInput.read (*midiEvents, capacity, processor->midiLearn);

    copyInput (samples);

    // The processor works in place, on the output. LV2 takes any value above 0 as enabled, and a
    // NaN is no value at all; the host's bypass fades to the input, as the VST3's does, while the
    // chips run on.
    juce::AudioBuffer<float> buffer (audioOut.data(), 2, (int) samples);

    if (enabled == nullptr || ! (*enabled <= 0.0f))
        processor->processBlock (buffer, noMidi);
    else
        processor->processBlockBypassed (buffer, noMidi);

    playHead.advance (samples);
}

void Lv2Instance::copyInput (uint32_t samples) noexcept
{
    // A host may hand an input's buffer as an output, either channel's as either: each frame's
    // two inputs are read before either output is written.
    for (uint32_t i = 0; i < samples; ++i)
    {
        const auto left = audioIn[0][i], right = audioIn[1][i];
        audioOut[0][i] = left;
        audioOut[1][i] = right;
    }
}

void Lv2Instance::setSequenceCapacity (int bytes) noexcept
{
    if (bytes > 0)
        sequenceCapacity.store ((size_t) bytes, std::memory_order_relaxed);
}

LV2_State_Status Lv2Instance::save (LV2_State_Store_Function store, LV2_State_Handle handle)
{
    return state.save (*processor, controls, store, handle);
}

LV2_State_Status Lv2Instance::restore (LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle)
{
    return state.restore (*processor, controls, retrieve, handle);
}
