#pragma once

#include "clap/ClapExtensions.h"
#include "clap/ClapFactory.h"
#include "clap/ClapHost.h"
#include "clap/ClapInstance.h"
#include "clap/ClapParameters.h"

#include <clap/ext/audio-ports.h>
#include <clap/ext/gui.h>
#include <clap/ext/params.h>
#include <clap/ext/state.h>
#include <clap/ext/thread-check.h>
#include <clap/plugin-factory.h>

#include <juce_events/juce_events.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

/** A CLAP host as the tests play it, in the tests' own process: the plug-in made through its
    factory as a host makes it, the host's extensions counting what the plug-in asks of them, and
    event lists the tests fill. Nothing a process call touches allocates. */
namespace ClapTestHost
{
    inline constexpr double sampleRate = 48000.0;
    inline constexpr uint32_t maxBlock = 512;

    /** The host's events for one process call, in the order added. */
    class InputEvents
    {
    public:
        InputEvents (const InputEvents&) = delete;
        InputEvents& operator= (const InputEvents&) = delete;

        InputEvents()
        {
            list.ctx = this;
            list.size = [] (const clap_input_events_t* l) { return (uint32_t) self (l).events.size(); };
            list.get = [] (const clap_input_events_t* l, uint32_t index) -> const clap_event_header_t*
            {
                const auto& events = self (l).events;
                return index < events.size() ? reinterpret_cast<const clap_event_header_t*> (events[index].data()) : nullptr;
            };
        }

        template <typename Event> void add (const Event& event)
        {
            std::vector<std::byte> bytes (sizeof (Event));
            std::memcpy (bytes.data(), &event, sizeof (Event));
            events.push_back (std::move (bytes));
        }

        /** An event whose header says what it likes, followed by nothing more than it says. */
        void addRaw (const clap_event_header_t& header, size_t bytesAfterHeader = 0)
        {
            std::vector<std::byte> bytes (sizeof (header) + bytesAfterHeader);
            std::memcpy (bytes.data(), &header, sizeof (header));
            events.push_back (std::move (bytes));
        }

        void addValue (uint32_t time, clap_id id, double value, int32_t noteId = -1)
        {
            clap_event_param_value_t event {};
            event.header = { sizeof (event), time, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_PARAM_VALUE, 0 };
            event.param_id = id;
            event.note_id = noteId;
            event.port_index = event.channel = event.key = -1;
            event.value = value;
            add (event);
        }

        void addModulation (uint32_t time, clap_id id, double amount)
        {
            clap_event_param_mod_t event {};
            event.header = { sizeof (event), time, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_PARAM_MOD, 0 };
            event.param_id = id;
            event.note_id = -1;
            event.port_index = event.channel = event.key = -1;
            event.amount = amount;
            add (event);
        }

        void addTempo (uint32_t time, double bpm)
        {
            clap_event_transport_t event {};
            event.header = { sizeof (event), time, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_TRANSPORT, 0 };
            event.flags = CLAP_TRANSPORT_HAS_TEMPO;
            event.tempo = bpm;
            add (event);
        }

        /** A MIDI message of up to three bytes, as CLAP carries it, padded with zeros. */
        void addMidi (uint32_t time, const std::vector<uint8_t>& message)
        {
            clap_event_midi_t event {};
            event.header = { sizeof (event), time, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_MIDI, 0 };
            std::copy_n (message.begin(), std::min (message.size(), sizeof (event.data)), event.data);
            add (event);
        }

        void addNote (uint32_t time, uint16_t type, int16_t key, int16_t channel = 0)
        {
            clap_event_note_t event {};
            event.header = { sizeof (event), time, CLAP_CORE_EVENT_SPACE_ID, type, 0 };
            event.note_id = -1;
            event.key = key;
            event.channel = channel;
            event.velocity = 0.8;
            add (event);
        }

        void clear() { events.clear(); }

        const clap_input_events_t* get() const noexcept { return &list; }

    private:
        static const InputEvents& self (const clap_input_events_t* l) { return *static_cast<const InputEvents*> (l->ctx); }

        std::vector<std::vector<std::byte>> events;
        clap_input_events_t list {};
    };

    /** What the plug-in pushes, kept in room made beforehand: type and parameter of each. */
    class OutputEvents
    {
    public:
        struct Pushed
        {
            uint16_t type;
            clap_id id;
            double value;
        };

        OutputEvents (const OutputEvents&) = delete;
        OutputEvents& operator= (const OutputEvents&) = delete;

        OutputEvents()
        {
            pushed.reserve (1024);
            list.ctx = this;
            list.try_push = [] (const clap_output_events_t* l, const clap_event_header_t* header)
            {
                auto& self = *static_cast<OutputEvents*> (l->ctx);

                if (self.pushed.size() == self.pushed.capacity())
                    return false;

                Pushed event { header->type, CLAP_INVALID_ID, 0.0 };

                if (header->type == CLAP_EVENT_PARAM_VALUE)
                {
                    const auto& value = *reinterpret_cast<const clap_event_param_value_t*> (header);
                    event.id = value.param_id;
                    event.value = value.value;
                }
                else if (header->type == CLAP_EVENT_PARAM_GESTURE_BEGIN || header->type == CLAP_EVENT_PARAM_GESTURE_END)
                {
                    event.id = reinterpret_cast<const clap_event_param_gesture_t*> (header)->param_id;
                }

                self.pushed.push_back (event);
                return true;
            };
        }

        const clap_output_events_t* get() const noexcept { return &list; }

        std::vector<Pushed> pushed;

    private:
        clap_output_events_t list {};
    };

    /** The host's side: its calls and extensions, counting what the plug-in asks. */
    struct Host
    {
        Host()
        {
            host.clap_version = CLAP_VERSION;
            host.host_data = this;
            host.name = "KESTREL's tests";
            host.vendor = "KESTREL";
            host.url = "";
            host.version = "1";
            host.get_extension = [] (const clap_host_t* h, const char* id) -> const void*
            {
                auto& self = of (h);
                if (std::strcmp (id, CLAP_EXT_THREAD_CHECK) == 0)
                    return &self.threadCheck;
                if (std::strcmp (id, CLAP_EXT_PARAMS) == 0)
                    return &self.params;
                if (std::strcmp (id, CLAP_EXT_STATE) == 0)
                    return &self.state;
                if (std::strcmp (id, CLAP_EXT_TAIL) == 0)
                    return &self.tail;
                return nullptr;
            };
            host.request_restart = [] (const clap_host_t*) {};
            host.request_process = [] (const clap_host_t*) {};
            host.request_callback = [] (const clap_host_t* h) { ++of (h).callbacks; };

            threadCheck.is_main_thread = [] (const clap_host_t* h) { return of (h).onMainThread.load(); };
            threadCheck.is_audio_thread = [] (const clap_host_t* h) { return ! of (h).onMainThread.load(); };
            params.rescan = [] (const clap_host_t* h, clap_param_rescan_flags) { ++of (h).rescans; };
            params.clear = [] (const clap_host_t*, clap_id, clap_param_clear_flags) {};
            params.request_flush = [] (const clap_host_t* h) { ++of (h).flushRequests; };
            state.mark_dirty = [] (const clap_host_t* h) { ++of (h).dirtyMarks; };
            tail.changed = [] (const clap_host_t* h) { ++of (h).tailChanges; };
        }

        static Host& of (const clap_host_t* h) { return *static_cast<Host*> (h->host_data); }

        clap_host_t host {};
        clap_host_thread_check_t threadCheck {};
        clap_host_params_t params {};
        clap_host_state_t state {};
        clap_host_tail_t tail {};

        std::atomic<bool> onMainThread { true };
        std::atomic<int> callbacks { 0 }, rescans { 0 }, flushRequests { 0 }, dirtyMarks { 0 }, tailChanges { 0 };
    };

    /** One process call, in place on the two channels, through what takes a clap_process_t. */
    template <typename Process>
    clap_process_status processInPlace (Process&& process, float* left, float* right, uint32_t frames, const InputEvents& input,
                                        const OutputEvents& output)
    {
        float* data[] { left, right };
        clap_audio_buffer_t in {}, out {};
        in.data32 = out.data32 = data;
        in.channel_count = out.channel_count = 2;

        clap_process_t call {};
        call.steady_time = -1;
        call.frames_count = frames;
        call.audio_inputs = &in;
        call.audio_outputs = &out;
        call.audio_inputs_count = call.audio_outputs_count = 1;
        call.in_events = input.get();
        call.out_events = output.get();
        return process (call);
    }

    /** The plug-in as a host holds it: initialised, made and activated, stereo buffers of its own. */
    class Plugin
    {
    public:
        Plugin()
        {
            ClapFactory::init ("");
            const auto* factory = static_cast<const clap_plugin_factory_t*> (ClapFactory::get (CLAP_PLUGIN_FACTORY_ID));
            plugin = factory->create_plugin (factory, &host.host, ClapFactory::pluginId);
            plugin->init (plugin);
            plugin->activate (plugin, sampleRate, 1, maxBlock);
            plugin->start_processing (plugin);
        }

        ~Plugin()
        {
            plugin->stop_processing (plugin);
            plugin->deactivate (plugin);
            plugin->destroy (plugin);
            ClapFactory::deinit();

            // The tests' own thread serves JUCE's messages again.
            juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
        }

        template <typename Extension> const Extension& extension (const char* id) const
        {
            return *static_cast<const Extension*> (plugin->get_extension (plugin, id));
        }

        /** Runs the channels through the plug-in in blocks of blockSize, in place; the events are
            each block's own, by the block's first sample. */
        clap_process_status run (std::vector<std::vector<float>>& channels, uint32_t blockSize,
                                 const std::function<void (uint32_t start, InputEvents&)>& eventsFor = {})
        {
            clap_process_status status = CLAP_PROCESS_ERROR;
            const auto length = (uint32_t) channels[0].size();

            for (uint32_t start = 0; start < length; start += blockSize)
            {
                input.clear();
                if (eventsFor)
                    eventsFor (start, input);
                status = process (channels[0].data() + start, channels[1].data() + start, std::min (blockSize, length - start));
            }

            return status;
        }

        /** One process call, in place on the two channels, with these events or the plug-in's own list. */
        clap_process_status process (float* left, float* right, uint32_t frames, const InputEvents* events = nullptr)
        {
            return processInPlace ([this] (const clap_process_t& call) { return plugin->process (plugin, &call); }, left, right, frames,
                                   events != nullptr ? *events : input, output);
        }

        double value (clap_id id) const
        {
            double v = 0.0;
            extension<clap_plugin_params_t> (CLAP_EXT_PARAMS).get_value (plugin, id, &v);
            return v;
        }

        Host host;
        const clap_plugin_t* plugin = nullptr;
        InputEvents input;
        OutputEvents output;
    };

    /** The instance alone, with the host's extensions but without the plug-in's C table or a message
        loop of its own, so that the tests reach its processor as the editor does. */
    struct Instance
    {
        Instance()
        {
            clapHost.findExtensions();
            instance.activate (sampleRate, maxBlock);
            instance.startProcessing();
        }

        clap_process_status process (float* left, float* right, uint32_t frames, const InputEvents& events)
        {
            return processInPlace ([this] (const clap_process_t& call) { return instance.process (call); }, left, right, frames, events,
                                   output);
        }

        /** Moves a parameter as the editor does: a gesture around the value. */
        void moveInEditor (const char* id, float value)
        {
            auto& parameter = *instance.getProcessor().parameters.getParameter (id);
            parameter.beginChangeGesture();
            parameter.setValueNotifyingHost (parameter.convertTo0to1 (value));
            parameter.endChangeGesture();
        }

        Host host;
        ClapHost clapHost { host.host };
        ClapInstance instance { clapHost };
        OutputEvents output;
    };

    /** The table row's CLAP id. */
    inline clap_id idOf (const char* parameterId)
    {
        return (clap_id) ParameterIndex::find (parameterId);
    }
}
