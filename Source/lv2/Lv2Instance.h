#pragma once

#include "Lv2ControlPorts.h"
#include "Lv2MidiInput.h"
#include "Lv2PlayHead.h"
#include "Lv2State.h"
#include "processor/PluginProcessor.h"

#include <array>
#include <atomic>
#include <limits>
#include <memory>

/** One instance of the LV2 plug-in: the processor behind KESTREL's own ports (Lv2Ports), in the
    stages of run(): the parameters' ports, the host's transport and MIDI, the audio through the processor,
    which the host's bypass fades to the input. It needs JUCE's message loop running
    (PluginMessageThread, in a host) for the parameters' listeners and the processor's timer. */
class Lv2Instance
{
public:
    /** The host's largest block, when it says; otherwise the processor prepares for this many
        samples and takes longer blocks in pieces. */
    static constexpr int unknownBlockLength = 4096;

    Lv2Instance (double sampleRate, int hostsBlockLength, const LV2_URID_Map& map);

    void connect (uint32_t port, void* data) noexcept;
    void activate();
    void deactivate() noexcept { active = false; }
    void run (uint32_t samples) noexcept;

    /** Not during run: the size of the event port's buffer, when the host tells it; the play head
        reads no further. */
    void setSequenceCapacity (int bytes) noexcept;

    /** Not during run: the host announces its block length. As a VST3 host's processing setup
        does, every announcement prepares an active processor afresh; Ardour makes one before it
        bounces a track, and another after. */
    void setBlockLength (int samples);

    LV2_State_Status save (LV2_State_Store_Function store, LV2_State_Handle handle);
    LV2_State_Status restore (LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle);

    /** For the editor, which the host reaches through instance-access. */
    PT2399EffectDSMProcessor& getProcessor() noexcept { return *processor; }
    const Lv2ControlPorts& getControlPorts() const noexcept { return controls; }

    /** One editor at a time shows the instance: true when none did and this one may; a host that
        opens a second is refused. releaseEditor when it goes. */
    bool claimEditor() noexcept { return ! editorOpen.exchange (true); }
    void releaseEditor() noexcept { editorOpen.store (false); }

private:
    void copyInput (uint32_t samples) noexcept;

    void prepare();

    const double sampleRate;
    int blockLength;
    bool active = false;
    std::unique_ptr<PT2399EffectDSMProcessor> processor;
    Lv2ControlPorts controls;
    Lv2PlayHead playHead;
    Lv2MidiInput midiInput;
    Lv2State state;
    juce::MidiBuffer noMidi;

    std::array<const float*, 2> audioIn {};
    std::array<float*, 2> audioOut {};
    const LV2_Atom_Sequence* events = nullptr;
    const LV2_Atom_Sequence* midiEvents = nullptr;
    std::atomic<size_t> sequenceCapacity { std::numeric_limits<size_t>::max() };   // unknown until the host says
    const float* enabled = nullptr;
    std::atomic<bool> editorOpen { false };
};
