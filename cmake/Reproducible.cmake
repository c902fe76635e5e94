# Reproducible builds. JUCE compiles the time of the build into its code (__DATE__ and __TIME__ in
# juce_core); GCC takes both from SOURCE_DATE_EPOCH when it is set, as scripts/package sets it to the
# commit's time. The file below holds the value the last configure saw, and is rewritten only when it
# changes, so that source is compiled again exactly when the date it must carry changes.
set(_kestrel_epoch_file "${CMAKE_BINARY_DIR}/source-date-epoch")
file(CONFIGURE OUTPUT "${_kestrel_epoch_file}" CONTENT "$ENV{SOURCE_DATE_EPOCH}\n")
set_source_files_properties("${KESTREL_JUCE_DIR}/modules/juce_core/juce_core_CompilationTime.cpp"
    PROPERTIES OBJECT_DEPENDS "${_kestrel_epoch_file}")
