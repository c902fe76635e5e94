# The plug-in: JUCE's shared-code target KESTREL is the one static library that the formats,
# the tests and the tools link.
set(KESTREL_LV2_URI "https://kestrel-audio.org/plugins/kestrel")

juce_add_plugin(KESTREL
    PRODUCT_NAME "KESTREL"
    VERSION "${PROJECT_VERSION}"
    COMPANY_NAME "KESTREL"
    COMPANY_WEBSITE "https://kestrel-audio.org"
    BUNDLE_ID "org.kestrel-audio.kestrel"
    PLUGIN_MANUFACTURER_CODE Ksti
    PLUGIN_CODE Kst1
    FORMATS Standalone VST3
    IS_SYNTH FALSE
    NEEDS_MIDI_INPUT FALSE
    NEEDS_MIDI_OUTPUT FALSE
    IS_MIDI_EFFECT FALSE
    EDITOR_WANTS_KEYBOARD_FOCUS FALSE
    COPY_PLUGIN_AFTER_BUILD FALSE
    VST3_CATEGORIES Fx Delay
    VST3_AUTO_MANIFEST TRUE)

target_sources(KESTREL PRIVATE
    Source/processor/AudioThreadParameters.cpp
    Source/processor/ChipInputFade.cpp
    Source/processor/DryWetMix.cpp
    Source/processor/EchoTail.cpp
    Source/processor/HoldingLoop.cpp
    Source/processor/HostBypass.cpp
    Source/processor/InputGain.cpp
    Source/processor/LoadMeter.cpp
    Source/processor/ParameterCurves.cpp
    Source/processor/ParameterDocument.cpp
    Source/processor/ParameterSet.cpp
    Source/processor/ParameterText.cpp
    Source/processor/Parameters.cpp
    Source/processor/PluginProcessor.cpp
    Source/processor/SteppedRamp.cpp
    Source/processor/WetCompressor.cpp
    Source/processor/WetDucker.cpp
    Source/compare/ABCompare.cpp
    Source/undo/UndoHistory.cpp
    Source/midilearn/MidiAssignments.cpp
    Source/midilearn/MidiLearn.cpp
    Source/editorstate/EditorView.cpp
    Source/editorstate/ScopeRing.cpp
    Source/presets/FactoryPresets.cpp
    Source/presets/Preset.cpp
    Source/presets/PresetNumbers.cpp
    Source/presets/UserPresetFile.cpp
    Source/presets/UserPresetFolder.cpp
    Source/tempo/HostTap.cpp
    Source/tempo/TapTempo.cpp
    Source/tempo/TempoSource.cpp
    Source/tempo/TempoSync.cpp
    Source/platform/BoundedFile.cpp
    Source/platform/SafeXmlText.cpp
    Source/platform/XdgFolders.cpp
    Source/text/NumberText.cpp
    Source/editor/CustomTooltipComponent.cpp
    Source/editor/EditorPreferences.cpp
    Source/editor/PluginEditor.cpp
    Source/editor/WindowShortcuts.cpp
    Source/editor/band/BandLayout.cpp
    Source/editor/band/ControlBand.cpp
    Source/editor/band/FoldSwitch.cpp
    Source/editor/band/GroupLabel.cpp
    Source/editor/band/MomentarySwitch.cpp
    Source/editor/band/ParameterChoiceBox.cpp
    Source/editor/band/ParameterSwitch.cpp
    Source/editor/band/TapButton.cpp
    Source/editor/band/TempoReadout.cpp
    Source/editor/compare/CompareSwitch.cpp
    Source/editor/midilearn/MidiLearnMenu.cpp
    Source/editor/look/CompressedFrames.cpp
    Source/editor/look/EmbeddedResources.cpp
    Source/editor/look/FilmStrip.cpp
    Source/editor/look/FilmStripLookAndFeel.cpp
    Source/editor/look/FilmStripSliderLookAndFeel.cpp
    Source/editor/look/FilmStripToggleButtonLookAndFeel.cpp
    Source/editor/look/LampSwitchLookAndFeel.cpp
    Source/editor/look/StandaloneWindowIcon.cpp
    Source/editor/look/UIFontLookAndFeel.cpp
    Source/editor/panel/CpuLoadLabel.cpp
    Source/editor/panel/DotDisplay.cpp
    Source/editor/panel/ModulationMarker.cpp
    Source/editor/panel/ParameterControl.cpp
    Source/editor/panel/RestingTimer.cpp
    Source/editor/panel/SyncedDelayDisplay.cpp
    Source/editor/panel/ZoomSelector.cpp
    Source/editor/presetmenu/DialogPresenter.cpp
    Source/editor/presetmenu/EditorDialog.cpp
    Source/editor/presetmenu/FolderViewer.cpp
    Source/editor/presetmenu/MenuTooltipWindow.cpp
    Source/editor/presetmenu/ParameterChangeWatcher.cpp
    Source/editor/presetmenu/PresetMenuButton.cpp
    Source/editor/presetmenu/PresetSelector.cpp
    Source/editor/presetmenu/UnreadableMenuItem.cpp
    Source/editor/undo/UndoArrow.cpp
    Source/editor/undo/UndoArrows.cpp
    Source/editor/undo/WheelRunSlider.cpp)

target_include_directories(KESTREL PUBLIC "${CMAKE_CURRENT_SOURCE_DIR}/Source")

# What every program that compiles JUCE here shares: no browser, no network, none of the codecs
# the bootstrap leaves out, the system's libraries, and the project's compiler flags.
add_library(kestrel_juce_settings INTERFACE)
target_compile_definitions(kestrel_juce_settings INTERFACE
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_USE_FLAC=0
    JUCE_USE_OGGVORBIS=0
    JUCE_PLUGINHOST_LADSPA=0)
target_link_libraries(kestrel_juce_settings INTERFACE
    kestrel_compiler_flags
    ${KESTREL_JUCE_SYSTEM_LIBS}
    juce::juce_recommended_config_flags
    juce::juce_recommended_warning_flags)

# Public, so that the tests and tools compile JUCE's headers with the same settings.
target_compile_definitions(KESTREL PUBLIC
    JUCE_VST3_CAN_REPLACE_VST2=0
    JUCE_JACK=1
    JUCE_ALSA=1)

target_link_libraries(KESTREL
    PRIVATE
        juce::juce_audio_utils
        juce::juce_dsp
    PUBLIC
        kestrel_engine
        kestrel_juce_settings)

# Links the shared code the way JUCE links its format wrappers: its private include folders give
# the JUCE module headers.
function(kestrel_link_shared_code target)
    target_link_libraries(${target} PRIVATE KESTREL)
    target_include_directories(${target} PRIVATE $<TARGET_PROPERTY:KESTREL,INCLUDE_DIRECTORIES>)
endfunction()
