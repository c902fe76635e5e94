/*
 * Builds, lays out and paints the plugin window and ties its controls to the processor's
 * parameters. The constructor loads the font and film strips, lets addParameterControls() turn
 * each row of controlTable into a slider with labels and an attachment, and calls setSize() after
 * that, because setSize() runs resized() over the finished controls. A slider move reaches its
 * parameter through the attachment and handleValueChange() through onValueChange. Preset steps go
 * through applyPreset(), which hands the processor to FactoryPresets and then refreshes the name
 * and readouts. resized() also sets scopeBounds, which paint() needs before it can draw the dots
 * of scopeLevels.
 */
#include "PluginEditor.h"

#include "EmbeddedResources.h"
#include "FactoryPresets.h"

namespace
{
    struct ControlRow
    {
        const char* parameterID;
        const char* displayName;
        ControlKind kind;
        const char* tooltip;
    };

    // The order of the rows is part of the layout: addParameterControls() keeps it, and resized()
    // places the bottom row from left to right in it. The first bigKnob row becomes the left big
    // knob and the second the right one, and resized() gives big knobs a place only if there are
    // exactly two.
    const ControlRow controlTable[] {
        { ParameterIDs::inputLevel, "IN", verticalSlider,
          "Drives the delay input stage. Push for grit and denser repeats; pull back for cleaner echoes." },
        { ParameterIDs::dryLevel, "DRY", verticalSlider,
          "Sets direct signal level. Lower it for send/return style blends." },
        { ParameterIDs::wetLevel, "WET", verticalSlider,
          "Sets repeat level at output. Balance with DRY for subtle ambience or full-on delay." },
        { ParameterIDs::rpin6, "Delay", bigKnob,
          "Controls delay time. Longer times get dirtier, reduce noise with more oversampling (top-left)." },
        { ParameterIDs::feedbackHpf, "HPF", smallKnob,
          "High-pass filter inside the feedback loop. Raise it to stop low-end buildup in repeats." },
        { ParameterIDs::feedback, "Feedback", bigKnob,
          "Feeds repeats back into the line. Higher values extend tails and can push into self-oscillation." },
        { ParameterIDs::c3, "DSM", smallKnob,
          "Shapes pre-delay filtering around the DSM stage. Tune texture from smoother to grainier." },
        { ParameterIDs::c6, "Demod", smallKnob,
          "Shapes post-delay demod filtering. Use it to tame fizz or open up top-end detail." },
        { ParameterIDs::brightness, "Bright", smallKnob,
          "Output tone tilt for repeats. Lower is darker/vintage, higher keeps echoes clear and cutting." },
    };

    const juce::Colour panelColour { 0xffcacaca };
    const juce::Colour unlitColour { 0xffaeaeae };
    const juce::Colour litColour { 0xff3a3a3a };

    // The knobs sweep 270 degrees, from lower left over the top to lower right.
    constexpr float rotaryStart = 3.926991f;
    // JUCE takes rotary angles in radians, clockwise from the top. 3.926991 is 225 degrees and
    // 8.63938 is 495, which is 135 after a full turn. The end must stay above the start for the
    // sweep to run clockwise over the top.
    constexpr float rotaryEnd = 8.63938f;
}

//==============================================================================
PT2399EffectEditor::PT2399EffectEditor (PT2399EffectDSMProcessor& p)
    : AudioProcessorEditor (p), audioProcessor (p)
{
    // Row 2 is the middle of rows 0 to 4, so the display starts as a flat centre line.
    scopeLevels.fill (2);

    // This has to come before the first makeFont() call, since makeFont() reads
    // uiFontLookAndFeel.typeface and falls back to JUCE's default font while that is null. Labels
    // set up earlier would keep the fallback.
    if (auto typeface = EmbeddedResources::loadTypeface())
    {
        uiFontLookAndFeel.typeface = typeface;
        setLookAndFeel (&uiFontLookAndFeel);
        tooltipComponent.typeface = typeface;
        tooltipComponent.updateSize();
    }

    // Without this, a tooltip appearing under the pointer would take the mouse from the control it
    // describes, and that control would see the pointer leave.
    tooltipComponent.setInterceptsMouseClicks (false, false);
    addChildComponent (tooltipComponent);

    {
        const auto strips = EmbeddedResources::loadFilmStrips();
        bigKnobLookAndFeel.setFilmStrip (strips.bigKnob);
        smallKnobLookAndFeel.setFilmStrip (strips.smallKnob);
        smallKnobLookAndFeel.drawRangeArc = true;
        sliderLookAndFeel.setFilmStrip (strips.sliderThumb, strips.sliderTrack);
        toggleLookAndFeel.setFilmStrip (strips.button);
    }

    addParameterControls();

    // The items must be there before the attachment is made, because it maps the parameter's range
    // onto the number of items and selects the current one at once. IDs start at 1, as JUCE keeps
    // 0 for "nothing selected".
    oversampleBox.addItemList ({ "1x", "2x", "4x", "8x", "16x", "32x" }, 1);
    oversampleBox.setColour (juce::ComboBox::backgroundColourId, juce::Colour::fromRGB (202, 202, 202));
    oversampleBox.setColour (juce::ComboBox::textColourId, juce::Colours::black);
    oversampleBox.setColour (juce::ComboBox::arrowColourId, juce::Colours::black);
    oversampleBox.setColour (juce::ComboBox::outlineColourId, juce::Colours::black);
    addAndMakeVisible (oversampleBox);
    registerTooltip (oversampleBox, "Oversampling factor. Higher settings reduce noise in DSM, classic PT2399 is 16x.");
    oversampleAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ComboBoxAttachment> (
        audioProcessor.parameters, ParameterIDs::oversample, oversampleBox);

    boostButton.setLookAndFeel (&toggleLookAndFeel);
    boostButton.setClickingTogglesState (true);
    boostButton.setToggleState (false, juce::dontSendNotification);
    addAndMakeVisible (boostButton);
    registerTooltip (boostButton, "Activates boost mode, for extra feedback");
    boostAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (
        audioProcessor.parameters, ParameterIDs::boostActivated, boostButton);

    cpuLabel.setColour (juce::Label::textColourId, unlitColour);
    cpuLabel.setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    cpuLabel.setFont (makeFont (12.0f));
    cpuLabel.setJustificationType (juce::Justification::centredRight);
    addAndMakeVisible (cpuLabel);
    registerTooltip (cpuLabel, "Current plugin CPU load.");

    presetLabel.setText ("KESTREL", juce::dontSendNotification);
    presetLabel.setJustificationType (juce::Justification::centred);
    presetLabel.setColour (juce::Label::textColourId, juce::Colours::black);
    presetLabel.setFont (makeFont (19.0f));
    registerTooltip (presetLabel, "KESTREL v" + juce::String (JucePlugin_VersionString));
    addAndMakeVisible (presetLabel);

    const auto setUpStepButton = [this] (juce::TextButton& button, const char* text, int step, const char* tooltip)
    {
        button.setButtonText (text);
        button.setColour (juce::TextButton::buttonColourId, juce::Colours::transparentBlack);
        button.setColour (juce::TextButton::buttonOnColourId, juce::Colours::transparentBlack);
        button.setColour (juce::TextButton::textColourOffId, juce::Colours::black);
        button.setColour (juce::TextButton::textColourOnId, juce::Colours::black);
        button.onClick = [this, step] { applyPreset ((currentPreset + step) % FactoryPresets::numPresets); };
        registerTooltip (button, tooltip);
        addAndMakeVisible (button);
    };

    // Both steps are positive, so the remainder in onClick can't go negative. Modulo three, 2 is
    // one back and 4 is one on: from preset 0, "<" gives 2 % 3 = 2 and ">" gives 4 % 3 = 1. These
    // steps fit a list of three presets; a list of another length needs other steps.
    setUpStepButton (previousPresetButton, "<", 2, "Previous preset");
    setUpStepButton (nextPresetButton, ">", 4, "Next preset");

    // Shows the name of preset 0 without applying it, so that opening the editor leaves the
    // parameter values alone.
    updatePresetLabel();
    setSize (editorWidth, editorHeight);
    startTimer (1);
}

PT2399EffectEditor::~PT2399EffectEditor()
{
    // The look-and-feels and the listener are members that go before the controls using them.
    for (auto* c : std::initializer_list<juce::Component*> { &presetLabel, &previousPresetButton, &nextPresetButton })
        c->removeMouseListener (&tooltipListener);

    boostButton.setLookAndFeel (nullptr);

    for (auto& control : parameterControls)
    {
        control->slider.removeMouseListener (&tooltipListener);
        control->slider.setLookAndFeel (nullptr);
    }

    // The Component base of the editor outlives its members, so it must let go of
    // uiFontLookAndFeel here, while that member still exists.
    setLookAndFeel (nullptr);
}

void PT2399EffectEditor::addParameterControls()
{
    for (const auto& row : controlTable)
    {
        auto control = std::make_unique<ParameterControl>();
        control->kind = row.kind;
        control->displayName = row.displayName;
        control->parameterID = row.parameterID;

        auto& slider = control->slider;
        slider.setSliderStyle (row.kind == verticalSlider ? juce::Slider::LinearVertical : juce::Slider::RotaryVerticalDrag);
        slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        slider.setComponentID (row.parameterID);
        slider.setRotaryParameters (rotaryStart, rotaryEnd, true);
        slider.setLookAndFeel (row.kind == bigKnob ? static_cast<juce::LookAndFeel*> (&bigKnobLookAndFeel)
                               : row.kind == verticalSlider ? static_cast<juce::LookAndFeel*> (&sliderLookAndFeel)
                                                            : &smallKnobLookAndFeel);

        registerTooltip (slider, row.tooltip);
        addAndMakeVisible (slider);

        auto& caption = control->captionLabel;
        caption.setText (row.displayName, juce::dontSendNotification);
        caption.setJustificationType (juce::Justification::centred);
        caption.setColour (juce::Label::textColourId, juce::Colours::black);
        // One click opens the caption for typing, and losing the focus keeps the typed text rather
        // than discarding it. Either way of finishing an edit that changes the text ends in
        // onTextChange below.
        caption.setEditable (true, true, false);
        caption.setFont (makeFont (13.0f));
        addAndMakeVisible (caption);

        auto& value = control->valueLabel;
        value.setJustificationType (juce::Justification::centred);
        value.setColour (juce::Label::textColourId, juce::Colours::black);
        value.setFont (makeFont (12.0f));
        addAndMakeVisible (value);

        control->attachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (
            audioProcessor.parameters, row.parameterID, slider);

        // The attachment gives every slider a double-click return to its default; only the level
        // sliders keep one, to 0 dB, also on an Alt-click.
        slider.setDoubleClickReturnValue (isLevelParameter (row.parameterID), 0.0, juce::ModifierKeys::altModifier);

        // The callbacks hold a reference to the control itself, not to the unique_ptr. The control
        // stays at its heap address when the pointer moves into parameterControls and when that
        // vector grows, so the reference remains valid.
        auto& c = *control;
        slider.onValueChange = [this, &c] { handleValueChange (c); };
        caption.onTextChange = [this, &c] { applyTypedValue (c); };

        // The attachment set the slider's first value before onValueChange was assigned, so that
        // callback missed it and the readout has to be filled in here.
        updateReadout (c);
        parameterControls.push_back (std::move (control));
    }
}

juce::Font PT2399EffectEditor::makeFont (float height) const
{
    if (uiFontLookAndFeel.typeface != nullptr)
        return juce::Font (juce::FontOptions (uiFontLookAndFeel.typeface).withHeight (height));

    return juce::Font (juce::FontOptions (height));
}

void PT2399EffectEditor::registerTooltip (juce::Component& component, const juce::String& text)
{
    // With false, events of nested children are not reported, only those of the component itself.
    // The map below is keyed by the component's address, so a second registration replaces the
    // text.
    component.addMouseListener (&tooltipListener, false);
    tooltipTexts[&component] = text;
}

bool PT2399EffectEditor::isLevelParameter (const juce::String& parameterID)
{
    return parameterID == ParameterIDs::inputLevel || parameterID == ParameterIDs::dryLevel
        || parameterID == ParameterIDs::wetLevel;
}

ParameterControl* PT2399EffectEditor::findControl (const juce::String& parameterID) const
{
    // The returned pointer is not owning, and it is null for an ID that has no control; resized()
    // checks for that before it uses the result.
    for (auto& control : parameterControls)
        if (control->parameterID == parameterID)
            return control.get();

    return nullptr;
}

//==============================================================================
void PT2399EffectEditor::applyPreset (int index)
{
    // Clamped before use, because the same index then selects both the values to apply and the
    // name to show. The readouts come last, once the preset has been applied.
    currentPreset = juce::jlimit (0, FactoryPresets::numPresets - 1, index);
    FactoryPresets::apply (audioProcessor, audioProcessor.parameters, currentPreset);
    updatePresetLabel();
    updateAllReadouts();
}

void PT2399EffectEditor::updatePresetLabel()
{
    presetLabel.setText (FactoryPresets::getName (currentPreset), juce::dontSendNotification);
}

//==============================================================================
void PT2399EffectEditor::paint (juce::Graphics& g)
{
    g.fillAll (panelColour);

    if (scopeBounds.getWidth() <= 0.0f || scopeBounds.getHeight() <= 0.0f)
        return;

    // Twenty columns of five staggered dots; the lit dot of each column shows its level.
    const auto ox = scopeBounds.getX() + (scopeBounds.getWidth() - 312.0f) * 0.5f;
    // The grid measures 19 * 16 + 8 = 312 by 4 * 16 + 8 = 72 pixels, the size resized() gives the
    // scope, so at that size both centring offsets are zero.
    const auto oy = scopeBounds.getY() + (scopeBounds.getHeight() - 72.0f) * 0.5f;

    for (int row = 0; row < 5; ++row)
    {
        for (int column = 0; column < scopeColumns; ++column)
        {
            const auto oddRow = (row % 2) == 1;
            // Odd rows move left by half a column, which puts their first dot 8 pixels outside
            // scopeBounds. A repaint limited to scopeBounds would miss that dot.
            const auto x = ox + 16.0f * (float) column - (oddRow ? 8.0f : 0.0f);
            const auto y = oy + 16.0f * (float) row;

            // The newest column of the even rows is hidden, so a new level there shows one shift later.
            if (column == scopeColumns - 1 && ! oddRow)
                g.setColour (panelColour);
            else
                g.setColour (scopeLevels[(size_t) column] == row ? litColour : unlitColour);

            g.fillRect (x, y, 8.0f, 8.0f);
        }
    }
}

void PT2399EffectEditor::resized()
{
    const auto bounds = getLocalBounds();
    const juce::Rectangle<int> area (bounds.getX() + 20, bounds.getY() + 20, juce::jmax (0, bounds.getWidth() - 40),
                                     juce::jmin (280, juce::jmax (0, bounds.getHeight() - 24)));

    // Scope display: 39 by 9 units of 8 pixels at the top right.
    constexpr int unit = 8;
    // At 678 x 340 the area is 638 x 280 at (20, 20), which puts the scope at x = 658 - 312 = 346
    // and y = 18, with its bottom at 90. The title and second row take their positions from this
    // rectangle.
    const juce::Rectangle<int> scope (area.getRight() - 39 * unit, juce::jmax (2, area.getY() - 2), 39 * unit, 9 * unit);
    scopeBounds = scope.toFloat();

    // Title row: the preset name between its step buttons, left of the scope.
    const auto titleRight = scope.getX() - 38;
    // The 56 pixels leave room for the step buttons. At the normal size, titleRight is 308 and the
    // width 308 - 20 - 56 = 232, less 10 gives 222. The name then starts at 308 - 222 - 18 = 68,
    // and the next button spans 286 to 308, ending exactly at titleRight.
    auto titleWidth = juce::jmax (0, titleRight - area.getX() - 56);
    titleWidth = (titleWidth < 120 ? 120 : juce::jmin (titleWidth, 280)) - 10;
    const auto titleX = juce::jmax (area.getX(), titleRight - titleWidth - 18);
    presetLabel.setBounds (titleX, area.getY() + 6, titleWidth, 22);
    previousPresetButton.setBounds (titleX - 28, area.getY() + 6, 22, 22);
    nextPresetButton.setBounds (titleX + titleWidth - 4, area.getY() + 6, 22, 22);

    // Second row, centred on what is left beside the scope: oversampling, CPU, and boost below them.
    const auto rowTop = area.getY() + 30;
    const auto scopeBottom = scope.getBottom();
    // Centres a 22 pixel row between rowTop and the scope's bottom: 50 + (40 - 22) / 2 = 59. The
    // inner jmax keeps the row from moving above rowTop when less than 22 pixels are left.
    const auto rowY = rowTop + (juce::jmax (22, scopeBottom - rowTop) - 22) / 2;
    const auto px = previousPresetButton.getX();
    oversampleBox.setBounds (px, rowY, 74, 22);
    cpuLabel.setBounds (px + 80, rowY, 62, 22);
    boostButton.setBounds (px + 11, oversampleBox.getBottom() + 6, 52, 27);

    const auto headerHeight = juce::jmin (area.getHeight(), juce::jmax (56, scopeBottom - area.getY() + 8));
    const auto contentTop = area.getY() + headerHeight;

    std::vector<ParameterControl*> bigKnobs, rowControls;
    for (auto& control : parameterControls)
        (control->kind == bigKnob ? bigKnobs : rowControls).push_back (control.get());

    if (bigKnobs.size() == 2)
    {
        // These positions are provisional when all four small knobs exist, since the end of this
        // method moves the big knobs over them. The size of 112 and the top set here are read back
        // there.
        const auto cx = area.getX() + area.getWidth() / 2;

        for (const auto& [knob, offset] : { std::pair { bigKnobs[0], -82 }, std::pair { bigKnobs[1], 90 } })
        {
            knob->slider.setBounds (cx + offset, contentTop + 10, 112, 112);
            knob->captionLabel.setBounds (cx + offset - 20, contentTop + 124, 152, 16);
            knob->valueLabel.setBounds ({});
        }
    }

    // Bottom row: level sliders and small knobs in table order, centred a little left of the middle.
    const auto sizeOf = [] (const ParameterControl& c) { return c.kind == verticalSlider ? juce::Point { 24, 166 } : juce::Point { 62, 62 }; };
    const auto slotOf = [] (const ParameterControl& c) { return c.kind == verticalSlider ? 46 : 82; };

    int maxHeight = 0, slotSum = 0;
    bool hasLevel = false;
    for (auto* c : rowControls)
    {
        maxHeight = juce::jmax (maxHeight, sizeOf (*c).y);
        slotSum += slotOf (*c);
        hasLevel = hasLevel || isLevelParameter (c->parameterID);
    }

    const auto rowTopY = area.getBottom() - maxHeight - (hasLevel ? 15 : 0);
    const auto numRowControls = (int) rowControls.size();
    // Three sliders and four small knobs need 3 * 46 + 4 * 82 = 466 pixels, plus six gaps of 8,
    // which makes 514. Centred in 638 that starts at 20 + 62, and the shift of 36 brings it to 46.
    // A row too wide for the area starts at its left edge instead.
    auto sx = juce::jmax (area.getX(), area.getX() + (area.getWidth() - (slotSum + 8 * (numRowControls - 1))) / 2 - 36);

    for (auto* c : rowControls)
    {
        const auto size = sizeOf (*c);
        const auto slot = slotOf (*c);
        const auto inset = c->kind == verticalSlider ? 10 : 0;
        // A small knob is 62 high and starts 120 lower, so it ends at 182, while a level slider
        // ends at 166. That puts the knob captions, at 183, level with the sliders' value labels.
        const auto top = c->kind == smallKnob ? rowTopY + 120 : rowTopY;

        c->slider.setBounds (sx + (slot - size.x) / 2 - inset, top, size.x, size.y);
        if (c->kind == verticalSlider)
            c->slider.toFront (false);

        c->captionLabel.setBounds (sx - inset, top + size.y + 1, slot, 16);
        c->valueLabel.setBounds (c->kind == verticalSlider ? juce::Rectangle<int> (sx - inset, top + size.y + 17, slot, 15)
                                                           : juce::Rectangle<int>());
        sx += slot + 8;
    }

    auto* hpf = findControl (ParameterIDs::feedbackHpf);
    auto* c3 = findControl (ParameterIDs::c3);
    auto* c6 = findControl (ParameterIDs::c6);
    auto* bright = findControl (ParameterIDs::brightness);

    if (hpf != nullptr && c3 != nullptr && c6 != nullptr && bright != nullptr)
    {
        // Spread the four small knobs over the width right of the level sliders.
        const auto hx = hpf->slider.getX();
        const auto hy = hpf->slider.getY();
        const auto hw = hpf->slider.getWidth();
        const auto maxX = area.getRight() - hw;
        const auto brx = bright->slider.getX();
        // Measures from the left edge of the first knob to the right edge of the last, 218 to 550
        // at the normal size. The first branch keeps last to the right of hx, and so the step
        // positive, when the knobs lie too close together.
        const auto last = brx + hw < hx + 3 ? hx + 3 : juce::jmin (brx + hw, maxX);
        const auto step = (double) (last - hx) / 3.0;
        const auto first = juce::jmin (hx + 10, maxX);

        // The step is (550 - 218) / 3 = 110.67, and both ends shift right by 10, so the knobs land
        // at 228, 339, 449 and 560. Rounding happens once per knob, from the unrounded step, so
        // errors don't add up. maxX keeps the outer two inside the area.
        const std::pair<ParameterControl*, int> placements[] {
            { hpf, first },
            { c3, (int) std::round (first + step) },
            { c6, (int) std::round (first + 2.0 * step) },
            { bright, juce::jmin (last + 10, maxX) },
        };

        for (const auto& [control, x] : placements)
        {
            control->slider.setTopLeftPosition (x, hy);
            auto& caption = control->captionLabel;
            caption.setTopLeftPosition (x + (hw - caption.getWidth()) / 2, caption.getY());
            control->valueLabel.setBounds ({});
        }

        auto* delay = findControl (ParameterIDs::rpin6);
        auto* feedback = findControl (ParameterIDs::feedback);

        if (delay != nullptr && feedback != nullptr)
        {
            // The big knobs sit over the gaps between the first two and the last two small knobs.
            const auto kw = delay->slider.getWidth();
            const auto kh = delay->slider.getHeight();
            const auto top = juce::jmax (contentTop + 2, delay->slider.getY());
            const auto centreOf = [] (const ParameterControl* c) { return c->slider.getX() + c->slider.getWidth() / 2; };
            // Turns a centre into a left edge and holds the knob inside the area. With small knob
            // centres at 259 and 370, the middle is 314 and the delay knob starts at 314 - 56 =
            // 258; the feedback knob comes out at 479.
            const auto knobX = [&] (int middle)
            {
                const auto kx = middle - kw / 2;
                return kx < area.getX() ? area.getX() : juce::jmin (kx, area.getRight() - kw);
            };

            const std::pair<ParameterControl*, int> knobs[] {
                { delay, knobX ((centreOf (hpf) + centreOf (c3)) / 2) },
                { feedback, knobX ((centreOf (c6) + centreOf (bright)) / 2) },
            };

            for (const auto& [control, kx] : knobs)
            {
                control->slider.setBounds (kx, top, kw, kh);
                control->captionLabel.setBounds (kx + (kw - 152) / 2, top + kh - 5, 152, 16);
                control->valueLabel.setBounds ({});
            }
        }
    }

    // The target may just have moved, so a tooltip on show has to be placed again.
    if (shownTooltipTarget != nullptr && tooltipComponent.isVisible())
        positionTooltip (shownTooltipTarget);
}
