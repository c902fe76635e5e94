#pragma once

/** The URIs that name KESTREL's LV2 plug-in, its editor and its saved state. The build defines the
    plug-in's URI once (cmake/Plugin.cmake); sessions and presets keep all of these, so they never change. */
namespace Lv2Uris
{
    inline constexpr const char* plugin = KESTREL_LV2_URI;

    /** The editor, which shares the plug-in's binary: the URI the first releases gave it. */
    inline constexpr const char* ui = KESTREL_LV2_URI ":UI";

    /** The processor's state, the same bytes as the VST3's, as an atom:Chunk. */
    inline constexpr const char* state = KESTREL_LV2_URI "#state";

    /** The name of a factory preset, as an atom:String: the state of the bundle's presets, which
        chooses it as KESTREL's own menu does. */
    inline constexpr const char* factoryPreset = KESTREL_LV2_URI "#factoryPreset";

    /** The ports' stale values beside the state (Lv2ControlPorts), as an atom:String. */
    inline constexpr const char* stalePorts = KESTREL_LV2_URI "#stalePorts";

    /** Where the first releases, built with JUCE's LV2 wrapper, kept the state: the same bytes in
        Base64, as an atom:String. Read, never written. */
    inline constexpr const char* juceStateString = KESTREL_LV2_URI ":StateString";
}
