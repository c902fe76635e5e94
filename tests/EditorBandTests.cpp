/*
 * Drives the editor's fold-out band through its components, looked up by component ID, and checks
 * what comes out: pixels, bounds, caption texts, parameter values, saved state and the gestures a
 * host hears. Most tests run on a shared fixture holding a processor and its editor, so a value
 * set on one side can be read back on the other. Changes are sent synchronously, and displays that
 * refresh on a timer are refreshed by a direct call, so each check can follow its action at once.
 * Tests that listen as a host remove their recorder from the processor before it goes out of
 * scope.
 */
#include "EditorTestFixture.h"
#include "HostRecorder.h"
#include "MouseEvents.h"
#include "editor/band/MomentarySwitch.h"
#include "editor/look/EditorColours.h"
#include "editor/look/EmbeddedResources.h"
#include "editorstate/ZoomSteps.h"

#include <juce_graphics/juce_graphics.h>

using namespace TestHelpers;

namespace
{
    /** The picture of the panel alone, as the first release drew it, at 100 % and 200 %. */
    juce::Image panelFixture (int percent)
    {
        // A file that is missing or can't be decoded gives a null image, not an error, so the
        // caller has to check isValid() before comparing.
        return juce::ImageFileFormat::loadFrom (
            juce::File (KESTREL_TEST_FIXTURES).getChildFile ("panel-" + juce::String (percent) + ".png"));
    }

    /** Pixels that differ between two pictures over their common area, and the size they differ by. */
    int differingPixels (const juce::Image& a, const juce::Image& b)
    {
        // The count starts with the difference in size, so pictures of unequal size can't pass as
        // equal: 678 x 340 against 678 x 342 starts at 2 even if the common area matches. Two null
        // images would give 0, which is why the fixture's validity is asserted first.
        int count = std::abs (a.getWidth() - b.getWidth()) + std::abs (a.getHeight() - b.getHeight());

        // Bounded by the smaller width and height, so both pictures are read only inside their own
        // area. The comparison is exact, alpha included, with no tolerance for rounding.
        for (int y = 0; y < juce::jmin (a.getHeight(), b.getHeight()); ++y)
            for (int x = 0; x < juce::jmin (a.getWidth(), b.getWidth()); ++x)
                if (a.getPixelAt (x, y).getARGB() != b.getPixelAt (x, y).getARGB())
                    ++count;

        return count;
    }

    /** What a click on the fold switch does. */
    void click (FoldSwitch& fold)
    {
        // The state is flipped silently and the handler then called by hand, so onClick runs
        // exactly once, right away, and already sees the new state. triggerClick() would only post
        // a message, and the checks after it would run too early. The fold switch must have its
        // onClick set, since calling an empty std::function throws.
        fold.setToggleState (! fold.getToggleState(), juce::dontSendNotification);
        fold.onClick();
    }
}

TEST_F (EditorTest, DrawsThePanelAsBeforeWithTheBandOpenOrFolded)
{
    auto& fold = part<FoldSwitch> ("bandFold");

    // At 100 %, and as a screen of twice the density shows it (the 200 % picture was drawn so).
    for (const auto percent : { 100, 200 })
    {
        const auto fixture = panelFixture (percent);
        ASSERT_TRUE (fixture.isValid()) << percent;

        for (const auto open : { true, false })
        {
            // Clicks only when the band isn't already as wanted. The 100 % round ends folded, so
            // the 200 % round has to open it again first.
            if (fold.getToggleState() != open)
                click (fold);
            ASSERT_EQ (part<ControlBand> ("band").isOpen(), open);

            // As the panel looks after its first timer tick.
            part<CpuLoadLabel> ("cpu").showLoad();
            // The area is the panel's 678 x 340 alone, without the band below it, so one picture
            // serves for both the open and the folded band. At 200 % the scale of 2 gives an image
            // of 1356 x 680 to match the larger picture.
            const auto drawn = editor->createComponentSnapshot ({ 678, 340 }, true, (float) percent / 100.0f);
            EXPECT_EQ (differingPixels (drawn, fixture), 0) << percent << "%, band " << (open ? "open" : "folded");
        }
    }
}

TEST_F (EditorTest, FoldsTheBandAndRemembersItForTheInstanceAndTheUser)
{
    auto& band = part<ControlBand> ("band");
    auto& fold = part<FoldSwitch> ("bandFold");
    const EditorPreferences preferences;

    // Open by default, the window as tall as the panel and the band.
    EXPECT_TRUE (band.isOpen());
    EXPECT_EQ (editor->getHeight(), 340 + ControlBand::openHeight);
    EXPECT_TRUE (part (ParameterIDs::delaySync).isVisible());

    click (fold);
    EXPECT_FALSE (band.isOpen());
    EXPECT_EQ (editor->getHeight(), 340 + ControlBand::foldedHeight);
    EXPECT_FALSE (part (ParameterIDs::delaySync).isVisible());
    EXPECT_TRUE (fold.isVisible());
    EXPECT_EQ (processor.editorView.band.get(), EditorView::bandFolded);
    EXPECT_FALSE (preferences.loadBandOpen());

    // The zoom scales the band with the panel.
    part<ZoomSelector> ("zoom").choose (150);
    // The sum is scaled first and rounded up once. An odd height gives half a pixel at 1.5, and
    // that half counts as a whole one.
    EXPECT_EQ (editor->getHeight(), (int) std::ceil ((340 + ControlBand::foldedHeight) * 1.5f));

    // A new instance opens as the user left the last one; a session's instance as it was saved.
    PT2399EffectDSMProcessor other;
    {
        PT2399EffectEditor otherEditor (other);
        EXPECT_EQ (other.editorView.band.get(), EditorView::bandFolded);
    }

    PT2399EffectDSMProcessor saved;
    // The user's stored preference is folded at this point and this instance says open. The two
    // disagree on purpose: the height of the restored editor below shows that the saved session
    // wins over the preference.
    saved.editorView.band.set (EditorView::bandOpen);
    juce::MemoryBlock state;
    saved.getStateInformation (state);

    PT2399EffectDSMProcessor restored;
    restored.setStateInformation (state.getData(), (int) state.getSize());
    PT2399EffectEditor restoredEditor (restored);
    EXPECT_EQ (restoredEditor.getHeight(), 340 + ControlBand::openHeight);

    // Checks the way back, and also leaves the stored preference open again after the test.
    click (fold);
    EXPECT_TRUE (band.isOpen());
    EXPECT_TRUE (preferences.loadBandOpen());
}

TEST (EditorView, KeepsTheBandInTheStateOnlyWhenFolded)
{
    PT2399EffectDSMProcessor processor;
    juce::MemoryBlock before, folded, open;
    processor.getStateInformation (before);

    processor.editorView.band.set (EditorView::bandFolded);
    processor.getStateInformation (folded);
    processor.editorView.band.set (EditorView::bandOpen);
    processor.getStateInformation (open);

    // Open is the usual: such a state is the bytes of one from before the band existed.
    EXPECT_EQ (open, before);
    EXPECT_EQ (juce::AudioProcessor::getXmlFromBinary (folded.getData(), (int) folded.getSize())->getStringAttribute ("editorBand"),
               "folded");

    PT2399EffectDSMProcessor restored;
    restored.setStateInformation (folded.getData(), (int) folded.getSize());
    EXPECT_EQ (restored.editorView.band.get(), EditorView::bandFolded);
    // The open state carries no entry for the band, so loading it over a folded instance has to
    // set the band to open. Treating the absent entry as "leave it alone" would keep the fold of
    // the state loaded just before.
    restored.setStateInformation (open.getData(), (int) open.getSize());
    EXPECT_EQ (restored.editorView.band.get(), EditorView::bandOpen);
}

TEST_F (EditorTest, ShowsTheSyncedDelayOnTheDelayKnob)
{
    auto& delay = slider (ParameterIDs::rpin6);
    auto& delayCaption = caption (ParameterIDs::rpin6);
    auto& sync = part<juce::ComboBox> (ParameterIDs::delaySync);
    setParameter (processor, ParameterIDs::rpin6, 20.0f);
    // Read back rather than taken as 20, so the later checks can demand exact equality with
    // whatever the parameter really stores.
    const auto knob = getParameter (processor, ParameterIDs::rpin6);

    const struct
    {
        const char* note;
        double bpm;
        // Worked from the quarter note of 60000 / bpm ms. At 100 BPM that is 600 ms, and a dotted
        // eighth is 300 x 1.5 = 450 ms. A whole note at 60 BPM is 4000 ms, shown divided by 4. A
        // 1/32 triplet at 300 BPM is 200 / 8 x 2 / 3 = 16.67 ms, shown times 4 as 67 ms. The two
        // literals are split before the 4 because a hex escape takes in every hex digit that
        // follows it.
        juce::String caption;
    } cases[] {
        { "1/4", 100.0, "Delay (1/4 = 600 ms)" },
        { "1/8D", 100.0, "Delay (1/8D = 450 ms)" },
        { "1/1", 60.0,
          juce::String (juce::CharPointer_UTF8 ("Delay (1/1 \xc3\xb7"
                                                "4 = 1000 ms)")) },
        { "1/32T", 300.0,
          juce::String (juce::CharPointer_UTF8 ("Delay (1/32T \xc3\x97"
                                                "4 = 67 ms)")) },
    };

    // The knob is compared in milliseconds, by turning the note's delay into a knob setting and
    // back. One parameter step of 0.01 is worth about 0.11 ms (0.01 x 11.46), so the tolerance of
    // 0.2 ms leaves room for one step of rounding but not for two.
    for (const auto& c : cases)
    {
        // The tempo goes in before the note is chosen, so that the update the selection sets off
        // works with this case's tempo.
        processor.tempo.setOwnBpm (c.bpm);
        sync.setSelectedItemIndex ((int) choiceOf (c.note), juce::sendNotificationSync);

        EXPECT_EQ (delayCaption.getText(), c.caption);
        EXPECT_FALSE (delay.isEnabled());
        EXPECT_FALSE (delayCaption.isEditable());
        EXPECT_EQ (delayCaption.findColour (juce::Label::textColourId), EditorColours::unlit);

        // The knob shows the note's time; the parameter keeps its own.
        EXPECT_NEAR (PT2399DSMChannel::delayMillisecondsFor (delay.getValue()),
                     PT2399DSMChannel::delayMillisecondsFor (PT2399DSMChannel::rpin6ForLineDelay (
                         TempoSync::delayFor (*TempoSync::noteFor ((int) choiceOf (c.note)), c.bpm).seconds)),
                     0.2);
        EXPECT_EQ (getParameter (processor, ParameterIDs::rpin6), knob);
    }

    // A drag while synced moves nothing.
    delay.setValue (80.0, juce::sendNotificationSync);
    // The drag is sent with a notification, as a real one would be, so this shows that the delay
    // knob's changes are kept from the parameter while a note value is chosen.
    EXPECT_EQ (getParameter (processor, ParameterIDs::rpin6), knob);

    sync.setSelectedItemIndex (0, juce::sendNotificationSync);
    EXPECT_EQ (delayCaption.getText(), "Delay (259 ms)");   // 20 x 11.46 + 29.7 ms
    EXPECT_TRUE (delay.isEnabled());
    EXPECT_TRUE (delayCaption.isEditable());
    EXPECT_FLOAT_EQ ((float) delay.getValue(), knob);
    EXPECT_EQ (getParameter (processor, ParameterIDs::rpin6), knob);
}

TEST_F (EditorTest, ShowsTheTempoInUseAndWhereItComesFrom)
{
    auto& value = part<juce::Label> ("tempo");
    auto& source = part<juce::Label> ("tempo.caption");
    auto& readout = part<TempoReadout> ("tempoReadout");

    readout.showTempo();
    EXPECT_EQ (value.getText(), "120.0 BPM");
    EXPECT_EQ (source.getText(), "Tempo (own)");

    // A play head that reports a tempo and nothing else. 128.26 has a second decimal so that the
    // readout's rounding to one place shows: 128.3.
    struct HostAt : juce::AudioPlayHead
    {
        juce::Optional<PositionInfo> getPosition() const override
        {
            PositionInfo position;
            position.setBpm (128.26);
            return position;
        }
    } host;

    // The play head is there only while a block is processed, and is taken away before the readout
    // refreshes. The readout therefore has to show the tempo picked up during the block. Clearing
    // it also matters because the processor keeps a plain pointer to this local object.
    processor.setPlayHead (&host);
    processConstant (0.0f);
    processor.setPlayHead (nullptr);
    readout.showTempo();
    EXPECT_EQ (value.getText(), "128.3 BPM");
    EXPECT_EQ (source.getText(), "Tempo (host)");
}

TEST_F (EditorTest, TapsTheDelayOnFreeAndTheTempoOnANoteValue)
{
    auto& band = part<ControlBand> ("band");
    HostRecorder host;

    // The switch is drawn from a strip of its own, in the boost switch's style.
    const auto& strip = dynamic_cast<FilmStripToggleButtonLookAndFeel&> (part<TapButton> ("tap").getLookAndFeel()).getFilmStrip();
    // Compares the pixel data objects, not their contents: the switch has to draw from the shared
    // strip itself, so an equal copy would fail.
    EXPECT_EQ (strip.getImage().getPixelData(), EmbeddedResources::sharedFilmStrips()->tapButton.image.getPixelData());
    processor.addListener (&host);

    // On "Free" a tapped beat of 400 ms becomes the delay, as a host records a turned knob: the
    // setting whose line of 44,000 bits lasts 0.4 s at 683.21 / t MHz / 15.5 has t = 400.71 ms,
    // and t = rpin6 × 11.46 + 29.7 (worked out by hand), to the parameter's step of 0.01.
    band.applyBeat (400.0);
    EXPECT_EQ (host.events, (std::vector<juce::String> { "begin Delay Time", "set Delay Time", "end Delay Time" }));
    EXPECT_NEAR (getParameter (processor, ParameterIDs::rpin6), 32.374, 0.01);

    // A beat longer than the chip's longest delay is halved to fit: 0.9 s, t = 901.60 ms.
    band.applyBeat (1800.0);
    EXPECT_NEAR (getParameter (processor, ParameterIDs::rpin6), 76.082, 0.01);

    // With a note value the tap sets the instance's own tempo, and no parameter.
    setParameter (processor, ParameterIDs::delaySync, choiceOf ("1/8"));
    // Setting the note value is itself heard by the recorder, so the list is emptied here and what
    // it holds later comes from the taps alone.
    host.events.clear();
    const auto before = allValues (processor);
    band.applyBeat (500.0);
    // The tapped beat counts as a quarter note even though 1/8 is chosen: 60000 / 500 = 120 BPM.
    // As 120 is also the tempo a fresh instance has, it is the second beat, 60000 / 400 = 150,
    // that proves the tap sets it.
    EXPECT_DOUBLE_EQ (processor.tempo.getOwnBpm(), 120.0);
    band.applyBeat (400.0);
    EXPECT_DOUBLE_EQ (processor.tempo.getOwnBpm(), 150.0);
    EXPECT_TRUE (host.events.empty());
    // Compares the values as well as the events, so a parameter changed without telling the host
    // would be caught too.
    EXPECT_EQ (allValues (processor), before);

    processor.removeListener (&host);
}

TEST (TapButton, LightsWhileTappingAndTapsOnTheKeyT)
{
    // The button reads its time in milliseconds from this variable through the callback, so the
    // test moves the clock by adding to it and never waits.
    double now = 10000.0;
    PT2399EffectDSMProcessor processor;
    TapButton tap (processor.midiLearn, [&now] { return now; });
    std::vector<double> beats;
    tap.onBeat = [&beats] (double beat) { beats.push_back (beat); };

    EXPECT_FALSE (tap.getToggleState());
    tap.tap();
    EXPECT_TRUE (tap.getToggleState());

    now += 500.0;
    // handleKey() returns whether the key was taken. Both t and Shift+T count as taps, while
    // Command+T and other keys are refused and add no beat. The tap() above starts the count, so
    // three taps 500 ms apart give two beats.
    EXPECT_TRUE (tap.handleKey (juce::KeyPress ('t')));
    now += 500.0;
    EXPECT_TRUE (tap.handleKey (juce::KeyPress ('T', juce::ModifierKeys::shiftModifier, 'T')));
    EXPECT_FALSE (tap.handleKey (juce::KeyPress ('t', juce::ModifierKeys::commandModifier, 't')));
    EXPECT_FALSE (tap.handleKey (juce::KeyPress ('r')));
    EXPECT_EQ (beats, (std::vector<double> { 500.0, 500.0 }));

    // The light goes out once the count has ended.
    now += 2001.0;
    // Moving the clock doesn't touch the button by itself; the lamp is brought up to date by this
    // call, made here by hand 2001 ms after the last tap.
    tap.showTapping();
    EXPECT_FALSE (tap.getToggleState());
}

TEST_F (EditorTest, BindsTheBandsControlsBothWays)
{
    // Each knob follows its parameter and moves it.
    const struct
    {
        // Each row goes both ways: fromHost is set on the parameter and has to show on the knob
        // and as readout in the caption, then dragged is set on the knob and has to reach the
        // parameter. The two values differ, so neither check can pass on what the other left
        // behind.
        const char* id;
        float fromHost;
        const char* readout;
        double dragged;
    } knobs[] {
        { ParameterIDs::modRate, 3.0f, "3.00 Hz", 7.5 },
        { ParameterIDs::modDepth, 50.0f, "50 cents", 12.0 },
        { ParameterIDs::modSpread, 180.0f, "180\xc2\xb0", 45.0 },
        { ParameterIDs::glide, 500.0f, "500 ms", 1500.0 },
        { ParameterIDs::duck, 40.0f, "40%", 75.0 },
        { ParameterIDs::feedbackLpf, 2000.0f, "2000 Hz", 20000.0 },
    };

    for (const auto& c : knobs)
    {
        setParameter (processor, c.id, c.fromHost);
        EXPECT_NEAR (slider (c.id).getValue(), c.fromHost, 1.0e-3) << c.id;
        // Takes the text between the first opening and the last closing bracket, so "Depth (50
        // cents)" gives "50 cents". The expected text is read as UTF-8 because the degree sign is
        // not ASCII.
        EXPECT_EQ (caption (c.id).getText().fromFirstOccurrenceOf ("(", false, false).upToLastOccurrenceOf (")", false, false),
                   juce::String::fromUTF8 (c.readout))
            << c.id;

        slider (c.id).setValue (c.dragged, juce::sendNotificationSync);
        EXPECT_NEAR (getParameter (processor, c.id), c.dragged, 0.01) << c.id;
    }

    // The shape box likewise, by its choices' names.
    auto& shape = part<juce::ComboBox> (ParameterIDs::modShape);
    // The parameter's value is the choice's index counted from 0, the same as the box's item
    // index. It is not the box's item ID, where JUCE reserves 0 for "nothing selected".
    setParameter (processor, ParameterIDs::modShape, 3.0f);
    EXPECT_EQ (shape.getText(), "Tape");
    shape.setSelectedItemIndex (1, juce::sendNotificationSync);
    EXPECT_EQ (getParameter (processor, ParameterIDs::modShape), 1.0f);
    EXPECT_EQ (shape.getText(), "Triangle");

    // The stereo box, by its choices' names, and the trails switch.
    auto& stereo = part<juce::ComboBox> (ParameterIDs::stereoMode);
    setParameter (processor, ParameterIDs::stereoMode, 2.0f);
    EXPECT_EQ (stereo.getText(), "Cross");
    stereo.setSelectedItemIndex (1, juce::sendNotificationSync);
    EXPECT_EQ (getParameter (processor, ParameterIDs::stereoMode), 1.0f);
    EXPECT_EQ (stereo.getText(), "Ping-pong");

    auto& trails = part<juce::ToggleButton> (ParameterIDs::trails);
    setParameter (processor, ParameterIDs::trails, 1.0f);
    EXPECT_TRUE (trails.getToggleState());
    trails.setToggleState (false, juce::sendNotificationSync);
    EXPECT_EQ (getParameter (processor, ParameterIDs::trails), 0.0f);

    // Folded, the band hides them with the rest.
    auto& fold = part<FoldSwitch> ("bandFold");
    click (fold);
    // The casts give the list a single element type. isVisible() reads a component's own flag and
    // ignores its parents, so each of these has to be hidden itself; hiding only a parent would
    // not pass.
    for (auto* hidden :
         { static_cast<juce::Component*> (&shape), static_cast<juce::Component*> (&stereo), static_cast<juce::Component*> (&trails),
           static_cast<juce::Component*> (&slider (ParameterIDs::glide)), static_cast<juce::Component*> (&caption (ParameterIDs::glide)),
           static_cast<juce::Component*> (&slider (ParameterIDs::duck)), &part (ParameterIDs::hold), &part ("group.Repeats") })
        EXPECT_FALSE (hidden->isVisible()) << hidden->getComponentID();
}

TEST_F (EditorTest, LightsTheTapSwitchWhileTheHostHoldsTap)
{
    auto& tap = part<TapButton> ("tap");
    EXPECT_FALSE (tap.getToggleState());

    // A host's change on the message thread reaches the switch at once.
    for (const auto held : { true, false })
    {
        setParameter (processor, ParameterIDs::tap, held ? 1.0f : 0.0f);
        // No timer callback or refresh comes between the change and this check, so the switch must
        // follow the parameter directly.
        EXPECT_EQ (tap.getToggleState(), held);
    }
}

TEST_F (EditorTest, DrawsTheBandsSwitchesAsPlainAsItsCaptions)
{
    // The darkest pixel of each switch's text is as black as a caption's, not the unlit grey.
    for (const auto* id : { "bandFold", "presetMenu" })
    {
        auto& target = part (id);
        const auto image = target.createComponentSnapshot (target.getLocalBounds());
        auto darkest = 1.0f;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                darkest = std::min (darkest, image.getPixelAt (x, y).getBrightness());

        EXPECT_LT (darkest, 0.15f) << id;
    }
}

//==============================================================================
TEST_F (EditorTest, MakesEachOfTheBandsPartsFromItsParametersRow)
{
    auto& tooltip = part<CustomTooltipComponent> ("tooltip");

    for (const auto& bandPart : bandParts)
    {
        auto& control = part (bandPart.id);
        EXPECT_EQ (control.getParentComponent(), &part ("band")) << bandPart.id;
        EXPECT_NE (tooltip.getTooltipFor (control), "") << bandPart.id;

        // Parts whose kind has no parameter are done after the parent and tooltip checks, before a
        // row is looked up for them.
        if (! BandParts::parameterKindOf (bandPart.kind).has_value())
            continue;

        // The component ID is the parameter ID; caption, tooltip and choices are the row's.
        const auto& row = BandParts::rowOf (bandPart);
        EXPECT_EQ (tooltip.getTooltipFor (control), row.tooltip) << bandPart.id;
        // Only the beginning is compared, because a knob's caption goes on with its value: "Glide
        // (0 ms)" for the row's "Glide".
        EXPECT_TRUE (caption (bandPart.id).getText().startsWith (row.caption)) << bandPart.id;

        // The cast gives null for knobs and switches, so only boxes have their items compared with
        // the row's choices, in order.
        if (auto* box = dynamic_cast<juce::ComboBox*> (&control))
        {
            juce::StringArray shown;
            for (int i = 0; i < box->getNumItems(); ++i)
                shown.add (box->getItemText (i));
            EXPECT_EQ (shown, row.choices()) << bandPart.id;
        }
    }

    // The captions as a fresh instance shows them, left to right.
    const std::pair<const char*, const char*> captions[] {
        { "DELAY_SYNC.caption", "Sync" },
        { "tap.caption", "Tap" },
        { "tempo.caption", "Tempo (own)" },
        { "GLIDE.caption", "Glide (0 ms)" },
        { "MOD_SHAPE.caption", "Shape" },
        { "MOD_RATE.caption", "Rate (0.50 Hz)" },
        { "MOD_DEPTH.caption", "Depth (0 cents)" },
        { "MOD_SPREAD.caption", "Spread (90\xc2\xb0)" },
        { "STEREO_MODE.caption", "Stereo" },
        { "TRAILS.caption", "Trails" },
        { "DUCK.caption", "Duck (0%)" },
        { "FEEDBACK_LPF.caption", "LPF (Off)" },
        { "HOLD.caption", "Hold" },
    };

    for (const auto& [id, text] : captions)
        EXPECT_EQ (part<juce::Label> (id).getText(), juce::String::fromUTF8 (text)) << id;
}

TEST_F (EditorTest, ShowsTheBandsPartsUnderTheirGroupsLabels)
{
    auto& fold = part<FoldSwitch> ("bandFold");
    EXPECT_EQ (fold.getButtonText(), "Time, modulation, stage and repeats");
    EXPECT_EQ (part<CustomTooltipComponent> ("tooltip").getTooltipFor (fold),
               "Shows or hides the time, modulation, stage and repeats controls under the panel.");

    const struct
    {
        const char* title;
        std::vector<const char*> parts;
    } groups[] {
        { "Time", { ParameterIDs::delaySync, "tap", "tempoReadout", ParameterIDs::glide } },
        { "Modulation", { ParameterIDs::modShape, ParameterIDs::modRate, ParameterIDs::modDepth, ParameterIDs::modSpread } },
        { "Stage", { ParameterIDs::stereoMode, ParameterIDs::trails, ParameterIDs::duck } },
        { "Repeats", { ParameterIDs::feedbackLpf, ParameterIDs::hold } },
    };

    for (const auto& group : groups)
    {
        auto& label = part (juce::String ("group.") + group.title);
        EXPECT_EQ (label.getTitle(), group.title);

        // Each part within its label's width, and the nearest label above it.
        for (const auto* id : group.parts)
        {
            // Bounds are relative to the parent, so comparing them works because parts and labels
            // are laid out in the same component, the band.
            const auto bounds = part (id).getBounds();
            EXPECT_GE (bounds.getX(), label.getX()) << id;
            EXPECT_LE (bounds.getRight(), label.getRight()) << id;
            EXPECT_GE (bounds.getY(), label.getBottom()) << id;

            for (const auto& other : groups)
            {
                // Looks at every label that lies above the part and spans its left edge; none may
                // sit lower than the part's own. If the own label ended at y = 20 and another at y
                // = 60 above a part at y = 70, the part would seem to belong to the other, and
                // this fails. The own label is among those tested and passes as equal.
                const auto otherBounds = part (juce::String ("group.") + other.title).getBounds();
                if (otherBounds.getHorizontalRange().contains (bounds.getX()) && otherBounds.getBottom() <= bounds.getY())
                    EXPECT_LE (otherBounds.getBottom(), label.getBottom()) << id << " under " << other.title;
            }
        }
    }
}

TEST_F (EditorTest, LaysOutTheBandWithoutOverlapsAtEveryZoom)
{
    auto& band = part ("band");

    for (const auto percent : { 100, 150, 200 })
    {
        part<ZoomSelector> ("zoom").choose (percent);
        const auto factor = ZoomSteps::factor (percent);
        EXPECT_EQ (editor->getHeight(), (int) std::ceil ((float) (340 + ControlBand::openHeight) * factor)) << percent;

        const auto bandArea = areaInEditor (band);
        EXPECT_EQ (bandArea, juce::Rectangle<float> (0.0f, 340.0f, 678.0f, (float) ControlBand::openHeight) * factor) << percent;

        // Every part, caption and label that shows, inside the band and clear of every other.
        std::vector<juce::Component*> shown;
        for (auto* child : band.getChildren())
            if (child->isVisible() && ! child->getBounds().isEmpty())
                shown.push_back (child);

        // The count guards the loops below, which look only at what shows: a part hidden by
        // mistake would otherwise pass by not being checked. The terms are the strip's 4 switches,
        // the 4 group labels, the parts, and one caption fewer than there are parts. A new switch
        // or group changes the sum.
        EXPECT_EQ (shown.size(), 4 + 4 + bandParts.size() + bandParts.size() - 1) << "the strip's switches, the labels, parts and captions";

        for (size_t i = 0; i < shown.size(); ++i)
        {
            const auto area = areaInEditor (*shown[i]);
            EXPECT_TRUE (bandArea.contains (area)) << shown[i]->getComponentID() << " at " << percent;

            // Starting at i + 1 takes each pair once and no component against itself. Areas that
            // only share an edge do not count as intersecting, so parts may touch.
            for (size_t j = i + 1; j < shown.size(); ++j)
                EXPECT_FALSE (area.intersects (areaInEditor (*shown[j])))
                    << shown[i]->getComponentID() << " and " << shown[j]->getComponentID() << " at " << percent;
        }
    }
}

TEST_F (EditorTest, FitsEachKnobsCaptionAcrossItsRange)
{
    for (const auto& bandPart : bandParts)
    {
        if (bandPart.kind != BandPartKind::knob)
            continue;

        const auto& row = BandParts::rowOf (bandPart);
        auto& text = caption (bandPart.id);

        // Just under the top too, where the LPF reads 19999 Hz rather than Off.
        for (const auto value : { row.minimum, row.maximum, row.maximum - row.interval })
        {
            setParameter (processor, bandPart.id, value);
            // The width left for text once the label's own border is taken off on both sides.
            const auto room = text.getWidth() - text.getBorderSize().getLeftAndRight();
            EXPECT_LE (juce::GlyphArrangement::getStringWidth (text.getFont(), text.getText()), (float) room) << text.getText();
        }
    }
}

//==============================================================================
namespace
{
    /** The colour at the middle of a component as drawn. */
    juce::Colour middleOf (juce::Component& component)
    {
        return component.createComponentSnapshot (component.getLocalBounds())
            .getPixelAt (component.getWidth() / 2, component.getHeight() / 2);
    }
}

TEST_F (EditorTest, HoldsWhilePressedAndLatchesUntilTheNextClick)
{
    auto& hold = part<MomentarySwitch> (ParameterIDs::hold);
    // Taken before any press, as the dark reference for the lamp check at the end.
    const auto unlit = middleOf (hold);
    HostRecorder host;
    processor.addListener (&host);

    // Unscoped, so the table can use the bare names and a failure message can print the step as a
    // number.
    enum Step
    {
        press,
        shiftPress,
        release,
        latchFromMenu,
        hostOn,
        hostOff
    };

    const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
    const auto shift = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier);

    // Performs one step as its real source would, without a screen: mouse events go straight to
    // the switch, and the menu's action is called without showing the menu. The lambda has to
    // return void, because the ASSERT macros leave it with a plain return; such a failure ends the
    // step, not the test.
    const auto take = [&] (Step step)
    {
        switch (step)
        {
            case press: return hold.mouseDown (MouseEvents::on (hold, left));
            case shiftPress: return hold.mouseDown (MouseEvents::on (hold, shift));
            case release: return hold.mouseUp (MouseEvents::on (hold, {}));
            case latchFromMenu:
            {
                // Built anew for each step, since its item depends on the latch at that moment.
                // The iterator refers to the menu, so the menu has to stay alive beside it.
                const auto menu = hold.createMenu();
                juce::PopupMenu::MenuItemIterator item (menu);
                ASSERT_TRUE (item.next());
                ASSERT_EQ (item.getItem().text, "Latch");
                return item.getItem().action();
            }
            case hostOn:
            case hostOff: return setParameter (processor, ParameterIDs::hold, step == hostOn ? 1.0f : 0.0f);
        }
    };

    const auto begin = "begin Hold", set = "set Hold", end = "end Hold";

    // A plain hold is one gesture from press to release: begin, set on, set off, end. A latch is a
    // complete gesture for each change, so the release after a Shift-click, or after the click
    // that lets go, is silent. When the host already holds, the press only begins a gesture, as
    // the value doesn't change, and the release sets it off. A host's own change is heard as a
    // bare set.
    const struct
    {
        const char* what;
        std::vector<std::pair<Step, bool>> steps;   // and whether HOLD is on after each
        std::vector<juce::String> heard;
    } cases[] {
        { "held while pressed", { { press, true }, { release, false } }, { begin, set, set, end } },
        { "latched by a Shift-click until the next click",
          { { shiftPress, true }, { release, true }, { press, false }, { release, false } },
          { begin, set, end, begin, set, end } },
        { "latched from the menu until the next click",
          { { latchFromMenu, true }, { press, false }, { release, false } },
          { begin, set, end, begin, set, end } },
        { "latched and let go from the menu", { { latchFromMenu, true }, { latchFromMenu, false } }, { begin, set, end, begin, set, end } },
        { "held by the host, let go by a press", { { hostOn, true }, { press, true }, { release, false } }, { set, begin, set, end } },
        { "latched, then let go by the host: the next press holds",
          { { shiftPress, true }, { release, true }, { hostOff, false }, { press, true }, { release, false } },
          { begin, set, end, set, begin, set, set, end } },
    };

    // The same switch and processor serve all cases, with only the events cleared in between, so
    // each case has to end with HOLD off and unlatched for the next one to start right.
    for (const auto& c : cases)
    {
        host.events.clear();

        for (const auto& [step, on] : c.steps)
        {
            take (step);
            EXPECT_EQ (getParameter (processor, ParameterIDs::hold), on ? 1.0f : 0.0f) << c.what << ", step " << step;
            EXPECT_EQ (hold.getToggleState(), on) << c.what << ", step " << step;
        }

        EXPECT_EQ (host.events, c.heard) << c.what;
    }

    // The menu ticks the latch while it holds; the switch's lamp lights.
    take (shiftPress);
    const auto menu = hold.createMenu();
    juce::PopupMenu::MenuItemIterator item (menu);
    ASSERT_TRUE (item.next());
    EXPECT_TRUE (item.getItem().isTicked);
    // Both red values are widened to int before the sum, so adding 100 can't wrap round at 255.
    EXPECT_GT (middleOf (hold).getRed(), unlit.getRed() + 100);
    // Lets the latch go again, so HOLD isn't left on.
    take (press);

    processor.removeListener (&host);
}

TEST_F (EditorTest, LetsHoldGoWhenClosedWhileHeld)
{
    HostRecorder host;
    auto& hold = part<MomentarySwitch> (ParameterIDs::hold);
    processor.addListener (&host);

    hold.mouseDown (MouseEvents::on (hold, juce::ModifierKeys::leftButtonModifier));
    // Destroys the editor in mid-press, so no mouseUp will follow and the switch itself has to set
    // HOLD off and end its gesture. Otherwise the repeats would stay held and the host would be
    // left with an open gesture. The hold reference dangles from here on; only the processor may
    // be used.
    editor.reset();

    EXPECT_EQ (getParameter (processor, ParameterIDs::hold), 0.0f);
    EXPECT_EQ (host.events, (std::vector<juce::String> { "begin Hold", "set Hold", "set Hold", "end Hold" }));
    processor.removeListener (&host);
}
