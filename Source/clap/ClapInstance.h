#pragma once

#include "ClapChangesToHost.h"
#include "ClapHost.h"
#include "ClapParameters.h"
#include "ClapPlayHead.h"
#include "processor/AudioThreadParameters.h"
#include "processor/PluginProcessor.h"

#include <clap/process.h>
#include <clap/stream.h>

#include <memory>

/** One instance of the CLAP plug-in: the processor in CLAP's stages. A process call runs the
    block in pieces split where the host's events fall, so that a parameter's value, its
    modulation, the transport and MIDI each take effect at their own sample; the host's bypass
    fades to the input as the VST3's does. It needs JUCE's message loop running (PluginMessageThread) for the
    parameters' listeners and the processor's timer. */
class ClapInstance
{
public:
    /** The longest block the processor prepares for; a host's longer blocks go through in pieces. */
    static constexpr uint32_t longestPreparedBlock = 16384;

    explicit ClapInstance (const ClapHost& host);

    // Main thread.
    void activate (double sampleRate, uint32_t maxFrames);
    void deactivate() noexcept { active = false; }
    bool saveState (const clap_ostream_t& stream);
    bool loadState (const clap_istream_t& stream);
    void setOffline (bool offline) { processor->setNonRealtime (offline); }
    void onMainThread() { changesToHost.markDirtyIfChanged(); }

    // Audio thread.
    void startProcessing() noexcept { changesToHost.setProcessing (true); }
    void stopProcessing() noexcept { changesToHost.setProcessing (false); }
    void reset() noexcept;
    clap_process_status process (const clap_process_t& process) noexcept;
    void flush (const clap_input_events_t* in, const clap_output_events_t* out) noexcept;

    /** How long the echo rings on at the current settings, in samples; UINT32_MAX while it
        sustains itself. Main or audio thread. */
    uint32_t tailSamples() const noexcept;

    ClapParameters& getParameters() noexcept { return parameters; }
    PT2399EffectDSMProcessor& getProcessor() noexcept { return *processor; }

private:
    /** One of the host's events, due now. */
    void apply (const clap_event_header_t& event) noexcept;
    /** A note event as the MIDI message it stands for, for the processor's MIDI learning. */
    void applyNote (const clap_event_note_t& note, bool on) noexcept;
    void processPiece (juce::AudioBuffer<float>& piece) noexcept;
    void copyInput (const clap_process_t& process) noexcept;

    const ClapHost& host;
    std::unique_ptr<PT2399EffectDSMProcessor> processor;
    AudioThreadParameters audioThreadParameters;
    ClapParameters parameters;
    ClapChangesToHost changesToHost;
    ClapPlayHead playHead;
    juce::MidiBuffer noMidi;

    double sampleRate = 0.0;
    int preparedBlock = 0;
    bool active = false;
    uint32_t toldTail = 0;
};
