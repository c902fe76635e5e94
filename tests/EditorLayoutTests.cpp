#include "EditorTestFixture.h"

using Rect = juce::Rectangle<int>;

TEST_F (EditorTest, LaysOutEveryControlInItsPlace)
{
    EXPECT_EQ (editor->getWidth(), 678);
    EXPECT_EQ (editor->getHeight(), 340);
    EXPECT_FALSE (editor->isResizable());

    const struct { const char* name; juce::Component& component; Rect bounds; } fixed[] {
        { "preset name", editor->presetLabel, { 68, 26, 222, 22 } },
        { "previous preset", editor->previousPresetButton, { 40, 26, 22, 22 } },
        { "next preset", editor->nextPresetButton, { 286, 26, 22, 22 } },
        { "oversampling", editor->oversampleBox, { 40, 59, 74, 22 } },
        { "CPU", editor->cpuLabel, { 120, 59, 62, 22 } },
        { "boost", editor->boostButton, { 51, 87, 52, 27 } },
    };

    for (const auto& f : fixed)
        EXPECT_EQ (f.component.getBounds(), f.bounds) << f.name;

    EXPECT_EQ (editor->scopeBounds, juce::Rectangle<float> (346.0f, 18.0f, 312.0f, 72.0f));

    const struct { const char* id; Rect slider; Rect caption; Rect value; } controls[] {
        { "INPUT_LEVEL", { 47, 119, 24, 166 }, { 36, 286, 46, 16 }, { 36, 302, 46, 15 } },
        { "DRY_LEVEL", { 101, 119, 24, 166 }, { 90, 286, 46, 16 }, { 90, 302, 46, 15 } },
        { "WET_LEVEL", { 155, 119, 24, 166 }, { 144, 286, 46, 16 }, { 144, 302, 46, 15 } },
        { "RPIN6", { 258, 108, 112, 112 }, { 238, 215, 152, 16 }, {} },
        { "FEEDBACK_HPF", { 228, 239, 62, 62 }, { 218, 302, 82, 16 }, {} },
        { "FEEDBACK", { 479, 108, 112, 112 }, { 459, 215, 152, 16 }, {} },
        { "C3", { 339, 239, 62, 62 }, { 329, 302, 82, 16 }, {} },
        { "C6", { 449, 239, 62, 62 }, { 439, 302, 82, 16 }, {} },
        { "BRIGHTNESS", { 560, 239, 62, 62 }, { 550, 302, 82, 16 }, {} },
    };

    ASSERT_EQ (editor->parameterControls.size(), std::size (controls));

    for (size_t i = 0; i < std::size (controls); ++i)
    {
        const auto& expected = controls[i];
        const auto& c = *editor->parameterControls[i];
        EXPECT_EQ (c.parameterID, juce::String (expected.id));
        EXPECT_EQ (c.slider.getBounds(), expected.slider) << expected.id;
        EXPECT_EQ (c.captionLabel.getBounds(), expected.caption) << expected.id;
        EXPECT_EQ (c.valueLabel.getBounds(), expected.value) << expected.id;
    }
}

TEST_F (EditorTest, SetsUpControlsAsTheTableSays)
{
    const struct { const char* id; const char* name; ControlKind kind; juce::LookAndFeel* lookAndFeel; } rows[] {
        { "INPUT_LEVEL", "IN", verticalSlider, &editor->sliderLookAndFeel },
        { "DRY_LEVEL", "DRY", verticalSlider, &editor->sliderLookAndFeel },
        { "WET_LEVEL", "WET", verticalSlider, &editor->sliderLookAndFeel },
        { "RPIN6", "Delay", bigKnob, &editor->bigKnobLookAndFeel },
        { "FEEDBACK_HPF", "HPF", smallKnob, &editor->smallKnobLookAndFeel },
        { "FEEDBACK", "Feedback", bigKnob, &editor->bigKnobLookAndFeel },
        { "C3", "DSM", smallKnob, &editor->smallKnobLookAndFeel },
        { "C6", "Demod", smallKnob, &editor->smallKnobLookAndFeel },
        { "BRIGHTNESS", "Bright", smallKnob, &editor->smallKnobLookAndFeel },
    };

    for (const auto& row : rows)
    {
        auto& c = control (row.id);
        EXPECT_EQ (c.displayName, row.name);
        EXPECT_EQ (c.kind, row.kind);
        EXPECT_EQ (&c.slider.getLookAndFeel(), row.lookAndFeel) << row.id;
        EXPECT_EQ (c.slider.getComponentID(), row.id);
        EXPECT_EQ (c.slider.getSliderStyle(), row.kind == verticalSlider ? juce::Slider::LinearVertical
                                                                         : juce::Slider::RotaryVerticalDrag);

        const auto rotary = c.slider.getRotaryParameters();
        EXPECT_FLOAT_EQ (rotary.startAngleRadians, 3.926991f);
        EXPECT_FLOAT_EQ (rotary.endAngleRadians, 8.63938f);
        EXPECT_TRUE (rotary.stopAtEnd);

        // Only the level sliders return to 0 dB on a double click.
        EXPECT_EQ (c.slider.isDoubleClickReturnEnabled(), row.kind == verticalSlider) << row.id;
        if (row.kind == verticalSlider)
        {
            EXPECT_EQ (c.slider.getDoubleClickReturnValue(), 0.0);
        }

        EXPECT_TRUE (c.captionLabel.isEditableOnSingleClick());
        EXPECT_TRUE (c.captionLabel.isEditableOnDoubleClick());
    }

    // Passthrough changes only through presets and saved states.
    for (auto* child : editor->getChildren())
        EXPECT_NE (child->getComponentID(), "PASSTHROUGH");

    EXPECT_TRUE (editor->smallKnobLookAndFeel.drawRangeArc);
    EXPECT_FALSE (editor->bigKnobLookAndFeel.drawRangeArc);
    EXPECT_EQ (editor->bigKnobLookAndFeel.numFrames, 129);
    EXPECT_EQ (editor->sliderLookAndFeel.frameHeight, 166);
    EXPECT_EQ (editor->toggleLookAndFeel.frameHeight, 33);
    EXPECT_EQ (&editor->getLookAndFeel(), &editor->uiFontLookAndFeel);
    EXPECT_EQ (&editor->boostButton.getLookAndFeel(), &editor->toggleLookAndFeel);
    EXPECT_EQ (editor->oversampleBox.getNumItems(), 6);
    EXPECT_EQ (editor->oversampleBox.getText(), "16x");
}

TEST_F (EditorTest, PaintsAFreshDotDisplay)
{
    juce::Image canvas (juce::Image::ARGB, 678, 340, true);
    {
        juce::Graphics g (canvas);
        editor->paint (g);
    }

    const juce::Colour panel (0xffcacaca), lit (0xff3a3a3a), unlit (0xffaeaeae);
    EXPECT_EQ (canvas.getPixelAt (5, 5), panel);

    int litDots = 0;

    for (int row = 0; row < 5; ++row)
    {
        for (int column = 0; column < 20; ++column)
        {
            const auto x = 346 + 16 * column - (row % 2 == 1 ? 8 : 0) + 4;
            const auto y = 18 + 16 * row + 4;
            const auto pixel = canvas.getPixelAt (x, y);

            if (column == 19 && row % 2 == 0)
                EXPECT_EQ (pixel, panel) << row << ", " << column;
            else if (row == 2)
                EXPECT_EQ (pixel, lit) << row << ", " << column;
            else
                EXPECT_EQ (pixel, unlit) << row << ", " << column;

            litDots += pixel == lit ? 1 : 0;
        }
    }

    EXPECT_EQ (litDots, 19);

    // The gaps between dots show the panel.
    EXPECT_EQ (canvas.getPixelAt (346 + 12, 18 + 4), panel);
}

TEST (EditorLifetime, OpensClosesAndOpensAgain)
{
    PT2399EffectDSMProcessor processor;

    for (int round = 0; round < 2; ++round)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
        ASSERT_NE (dynamic_cast<PT2399EffectEditor*> (editor.get()), nullptr);
        EXPECT_EQ (processor.getActiveEditor(), editor.get());

        // Every control draws with the look-and-feels of this editor, decoded anew.
        const auto snapshot = editor->createComponentSnapshot (editor->getLocalBounds());
        EXPECT_EQ (snapshot.getWidth(), 678);

        editor.reset();
        EXPECT_EQ (processor.getActiveEditor(), nullptr);
    }
}
