#pragma once

#include "CpuLoadLabel.h"
#include "CustomTooltipComponent.h"
#include "DotDisplay.h"
#include "FilmStripLookAndFeel.h"
#include "FilmStripSliderLookAndFeel.h"
#include "FilmStripToggleButtonLookAndFeel.h"
#include "ParameterControl.h"
#include "PresetSelector.h"
#include "UIFontLookAndFeel.h"
#include "processor/PluginProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

//==============================================================================
/** KESTREL's editor: nine parameter controls drawn from film strips, the oversampling box, the boost
    switch, the factory presets, the CPU label, a dot display of the recent output level and its own
    tooltips, on a fixed 678 x 340 panel. Its parts carry component IDs (the parameter IDs for the
    sliders) by which hosts' accessibility tools and the tests find them.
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

    static constexpr int editorWidth = 678;
    static constexpr int editorHeight = 340;

    explicit PT2399EffectEditor (PT2399EffectDSMProcessor&);
    ~PT2399EffectEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void addParameterControls();
    ParameterControl* findControl (const juce::String& parameterID) const;

    PT2399EffectDSMProcessor& audioProcessor;

    // Look-and-feels and the tooltip first, so that they outlive the controls that use them.
    UIFontLookAndFeel uiFontLookAndFeel;
    FilmStripLookAndFeel bigKnobLookAndFeel;
    FilmStripLookAndFeel smallKnobLookAndFeel;
    FilmStripSliderLookAndFeel sliderLookAndFeel;
    FilmStripToggleButtonLookAndFeel toggleLookAndFeel;
    CustomTooltipComponent tooltip;

    std::vector<std::unique_ptr<ParameterControl>> parameterControls;
    juce::ComboBox oversampleBox;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment> oversampleAttachment;
    juce::ToggleButton boostButton;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> boostAttachment;
    PresetSelector presets;
    CpuLoadLabel cpuLabel;
    DotDisplay dotDisplay;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PT2399EffectEditor)
};
