#pragma once

#include "ClapGui.h"
#include "ClapHost.h"
#include "ClapInstance.h"
#include "hosting/JuceInHost.h"

#include <clap/ext/audio-ports.h>
#include <clap/ext/latency.h>
#include <clap/ext/note-ports.h>
#include <clap/plugin.h>

#include <memory>

/** One plug-in as a CLAP host holds it: the C table of its calls and of its extensions, each call
    handed to the instance on the thread CLAP names for it. Calls that belong on the main thread are
    refused elsewhere where the host can tell. */
class ClapPlugin
{
public:
    ClapPlugin (const clap_plugin_descriptor_t& descriptor, const clap_host_t& host);

    const clap_plugin_t* get() const noexcept { return &plugin; }

    /** The plug-in behind a host's pointer to it. */
    static ClapPlugin& of (const clap_plugin_t* plugin) { return *static_cast<ClapPlugin*> (plugin->plugin_data); }

private:
    static const clap_plugin_audio_ports_t audioPorts;
    static const clap_plugin_note_ports_t notePorts;
    static const clap_plugin_params_t params;
    static const clap_plugin_state_t state;
    static const clap_plugin_latency_t latency;
    static const clap_plugin_tail_t tail;
    static const clap_plugin_render_t render;
    static const clap_plugin_gui_t guiCalls;
    static const clap_plugin_timer_support_t timerSupport;
    static const clap_plugin_posix_fd_support_t fdSupport;

    bool init();
    void destroy();
    static const void* getExtension (const char* id);
    bool createGui (const char* api, bool isFloating);

    JuceInHost juceInHost;
    ClapHost host;
    clap_plugin_t plugin;
    std::unique_ptr<ClapInstance> hosted;
    std::unique_ptr<ClapGui> gui;
};
