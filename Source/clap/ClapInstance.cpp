#include "ClapInstance.h"

#include "ClapInputEvents.h"
#include "ClapState.h"
#include "hosting/JuceInHost.h"
#include "processor/BlockPieces.h"

#include <cmath>

ClapInstance::ClapInstance (const ClapHost& hostToUse)
    : host (hostToUse),
      processor (JuceInHost::makeProcessor (juce::AudioProcessor::wrapperType_Undefined)),
      audioThreadParameters (processor->parameters),
      parameters (audioThreadParameters),
      changesToHost (audioThreadParameters, host)
{
    processor->setPlayHead (&playHead);
}

void ClapInstance::activate (double newSampleRate, uint32_t maxFrames)
{
    sampleRate = newSampleRate;
    preparedBlock = (int) std::clamp (maxFrames, 1u, longestPreparedBlock);
    processor->setRateAndBufferSizeDetails (sampleRate, preparedBlock);
    processor->prepareToPlay (sampleRate, preparedBlock);
    processor->modulation.clear();
    toldTail = tailSamples();
    active = true;
}

void ClapInstance::reset() noexcept
{
    // Prepared afresh at the same rate and length, the processor allocates nothing.
    if (active)
        processor->prepareToPlay (sampleRate, preparedBlock);

    processor->modulation.clear();
}

clap_process_status ClapInstance::process (const clap_process_t& call) noexcept
{
    const auto stereo = [] (const clap_audio_buffer_t* buffers, uint32_t count)
    {
        return count >= 1 && buffers != nullptr && buffers[0].channel_count >= 2 && buffers[0].data32 != nullptr
            && buffers[0].data32[0] != nullptr && buffers[0].data32[1] != nullptr;
    };

    if (! active || ! stereo (call.audio_inputs, call.audio_inputs_count) || ! stereo (call.audio_outputs, call.audio_outputs_count))
        return CLAP_PROCESS_ERROR;

    if (call.transport != nullptr)
        playHead.take (*call.transport, sampleRate);

    copyInput (call);

    // The processor works in place, on the output.
    juce::AudioBuffer<float> block (call.audio_outputs[0].data32, 2, (int) call.frames_count);
    call.audio_outputs[0].constant_mask = 0;

    struct HostChanges
    {
        ClapInputEvents events;
        ClapInstance& instance;

        int nextChangeTime() const noexcept { return events.nextChangeTime(); }
        void applyNextChange() noexcept
        {
            if (const auto* event = events.take())
                instance.apply (*event);
        }
    } changes { { call.in_events, call.frames_count }, *this };

    BlockPieces::run (block, changes, [this] (juce::AudioBuffer<float>& piece) { processPiece (piece); });

    if (call.out_events != nullptr)
        changesToHost.push (*call.out_events);

    const auto tail = tailSamples();

    if (tail != toldTail)
    {
        toldTail = tail;
        host.tailChanged();
    }

    // While the repeats die away the host may stop calling once the tail has passed in silence;
    // while they sustain themselves, never.
    return tail == UINT32_MAX ? CLAP_PROCESS_CONTINUE : CLAP_PROCESS_TAIL;
}

void ClapInstance::copyInput (const clap_process_t& call) noexcept
{
    // A host may hand an input's buffer as an output: each frame's two inputs are read before
    // either output is written.
    const auto* const* in = call.audio_inputs[0].data32;
    auto* const* out = call.audio_outputs[0].data32;

    for (uint32_t i = 0; i < call.frames_count; ++i)
    {
        const auto left = in[0][i], right = in[1][i];
        out[0][i] = left;
        out[1][i] = right;
    }
}

void ClapInstance::processPiece (juce::AudioBuffer<float>& piece) noexcept
{
    if (parameters.isBypassed())
        processor->processBlockBypassed (piece, noMidi);
    else
        processor->processBlock (piece, noMidi);
}

void ClapInstance::apply (const clap_event_header_t& event) noexcept
{
    switch (event.type)
    {
        case CLAP_EVENT_PARAM_VALUE:
        {
            // KESTREL has no voices: a value for one note is for none.
            const auto& value = reinterpret_cast<const clap_event_param_value_t&> (event);
            if (value.note_id == -1)
                parameters.setValue (value.param_id, value.value);
            return;
        }
        case CLAP_EVENT_PARAM_MOD:
        {
            const auto& modulation = reinterpret_cast<const clap_event_param_mod_t&> (event);
            if (const auto row = ClapParameters::rowOf (modulation.param_id); row && modulation.note_id == -1)
                processor->modulation.set (*row, (float) modulation.amount);
            return;
        }
        case CLAP_EVENT_TRANSPORT: playHead.take (reinterpret_cast<const clap_event_transport_t&> (event), sampleRate); return;
        case CLAP_EVENT_MIDI:
        {
            const auto& midi = reinterpret_cast<const clap_event_midi_t&> (event);
            processor->midiLearn.handle (midi.data, MidiLearn::lengthOf (midi.data[0]));
            return;
        }
        case CLAP_EVENT_NOTE_ON: applyNote (reinterpret_cast<const clap_event_note_t&> (event), true); return;
        case CLAP_EVENT_NOTE_OFF: applyNote (reinterpret_cast<const clap_event_note_t&> (event), false); return;
        default: return;
    }
}

void ClapInstance::applyNote (const clap_event_note_t& note, bool on) noexcept
{
    // MIDI 1.0's note-off and note-on status bytes, and its seven-bit keys and channels 0 to 15.
    constexpr uint8_t noteOff = 0x80, noteOn = 0x90;
    constexpr int16_t keys = 128, channels = 16;

    if (note.key < 0 || note.key >= keys || note.channel < 0 || note.channel >= channels)
        return;

    // CLAP's note-on at velocity 0 is still a note-on: it presses the key as softly as MIDI can.
    const uint8_t message[] { (uint8_t) ((on ? noteOn : noteOff) | note.channel), (uint8_t) note.key, (uint8_t) (on ? 1 : 0) };
    processor->midiLearn.handle (message, sizeof (message));
}

void ClapInstance::flush (const clap_input_events_t* in, const clap_output_events_t* out) noexcept
{
    for (ClapInputEvents events (in, 0); events.nextChangeTime() == 0;)
        if (const auto* event = events.take())
            apply (*event);

    if (out != nullptr)
        changesToHost.push (*out);
}

uint32_t ClapInstance::tailSamples() const noexcept
{
    const auto rate = sampleRate > 0.0 ? sampleRate : processor->getSampleRate();
    const auto samples = processor->echoTailSeconds() * rate;

    // CLAP counts a tail of INT32_MAX samples or more as endless.
    if (! std::isfinite (samples))
        return UINT32_MAX;

    return (uint32_t) std::min (std::ceil (samples), (double) INT32_MAX - 1.0);
}

bool ClapInstance::saveState (const clap_ostream_t& stream)
{
    return ClapState::save (*processor, stream);
}

bool ClapInstance::loadState (const clap_istream_t& stream)
{
    // The host loads the state and reads the values it sets: they are not told back.
    changesToHost.setLoadingState (true);
    const auto problem = ClapState::load (*processor, stream);
    changesToHost.setLoadingState (false);

    if (problem.isNotEmpty())
        return false;

    host.rescanValues();
    return true;
}
