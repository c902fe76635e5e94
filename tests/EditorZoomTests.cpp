/*
 * Checks that zooming rescales the editor and its pictures, follows shortcuts, the menu, host
 * scaling and saved states, and leaves the audio as it was. The tests pick a zoom through the
 * selector's choose or handleShortcut, then compare the editor's bounds with scaledSize, or
 * snapshots with largestDifference and inkWithin. The chosen zoom also lives in the processor's
 * editorView, so a test can destroy the fixture's editor, build another on the same processor and
 * see which zoom it opens at. The last test makes its own processors and compares their rendered
 * samples.
 */
#include "EditorLayout.h"
#include "EditorTestFixture.h"
#include "editor/look/EmbeddedResources.h"
#include "editorstate/ZoomSteps.h"

#include <cmath>

namespace
{
    // Both sides are rounded up to whole pixels after scaling: at 125 % the width is 678 * 1.25 =
    // 847.5, so 848 is expected.
    juce::Point<int> scaledSize (int percent)
    {
        const auto factor = ZoomSteps::factor (percent);
        // The panel with the band open under it.
        return { (int) std::ceil (678.0f * factor), (int) std::ceil ((float) (340 + ControlBand::openHeight) * factor) };
    }

    /** The largest difference of any channel between two pictures of the same size. */
    int largestDifference (const juce::Image& a, const juce::Image& b)
    {
        // Stays 0 for identical or empty pictures. The loops take their limits from the first
        // picture alone, so callers must pass a second one of the same size.
        int largest = 0;

        for (int y = 0; y < a.getHeight(); ++y)
        {
            for (int x = 0; x < a.getWidth(); ++x)
            {
                const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
                // The channel differences are signed ints, so 10 against 14 gives -4 and counts as
                // 4. Alpha is not compared.
                for (const auto d : { p.getRed() - q.getRed(), p.getGreen() - q.getGreen(), p.getBlue() - q.getBlue() })
                    largest = juce::jmax (largest, std::abs (d));
            }
        }

        return largest;
    }

    /** The bounds of the pixels darker than the panel within an area of a picture. */
    juce::Rectangle<int> inkWithin (const juce::Image& picture, juce::Rectangle<int> area)
    {
        // Stays empty when no pixel is dark enough. Otherwise it grows by one-pixel rectangles:
        // dark pixels at (12, 5) and (15, 9) give x 12, y 5, width 4, height 5.
        juce::Rectangle<int> ink;

        // Bottom and right are exclusive. The 0.4 threshold lies well below the panel's grey: 0xca
        // is 202 of 255, a brightness of about 0.79.
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (picture.getPixelAt (x, y).getBrightness() < 0.4f)
                    ink = ink.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : ink.getUnion ({ x, y, 1, 1 });

        return ink;
    }

    /** The processor's audio for a varied signal. */
    std::vector<float> render (PT2399EffectDSMProcessor& processor)
    {
        constexpr int blockSize = 480;
        const auto signal = TestHelpers::variedSignal (48000, 48000.0);
        std::vector<float> output;

        // Preparation has to precede the first block. The parameters are left as the caller set
        // them, so two processors can be compared at equal settings.
        processor.prepareToPlay (48000.0, blockSize);
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;

        // Takes whole blocks only, and a shorter remainder would be dropped. 48000 samples divide
        // into exactly 100 blocks of 480.
        for (size_t start = 0; start + blockSize <= signal.size(); start += blockSize)
        {
            // The buffer is refilled for each block because processBlock writes its output over
            // the input.
            for (int c = 0; c < 2; ++c)
                buffer.copyFrom (c, 0, signal.data() + start, blockSize);

            processor.processBlock (buffer, midi);
            // Only the first channel is collected.
            output.insert (output.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + blockSize);
        }

        return output;
    }
}

//==============================================================================
TEST_F (EditorTest, ScalesTheWholeLayoutAtEveryZoom)
{
    auto& zoom = part<ZoomSelector> ("zoom");

    for (const auto percent : ZoomSteps::percents)
    {
        zoom.choose (percent);
        // Local bounds start at (0, 0), so their bottom right corner is the editor's size.
        EXPECT_EQ (editor->getLocalBounds().getBottomRight(), scaledSize (percent)) << percent;
        EXPECT_FALSE (editor->isResizable());

        const auto factor = ZoomSteps::factor (percent);

        for (const auto& [id, bounds] : EditorLayout::parts())
        {
            const auto area = areaInEditor (part (id));
            // The expected bounds keep their fractions, unlike the editor's own size: an x of 13
            // at 125 % is expected at 16.25. Parts snapped to whole pixels would miss the
            // tolerance.
            const auto expected = bounds.toFloat() * factor;
            EXPECT_NEAR (area.getX(), expected.getX(), 1.0e-3f) << id << " at " << percent;
            EXPECT_NEAR (area.getY(), expected.getY(), 1.0e-3f) << id << " at " << percent;
            EXPECT_NEAR (area.getWidth(), expected.getWidth(), 1.0e-3f) << id << " at " << percent;
            EXPECT_NEAR (area.getHeight(), expected.getHeight(), 1.0e-3f) << id << " at " << percent;
        }

        EXPECT_EQ (zoom.getText(), "Zoom: " + juce::String (percent) + "%");
    }
}

TEST_F (EditorTest, DrawsTextAtTheScaledSize)
{
    const auto nameArea = EditorLayout::boundsOf ("presetName");

    // Taken before any zoom is chosen, so this relies on the fixture's editor opening at 100 %.
    const auto at100 = inkWithin (editor->createComponentSnapshot (editor->getLocalBounds()), nameArea);
    part<ZoomSelector> ("zoom").choose (200);
    const auto at200 = inkWithin (editor->createComponentSnapshot (editor->getLocalBounds()), nameArea * 2);

    // Without ink in the first picture the comparisons below could pass on two empty rectangles.
    ASSERT_FALSE (at100.isEmpty());
    // Two pixels of slack allow for glyph edges that are smoothed differently at each size: ink 41
    // wide at 100 % may be 80 to 84 wide at 200 %.
    EXPECT_NEAR (at200.getWidth(), 2 * at100.getWidth(), 2);
    EXPECT_NEAR (at200.getHeight(), 2 * at100.getHeight(), 2);
    EXPECT_NEAR (at200.getCentreX(), 2 * at100.getCentreX(), 2);
}

TEST_F (EditorTest, ZoomsWithTheUsualShortcuts)
{
    using Key = juce::KeyPress;
    // JUCE maps this to Command on macOS and to Ctrl elsewhere, so the same table serves each
    // platform.
    const auto ctrl = juce::ModifierKeys::commandModifier;
    const auto shift = juce::ModifierKeys::shiftModifier;
    const auto alt = juce::ModifierKeys::altModifier;

    const struct
    {
        int from;
        Key key;
        // A zoom shortcut counts as handled even when there is no further step, as with zooming in
        // at 200. Plain '=', Ctrl+Alt+'=' and Ctrl+Z must be reported as unhandled and change
        // nothing.
        bool handled;
        int to;
    } cases[] {
        { 100, Key ('=', ctrl, 0), true, 125 },
        { 100, Key ('+', ctrl | shift, 0), true, 125 },
        { 150, Key (Key::numberPadAdd, ctrl, 0), true, 175 },
        { 200, Key ('=', ctrl, 0), true, 200 },
        { 150, Key ('-', ctrl, 0), true, 125 },
        { 125, Key (Key::numberPadSubtract, ctrl, 0), true, 100 },
        { 100, Key ('-', ctrl, 0), true, 100 },
        { 175, Key ('0', ctrl, 0), true, 100 },
        { 150, Key ('=', 0, 0), false, 150 },
        { 150, Key ('=', ctrl | alt, 0), false, 150 },
        { 150, Key ('Z', ctrl, 0), false, 150 },
    };

    auto& zoom = part<ZoomSelector> ("zoom");

    for (const auto& c : cases)
    {
        // Each case sets its own starting zoom, so no case depends on where the previous one
        // ended.
        zoom.choose (c.from);
        EXPECT_EQ (zoom.handleShortcut (c.key), c.handled) << c.key.getTextDescription() << " at " << c.from;
        EXPECT_EQ (editor->getLocalBounds().getBottomRight(), scaledSize (c.to)) << c.key.getTextDescription() << " at " << c.from;
        // The processor's copy must follow too, since that is what a saved state and the next
        // editor take the zoom from.
        EXPECT_EQ (processor.editorView.zoom.get(), c.to);
    }
}

TEST_F (EditorTest, OffersEveryZoomInItsMenuWithATooltip)
{
    auto& zoom = part<ZoomSelector> ("zoom");
    zoom.choose (150);

    std::vector<int> ids, ticked;
    const auto menu = zoom.createMenu();
    // The iterator starts before the first item, so next() has to succeed before getItem() is
    // read.
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        // The item IDs are the percentages themselves, which lets the text and the tick be checked
        // against the same number.
        ids.push_back (it.getItem().itemID);
        if (it.getItem().isTicked)
            ticked.push_back (it.getItem().itemID);
        EXPECT_EQ (it.getItem().text, juce::String (it.getItem().itemID) + "%");
    }

    EXPECT_EQ (ids, (std::vector<int> { 100, 125, 150, 175, 200 }));
    EXPECT_EQ (ticked, std::vector<int> { 150 });

    EXPECT_TRUE (part<CustomTooltipComponent> ("tooltip").getTooltipFor (zoom).startsWith ("Zoom of the editor"));
}

//==============================================================================
TEST_F (EditorTest, ShowsTheDoubleResolutionStripsAt200Percent)
{
    // A small knob: its 64-pixel frames would be blown up to 124 screen pixels, where those drawn at
    // twice the resolution are shrunk from 128.
    auto& knob = slider (ParameterIDs::c3);
    // The cast is to a reference, so a knob with another look and feel throws here instead of
    // yielding a null.
    const auto& strip = dynamic_cast<PT2399EffectEditor::FilmStripLookAndFeel&> (knob.getLookAndFeel()).getFilmStrip();
    const auto frame = strip.frameFor ((float) knob.valueToProportionOfLength (knob.getValue()));
    const auto area = EditorLayout::boundsOf (ParameterIDs::c3) * 2;

    part<ZoomSelector> ("zoom").choose (200);
    const auto onScreen = editor->createComponentSnapshot (editor->getLocalBounds()).getClippedImage (area);

    /** An area of an image drawn into the knob's screen pixels over the panel. */
    const auto drawn = [&] (const juce::Image& image, juce::Rectangle<int> source)
    {
        juce::Image canvas (juce::Image::RGB, area.getWidth(), area.getHeight(), true);
        juce::Graphics g (canvas);
        g.fillAll (juce::Colour (0xffcacaca));
        // Stretches the source rectangle over the whole canvas, so either strip's frame ends up at
        // the knob's size on screen and can be compared pixel by pixel.
        g.drawImage (image, 0, 0, area.getWidth(), area.getHeight(), source.getX(), source.getY(), source.getWidth(), source.getHeight());
        return canvas;
    };

    // Within the knob's skirt, clear of the range arc.
    const auto skirt = [] (const juce::Image& image)
    {
        // Expects a square image, as only the width is read. The 0.5 measures from pixel centres:
        // at 124 pixels the disc has its middle at 62 and a radius of 44.64.
        const auto size = image.getWidth();
        // Cleared to black, so everything outside the disc is equal in both pictures and adds no
        // difference.
        juce::Image disc (juce::Image::RGB, size, size, true);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                if (std::hypot (x + 0.5 - size / 2.0, y + 0.5 - size / 2.0) < 0.36 * size)
                    disc.setPixelAt (x, y, image.getPixelAt (x, y));
        return disc;
    };

    const auto strips = EmbeddedResources::sharedFilmStrips();
    const auto larger = strips->smallKnob.doubleResolution->getFrame (frame);
    const auto fromDoubleStrip = drawn (larger, larger.getBounds());
    const auto size = strips->smallKnob.image.getWidth();
    // Frames are square and stacked downwards, so the frame's index times the width gives its top
    // edge: with 64-pixel frames, frame 3 starts at y = 192.
    const auto fromStrip = drawn (strips->smallKnob.image, { 0, frame * size, size, size });

    // The two limits work together: the screen has to match the larger strip almost exactly, and
    // differ clearly from the ordinary one. Without the second check, strips that look alike would
    // pass unnoticed.
    EXPECT_LE (largestDifference (skirt (onScreen), skirt (fromDoubleStrip)), 2);
    EXPECT_GE (largestDifference (skirt (onScreen), skirt (fromStrip)), 24);
}

TEST_F (EditorTest, LooksTheSameWhereverTheScaleComesFrom)
{
    // Zoom 200 % on an ordinary screen...
    part<ZoomSelector> ("zoom").choose (200);
    const auto zoomed = editor->createComponentSnapshot (editor->getLocalBounds());

    // ...the editor at 100 % on a screen of twice the density, as the desktop scale makes it...
    part<ZoomSelector> ("zoom").choose (100);
    // The zoom had to go back to 100 first, as the snapshot's factor of 2 multiplies whatever zoom
    // the editor has.
    const auto onDenseScreen = editor->createComponentSnapshot (editor->getLocalBounds(), true, 2.0f);

    // ...and at 100 % with a host's scale factor of 2.
    juce::Component host;
    host.addAndMakeVisible (*editor);
    editor->setScaleFactor (2.0f);
    // The editor's area is converted to the host's coordinates, which includes the scale
    // transform, so the host becomes large enough for the doubled editor.
    host.setBounds (host.getLocalArea (editor.get(), editor->getLocalBounds()));
    const auto scaledByHost = host.createComponentSnapshot (host.getLocalBounds());
    // The fixture still owns the editor; the host was only its parent for the snapshot.
    host.removeChildComponent (editor.get());

    // Equal sizes are asserted first because largestDifference walks both pictures by the first
    // one's dimensions.
    ASSERT_EQ (zoomed.getBounds(), onDenseScreen.getBounds());
    ASSERT_EQ (zoomed.getBounds(), scaledByHost.getBounds());

    // All but the zoom control, which tells the zooms apart.
    const auto withoutZoomControl = [] (juce::Image picture)
    {
        // A juce::Image shares its pixels when copied, so clearing without this would also blank
        // the caller's picture, and zoomed is used twice.
        picture.duplicateIfShared();
        picture.clear (EditorLayout::boundsOf ("zoom") * 2);
        return picture;
    };

    EXPECT_EQ (largestDifference (withoutZoomControl (zoomed), withoutZoomControl (onDenseScreen)), 0);
    EXPECT_EQ (largestDifference (withoutZoomControl (zoomed), withoutZoomControl (scaledByHost)), 0);
}

TEST_F (EditorTest, MultipliesTheHostScaleWithTheZoomWhicheverComesFirst)
{
    constexpr float hostScale = 1.25f;
    auto& zoom = part<ZoomSelector> ("zoom");

    const auto sizeOnHost = [this]
    {
        juce::Component host;
        host.addAndMakeVisible (*editor);
        // Measured in floats through the editor's transform, so fractions of a host pixel survive
        // for the comparisons below.
        const auto area = host.getLocalArea (editor.get(), editor->getLocalBounds().toFloat());
        host.removeChildComponent (editor.get());
        return area;
    };

    // The host sets its scale first, then the user zooms...
    editor->setScaleFactor (hostScale);
    EXPECT_EQ (editor->getLocalBounds().getBottomRight(), scaledSize (100)) << "the editor resized itself for the host";
    zoom.choose (150);
    const auto scaleFirst = sizeOnHost();

    // ...or the other way round, in a new editor that opens at that zoom.
    editor.reset();
    editor = std::make_unique<PT2399EffectEditor> (processor);
    EXPECT_EQ (editor->getLocalBounds().getBottomRight(), scaledSize (150));
    editor->setScaleFactor (hostScale);
    EXPECT_EQ (editor->getLocalBounds().getBottomRight(), scaledSize (150)) << "the editor resized itself for the host";
    const auto zoomFirst = sizeOnHost();

    EXPECT_EQ (scaleFirst, zoomFirst);
    // 678 * 1.5 = 1017, and 1017 * 1.25 = 1271.25: the zoomed size is rounded up before the host's
    // scale applies, and the result is not rounded again.
    EXPECT_FLOAT_EQ (zoomFirst.getWidth(), std::ceil (678.0f * 1.5f) * hostScale);
    // The editor's own transform holds the host's scale alone; the zoom shows in its bounds
    // instead.
    EXPECT_EQ (editor->getTransform(), juce::AffineTransform::scale (hostScale));
}

//==============================================================================
TEST_F (EditorTest, RemembersTheChosenZoomForNewInstances)
{
    const EditorPreferences preference;
    part<ZoomSelector> ("zoom").choose (175);
    EXPECT_EQ (preference.loadZoom(), 175);

    // Another instance on the same machine opens at it...
    PT2399EffectDSMProcessor other;
    {
        PT2399EffectEditor otherEditor (other);
        EXPECT_EQ (otherEditor.getLocalBounds().getBottomRight(), scaledSize (175));
        EXPECT_EQ (other.editorView.zoom.get(), 175);
    }

    // ...unless it comes from a session, which keeps its own.
    juce::MemoryBlock state;
    PT2399EffectDSMProcessor saved;
    // Set on the processor directly, with no selector involved, so the stored preference is
    // expected to stay at 175.
    saved.editorView.zoom.set (125);
    saved.getStateInformation (state);

    PT2399EffectDSMProcessor restored;
    restored.setStateInformation (state.getData(), (int) state.getSize());
    PT2399EffectEditor restoredEditor (restored);
    EXPECT_EQ (restoredEditor.getLocalBounds().getBottomRight(), scaledSize (125));
    // Opening an editor at a session's zoom must not overwrite the preference.
    EXPECT_EQ (preference.loadZoom(), 175);
}

TEST_F (EditorTest, KeepsItsZoomWhenAStateIsLoadedWhileItIsOpen)
{
    part<ZoomSelector> ("zoom").choose (150);

    PT2399EffectDSMProcessor other;
    other.editorView.zoom.set (200);
    juce::MemoryBlock state;
    other.getStateInformation (state);

    // A preset or a host's undo while the editor is open: the window stays as it is...
    processor.setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_EQ (editor->getLocalBounds().getBottomRight(), scaledSize (150));
    // The stored zoom must agree with the open window, or the next save would record a zoom that
    // is not on screen.
    EXPECT_EQ (processor.editorView.zoom.get(), 150);

    // ...and the state loaded with the editor closed brings its zoom.
    editor.reset();
    // The same state is loaded again: the first load left the zoom at 150, and only now, with no
    // editor open, may its 200 take effect.
    processor.setStateInformation (state.getData(), (int) state.getSize());
    editor = std::make_unique<PT2399EffectEditor> (processor);
    EXPECT_EQ (editor->getLocalBounds().getBottomRight(), scaledSize (200));
}

// Two fresh processors differ only in that one had an editor stepped through every zoom. That
// editor is destroyed before parameters and audio are compared, so what remains is any lasting
// effect on the processor.
TEST (EditorZoom, LeavesParametersAndSoundAlone)
{
    PT2399EffectDSMProcessor zoomed, plain;

    {
        PT2399EffectEditor editor (zoomed);
        auto* zoom = dynamic_cast<ZoomSelector*> (EditorTest::find (editor, "zoom"));
        ASSERT_NE (zoom, nullptr);

        for (const auto percent : ZoomSteps::percents)
            zoom->choose (percent);
    }

    // No parameter for the zoom, and none moved.
    EXPECT_EQ (zoomed.getParameters().size(), numParameters);
    EXPECT_EQ (TestHelpers::allValues (zoomed), TestHelpers::allValues (plain));

    // Both get the same raised feedback, so the comparison also covers the feedback path.
    for (auto* processor : { &zoomed, &plain })
        TestHelpers::setParameter (*processor, ParameterIDs::feedback, 0.7f);

    // Compared sample for sample without tolerance, so even a tiny change in the audio fails.
    EXPECT_EQ (render (zoomed), render (plain));
}
