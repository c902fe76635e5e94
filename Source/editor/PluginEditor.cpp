/*
 * Builds the plug-in's window: a panel of parameter controls with a foldable band under it, both
 * inside one content component that carries the zoom. The constructor creates the controls, binds
 * them to the parameters, lays the panel out at its own pixel size and then shows the stored view.
 * Zoom and fold choices take one path: the choose methods write the value to the processor's
 * editorView and to the preferences, and showView reads it back from editorView and sizes
 * everything from it.
 */
#include "PluginEditor.h"

#include "editor/look/EditorColours.h"
#include "editor/look/EmbeddedResources.h"
#include "editor/look/PanelStyle.h"
#include "editorstate/ZoomSteps.h"

#include <cmath>

namespace
{
    // The order of the rows matters: layOutPanel puts the first big knob on the left and the
    // second on the right, and fills the bottom row from left to right in this order.
    struct ControlRow
    {
        const char* parameterID;
        ControlKind kind;
    };

    // The panel's controls; their captions, tooltips and readouts are the parameter table's.
    const ControlRow controlTable[] {
        { ParameterIDs::inputLevel, verticalSlider },
        { ParameterIDs::dryLevel, verticalSlider },
        { ParameterIDs::wetLevel, verticalSlider },
        { ParameterIDs::rpin6, bigKnob },
        { ParameterIDs::feedbackHpf, smallKnob },
        { ParameterIDs::feedback, bigKnob },
        { ParameterIDs::c3, smallKnob },
        { ParameterIDs::c6, smallKnob },
        { ParameterIDs::brightness, smallKnob },
    };
}

//==============================================================================
PT2399EffectEditor::PT2399EffectEditor (PT2399EffectDSMProcessor& p)
    : AudioProcessorEditor (p),
      audioProcessor (p),
      filmStrips (EmbeddedResources::sharedFilmStrips()),
      uiFontLookAndFeel (EmbeddedResources::loadTypeface()),
      presets (p, p.parameters, p.undoHistory, tooltip, uiFontLookAndFeel, content),
      cpuLabel (p.cpuLoad),
      dotDisplay ([&p] (float& value) { return p.popScopeValue (value); }),
      band (p, tooltip, uiFontLookAndFeel, tapLookAndFeel, smallKnobLookAndFeel)
{
    setLookAndFeel (&uiFontLookAndFeel);
    tooltip.setFonts (uiFontLookAndFeel);

    content.setComponentID ("content");
    addAndMakeVisible (content);
    panel.setComponentID ("panel");
    panel.setBounds (0, 0, editorWidth, editorHeight);
    content.addAndMakeVisible (panel);
    content.addAndMakeVisible (band);
    // Added last, so it lies in front of the panel and the band, and hidden until there is a tip
    // to show. As a child of content it is zoomed with them.
    content.addChildComponent (tooltip);

    bigKnobLookAndFeel.setFilmStrip (filmStrips->bigKnob.image, filmStrips->bigKnob.doubleResolution);
    smallKnobLookAndFeel.setFilmStrip (filmStrips->smallKnob.image, filmStrips->smallKnob.doubleResolution);
    smallKnobLookAndFeel.setDrawsRangeArc (true);
    sliderLookAndFeel.setFilmStrip (filmStrips->sliderThumb.image, filmStrips->sliderTrack.image, filmStrips->sliderThumb.doubleResolution,
                                    filmStrips->sliderTrack.doubleResolution);
    toggleLookAndFeel.setFilmStrip (filmStrips->button.image, filmStrips->button.doubleResolution);
    tapLookAndFeel.setFilmStrip (filmStrips->tapButton.image, filmStrips->tapButton.doubleResolution);

    addParameterControls();

    // The choices are the parameter's own texts.
    oversampleBox.setComponentID ("oversampling");
    // The items must be in the box before its attachment is made, because the attachment selects
    // the parameter's current choice at once. IDs start at 1, as a ComboBox takes 0 for nothing
    // selected.
    if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (p.parameters.getParameter (ParameterIDs::oversample)))
        oversampleBox.addItemList (choice->choices, 1);
    PanelStyle::styleChoiceBox (oversampleBox);
    panel.addAndMakeVisible (oversampleBox);
    // The row is used without a null check, so the parameter table must have one for each ID
    // looked up this way.
    tooltip.registerTooltip (oversampleBox, findParameterRow (ParameterIDs::oversample)->tooltip);
    oversampleAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ComboBoxAttachment> (p.parameters, ParameterIDs::oversample,
                                                                                                     oversampleBox);

    boostButton.setComponentID ("boost");
    boostButton.setLookAndFeel (&toggleLookAndFeel);
    boostButton.setClickingTogglesState (true);
    // Only a starting state: the attachment made below sets the button to the parameter's value.
    boostButton.setToggleState (false, juce::dontSendNotification);
    panel.addAndMakeVisible (boostButton);
    tooltip.registerTooltip (boostButton, findParameterRow (ParameterIDs::boostActivated)->tooltip);
    boostAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (p.parameters, ParameterIDs::boostActivated,
                                                                                              boostButton);

    cpuLabel.setFont (uiFontLookAndFeel.fontOfHeight (12.0f));
    panel.addAndMakeVisible (cpuLabel);
    tooltip.registerTooltip (cpuLabel, "Current plugin CPU load.");

    panel.addAndMakeVisible (presets);
    panel.addAndMakeVisible (dotDisplay);

    zoomSelector.setFont (uiFontLookAndFeel.fontOfHeight (12.0f));
    zoomSelector.onChoice = [this] (int percent) { chooseZoom (percent); };
    panel.addAndMakeVisible (zoomSelector);
    tooltip.registerTooltip (zoomSelector,
                             "Zoom of the editor, 100 to 200%. Click to choose; Ctrl + and Ctrl - step it, Ctrl 0 goes back to 100%.");

    // Has to follow addParameterControls, since it places the controls found in parameterControls.
    // Zoom is a transform on content, so a new zoom needs no new layout.
    layOutPanel();

    if (auto* delay = findControl (ParameterIDs::rpin6))
        syncedDelay = std::make_unique<SyncedDelayDisplay> (audioProcessor, *delay);

    band.onFold = [this] (bool open) { chooseBand (open); };
    band.onPresetMenu = [this] (juce::Component& presetSwitch) { presets.showMenu (presetSwitch); };

    // A new instance opens as the user last left an editor on this machine, one from a session as it was.
    auto& view = audioProcessor.editorView;
    // The preference fills in only what is unset and is stored in the processor's view, so an
    // editor opened later on the same processor finds a value there and leaves the file alone.
    if (view.zoom.get() == EditorView::unset)
        view.zoom.set (preferences.loadZoom());
    if (view.band.get() == EditorView::unset)
        view.band.set (preferences.loadBandOpen() ? EditorView::bandOpen : EditorView::bandFolded);

    // Paired with editorClosed() in the destructor.
    view.editorOpened();
    // Comes last because it reads the zoom and band settled above, and because JUCE expects an
    // editor to have set its size by the end of its constructor.
    showView();
}

PT2399EffectEditor::~PT2399EffectEditor()
{
    audioProcessor.editorView.editorClosed();

    // The look-and-feels are members that go after the controls, but the editor uses one itself.
    setLookAndFeel (nullptr);
}

void PT2399EffectEditor::addParameterControls()
{
    for (const auto& row : controlTable)
    {
        // The casts give the branches one common type, the base class, without which the
        // conditional would not compile.
        auto& drawing = row.kind == bigKnob ? static_cast<juce::LookAndFeel&> (bigKnobLookAndFeel)
            : row.kind == verticalSlider    ? static_cast<juce::LookAndFeel&> (sliderLookAndFeel)
                                            : smallKnobLookAndFeel;

        const auto& parameter = *findParameterRow (row.parameterID);
        auto control = std::make_unique<ParameterControl> (audioProcessor.parameters, audioProcessor.modulation, audioProcessor.undoHistory,
                                                           audioProcessor.midiLearn, parameter, row.kind, drawing, uiFontLookAndFeel);
        tooltip.registerTooltip (control->getSlider(), parameter.tooltip);
        control->addTo (panel);
        // The move empties control, so everything that uses it has to come before.
        parameterControls.push_back (std::move (control));
    }
}

ParameterControl* PT2399EffectEditor::findControl (const juce::String& parameterID) const
{
    // Returns null for a parameter without a control on the panel, which callers have to check
    // for.
    for (auto& control : parameterControls)
        if (control->getParameterID() == parameterID)
            return control.get();

    return nullptr;
}

//==============================================================================
void PT2399EffectEditor::showView()
{
    const auto percent = audioProcessor.editorView.zoom.get();
    const auto factor = ZoomSteps::factor (percent);
    // Anything but bandFolded counts as open.
    const auto bandOpen = audioProcessor.editorView.band.get() != EditorView::bandFolded;
    const auto height = editorHeight + (bandOpen ? ControlBand::openHeight : ControlBand::foldedHeight);

    zoomSelector.showZoom (percent);
    band.showOpen (bandOpen);
    band.setBounds (0, editorHeight, editorWidth, height - editorHeight);
    content.setBounds (0, 0, editorWidth, height);
    // The children keep their unzoomed coordinates; only this transform enlarges them.
    content.setTransform (juce::AffineTransform::scale (factor));

    // Rounded up, so that no row of the panel or the band is cut off; the editor's background fills the rest.
    setSize ((int) std::ceil ((float) editorWidth * factor), (int) std::ceil ((float) height * factor));
}

void PT2399EffectEditor::chooseZoom (int percent)
{
    // Must come before showView, which takes the zoom from editorView and not from the argument.
    // The choice is shown whether or not the preference could be saved.
    audioProcessor.editorView.zoom.set (percent);
    preferences.saveZoom (percent);
    showView();
}

void PT2399EffectEditor::chooseBand (bool open)
{
    audioProcessor.editorView.band.set (open ? EditorView::bandOpen : EditorView::bandFolded);
    preferences.saveBandOpen (open);
    showView();
}

//==============================================================================
void PT2399EffectEditor::paint (juce::Graphics& g)
{
    g.fillAll (EditorColours::panel);
}

void PT2399EffectEditor::layOutPanel()
{
    const auto bounds = panel.getLocalBounds();
    // Keeps 20 pixels free at the top and on both sides. The height stops at 280 however tall the
    // panel is, and the jmax calls keep a tiny panel from giving negative sizes.
    const juce::Rectangle<int> area (bounds.getX() + 20, bounds.getY() + 20, juce::jmax (0, bounds.getWidth() - 40),
                                     juce::jmin (280, juce::jmax (0, bounds.getHeight() - 24)));

    // Dot display: 39 by 9 units of 8 pixels at the top right, its odd rows reaching 8 pixels further left.
    constexpr int unit = 8;
    // This is the area without the 8 extra pixels on the left, 312 by 72, from y = 18 to 90. The
    // rest of the header is measured from it, not from the display's wider bounds.
    const juce::Rectangle<int> scope (area.getRight() - 39 * unit, juce::jmax (2, area.getY() - 2), 39 * unit, 9 * unit);
    dotDisplay.setBounds (scope.withLeft (scope.getX() - unit));

    // Title row: the preset name between its step buttons, left of the display.
    const auto titleRight = scope.getX() - 38;
    auto titleWidth = juce::jmax (0, titleRight - area.getX() - 56);
    // Held to 120 to 280 and then cut by 10, so the result lies between 110 and 270. The presets
    // start 28 left of titleX and are 46 wider than this, so they end exactly at titleRight unless
    // area's left edge stopped titleX.
    titleWidth = (titleWidth < 120 ? 120 : juce::jmin (titleWidth, 280)) - 10;
    const auto titleX = juce::jmax (area.getX(), titleRight - titleWidth - 18);
    presets.setBounds (titleX - 28, area.getY() + 6, titleWidth + 46, 22);

    // Second row, centred on what is left beside the display: oversampling, CPU, and boost below them.
    const auto rowTop = area.getY() + 30;
    const auto scopeBottom = scope.getBottom();
    // Centres a row 22 high: from rowTop 50 to scopeBottom 90 there are 40 pixels, so it moves
    // down (40 - 22) / 2 = 9, to y = 59. The jmax keeps it from rising above rowTop.
    const auto rowY = rowTop + (juce::jmax (22, scopeBottom - rowTop) - 22) / 2;
    const auto px = presets.getX();
    oversampleBox.setBounds (px, rowY, 74, 22);
    cpuLabel.setBounds (px + 80, rowY, 62, 22);
    zoomSelector.setBounds (cpuLabel.getRight() + 6, rowY, 90, 22);
    boostButton.setBounds (px + 11, oversampleBox.getBottom() + 6, 52, 27);

    // With the display ending at 90 this is 90 - 20 + 8 = 78, so the content starts at y = 98 if
    // the area is that high.
    const auto headerHeight = juce::jmin (area.getHeight(), juce::jmax (56, scopeBottom - area.getY() + 8));
    const auto contentTop = area.getY() + headerHeight;

    std::vector<ParameterControl*> bigKnobs, rowControls;
    for (auto& control : parameterControls)
        (control->getKind() == bigKnob ? bigKnobs : rowControls).push_back (control.get());

    // A first placement, which also gives the knobs their size. The last block of this method
    // reads that size and the y back, then moves the knobs over the small ones if it finds all the
    // controls it needs.
    if (bigKnobs.size() == 2)
    {
        const auto cx = area.getX() + area.getWidth() / 2;

        for (const auto& [knob, offset] : { std::pair { bigKnobs[0], -82 }, std::pair { bigKnobs[1], 90 } })
        {
            knob->getSlider().setBounds (cx + offset, contentTop + 10, 112, 112);
            // The caption is 152 wide and the knob 112, so starting 20 further left centres it.
            knob->getCaption().setBounds (cx + offset - 20, contentTop + 124, 152, 16);
            // Empty bounds keep the readout from showing.
            knob->getValueLabel().setBounds ({});
        }
    }

    // Bottom row: level sliders and small knobs in table order, centred a little left of the middle.
    const auto sizeOf = [] (const ParameterControl& c) {
        return c.getKind() == verticalSlider ? juce::Point { 24, 166 } : juce::Point { 62, 62 };
    };
    // A slot is the width a control takes up in the row, caption included; it is wider than the
    // slider or knob centred in it.
    const auto slotOf = [] (const ParameterControl& c) { return c.getKind() == verticalSlider ? 46 : 82; };

    int maxHeight = 0, slotSum = 0;
    bool hasLevel = false;
    for (auto* c : rowControls)
    {
        maxHeight = juce::jmax (maxHeight, sizeOf (*c).y);
        slotSum += slotOf (*c);
        hasLevel = hasLevel || ParameterIDs::isLevel (c->getParameterID());
    }

    // Leaves 15 pixels under the row for the readouts when it holds a level control.
    const auto rowTopY = area.getBottom() - maxHeight - (hasLevel ? 15 : 0);
    const auto numRowControls = (int) rowControls.size();
    // Three sliders and four small knobs take 3 * 46 + 4 * 82 = 466 pixels, plus six gaps of 8, so
    // 514 in all. The row is centred and then moved 36 left, but not past the area's left edge.
    auto sx = juce::jmax (area.getX(), area.getX() + (area.getWidth() - (slotSum + 8 * (numRowControls - 1))) / 2 - 36);

    for (auto* c : rowControls)
    {
        const auto size = sizeOf (*c);
        const auto slot = slotOf (*c);
        const auto vertical = c->getKind() == verticalSlider;
        const auto inset = vertical ? 10 : 0;
        // The 120 puts a small knob's caption level with the sliders' readouts: 120 + 62 + 1 and
        // 166 + 17 are both 183 below rowTopY.
        const auto top = c->getKind() == smallKnob ? rowTopY + 120 : rowTopY;

        // A slider starts at sx + 11 - 10 = sx + 1, a small knob at sx + 10.
        c->getSlider().setBounds (sx + (slot - size.x) / 2 - inset, top, size.x, size.y);
        if (vertical)
            c->getSlider().toFront (false);

        c->getCaption().setBounds (sx - inset, top + size.y + 1, slot, 16);
        c->getValueLabel().setBounds (vertical ? juce::Rectangle<int> (sx - inset, top + size.y + 17, slot, 15) : juce::Rectangle<int>());
        sx += slot + 8;
    }

    auto* hpf = findControl (ParameterIDs::feedbackHpf);
    auto* c3 = findControl (ParameterIDs::c3);
    auto* c6 = findControl (ParameterIDs::c6);
    auto* bright = findControl (ParameterIDs::brightness);

    if (hpf != nullptr && c3 != nullptr && c6 != nullptr && bright != nullptr)
    {
        // Spread the four small knobs over the width right of the level sliders.
        const auto& hpfSlider = hpf->getSlider();
        const auto hx = hpfSlider.getX();
        const auto hy = hpfSlider.getY();
        const auto hw = hpfSlider.getWidth();
        const auto maxX = area.getRight() - hw;
        const auto brx = bright->getSlider().getX();
        // The right end of the brightness knob, limited to maxX. The first case keeps last at
        // least 3 past hx, so that step stays positive even if that knob lies left of the first
        // one.
        const auto last = brx + hw < hx + 3 ? hx + 3 : juce::jmin (brx + hw, maxX);
        const auto step = (double) (last - hx) / 3.0;
        const auto first = juce::jmin (hx + 10, maxX);

        // From the row above, brightness starts 270 right of hx, so last is hx + 332 and step
        // about 110.67. The knobs then start at hx + 10, 121, 231 and 342, unless maxX stops them.
        const std::pair<ParameterControl*, int> placements[] {
            { hpf, first },
            { c3, (int) std::round (first + step) },
            { c6, (int) std::round (first + 2.0 * step) },
            { bright, juce::jmin (last + 10, maxX) },
        };

        for (const auto& [control, x] : placements)
        {
            control->getSlider().setTopLeftPosition (x, hy);
            auto& caption = control->getCaption();
            // Only x changes: an 82-wide caption starts 10 left of its 62-wide knob.
            caption.setTopLeftPosition (x + (hw - caption.getWidth()) / 2, caption.getY());
            control->getValueLabel().setBounds ({});
        }

        auto* delay = findControl (ParameterIDs::rpin6);
        auto* feedback = findControl (ParameterIDs::feedback);

        if (delay != nullptr && feedback != nullptr)
        {
            // The big knobs sit over the gaps between the first two and the last two small knobs.
            const auto kw = delay->getSlider().getWidth();
            const auto kh = delay->getSlider().getHeight();
            const auto top = juce::jmax (contentTop + 2, delay->getSlider().getY());
            // Reads the sliders' current bounds, so the small knobs must already be in their final
            // places.
            const auto centreOf = [] (ParameterControl* c) { return c->getSlider().getX() + c->getSlider().getWidth() / 2; };
            const auto knobX = [&] (int middle)
            {
                // With the small knobs at hx + 10 and hx + 121, their centres are hx + 41 and hx +
                // 152. The middle is hx + 96, and a knob 112 wide starts at hx + 40. The return
                // below keeps it inside the area.
                const auto kx = middle - kw / 2;
                return kx < area.getX() ? area.getX() : juce::jmin (kx, area.getRight() - kw);
            };

            const std::pair<ParameterControl*, int> knobs[] {
                { delay, knobX ((centreOf (hpf) + centreOf (c3)) / 2) },
                { feedback, knobX ((centreOf (c6) + centreOf (bright)) / 2) },
            };

            for (const auto& [control, kx] : knobs)
            {
                control->getSlider().setBounds (kx, top, kw, kh);
                // The caption starts 5 pixels above the knob's lower edge, so the two overlap a
                // little, and (112 - 152) / 2 = -20 centres it.
                control->getCaption().setBounds (kx + (kw - 152) / 2, top + kh - 5, 152, 16);
                control->getValueLabel().setBounds ({});
            }
        }
    }
}
