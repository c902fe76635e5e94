#pragma once

#include "FoldSwitch.h"
#include "editor/panel/ParameterControl.h"
#include "editor/presetmenu/PresetMenuButton.h"
#include "TapButton.h"
#include "TempoReadout.h"
#include "processor/PluginProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

class CustomTooltipComponent;
class UIFontLookAndFeel;

/** The band under the panel, for the performer's controls: in its first row the delay's sync to
    the music's tempo, tap tempo and the tempo in use, then the clock's modulation and glide; in its
    second the stage: how the two chips are wired, trails and ducking. It folds to a slim strip
    with one click on its switch; the editor keeps the panel above it as it is either way. The
    strip also holds, at its right end, the switch that opens the preset menu. */
class ControlBand : public juce::Component
{
public:
    /** The band's height at 100 %, open and folded. */
    static constexpr int openHeight = 162;
    static constexpr int foldedHeight = 22;

    ControlBand (PT2399EffectDSMProcessor&, CustomTooltipComponent&, const UIFontLookAndFeel& fonts, juce::LookAndFeel& switchLookAndFeel,
                 juce::LookAndFeel& knobLookAndFeel);
    ~ControlBand() override;

    /** Shows the band open or folded; its height is the editor's business. */
    void showOpen (bool open);
    bool isOpen() const noexcept { return open; }

    /** The user clicked the fold switch: true to open the band. */
    std::function<void (bool open)> onFold;

    /** The user clicked the presets switch: the menu goes next to it. */
    std::function<void (juce::Component& presetSwitch)> onPresetMenu;

    /** A tapped beat: on "Free" it becomes the delay (folded into the chip's range), with a note
        value the instance's own tempo. */
    void applyBeat (double beatMs);

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    /** A choice parameter's choices in a box, dressed as the panel's. */
    void addChoices (juce::ComboBox&, const char* parameterID);

    PT2399EffectDSMProcessor& processor;
    bool open = true;

    FoldSwitch foldSwitch;
    PresetMenuButton presetMenuButton;
    juce::ComboBox syncBox;
    juce::Label syncCaption;
    TapButton tapButton;
    juce::Label tapCaption;
    TempoReadout tempoReadout;

    juce::ComboBox shapeBox;
    juce::Label shapeCaption;
    std::array<std::unique_ptr<ParameterControl>, 4> motionKnobs;   // rate, depth, spread, glide

    juce::ComboBox stereoBox;
    juce::Label stereoCaption;
    juce::ToggleButton trailsSwitch;
    juce::Label trailsCaption;
    std::unique_ptr<ParameterControl> duckKnob;

    // Declared last, so that they go before the controls they bind.
    std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment> syncAttachment, shapeAttachment, stereoAttachment;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> trailsAttachment;
    std::unique_ptr<juce::ParameterAttachment> tapAttachment;   // lights the Tap switch while the host holds TAP
};
