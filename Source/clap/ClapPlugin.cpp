/*
 * Fills in the C tables through which a CLAP host drives the plug-in; their entries are lambdas
 * without captures that find the object with of() and pass the call on. init must succeed before
 * the calls that use hosted, since it makes the instance they reach. The editor in gui comes and
 * goes between init and destroy, so calls that reach into it test for null first. Many of the
 * main-thread entries refuse a call when the host says it is on another thread.
 */
#include "ClapPlugin.h"

#include <clap/ext/state.h>

#include <cmath>
#include <cstring>

namespace
{
    /** The stereo pair, in and out, which may run in place. */
    bool describeMainPort (uint32_t index, bool isInput, clap_audio_port_info_t& info)
    {
        if (index != 0)
            return false;

        // Cleared first, so that the rest of the name's array after the text is zero.
        info = {};
        info.id = 0;
        std::strcpy (info.name, isInput ? "Input" : "Output");
        info.flags = CLAP_AUDIO_PORT_IS_MAIN;
        info.channel_count = 2;
        info.port_type = CLAP_PORT_STEREO;
        // The pair is the id of the port in the other direction, which is 0 both ways because
        // inputs and outputs are numbered apart.
        info.in_place_pair = 0;
        return true;
    }

    /** One MIDI input, for the controllers and notes KESTREL learns and for program changes. */
    bool describeMidiPort (uint32_t index, bool isInput, clap_note_port_info_t& info)
    {
        if (index != 0 || ! isInput)
            return false;

        info = {};
        info.id = 0;
        // Only raw MIDI is asked for, though ClapInstance::apply also turns CLAP's own note events
        // into MIDI messages.
        info.supported_dialects = CLAP_NOTE_DIALECT_MIDI;
        info.preferred_dialect = CLAP_NOTE_DIALECT_MIDI;
        std::strcpy (info.name, "MIDI");
        return true;
    }
}

// The descriptor's address and a reference to the host are kept, so both must outlive this object.
ClapPlugin::ClapPlugin (const clap_plugin_descriptor_t& descriptor, const clap_host_t& hostToUse) : host (hostToUse)
{
    plugin.desc = &descriptor;
    // The entries below are plain C function pointers and can capture nothing, so the object
    // travels with the struct.
    plugin.plugin_data = this;
    plugin.init = [] (const clap_plugin_t* p) { return of (p).init(); };
    plugin.destroy = [] (const clap_plugin_t* p) { of (p).destroy(); };
    plugin.activate = [] (const clap_plugin_t* p, double sampleRate, uint32_t, uint32_t maxFrames)
    {
        auto& self = of (p);

        if (! self.host.isMainThread() || ! std::isfinite (sampleRate) || sampleRate <= 0.0)
            return false;

        // The host's least block size is not used. The greatest is clamped to between 1 and 16384:
        // a host that names 65536 gets a processor prepared for 16384, and its longer blocks run
        // in pieces.
        self.hosted->activate (sampleRate, maxFrames);
        return true;
    };
    plugin.deactivate = [] (const clap_plugin_t* p)
    {
        // This clears the instance's active flag and no more; process then answers
        // CLAP_PROCESS_ERROR until the next activate.
        if (of (p).host.isMainThread())
            of (p).hosted->deactivate();
    };
    plugin.start_processing = [] (const clap_plugin_t* p)
    {
        of (p).hosted->startProcessing();
        return true;
    };
    plugin.stop_processing = [] (const clap_plugin_t* p) { of (p).hosted->stopProcessing(); };
    plugin.reset = [] (const clap_plugin_t* p) { of (p).hosted->reset(); };
    plugin.process = [] (const clap_plugin_t* p, const clap_process_t* process)
    { return process != nullptr ? of (p).hosted->process (*process) : CLAP_PROCESS_ERROR; };
    // The extension tables are static members, shared by the instances, so the lookup needs no
    // object.
    plugin.get_extension = [] (const clap_plugin_t*, const char* id) { return getExtension (id); };
    plugin.on_main_thread = [] (const clap_plugin_t* p)
    {
        // The host comes here after a request_callback; the instance then tells it of changed
        // state, which may only be done on the main thread.
        if (of (p).host.isMainThread())
            of (p).hosted->onMainThread();
    };
}

bool ClapPlugin::init()
{
    // Before the thread check, which answers true as long as the host's thread-check extension has
    // not been looked up. ClapInstance is given this same host and comes last.
    host.findExtensions();

    if (! host.isMainThread())
        return false;

    hosted = std::make_unique<ClapInstance> (host);
    return true;
}

void ClapPlugin::destroy()
{
    // The editor before the processor it shows; both between two of the message loop's callbacks.
    juceInHost.release (gui);
    juceInHost.release (hosted);
    // The clap_plugin_t that the host holds is part of this object and goes with it, so no call
    // may follow. The object must have been made with new.
    delete this;
}

bool ClapPlugin::createGui (const char* api, bool isFloating)
{
    // One editor shows an instance: a second is refused.
    if (! host.isMainThread() || gui != nullptr || api == nullptr || std::strcmp (api, CLAP_WINDOW_API_X11) != 0 || isFloating
        || ! ClapGui::canServe (host))
        return false;

    // The editor works on the instance's processor and keeps a reference to the host, so it must
    // go before either of them.
    gui = std::make_unique<ClapGui> (hosted->getProcessor(), host);
    return true;
}

const void* ClapPlugin::getExtension (const char* id)
{
    if (id == nullptr)
        return nullptr;

    const std::pair<const char*, const void*> extensions[] { { CLAP_EXT_AUDIO_PORTS, &audioPorts },
                                                             { CLAP_EXT_NOTE_PORTS, &notePorts },
                                                             { CLAP_EXT_PARAMS, &params },
                                                             { CLAP_EXT_STATE, &state },
                                                             { CLAP_EXT_LATENCY, &latency },
                                                             { CLAP_EXT_TAIL, &tail },
                                                             { CLAP_EXT_RENDER, &render },
                                                             { CLAP_EXT_GUI, &guiCalls },
                                                             { CLAP_EXT_TIMER_SUPPORT, &timerSupport },
                                                             { CLAP_EXT_POSIX_FD_SUPPORT, &fdSupport } };

    // Compared by their text, since the host's id string has an address of its own. An id that is
    // not in the table gives null, which is how CLAP says that an extension is not supported.
    for (const auto& [name, extension] : extensions)
        if (std::strcmp (id, name) == 0)
            return extension;

    return nullptr;
}

//==============================================================================
const clap_plugin_audio_ports_t ClapPlugin::audioPorts { [] (const clap_plugin_t*, bool) -> uint32_t { return 1; },
                                                         [] (const clap_plugin_t*, uint32_t index, bool isInput,
                                                             clap_audio_port_info_t* info)
                                                         { return info != nullptr && describeMainPort (index, isInput, *info); } };

// The counts must agree with describeMidiPort: one port on the input side and none on the output
// side.
const clap_plugin_note_ports_t ClapPlugin::notePorts { [] (const clap_plugin_t*, bool isInput) -> uint32_t { return isInput ? 1 : 0; },
                                                       [] (const clap_plugin_t*, uint32_t index, bool isInput, clap_note_port_info_t* info)
                                                       { return info != nullptr && describeMidiPort (index, isInput, *info); } };

// The entries go by position, so they must keep the order of clap_plugin_params_t: count, info,
// value, value to text, text to value, flush. flush has no main-thread check because CLAP calls it
// on the audio thread while the plug-in is active.
const clap_plugin_params_t ClapPlugin::params {
    [] (const clap_plugin_t*) { return ClapParameters::count(); },
    [] (const clap_plugin_t* p, uint32_t index, clap_param_info_t* info)
    { return info != nullptr && of (p).host.isMainThread() && of (p).hosted->getParameters().getInfo (index, *info); },
    [] (const clap_plugin_t* p, clap_id id, double* value)
    { return value != nullptr && of (p).hosted->getParameters().getValue (id, *value); },
    [] (const clap_plugin_t* p, clap_id id, double value, char* text, uint32_t capacity)
    { return of (p).host.isMainThread() && of (p).hosted->getParameters().valueToText (id, value, text, capacity); },
    [] (const clap_plugin_t* p, clap_id id, const char* text, double* value)
    { return value != nullptr && of (p).host.isMainThread() && of (p).hosted->getParameters().textToValue (id, text, *value); },
    [] (const clap_plugin_t* p, const clap_input_events_t* in, const clap_output_events_t* out) { of (p).hosted->flush (in, out); }
};

// Both answer false for a null stream or off the main thread. A load that fails also answers
// false, and the host is then not asked to reread the values.
const clap_plugin_state_t ClapPlugin::state {
    [] (const clap_plugin_t* p, const clap_ostream_t* stream)
    { return stream != nullptr && of (p).host.isMainThread() && of (p).hosted->saveState (*stream); },
    [] (const clap_plugin_t* p, const clap_istream_t* stream)
    { return stream != nullptr && of (p).host.isMainThread() && of (p).hosted->loadState (*stream); }
};

// The echo adds no delay of its own to the dry signal.
const clap_plugin_latency_t ClapPlugin::latency { [] (const clap_plugin_t*) -> uint32_t { return 0; } };

// May be asked on the audio thread too, so there is no thread check. A tail of 1.5 seconds at
// 48000 Hz gives 72000 samples; finite tails stop at INT32_MAX - 1, since CLAP takes anything from
// INT32_MAX up as endless.
const clap_plugin_tail_t ClapPlugin::tail { [] (const clap_plugin_t* p) { return of (p).hosted->tailSamples(); } };

// The first entry says that there is no hard real-time requirement, which leaves the host free to
// render offline.
const clap_plugin_render_t ClapPlugin::render { [] (const clap_plugin_t*) { return false; },
                                                [] (const clap_plugin_t* p, clap_plugin_render_mode mode)
                                                {
                                                    // A mode other than these two is refused, and the
                                                    // processor keeps the one it had.
                                                    if (! of (p).host.isMainThread()
                                                        || (mode != CLAP_RENDER_REALTIME && mode != CLAP_RENDER_OFFLINE))
                                                        return false;

                                                    of (p).hosted->setOffline (mode == CLAP_RENDER_OFFLINE);
                                                    return true;
                                                } };

// Only an embedded X11 window is offered. set_transient therefore refuses and suggest_title does
// nothing, as both serve floating windows. The entries go by position, in the order of
// clap_plugin_gui_t.
const clap_plugin_gui_t ClapPlugin::guiCalls {
    [] (const clap_plugin_t*, const char* api, bool isFloating)
    { return api != nullptr && std::strcmp (api, CLAP_WINDOW_API_X11) == 0 && ! isFloating; },
    [] (const clap_plugin_t*, const char** api, bool* isFloating)
    {
        if (api == nullptr || isFloating == nullptr)
            return false;

        *api = CLAP_WINDOW_API_X11;
        *isFloating = false;
        return true;
    },
    [] (const clap_plugin_t* p, const char* api, bool isFloating) { return of (p).createGui (api, isFloating); },
    [] (const clap_plugin_t* p)
    {
        // Released through juceInHost, as in destroy, so that the editor goes between two of the
        // message loop's callbacks.
        if (of (p).host.isMainThread())
            of (p).juceInHost.release (of (p).gui);
    },
    [] (const clap_plugin_t* p, double scale) { return of (p).gui != nullptr && of (p).gui->setScale (scale); },
    [] (const clap_plugin_t* p, uint32_t* width, uint32_t* height)
    {
        if (of (p).gui == nullptr || width == nullptr || height == nullptr)
            return false;

        of (p).gui->getSize (*width, *height);
        return true;
    },
    // The editor takes the sizes of its zoom's steps, which the user chooses in it.
    [] (const clap_plugin_t*) { return false; }, [] (const clap_plugin_t*, clap_gui_resize_hints_t*) { return false; },
    [] (const clap_plugin_t*, uint32_t*, uint32_t*) { return false; },
    [] (const clap_plugin_t* p, uint32_t width, uint32_t height)
    {
        // Only the size the editor already has is accepted: at 800 by 500, a request for 800 by
        // 500 succeeds and one for 801 by 500 fails. Without an editor the answer is false, even
        // for 0 by 0.
        uint32_t ownWidth = 0, ownHeight = 0;

        if (of (p).gui != nullptr)
            of (p).gui->getSize (ownWidth, ownHeight);

        return of (p).gui != nullptr && width == ownWidth && height == ownHeight;
    },
    [] (const clap_plugin_t* p, const clap_window_t* window)
    { return window != nullptr && of (p).gui != nullptr && of (p).host.isMainThread() && of (p).gui->setParent (*window); },
    [] (const clap_plugin_t*, const clap_window_t*) { return false; }, [] (const clap_plugin_t*, const char*) {},
    [] (const clap_plugin_t* p)
    {
        if (of (p).gui == nullptr)
            return false;

        of (p).gui->show (true);
        return true;
    },
    [] (const clap_plugin_t* p)
    {
        // Hiding keeps the editor along with its timer and file descriptors; those are given back
        // when the ClapGui is destroyed.
        if (of (p).gui == nullptr)
            return false;

        of (p).gui->show (false);
        return true;
    }
};

const clap_plugin_timer_support_t ClapPlugin::timerSupport { [] (const clap_plugin_t* p, clap_id timer)
                                                             {
                                                                 // A tick that arrives with no editor is dropped;
                                                                 // ClapGui::onTimer then passes over timers that are
                                                                 // not its own.
                                                                 if (of (p).gui != nullptr)
                                                                     of (p).gui->onTimer (timer);
                                                             } };

const clap_plugin_posix_fd_support_t ClapPlugin::fdSupport { [] (const clap_plugin_t* p, int fd, clap_posix_fd_flags_t)
                                                             {
                                                                 // The flags are not read, as ClapGui registers its
                                                                 // descriptors for reading alone.
                                                                 if (of (p).gui != nullptr)
                                                                     of (p).gui->onFd (fd);
                                                             } };
