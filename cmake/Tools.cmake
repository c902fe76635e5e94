# Command-line tools built with the project; they link the same shared code as the plug-in.
add_executable(kestrel-snapshot tools/EditorSnapshot.cpp)
kestrel_link_shared_code(kestrel-snapshot)
