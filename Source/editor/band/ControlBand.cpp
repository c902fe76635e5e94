/*
 * Builds the band's strip of switches and, from the list bandParts, the controls, captions and
 * group labels below it. For each part the constructor calls an add function, which makes the
 * control, ties it to the processor and returns it with its caption and tooltip as an entry of
 * shown. resized then places entry i by BandLayout's rectangles for part i, so the list, shown and
 * the plan must keep one order. Folding changes only which children are visible, not the band's
 * size. Clicks on the fold and preset switches leave through the onFold and onPresetMenu
 * callbacks.
 */
#include "ControlBand.h"

#include "MomentarySwitch.h"
#include "ParameterChoiceBox.h"
#include "ParameterSwitch.h"
#include "editor/CustomTooltipComponent.h"
#include "editor/look/EditorColours.h"
#include "editor/look/PanelStyle.h"
#include "editor/look/UIFontLookAndFeel.h"

#include <algorithm>

namespace
{
    // The strip's switches: the fold switch at its left, the presets switch as far from its right
    // end, and before it the A/B compare and the undo arrows, each group a gap apart.
    const juce::Rectangle<int> foldSwitchBounds { 8, 3, 260, 16 };
    constexpr int stripRightMargin = 8;
    constexpr int stripGroupGap = 18;

    // The strip's switches and the group labels, as small as the panel's CPU figure and zoom.
    constexpr float smallTextHeight = 12.0f;

    // A label's border, without its sides.
    const juce::BorderSize<int> captionBorder { 1, 0, 1, 0 };

    /** The groups' titles as a sentence's list: "time, modulation, stage and repeats". */
    juce::String groupsInWords()
    {
        // The last title is taken off before the rest are joined, so that "and" stands before it
        // instead of a comma. With a single group nothing is left to join, and its title is
        // returned alone.
        juce::StringArray titles;
        for (const auto& group : BandLayout::plan.groups)
            titles.add (juce::String (group.title).toLowerCase());

        const auto last = titles[titles.size() - 1];
        titles.remove (titles.size() - 1);
        return titles.isEmpty() ? last : titles.joinIntoString (", ") + " and " + last;
    }

    // The same list with its first letter raised, as the switch's caption: "Time, modulation,
    // stage and repeats".
    juce::String foldSwitchText()
    {
        const auto words = groupsInWords();
        return words.substring (0, 1).toUpperCase() + words.substring (1);
    }
}

ControlBand::ControlBand (PT2399EffectDSMProcessor& processorToUse, CustomTooltipComponent& tooltip, const UIFontLookAndFeel& fonts,
                          juce::LookAndFeel& tapLookAndFeel, juce::LookAndFeel& knobLookAndFeel)
    : processor (processorToUse),
      lampLookAndFeel (fonts.getTypeface()),
      foldSwitch (foldSwitchText()),
      undoArrows (processorToUse.undoHistory, tooltip),
      compareSwitch (processorToUse.compare, processorToUse.undoHistory, fonts.fontOfHeight (smallTextHeight)),
      tapButton (processorToUse.midiLearn),
      tempoReadout (processorToUse.tempo)
{
    setComponentID ("band");

    foldSwitch.setFont (fonts.fontOfHeight (smallTextHeight));
    // The click only reports the switch's state; the controls appear or go when showOpen is
    // called. Without a callback set, nothing is reported.
    foldSwitch.onClick = [this]
    {
        if (onFold != nullptr)
            onFold (foldSwitch.getToggleState());
    };
    addAndMakeVisible (foldSwitch);
    tooltip.registerTooltip (foldSwitch, "Shows or hides the " + groupsInWords() + " controls under the panel.");

    addAndMakeVisible (undoArrows);
    addAndMakeVisible (compareSwitch);
    tooltip.registerTooltip (compareSwitch,
                             "A/B compare: two settings to switch between. The lit letter is the one you hear and edit; a click "
                             "switches to the other. The triangle, or a right click, copies one over the other.");

    presetMenuButton.setFont (fonts.fontOfHeight (smallTextHeight));
    presetMenuButton.onClick = [this]
    {
        if (onPresetMenu != nullptr)
            onPresetMenu (presetMenuButton);
    };
    addAndMakeVisible (presetMenuButton);
    tooltip.registerTooltip (presetMenuButton,
                             "Your own presets: choose, save, rename or delete them. A right click on the preset name "
                             "opens the same menu.");

    // One label per group in the plan's order, since resized asks for a label's bounds by its
    // position in groupLabels.
    for (const auto& group : BandLayout::plan.groups)
    {
        groupLabels.push_back (std::make_unique<GroupLabel> (group.title, fonts.fontOfHeight (smallTextHeight)));
        addAndMakeVisible (*groupLabels.back());
    }

    // Each case must add exactly one entry to shown: a part left out would shift every later
    // control into its neighbour's slot, and the tooltip below would go to the wrong control.
    // rowOf is called only for the kinds that show a parameter, as the tap switch and the tempo
    // readout have no row to find.
    for (const auto& part : bandParts)
    {
        switch (part.kind)
        {
            case BandPartKind::choiceBox: shown.push_back (addChoiceBox (BandParts::rowOf (part))); break;
            case BandPartKind::toggleSwitch: shown.push_back (addSwitch (BandParts::rowOf (part))); break;
            case BandPartKind::momentarySwitch: shown.push_back (addMomentarySwitch (BandParts::rowOf (part))); break;
            case BandPartKind::knob: shown.push_back (addKnob (BandParts::rowOf (part), knobLookAndFeel, fonts)); break;
            case BandPartKind::tapSwitch: shown.push_back (addTapSwitch (tapLookAndFeel)); break;
            case BandPartKind::tempoReadout: shown.push_back (addTempoReadout()); break;
        }

        tooltip.registerTooltip (*shown.back().control, shown.back().tooltip);
    }

    // Comes last because showOpen goes through the children present at the time of the call.
    showOpen (true);
}

ControlBand::~ControlBand()
{
    // The look-and-feel was passed in by reference and is not the band's, so the button lets go of
    // it before it is destroyed.
    tapButton.setLookAndFeel (nullptr);
}

//==============================================================================
ControlBand::Shown ControlBand::addChoiceBox (const ParameterRow& row)
{
    auto* box = keep (std::make_unique<ParameterChoiceBox> (processor.parameters, row, processor.midiLearn));
    return { box, addCaption (row.id, row.caption), row.tooltip };
}

ControlBand::Shown ControlBand::addSwitch (const ParameterRow& row)
{
    auto* button = keep (std::make_unique<ParameterSwitch> (processor.parameters, row, processor.midiLearn));
    button->setLookAndFeel (&lampLookAndFeel);
    return { button, addCaption (row.id, row.caption), row.tooltip };
}

ControlBand::Shown ControlBand::addMomentarySwitch (const ParameterRow& row)
{
    // getParameter gives null for an ID the parameter tree does not hold, so the row's parameter
    // must be in the processor's tree before the band is built.
    auto* button = keep (std::make_unique<MomentarySwitch> (*processor.parameters.getParameter (row.id), processor.midiLearn));
    button->setLookAndFeel (&lampLookAndFeel);
    return { button, addCaption (row.id, row.caption), row.tooltip };
}

ControlBand::Shown ControlBand::addKnob (const ParameterRow& row, juce::LookAndFeel& knobLookAndFeel, const UIFontLookAndFeel& fonts)
{
    // Knobs are kept in their own list rather than through keep, because a ParameterControl brings
    // both slider and caption. It is held by pointer, so that it stays in place when the list
    // grows, while shown points to the slider and caption it gave out.
    knobs.push_back (std::make_unique<ParameterControl> (processor.parameters, processor.modulation, processor.undoHistory,
                                                         processor.midiLearn, row, smallKnob, knobLookAndFeel, fonts));
    auto& knob = *knobs.back();
    knob.addTo (*this);

    // The slot's whole width for the caption's text, which the readout makes long ("Depth (100 cents)").
    knob.getCaption().setBorderSize (captionBorder);
    return { &knob.getSlider(), &knob.getCaption(), row.tooltip };
}

ControlBand::Shown ControlBand::addTapSwitch (juce::LookAndFeel& tapLookAndFeel)
{
    tapButton.setLookAndFeel (&tapLookAndFeel);
    tapButton.onBeat = [this] (double beatMs) { applyBeat (beatMs); };
    addAndMakeVisible (tapButton);

    // The Tap switch does not go through TAP: its taps keep the message thread's finer clock and
    // work without audio running, and a host recording automation gets no taps of its own back.
    tapAttachment = std::make_unique<juce::ParameterAttachment> (*processor.parameters.getParameter (ParameterIDs::tap),
                                                                 [this] (float value) { tapButton.showHeld (value >= 0.5f); });
    // The attachment otherwise calls back only when TAP changes; this shows the held state that
    // matches its value now.
    tapAttachment->sendInitialUpdate();

    return { &tapButton, addCaption (tapButton.getComponentID(), "Tap"),
             "Tap the beat, or press T. On Free the taps set the delay; with a note value they set the tempo, "
             "which counts while the host gives none." };
}

ControlBand::Shown ControlBand::addTempoReadout()
{
    addAndMakeVisible (tempoReadout);
    // No caption here, since the readout draws its own; resized checks for the null before placing
    // one.
    return { &tempoReadout, nullptr, "The tempo the note values follow: the host's, or while it gives none, the one tapped here." };
}

// Takes ownership of a control and returns a plain pointer to it. The pointer stays good when the
// list grows, as only the owning pointers move, not the controls.
juce::Component* ControlBand::keep (std::unique_ptr<juce::Component> control)
{
    // Must come before the move, which leaves the parameter null.
    addAndMakeVisible (*control);
    controls.push_back (std::move (control));
    return controls.back().get();
}

juce::Component* ControlBand::addCaption (const juce::String& id, const juce::String& text)
{
    auto caption = std::make_unique<juce::Label> (id + ".caption", text);
    caption->setComponentID (id + ".caption");
    PanelStyle::styleCaption (*caption);
    // A click on a caption falls through to whatever lies under it.
    caption->setInterceptsMouseClicks (false, false);
    return keep (std::move (caption));
}

//==============================================================================
void ControlBand::showOpen (bool shouldBeOpen)
{
    open = shouldBeOpen;
    foldSwitch.showOpen (open);

    // Everything but the strip's switches.
    const std::initializer_list<juce::Component*> strip { &foldSwitch, &undoArrows, &compareSwitch, &presetMenuButton };
    // A new switch on the strip has to join the list above, or it would vanish with the controls
    // when the band folds. Every other child is set visible on opening, even one that was hidden
    // on its own account.
    for (auto* child : getChildren())
        if (std::find (strip.begin(), strip.end(), child) == strip.end())
            child->setVisible (open);
}

void ControlBand::applyBeat (double beatMs)
{
    // The step needs a name to live to the end of the function: an unnamed one would be gone
    // before the beat is applied, and the changes would fall outside it.
    const UndoHistory::NamedStep step (processor.undoHistory, "Tap");
    processor.applyTappedBeat (beatMs);
}

void ControlBand::paint (juce::Graphics& g)
{
    g.fillAll (EditorColours::panel);

    // A hairline in the unlit grey sets the band off from the panel.
    g.setColour (EditorColours::unlit);
    // Drawn after the fill, which would cover it. The strip's switches start at y = 3 and leave it
    // clear.
    g.fillRect (0, 0, getWidth(), 1);
}

void ControlBand::resized()
{
    foldSwitch.setBounds (foldSwitchBounds);

    // The strip's other switches from its right end leftwards.
    auto right = getWidth() - stripRightMargin;
    // Each call puts a switch's right edge at right and then moves right past it and a gap, so the
    // order of the calls is the order from the right end. In a band 678 wide, right starts at 670;
    // a switch 60 wide would take 610 to 670 and leave right at 592.
    const auto placeLeftwards = [&] (juce::Component& stripSwitch, int width)
    {
        stripSwitch.setBounds (right - width, foldSwitchBounds.getY(), width, foldSwitchBounds.getHeight());
        right -= width + stripGroupGap;
    };

    placeLeftwards (presetMenuButton, presetMenuButton.getIdealWidth());
    placeLeftwards (compareSwitch, CompareSwitch::getIdealWidth());
    placeLeftwards (undoArrows, UndoArrows::idealWidth);

    // These bounds come from the plan alone, whatever the band's size and whether it is open, so
    // the hidden controls of a folded band are already in place when it opens.
    for (size_t i = 0; i < groupLabels.size(); ++i)
        groupLabels[i]->setBounds (BandLayout::labelBounds (i));

    for (size_t i = 0; i < shown.size(); ++i)
    {
        shown[i].control->setBounds (BandLayout::partBounds (i));
        if (shown[i].caption != nullptr)
            shown[i].caption->setBounds (BandLayout::captionBounds (i));
    }
}
