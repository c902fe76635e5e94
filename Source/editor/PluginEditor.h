#pragma once

#include "editor/band/ControlBand.h"
#include "editor/panel/CpuLoadLabel.h"
#include "CustomTooltipComponent.h"
#include "editor/panel/DotDisplay.h"
#include "EditorPreferences.h"
#include "editor/look/EmbeddedResources.h"
#include "editor/look/FilmStripLookAndFeel.h"
#include "editor/look/FilmStripSliderLookAndFeel.h"
#include "editor/look/FilmStripToggleButtonLookAndFeel.h"
#include "editor/panel/ParameterControl.h"
#include "editor/presetmenu/PresetSelector.h"
#include "editor/look/StandaloneWindowIcon.h"
#include "editor/panel/SyncedDelayDisplay.h"
#include "editor/look/UIFontLookAndFeel.h"
#include "editor/panel/ZoomSelector.h"
#include "processor/PluginProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

//==============================================================================
/** KESTREL's editor: nine parameter controls drawn from film strips, the oversampling box, the boost
    switch, the factory presets, the CPU label, a dot display of the recent output level, the zoom
    control and its own tooltips, on a 678 x 340 panel; and under it a band of the same width for
    the performer's controls (ControlBand), which folds to a slim strip. Its parts carry component
    IDs (the parameter IDs for the sliders) by which hosts' accessibility tools and the tests find them.

    Zoom. The panel and the band keep their layout at every zoom; a scale transform shows them 100 to
    200 % as large, and the editor takes the scaled size, so that the window follows. Text and vector
    drawing are then rendered at the scaled size, and the film strips come from their double-
    resolution images. A host's scale factor (setScaleFactor) stays the framework's transform of
    the editor itself, and a desktop scale that of the window: both multiply with the zoom, and
    neither changes the editor's size, which only the user's choice of zoom and of the band do. Both
    are the processor's (EditorView), so that a session reopens as it was left; a new instance opens
    as the user last left an editor on the machine (EditorPreferences).
*/
class PT2399EffectEditor : public juce::AudioProcessorEditor
{
public:
    // The helper classes under the names the editor has always given them.
    using FilmStripLookAndFeel = ::FilmStripLookAndFeel;
    using FilmStripSliderLookAndFeel = ::FilmStripSliderLookAndFeel;
    using FilmStripToggleButtonLookAndFeel = ::FilmStripToggleButtonLookAndFeel;
    using UIFontLookAndFeel = ::UIFontLookAndFeel;
    using CustomTooltipComponent = ::CustomTooltipComponent;

    explicit PT2399EffectEditor (PT2399EffectDSMProcessor&);
    ~PT2399EffectEditor() override;

    void paint (juce::Graphics&) override;

private:
    // The panel at 100 %.
    static constexpr int editorWidth = 678;
    static constexpr int editorHeight = 340;

    void addParameterControls();
    void layOutPanel();
    ParameterControl* findControl (const juce::String& parameterID) const;

    /** Shows the panel and the band at the processor's zoom, the band open or folded. */
    void showView();
    /** The user chose a zoom, or opened or folded the band: it becomes the instance's and the machine's. */
    void chooseZoom (int percent);
    void chooseBand (bool open);

    PT2399EffectDSMProcessor& audioProcessor;
    EditorPreferences preferences;

    // The process's one copy of the film strips, which the look-and-feels draw from; held for as long
    // as the editor lives, so that editors opened meanwhile share it.
    std::shared_ptr<const EmbeddedResources::FilmStrips> filmStrips;

    // Look-and-feels and the tooltip first, so that they outlive the controls that use them.
    UIFontLookAndFeel uiFontLookAndFeel;
    FilmStripLookAndFeel bigKnobLookAndFeel;
    FilmStripLookAndFeel smallKnobLookAndFeel;
    FilmStripSliderLookAndFeel sliderLookAndFeel;
    FilmStripToggleButtonLookAndFeel toggleLookAndFeel;
    FilmStripToggleButtonLookAndFeel tapLookAndFeel;

    // Holds the panel, the band and the tooltip over both; the zoom scales it.
    juce::Component content;
    juce::Component panel;
    CustomTooltipComponent tooltip;

    std::vector<std::unique_ptr<ParameterControl>> parameterControls;
    juce::ComboBox oversampleBox;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment> oversampleAttachment;
    juce::ToggleButton boostButton;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> boostAttachment;
    PresetSelector presets;
    CpuLoadLabel cpuLabel;
    DotDisplay dotDisplay;
    ZoomSelector zoomSelector;
    ControlBand band;
    std::unique_ptr<SyncedDelayDisplay> syncedDelay;
    StandaloneWindowIcon windowIcon { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PT2399EffectEditor)
};
