/*
 * Offers the host a single plug-in through CLAP's factory interface. The host calls init, asks get
 * for the factory by its id, reads the descriptor and then creates instances from it. The
 * descriptor, its feature list and the factory are static constants or arrays, so the pointers
 * handed out stay valid while the binary is loaded.
 */
#include "ClapFactory.h"

#include "ClapPlugin.h"

#include <clap/plugin-factory.h>
#include <clap/plugin-features.h>

#include <algorithm>
#include <cstring>
#include <mutex>

namespace ClapFactory
{
    namespace
    {
        std::mutex initialising;
        // Counts init calls not yet matched by deinit, guarded by the mutex. After two inits and
        // one deinit it is 1, and get still hands out the factory.
        int initialised = 0;

        // The null pointer ends the list, as the host gets no length.
        const char* features[] { CLAP_PLUGIN_FEATURE_AUDIO_EFFECT, CLAP_PLUGIN_FEATURE_DELAY, CLAP_PLUGIN_FEATURE_STEREO, nullptr };

        const clap_plugin_descriptor_t kestrel { CLAP_VERSION_INIT,
                                                 pluginId,
                                                 "KESTREL",
                                                 "KESTREL",
                                                 "https://kestrel-audio.org",
                                                 "",
                                                 "",
                                                 KESTREL_VERSION,
                                                 "A stereo echo whose engine models the PT2399 echo chip",
                                                 features };

        const clap_plugin_factory_t factory { [] (const clap_plugin_factory_t*) -> uint32_t { return 1; },
                                              [] (const clap_plugin_factory_t*, uint32_t index) { return index == 0 ? &kestrel : nullptr; },
                                              [] (const clap_plugin_factory_t*, const clap_host_t* host,
                                                  const char* id) -> const clap_plugin_t*
                                              {
                                                  if (host == nullptr || id == nullptr || std::strcmp (id, pluginId) != 0
                                                      || ! clap_version_is_compatible (host->clap_version))
                                                      return nullptr;

                                                  // Reached only with a host of a compatible CLAP
                                                  // version and the exact plug-in id. The factory
                                                  // keeps no pointer to the new object; the host holds
                                                  // it through the returned clap_plugin_t.
                                                  return (new ClapPlugin (kestrel, *host))->get();
                                              } };
    }

    bool init (const char*)
    {
        const std::scoped_lock lock (initialising);
        ++initialised;
        return true;
    }

    void deinit()
    {
        const std::scoped_lock lock (initialising);
        // An extra deinit stops at zero; a negative count would make the next init fail to bring
        // the factory back.
        initialised = std::max (initialised - 1, 0);
    }

    const void* get (const char* factoryId)
    {
        const std::scoped_lock lock (initialising);
        return initialised > 0 && factoryId != nullptr && std::strcmp (factoryId, CLAP_PLUGIN_FACTORY_ID) == 0 ? &factory : nullptr;
    }

    const clap_plugin_descriptor_t& descriptor()
    {
        return kestrel;
    }
}
