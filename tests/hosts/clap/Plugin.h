#pragma once

#include "Checks.h"
#include "Host.h"

#include <clap/entry.h>
#include <clap/ext/note-ports.h>
#include <clap/plugin-factory.h>

#include <optional>
#include <string>
#include <vector>

namespace ClapTestHost
{
    /** A .clap file, opened: its entry initialised with the file's path, and deinitialised and
        closed again at the end. */
    class Library
    {
    public:
        explicit Library (const std::string& path);
        ~Library();

        Library (const Library&) = delete;
        Library& operator= (const Library&) = delete;

        const clap_plugin_entry_t& entryPoint() const { return *entry; }
        const clap_plugin_factory_t& factory() const { return *pluginFactory; }

        /** The descriptor of that id, or the factory's first; throws Fatal when there is none. */
        const clap_plugin_descriptor_t& descriptor (const std::optional<std::string>& id) const;

    private:
        void* handle = nullptr;
        const clap_plugin_entry_t* entry = nullptr;
        const clap_plugin_factory_t* pluginFactory = nullptr;
    };

    /** A parameter as params.get_info describes it. */
    struct Parameter
    {
        clap_param_info_t info;

        bool has (clap_param_info_flags flag) const { return (info.flags & flag) != 0; }
    };

    /** One instance, created and initialised on the main thread, with the extensions the host
        uses; deactivated if need be and destroyed at the end. */
    class Instance
    {
    public:
        Instance (const Library&, const clap_plugin_descriptor_t&, Host&, Checks&);
        ~Instance();

        Instance (const Instance&) = delete;
        Instance& operator= (const Instance&) = delete;

        const clap_plugin_t* operator->() const { return plugin; }
        const clap_plugin_t* get() const { return plugin; }

        template <typename Extension> const Extension* extension (const char* id) const
        {
            return static_cast<const Extension*> (plugin->get_extension (plugin, id));
        }

        void activate (double sampleRate, uint32_t maxFrames);
        void deactivate();

        /** The parameters as the plug-in describes them now, checked as a host reads them. */
        std::vector<Parameter> parameters() const;

        /** The parameter a command line names: its CLAP name exactly, or "#ID". */
        const Parameter& parameterNamed (const std::vector<Parameter>&, const std::string& name) const;

        struct Port
        {
            clap_audio_port_info_t info;
        };

        /** The audio ports of one direction, checked: a main port only first, channels on each. */
        std::vector<Port> audioPorts (bool input) const;

    private:
        Host& host;
        Checks& checks;
        const clap_plugin_t* plugin = nullptr;
    };
}
