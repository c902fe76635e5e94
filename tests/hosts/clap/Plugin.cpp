/*
 * Loads a CLAP library, creates an instance of one of its plug-ins and reads out its parameters
 * and audio ports, checking the answers on the way. Library keeps the entry initialised for as
 * long as it lives, and Instance runs the plug-in's code, so an Instance must be destroyed before
 * its Library. Instance also sets the Host's creating, activating and active flags around its
 * calls, which the Host's callbacks read to judge what the plug-in may do. What makes going on
 * pointless throws; other breaches are reported to Checks.
 */
#include "Plugin.h"

#include <dlfcn.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <set>

namespace ClapTestHost
{
    // A constructor that throws gets no destructor call, so each failing step has to undo the ones
    // before it by hand.
    Library::Library (const std::string& path)
    {
        // CLAP hands the entry the plug-in's own path, which it may use to find what it ships.
        char resolved[PATH_MAX];
        // A path that cannot be resolved is used as given, and dlopen then says what is wrong. A
        // resolved path contains a slash, which keeps dlopen from searching the library
        // directories for a bare file name.
        const std::string fullPath = realpath (path.c_str(), resolved) != nullptr ? resolved : path;

        // Binding at once makes a missing symbol fail here, not in the middle of a test; local
        // scope keeps the plug-in's symbols away from libraries loaded later.
        handle = dlopen (fullPath.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr)
            throw Fatal ("cannot open " + path + ": " + dlerror());

        entry = static_cast<const clap_plugin_entry_t*> (dlsym (handle, "clap_entry"));
        if (entry == nullptr)
        {
            dlclose (handle);
            throw Fatal (path + " exports no clap_entry");
        }

        // Checked before any function of the entry is called, as the rest of the struct can only
        // be relied on for a compatible version.
        if (! clap_version_is_compatible (entry->clap_version))
        {
            dlclose (handle);
            throw Fatal (path + " is built for CLAP " + std::to_string (entry->clap_version.major) + "."
                         + std::to_string (entry->clap_version.minor) + ", which a CLAP 1 host does not load");
        }

        if (! entry->init (fullPath.c_str()))
        {
            // A refused init forbids deinit.
            dlclose (handle);
            throw Fatal ("the entry of " + path + " refused to initialise");
        }

        pluginFactory = static_cast<const clap_plugin_factory_t*> (entry->get_factory (CLAP_PLUGIN_FACTORY_ID));

        if (pluginFactory == nullptr)
        {
            // From here on init has succeeded, so leaving needs deinit too, and before dlclose
            // unmaps its code.
            entry->deinit();
            dlclose (handle);
            throw Fatal (path + " has no plug-in factory");
        }
    }

    Library::~Library()
    {
        entry->deinit();
        dlclose (handle);
    }

    // Without an id the first usable descriptor is taken; entries that are null or have no id are
    // skipped. The reference leads into the library's own data and must not outlive it.
    const clap_plugin_descriptor_t& Library::descriptor (const std::optional<std::string>& id) const
    {
        const auto count = pluginFactory->get_plugin_count (pluginFactory);

        for (uint32_t i = 0; i < count; ++i)
        {
            const auto* d = pluginFactory->get_plugin_descriptor (pluginFactory, i);

            if (d != nullptr && d->id != nullptr && (! id.has_value() || *id == d->id))
                return *d;
        }

        throw Fatal (id.has_value() ? "the factory has no plug-in " + *id : "the factory has no plug-ins");
    }

    //==============================================================================
    Instance::Instance (const Library& library, const clap_plugin_descriptor_t& descriptor, Host& h, Checks& c) : host (h), checks (c)
    {
        const auto& factory = library.factory();

        // Raised for create_plugin alone. It is down again before init, where the plug-in may use
        // the host's callbacks.
        host.creating = true;
        plugin = factory.create_plugin (&factory, host.get(), descriptor.id);
        host.creating = false;

        if (plugin == nullptr)
            throw Fatal (std::string ("the factory did not create ") + descriptor.id);

        // The ids are compared as text, since the instance may carry its own copy of the
        // descriptor.
        if (plugin->desc == nullptr || plugin->desc->id == nullptr || std::strcmp (plugin->desc->id, descriptor.id) != 0)
            checks.fail ("the instance's descriptor is not the one it was created for");

        if (! plugin->init (plugin))
        {
            // A plug-in whose init fails is destroyed and nothing else.
            plugin->destroy (plugin);
            throw Fatal (std::string (descriptor.id) + " did not initialise");
        }

        // Comes last, so the loop does not get to see a plug-in that failed to initialise.
        host.attach (plugin);
    }

    Instance::~Instance()
    {
        if (host.active)
            deactivate();

        // The loop has to let go of the pointer before destroy makes it invalid.
        host.detach();
        plugin->destroy (plugin);
    }

    void Instance::activate (double sampleRate, uint32_t maxFrames)
    {
        // Lets latency.changed through while activate() runs.
        host.activating = true;
        const auto activated = plugin->activate (plugin, sampleRate, 1, maxFrames);
        host.activating = false;

        if (! activated)
            throw Fatal ("the plug-in did not activate at " + std::to_string ((int) sampleRate) + " Hz with blocks of 1 to "
                         + std::to_string (maxFrames) + " samples");

        // Set only on success: after a refused activation the destructor must not call deactivate.
        host.active = true;
    }

    void Instance::deactivate()
    {
        plugin->deactivate (plugin);
        // Cleared after the call, so what the plug-in does inside deactivate() is still judged as
        // active.
        host.active = false;
    }

    // Faulty parameters are reported but kept; only those that get_info refuses are left out.
    // Positions in the result can thus differ from the plug-in's indices: if index 1 of 3 is
    // refused, index 2 ends up at position 1.
    std::vector<Parameter> Instance::parameters() const
    {
        const auto* params = extension<clap_plugin_params_t> (CLAP_EXT_PARAMS);

        if (params == nullptr)
            return {};

        std::vector<Parameter> found;
        std::set<clap_id> ids;
        const auto count = params->count (plugin);

        for (uint32_t i = 0; i < count; ++i)
        {
            Parameter p {};

            if (! params->get_info (plugin, i, &p.info))
            {
                checks.fail ("params.get_info refused the parameter at index " + std::to_string (i) + " of " + std::to_string (count));
                continue;
            }

            const auto& info = p.info;
            const auto what = "the parameter " + std::to_string (info.id);

            // The plug-in fills fixed-size arrays: a name must end inside its own.
            if (std::memchr (info.name, 0, sizeof info.name) == nullptr || std::memchr (info.module, 0, sizeof info.module) == nullptr)
            {
                checks.fail (what + " has a name or module that does not end in its field");
                // Ends both fields by force, because later code reads them as C strings and would
                // run past the array. info refers to the same struct and sees the change.
                p.info.name[sizeof info.name - 1] = p.info.module[sizeof info.module - 1] = 0;
            }

            // An invalid id is not put into the set; for a valid one, insert reports whether it
            // was new.
            checks.expect (info.id != CLAP_INVALID_ID && ids.insert (info.id).second, what + " has an id that is invalid or taken");
            checks.expect (info.name[0] != 0, what + " has no name");
            // Limits may be equal, so a range from 0 to 0 with a default of 0 passes; infinities
            // and NaN do not.
            checks.expect (std::isfinite (info.min_value) && std::isfinite (info.max_value) && info.min_value <= info.max_value
                               && info.min_value <= info.default_value && info.default_value <= info.max_value,
                           what + " has a default outside its range, or no range");

            // A bypass counts as stepped even without that flag. A range of 0 to 3 with a default
            // of 1.5 fails here.
            if (p.has (CLAP_PARAM_IS_STEPPED) || p.has (CLAP_PARAM_IS_BYPASS))
                checks.expect (std::trunc (info.min_value) == info.min_value && std::trunc (info.max_value) == info.max_value
                                   && std::trunc (info.default_value) == info.default_value,
                               what + " is stepped, but its range or default is not whole numbers");

            if (p.has (CLAP_PARAM_IS_BYPASS))
                checks.expect (info.min_value == 0.0 && info.max_value == 1.0, what + " is the bypass, but does not go from 0 to 1");

            double value = 0.0;
            checks.expect (params->get_value (plugin, info.id, &value) && std::isfinite (value), what + " has no value");

            found.push_back (p);
        }

        return found;
    }

    // Takes a name or, after a #, an id. The id is compared as text, so #12 finds the id 12 and
    // #012 does not; a lone # is treated as a name. The result points into the vector passed in,
    // which must outlive it.
    const Parameter& Instance::parameterNamed (const std::vector<Parameter>& parameters, const std::string& name) const
    {
        const Parameter* found = nullptr;

        for (const auto& p : parameters)
        {
            const auto matches = name.size() > 1 && name[0] == '#' ? name.substr (1) == std::to_string (p.info.id) : name == p.info.name;

            if (! matches)
                continue;

            // The search runs on after a match, so that an ambiguous name is refused and not
            // settled by order.
            if (found != nullptr)
                throw UsageError ("two parameters are named " + name + ": give #ID instead");

            found = &p;
        }

        if (found == nullptr)
            throw UsageError ("the plug-in has no parameter " + name + " (--describe lists them)");

        return *found;
    }

    std::vector<Instance::Port> Instance::audioPorts (bool input) const
    {
        const auto* ports = extension<clap_plugin_audio_ports_t> (CLAP_EXT_AUDIO_PORTS);

        if (ports == nullptr)
            return {};

        std::vector<Port> found;
        const auto count = ports->count (plugin, input);
        const auto direction = std::string (input ? "input" : "output");

        for (uint32_t i = 0; i < count; ++i)
        {
            Port port {};

            if (! ports->get (plugin, i, input, &port.info))
            {
                checks.fail ("audio_ports.get refused the " + direction + " port at index " + std::to_string (i));
                // A refused port stays in the list with no channels, so positions keep matching
                // the plug-in's indices; the check below then reports it as well.
                port.info.channel_count = 0;
            }

            // Ended without a check, in case the plug-in filled the whole field.
            port.info.name[sizeof port.info.name - 1] = 0;
            checks.expect (port.info.channel_count > 0, "the " + direction + " port " + std::to_string (i) + " has no channels");
            // The main port, if there is one, must be at index 0; the first port need not be a
            // main one.
            checks.expect (i == 0 || (port.info.flags & CLAP_AUDIO_PORT_IS_MAIN) == 0,
                           "the " + direction + " port " + std::to_string (i) + " is a main port, but not the first");
            found.push_back (port);
        }

        return found;
    }
}
