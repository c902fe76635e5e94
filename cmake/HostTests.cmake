# Host tests: KESTREL's VST3, LV2 and standalone application run by real hosts (Ardour, JACK and
# JUCE's own plug-in hosting), driven by the scripts in tests/hosts and registered with CTest.
add_executable(kestrel-host-tool tests/hosts/HostTool.cpp)
target_link_libraries(kestrel-host-tool PRIVATE kestrel_render)
kestrel_link_shared_code(kestrel-host-tool)
