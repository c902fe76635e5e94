# What the formats with KESTREL's own entry points (LV2, CLAP) share: JUCE and its message loop in
# a host that knows nothing of JUCE, the editor in the host's window, the host's transport.
add_library(kestrel_hosting STATIC
    Source/hosting/EmbeddedEditor.cpp
    Source/hosting/HostTransport.cpp
    Source/hosting/PluginMessageThread.cpp)
kestrel_link_shared_code(kestrel_hosting)
set_target_properties(kestrel_hosting PROPERTIES POSITION_INDEPENDENT_CODE ON)
