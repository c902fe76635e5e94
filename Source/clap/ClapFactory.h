#pragma once

#include <clap/entry.h>
#include <clap/plugin.h>

/** What clap_entry gives a host: the one plug-in's descriptor and the factory that makes it.
    Initialisation is counted, so that a host may init and deinit more than once, as CLAP allows;
    the factory answers only while initialised. */
namespace ClapFactory
{
    /** KESTREL's id, which never changes: hosts keep it in their sessions. */
    inline constexpr auto pluginId = "org.kestrel-audio.kestrel";

    bool init (const char* pluginPath);
    void deinit();
    const void* get (const char* factoryId);

    const clap_plugin_descriptor_t& descriptor();
}
