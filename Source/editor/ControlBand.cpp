/*
 * Builds and lays out the strip of tempo controls. The fold switch and the preset button stay
 * visible, while showOpen() shows or hides the rest. An attachment ties the sync box to its
 * parameter, and a tapped beat goes to applyBeat(), which sends it to the processor's tempo or to
 * the delay parameter, depending on the sync choice. Folding and the preset menu are passed on
 * through onFold and onPresetMenu.
 */
#include "ControlBand.h"

#include "CustomTooltipComponent.h"
#include "EditorColours.h"
#include "PanelStyle.h"
#include "UIFontLookAndFeel.h"
#include "processor/TempoSync.h"

namespace
{
    // Where the parts sit at 100 %: one row of controls with their captions under them, starting
    // where the panel's controls start.
    constexpr int left = 40;
    // Captions end at 60 + 16 = 76. The tempo readout starts at 25 and is 51 high, so it ends
    // there too.
    constexpr int captionTop = 60, captionHeight = 16;
    const juce::Rectangle<int> foldSwitchBounds { 8, 3, 200, 16 };
    constexpr int stripRightMargin = 8;   // as far from the right edge as the fold switch is from the left
    const juce::Rectangle<int> syncBounds { left, 25, 74, 22 };
    const juce::Rectangle<int> tapBounds { 128, 22, 52, 27 };
    // The tempo's value in line with the controls, its caption with theirs.
    const juce::Rectangle<int> tempoBounds { 190, 25, 96, captionTop + captionHeight - 25 };

    // Reaches 8 pixels past the control on both sides, to leave room for text wider than the
    // control: the tap button, 52 wide at 128, gets a caption 68 wide at 120.
    juce::Rectangle<int> captionUnder (juce::Rectangle<int> control)
    {
        return { control.getX() - 8, captionTop, control.getWidth() + 16, captionHeight };
    }
}

ControlBand::ControlBand (PT2399EffectDSMProcessor& processorToUse, CustomTooltipComponent& tooltip, const UIFontLookAndFeel& fonts,
                          juce::LookAndFeel& switchLookAndFeel)
    : processor (processorToUse), foldSwitch ("Tempo"), tempoReadout (processorToUse.tempo)
{
    setComponentID ("band");

    foldSwitch.setFont (fonts.fontOfHeight (12.0f));
    foldSwitch.onClick = [this]
    {
        // The callback may be unset. A click only reports the switch's state; the parts change in
        // showOpen().
        if (onFold != nullptr)
            onFold (foldSwitch.getToggleState());
    };
    addAndMakeVisible (foldSwitch);
    tooltip.registerTooltip (foldSwitch, "Shows or hides the tempo controls under the panel.");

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
    // Ids start at 1 because a combo box keeps 0 for "nothing selected". The list must be filled
    // before the attachment is made below, which selects the parameter's current value at once.
    if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (processor.parameters.getParameter (ParameterIDs::delaySync)))
        syncBox.addItemList (choice->choices, 1);
    PanelStyle::styleChoiceBox (syncBox);
    addAndMakeVisible (syncBox);
    tooltip.registerTooltip (syncBox,
                             "Sets the delay in note values of the tempo (D dotted, T triplet). On Free the Delay knob sets it. "
                             "A note too long or too short for the chip is halved or doubled until it fits.");

    tapButton.setLookAndFeel (&switchLookAndFeel);
    tapButton.onBeat = [this] (double beatMs) { applyBeat (beatMs); };
    addAndMakeVisible (tapButton);
    tooltip.registerTooltip (tapButton,
                             "Tap the beat, or press T. On Free the taps set the delay; with a note value they set the tempo, "
                             "which counts while the host gives none.");

    for (auto [caption, text] : { std::pair { &syncCaption, "Sync" }, std::pair { &tapCaption, "Tap" } })
    {
        caption->setText (text, juce::dontSendNotification);
        PanelStyle::styleCaption (*caption);
        caption->setInterceptsMouseClicks (false, false);
        addAndMakeVisible (caption);
    }

    addAndMakeVisible (tempoReadout);
    tooltip.registerTooltip (tempoReadout, "The tempo the note values follow: the host's, or while it gives none, the one tapped here.");

    syncAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ComboBoxAttachment> (processor.parameters,
                                                                                               ParameterIDs::delaySync, syncBox);
    showOpen (true);
}

ControlBand::~ControlBand()
{
    // The look belongs to someone else, so the button lets go of it before it is destroyed.
    tapButton.setLookAndFeel (nullptr);
}

void ControlBand::showOpen (bool shouldBeOpen)
{
    open = shouldBeOpen;
    foldSwitch.showOpen (open);

    for (auto* part : std::initializer_list<juce::Component*> { &syncBox, &syncCaption, &tapButton, &tapCaption, &tempoReadout })
        part->setVisible (open);
}

// Takes the length of one beat, which must be above zero as the tempo is found by dividing by it.
// With a note value chosen, 500 ms gives 60 / 0.5 = 120 BPM, and the delay parameter is not
// touched here.
void ControlBand::applyBeat (double beatMs)
{
    const auto seconds = beatMs * 0.001;
    // A choice parameter's raw value is its index, held as a float.
    const auto sync = (int) processor.parameters.getRawParameterValue (ParameterIDs::delaySync)->load();

    if (TempoSync::noteFor (sync) != nullptr)
    {
        processor.tempo.setOwnBpm (60.0 / seconds);
        return;
    }

    // Set as the user would turn the knob, so that a host records it.
    auto& delay = *processor.parameters.getParameter (ParameterIDs::rpin6);
    const auto rpin6 = (float) PT2399DSMChannel::rpin6ForLineDelay (TempoSync::fold (seconds).seconds);
    // The gesture brackets the change so that a host takes it as one edit. The value is converted
    // first because setValueNotifyingHost() expects 0 to 1, not the parameter's own range.
    delay.beginChangeGesture();
    delay.setValueNotifyingHost (delay.convertTo0to1 (rpin6));
    delay.endChangeGesture();
}

void ControlBand::paint (juce::Graphics& g)
{
    g.fillAll (EditorColours::panel);

    // A hairline in the unlit grey sets the band off from the panel.
    g.setColour (EditorColours::unlit);
    g.fillRect (0, 0, getWidth(), 1);
}

// Places the hidden parts as well, so unfolding needs no new layout.
void ControlBand::resized()
{
    foldSwitch.setBounds (foldSwitchBounds);
    // The button is as wide as it asks to be and is placed from the right edge: in a band 600
    // wide, an ideal width of 90 puts it at 600 - 8 - 90 = 502.
    const auto presetSwitchWidth = presetMenuButton.getIdealWidth();
    presetMenuButton.setBounds (getWidth() - stripRightMargin - presetSwitchWidth, foldSwitchBounds.getY(), presetSwitchWidth,
                                foldSwitchBounds.getHeight());
    syncBox.setBounds (syncBounds);
    syncCaption.setBounds (captionUnder (syncBounds));
    tapButton.setBounds (tapBounds);
    tapCaption.setBounds (captionUnder (tapBounds));
    tempoReadout.setBounds (tempoBounds);
}
