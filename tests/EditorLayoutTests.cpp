/*
 * Checks the editor from the outside: where its controls lie, how they are set up, which pixels a
 * fresh display paints, and that it can be closed and opened again on one processor. The fixture
 * supplies the editor and looks its parts up by component ID, while the expected rectangles come
 * from EditorLayout. The lifetime test does without the fixture, because it has to create and
 * delete the editor itself.
 */
#include "EditorTestFixture.h"

#include "EditorLayout.h"

TEST_F (EditorTest, LaysOutEveryControlInItsPlace)
{
    EXPECT_EQ (editor->getWidth(), 678);
    // The panel starts at the editor's origin, which is why the panel positions in the layout
    // table can be compared with bounds in the editor below.
    EXPECT_EQ (boundsInEditor (part ("panel")), juce::Rectangle<int> (0, 0, 678, 340));
    EXPECT_EQ (boundsInEditor (part ("band")).getY(), 340);
    EXPECT_FALSE (editor->isResizable());

    // This takes in the knobs' value labels as well, which have to come out with no size and at
    // the origin.
    for (const auto& [id, bounds] : EditorLayout::parts())
        EXPECT_EQ (boundsInEditor (part (id)), bounds) << id;
}

TEST_F (EditorTest, SetsUpControlsAsTheTableSays)
{
    using Knobs = PT2399EffectEditor::FilmStripLookAndFeel;
    using Sliders = PT2399EffectEditor::FilmStripSliderLookAndFeel;

    const struct
    {
        const char* id;
        const char* name;
        ControlKind kind;
    } rows[] {
        { "INPUT_LEVEL", "IN", verticalSlider },
        { "DRY_LEVEL", "DRY", verticalSlider },
        { "WET_LEVEL", "WET", verticalSlider },
        { "RPIN6", "Delay", bigKnob },
        { "FEEDBACK_HPF", "HPF", smallKnob },
        { "FEEDBACK", "Feedback", bigKnob },
        { "C3", "DSM", smallKnob },
        { "C6", "Demod", smallKnob },
        { "BRIGHTNESS", "Bright", smallKnob },
    };

    for (const auto& row : rows)
    {
        auto& s = slider (row.id);
        // Only the beginning is compared, as a knob's caption goes on with its reading, for
        // example "Delay (144 ms)".
        EXPECT_TRUE (caption (row.id).getText().startsWith (row.name)) << row.id;
        EXPECT_EQ (s.getSliderStyle(), row.kind == verticalSlider ? juce::Slider::LinearVertical : juce::Slider::RotaryVerticalDrag);

        // Big knobs from the 129-frame strip without an arc, small ones with it, levels from the fader strip.
        if (row.kind == verticalSlider)
        {
            auto* lookAndFeel = dynamic_cast<Sliders*> (&s.getLookAndFeel());
            // The pointer is used on the next line, so a wrong type has to end the test here; the
            // rows after it are then not checked.
            ASSERT_NE (lookAndFeel, nullptr) << row.id;
            EXPECT_EQ (lookAndFeel->getFilmStrip().getFrameHeight(), 166);
        }
        else
        {
            auto* lookAndFeel = dynamic_cast<Knobs*> (&s.getLookAndFeel());
            ASSERT_NE (lookAndFeel, nullptr) << row.id;
            EXPECT_EQ (lookAndFeel->drawsRangeArc(), row.kind == smallKnob) << row.id;
            EXPECT_EQ (lookAndFeel->getFilmStrip().getNumFrames(), 129) << row.id;
        }

        // The angles are 1.25 pi and 2.75 pi, a sweep of 270 degrees from lower left over the top
        // to lower right. The level sliders have to hold them too, though they are not rotary.
        const auto rotary = s.getRotaryParameters();
        EXPECT_FLOAT_EQ (rotary.startAngleRadians, 3.926991f);
        EXPECT_FLOAT_EQ (rotary.endAngleRadians, 8.63938f);
        EXPECT_TRUE (rotary.stopAtEnd);

        // Only the level sliders return to 0 dB on a double click.
        EXPECT_EQ (s.isDoubleClickReturnEnabled(), row.kind == verticalSlider) << row.id;
        if (row.kind == verticalSlider)
        {
            EXPECT_EQ (s.getDoubleClickReturnValue(), 0.0);
        }

        EXPECT_TRUE (caption (row.id).isEditableOnSingleClick());
        EXPECT_TRUE (caption (row.id).isEditableOnDoubleClick());
    }

    // The two kinds of knob share nothing: each has its own look-and-feel.
    EXPECT_NE (&slider ("RPIN6").getLookAndFeel(), &slider ("C3").getLookAndFeel());
    // The addresses are compared, so these two small knobs must share one object and not just one
    // class.
    EXPECT_EQ (&slider ("C3").getLookAndFeel(), &slider ("BRIGHTNESS").getLookAndFeel());

    // Passthrough changes only through presets and saved states.
    EXPECT_THROW (part ("PASSTHROUGH"), std::runtime_error);

    auto& boost = part<juce::ToggleButton> ("boost");
    auto* toggle = dynamic_cast<PT2399EffectEditor::FilmStripToggleButtonLookAndFeel*> (&boost.getLookAndFeel());
    ASSERT_NE (toggle, nullptr);
    // This is the height of a frame in the strip, not of the button, which the layout makes 27
    // pixels high.
    EXPECT_EQ (toggle->getFilmStrip().getFrameHeight(), 33);
    EXPECT_NE (dynamic_cast<PT2399EffectEditor::UIFontLookAndFeel*> (&editor->getLookAndFeel()), nullptr);

    auto& oversampling = part<juce::ComboBox> ("oversampling");
    EXPECT_EQ (oversampling.getNumItems(), 6);
    EXPECT_EQ (oversampling.getText(), "16x");
}

TEST_F (EditorTest, PaintsAFreshDotDisplay)
{
    const auto canvas = editor->createComponentSnapshot (editor->getLocalBounds());

    const juce::Colour panel (0xffcacaca), lit (0xff3a3a3a), unlit (0xffaeaeae);
    EXPECT_EQ (canvas.getPixelAt (5, 5), panel);

    int litDots = 0;

    for (int row = 0; row < 5; ++row)
    {
        for (int column = 0; column < 20; ++column)
        {
            // Dots repeat every 16 pixels and the 4 leads inside a dot. Column 0 is sampled at x =
            // 350 on row 0 and at 346 - 8 + 4 = 342 on row 1, which starts half a step further
            // left.
            const auto x = 346 + 16 * column - (row % 2 == 1 ? 8 : 0) + 4;
            const auto y = 18 + 16 * row + 4;
            const auto pixel = canvas.getPixelAt (x, y);

            // On the even rows the twentieth dot would begin at 346 + 16 * 19 = 650, past the last
            // one drawn, so the panel has to show there.
            if (column == 19 && row % 2 == 0)
                EXPECT_EQ (pixel, panel) << row << ", " << column;
            else if (row == 2)
                EXPECT_EQ (pixel, lit) << row << ", " << column;
            else
                EXPECT_EQ (pixel, unlit) << row << ", " << column;

            litDots += pixel == lit ? 1 : 0;
        }
    }

    // Row 2 is an even row, so 19 of its 20 columns are visible.
    EXPECT_EQ (litDots, 19);

    // The gaps between dots show the panel.
    EXPECT_EQ (canvas.getPixelAt (346 + 12, 18 + 4), panel);
}

TEST (EditorLifetime, OpensClosesAndOpensAgain)
{
    // The width of 678 expected below is that of the editor at 100 %, so this has to come before
    // an editor is made.
    EditorTest::forgetTheUsersZoom();
    PT2399EffectDSMProcessor processor;

    for (int round = 0; round < 2; ++round)
    {
        // The caller owns the editor it gets here, hence the unique_ptr.
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
        ASSERT_NE (dynamic_cast<PT2399EffectEditor*> (editor.get()), nullptr);
        EXPECT_EQ (processor.getActiveEditor(), editor.get());

        // Every control draws with the look-and-feels of this editor.
        const auto snapshot = editor->createComponentSnapshot (editor->getLocalBounds());
        EXPECT_EQ (snapshot.getWidth(), 678);

        editor.reset();
        // If the processor still held the closed editor, the second round would be handed that
        // pointer instead of a new editor.
        EXPECT_EQ (processor.getActiveEditor(), nullptr);
    }
}
