#pragma once

#include "BandLayout.h"
#include "FoldSwitch.h"
#include "GroupLabel.h"
#include "editor/look/LampSwitchLookAndFeel.h"
#include "editor/panel/ParameterControl.h"
#include "editor/presetmenu/PresetMenuButton.h"
#include "TapButton.h"
#include "TempoReadout.h"
#include "editor/compare/CompareSwitch.h"
#include "editor/undo/UndoArrows.h"
#include "processor/PluginProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

class CustomTooltipComponent;

/** The band under the panel, for the performer's controls: the parts of its list (bandParts), in
    labelled groups, each made from its parameter's row of the table by the function for its kind.
    It folds to a slim strip with one click on its switch, whose text names the groups; the editor
    keeps the panel above it as it is either way. The strip also holds, at its right end, the undo
    and redo arrows, the A/B compare and the switch that opens the preset menu. */
class ControlBand : public juce::Component
{
public:
    /** The band's height at 100 %, open and folded. */
    static constexpr int openHeight = BandLayout::openHeight;
    static constexpr int foldedHeight = BandLayout::stripHeight;

    ControlBand (PT2399EffectDSMProcessor&, CustomTooltipComponent&, const UIFontLookAndFeel& fonts, juce::LookAndFeel& tapLookAndFeel,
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
    /** A part as it shows: its control, the caption under it (none for the tempo readout, which
        has its own) and its tooltip. */
    struct Shown
    {
        juce::Component* control;
        juce::Component* caption;
        juce::String tooltip;
    };

    // One function for each kind of part.
    Shown addChoiceBox (const ParameterRow&);
    Shown addSwitch (const ParameterRow&);
    Shown addMomentarySwitch (const ParameterRow&);
    Shown addKnob (const ParameterRow&, juce::LookAndFeel& knobLookAndFeel, const UIFontLookAndFeel& fonts);
    Shown addTapSwitch (juce::LookAndFeel& tapLookAndFeel);
    Shown addTempoReadout();

    /** A control of the band's own making, and its caption, with the IDs of the parameter's. */
    juce::Component* keep (std::unique_ptr<juce::Component>);
    juce::Component* addCaption (const juce::String& id, const juce::String& text);

    PT2399EffectDSMProcessor& processor;
    bool open = true;

    // Before the switches that draw with it, so that it outlives them.
    LampSwitchLookAndFeel lampLookAndFeel;

    FoldSwitch foldSwitch;
    UndoArrows undoArrows;
    CompareSwitch compareSwitch;
    PresetMenuButton presetMenuButton;
    TapButton tapButton;
    TempoReadout tempoReadout;

    std::vector<std::unique_ptr<GroupLabel>> groupLabels;
    std::vector<std::unique_ptr<juce::Component>> controls;   // the choice boxes, switches and captions
    std::vector<std::unique_ptr<ParameterControl>> knobs;
    std::vector<Shown> shown;   // in the list's order

    // Declared last, so that it goes before the switch it lights.
    std::unique_ptr<juce::ParameterAttachment> tapAttachment;   // lights the Tap switch while the host holds TAP
};
