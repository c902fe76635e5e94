#include "ControlBand.h"

#include "editor/CustomTooltipComponent.h"
#include "editor/look/EditorColours.h"
#include "editor/look/PanelStyle.h"
#include "editor/look/UIFontLookAndFeel.h"
#include "tempo/TempoSync.h"

namespace
{
    // Where the parts sit at 100 %: one row of controls with their captions under them, starting
    // where the panel's controls start; the tempo's on the left, the clock's motion's on the right.
    constexpr int left = 40;
    constexpr int captionTop = 72, captionHeight = 16;
    const juce::Rectangle<int> foldSwitchBounds { 8, 3, 200, 16 };
    constexpr int stripRightMargin = 8;   // as far from the right edge as the fold switch is from the left
    const juce::Rectangle<int> syncBounds { left, 37, 74, 22 };
    const juce::Rectangle<int> tapBounds { 128, 34, 52, 27 };
    // The tempo's value in line with the controls, its caption with theirs.
    const juce::Rectangle<int> tempoBounds { 190, 37, 96, captionTop + captionHeight - 37 };

    // A hairline between the two groups, and the motion's choice box and knobs right of it.
    constexpr int groupRuleX = 294, groupRuleTop = 30;
    const juce::Rectangle<int> shapeBounds { 306, 37, 74, 22 };
    constexpr int knobsLeft = 392, knobSlot = 70, knobSize = 46, knobTop = 25;

    // The second row, the stage's, as the first one lower down: the choice box under the sync's,
    // the switch under the tap's and the knob in the slot after it.
    constexpr int rowHeight = 66;
    const juce::Rectangle<int> stereoBounds = syncBounds.translated (0, rowHeight);
    // The trails switch is a plain tick box, its caption under it as the tap switch's is.
    const juce::Rectangle<int> trailsBounds = juce::Rectangle<int> (20, 20).withCentre (tapBounds.getCentre()).translated (0, rowHeight);
    constexpr int duckSlotX = 190;

    juce::Rectangle<int> captionUnder (juce::Rectangle<int> control)
    {
        const auto row = control.getY() >= rowHeight ? 1 : 0;
        return { control.getX() - 8, captionTop + row * rowHeight, control.getWidth() + 16, captionHeight };
    }

    /** A knob in its slot and its caption under it, in a row. */
    void placeKnob (ParameterControl& knob, int slotX, int row)
    {
        knob.getSlider().setBounds (slotX + (knobSlot - knobSize) / 2, knobTop + row * rowHeight, knobSize, knobSize);
        knob.getCaption().setBounds (slotX - 4, captionTop + row * rowHeight, knobSlot + 8, captionHeight);
    }

    // The clock's motion's knobs; their captions, tooltips and readouts are the parameter table's.
    constexpr std::array<const char*, 4> motionKnobIDs { ParameterIDs::modRate, ParameterIDs::modDepth, ParameterIDs::modSpread,
                                                         ParameterIDs::glide };
}

ControlBand::ControlBand (PT2399EffectDSMProcessor& processorToUse, CustomTooltipComponent& tooltip, const UIFontLookAndFeel& fonts,
                          juce::LookAndFeel& switchLookAndFeel, juce::LookAndFeel& knobLookAndFeel)
    : processor (processorToUse), foldSwitch ("Tempo and modulation"), tempoReadout (processorToUse.tempo)
{
    setComponentID ("band");

    foldSwitch.setFont (fonts.fontOfHeight (12.0f));
    foldSwitch.onClick = [this]
    {
        if (onFold != nullptr)
            onFold (foldSwitch.getToggleState());
    };
    addAndMakeVisible (foldSwitch);
    tooltip.registerTooltip (foldSwitch, "Shows or hides the tempo and modulation controls under the panel.");

    presetMenuButton.setFont (fonts.fontOfHeight (12.0f));
    presetMenuButton.onClick = [this]
    {
        if (onPresetMenu != nullptr)
            onPresetMenu (presetMenuButton);
    };
    addAndMakeVisible (presetMenuButton);
    tooltip.registerTooltip (presetMenuButton,
                             "Your own presets: choose, save, rename or delete them. A right click on the preset name "
                             "opens the same menu.");

    syncBox.setComponentID ("sync");
    addChoices (syncBox, ParameterIDs::delaySync);
    addAndMakeVisible (syncBox);
    tooltip.registerTooltip (syncBox, findParameterRow (ParameterIDs::delaySync)->tooltip);

    tapButton.setLookAndFeel (&switchLookAndFeel);
    tapButton.onBeat = [this] (double beatMs) { applyBeat (beatMs); };
    addAndMakeVisible (tapButton);
    tooltip.registerTooltip (tapButton,
                             "Tap the beat, or press T. On Free the taps set the delay; with a note value they set the tempo, "
                             "which counts while the host gives none.");

    addAndMakeVisible (tempoReadout);
    tooltip.registerTooltip (tempoReadout, "The tempo the note values follow: the host's, or while it gives none, the one tapped here.");

    shapeBox.setComponentID ("modShape");
    addChoices (shapeBox, ParameterIDs::modShape);
    addAndMakeVisible (shapeBox);
    tooltip.registerTooltip (shapeBox, findParameterRow (ParameterIDs::modShape)->tooltip);

    for (size_t i = 0; i < motionKnobs.size(); ++i)
    {
        const auto& row = *findParameterRow (motionKnobIDs[i]);
        motionKnobs[i] = std::make_unique<ParameterControl> (processor.parameters, processor.modulation, row, smallKnob, knobLookAndFeel,
                                                             fonts);
        motionKnobs[i]->addTo (*this);
        tooltip.registerTooltip (motionKnobs[i]->getSlider(), row.tooltip);
    }

    stereoBox.setComponentID ("stereoMode");
    addChoices (stereoBox, ParameterIDs::stereoMode);
    addAndMakeVisible (stereoBox);
    tooltip.registerTooltip (stereoBox, findParameterRow (ParameterIDs::stereoMode)->tooltip);

    trailsSwitch.setComponentID ("trails");
    for (const auto colour : { juce::ToggleButton::tickColourId, juce::ToggleButton::tickDisabledColourId })
        trailsSwitch.setColour (colour, juce::Colours::black);
    addAndMakeVisible (trailsSwitch);
    tooltip.registerTooltip (trailsSwitch, findParameterRow (ParameterIDs::trails)->tooltip);

    const auto& duckRow = *findParameterRow (ParameterIDs::duck);
    duckKnob = std::make_unique<ParameterControl> (processor.parameters, processor.modulation, duckRow, smallKnob, knobLookAndFeel, fonts);
    duckKnob->addTo (*this);
    tooltip.registerTooltip (duckKnob->getSlider(), duckRow.tooltip);

    for (auto [caption, text] :
         { std::pair { &syncCaption, findParameterRow (ParameterIDs::delaySync)->caption }, std::pair { &tapCaption, "Tap" },
           std::pair { &shapeCaption, findParameterRow (ParameterIDs::modShape)->caption },
           std::pair { &stereoCaption, findParameterRow (ParameterIDs::stereoMode)->caption },
           std::pair { &trailsCaption, findParameterRow (ParameterIDs::trails)->caption } })
    {
        caption->setText (text, juce::dontSendNotification);
        PanelStyle::styleCaption (*caption);
        caption->setInterceptsMouseClicks (false, false);
        addAndMakeVisible (caption);
    }

    syncAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ComboBoxAttachment> (processor.parameters,
                                                                                               ParameterIDs::delaySync, syncBox);
    shapeAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ComboBoxAttachment> (processor.parameters,
                                                                                                ParameterIDs::modShape, shapeBox);
    stereoAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ComboBoxAttachment> (processor.parameters,
                                                                                                 ParameterIDs::stereoMode, stereoBox);
    trailsAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (processor.parameters, ParameterIDs::trails,
                                                                                               trailsSwitch);

    // The Tap switch does not go through TAP: its taps keep the message thread's finer clock and
    // work without audio running, and a host recording automation gets no taps of its own back.
    tapAttachment = std::make_unique<juce::ParameterAttachment> (*processor.parameters.getParameter (ParameterIDs::tap),
                                                                 [this] (float value) { tapButton.showHeld (value >= 0.5f); });
    tapAttachment->sendInitialUpdate();
    showOpen (true);
}

void ControlBand::addChoices (juce::ComboBox& box, const char* parameterID)
{
    if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (processor.parameters.getParameter (parameterID)))
        box.addItemList (choice->choices, 1);

    PanelStyle::styleChoiceBox (box);
}

ControlBand::~ControlBand()
{
    tapButton.setLookAndFeel (nullptr);
}

void ControlBand::showOpen (bool shouldBeOpen)
{
    open = shouldBeOpen;
    foldSwitch.showOpen (open);

    for (auto* part : std::initializer_list<juce::Component*> { &syncBox, &syncCaption, &tapButton, &tapCaption, &tempoReadout, &shapeBox,
                                                                &shapeCaption, &stereoBox, &stereoCaption, &trailsSwitch, &trailsCaption })
        part->setVisible (open);

    for (auto* knob : { motionKnobs[0].get(), motionKnobs[1].get(), motionKnobs[2].get(), motionKnobs[3].get(), duckKnob.get() })
        for (auto* part : std::initializer_list<juce::Component*> { &knob->getSlider(), &knob->getCaption() })
            part->setVisible (open);
}

void ControlBand::applyBeat (double beatMs)
{
    processor.applyTappedBeat (beatMs);
}

void ControlBand::paint (juce::Graphics& g)
{
    g.fillAll (EditorColours::panel);

    // A hairline in the unlit grey sets the band off from the panel.
    g.setColour (EditorColours::unlit);
    g.fillRect (0, 0, getWidth(), 1);

    if (open)
        g.fillRect (groupRuleX, groupRuleTop, 1, captionTop + captionHeight - groupRuleTop);
}

void ControlBand::resized()
{
    foldSwitch.setBounds (foldSwitchBounds);
    const auto presetSwitchWidth = presetMenuButton.getIdealWidth();
    presetMenuButton.setBounds (getWidth() - stripRightMargin - presetSwitchWidth, foldSwitchBounds.getY(), presetSwitchWidth,
                                foldSwitchBounds.getHeight());
    syncBox.setBounds (syncBounds);
    syncCaption.setBounds (captionUnder (syncBounds));
    tapButton.setBounds (tapBounds);
    tapCaption.setBounds (captionUnder (tapBounds));
    tempoReadout.setBounds (tempoBounds);
    shapeBox.setBounds (shapeBounds);
    shapeCaption.setBounds (captionUnder (shapeBounds));

    for (size_t i = 0; i < motionKnobs.size(); ++i)
        placeKnob (*motionKnobs[i], knobsLeft + (int) i * knobSlot, 0);

    stereoBox.setBounds (stereoBounds);
    stereoCaption.setBounds (captionUnder (stereoBounds));
    trailsSwitch.setBounds (trailsBounds);
    trailsCaption.setBounds (captionUnder (trailsBounds));
    placeKnob (*duckKnob, duckSlotX, 1);
}
