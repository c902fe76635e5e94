// Undo and redo in the editor: each of the user's edits is one step, taken back and again by the
// band's arrows and the shortcuts.

#include "EditorTestFixture.h"
#include "MouseEvents.h"
#include "editor/undo/UndoArrows.h"

using namespace TestHelpers;

namespace
{
    const juce::ModifierKeys leftButton { juce::ModifierKeys::leftButtonModifier };

    /** A knob dragged upwards by some pixels, from press to release. */
    void drag (juce::Slider& knob, float pixels)
    {
        const auto centre = knob.getLocalBounds().getCentre().toFloat();
        knob.mouseDown (MouseEvents::at (knob, centre, leftButton));
        knob.mouseDrag (MouseEvents::at (knob, centre.translated (0.0f, -pixels * 0.5f), leftButton));
        knob.mouseDrag (MouseEvents::at (knob, centre.translated (0.0f, -pixels), leftButton));
        knob.mouseUp (MouseEvents::at (knob, centre.translated (0.0f, -pixels), {}));
    }

    /** The mouse wheel moved a notch over a control, at a time in milliseconds. */
    void turnWheel (juce::Slider& control, juce::int64 timeMs)
    {
        juce::MouseWheelDetails notch {};
        notch.deltaY = 0.1f;
        control.mouseWheelMove (MouseEvents::at (control, control.getLocalBounds().getCentre().toFloat(), {}, juce::Time (timeMs)), notch);
    }

}

class EditorUndo : public EditorTest
{
protected:
    /** What the arrows offer: each one's tooltip, after whether it can be clicked. */
    std::vector<juce::String> arrows()
    {
        std::vector<juce::String> shown;
        for (const auto* id : { "undo", "redo" })
        {
            auto& arrow = part<juce::Button> (id);
            shown.push_back ((arrow.isEnabled() ? "" : "greyed: ") + part<CustomTooltipComponent> ("tooltip").getTooltipFor (arrow));
        }
        return shown;
    }

    bool shortcut (int key, int modifiers) { return part<UndoArrows> ("undoArrows").handleShortcut ({ key, modifiers, 0 }); }
};

TEST_F (EditorUndo, TakesADragATypedValueAndAPresetBackAndAgain)
{
    const auto untouched = allValues (processor);
    EXPECT_EQ (arrows(), (std::vector<juce::String> { "greyed: Nothing to undo", "greyed: Nothing to redo" }));

    drag (slider (ParameterIDs::rpin6), 40.0f);
    const auto dragged = allValues (processor);
    EXPECT_NE (dragged, untouched);

    caption (ParameterIDs::feedback).setText ("50", juce::sendNotificationSync);
    const auto typed = allValues (processor);
    EXPECT_EQ (getParameter (processor, ParameterIDs::feedback), 0.5f);

    MouseEvents::click (part<juce::Button> ("nextPreset"));
    const auto preset = allValues (processor);
    EXPECT_EQ (arrows(), (std::vector<juce::String> { "Undo Preset NO-INPUT MIXER", "greyed: Nothing to redo" }));

    // Undone three times and redone twice: the arrows, the values.
    const struct
    {
        juce::Button& arrow;
        const std::vector<float>& values;
        std::vector<juce::String> arrows;
    } steps[] {
        { part<juce::Button> ("undo"), typed, { "Undo Feedback", "Redo Preset NO-INPUT MIXER" } },
        { part<juce::Button> ("undo"), dragged, { "Undo Delay Time", "Redo Feedback" } },
        { part<juce::Button> ("undo"), untouched, { "greyed: Nothing to undo", "Redo Delay Time" } },
        { part<juce::Button> ("redo"), dragged, { "Undo Delay Time", "Redo Feedback" } },
        { part<juce::Button> ("redo"), typed, { "Undo Feedback", "Redo Preset NO-INPUT MIXER" } },
    };

    for (const auto& step : steps)
    {
        MouseEvents::click (step.arrow);
        EXPECT_THAT (allValues (processor), sameValues (step.values)) << step.arrows[0];
        EXPECT_EQ (arrows(), step.arrows);
    }

    // A greyed arrow takes no clicks.
    MouseEvents::click (part<juce::Button> ("undo"));
    MouseEvents::click (part<juce::Button> ("undo"));
    MouseEvents::click (part<juce::Button> ("undo"));
    EXPECT_THAT (allValues (processor), sameValues (untouched));

    // The readouts follow.
    EXPECT_EQ (caption (ParameterIDs::feedback).getText(), "Feedback (0%)");

    // Ctrl Shift Z and Ctrl Y redo, Ctrl Z undoes; others are not theirs.
    EXPECT_TRUE (shortcut ('Z', juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier));
    EXPECT_TRUE (shortcut ('y', juce::ModifierKeys::ctrlModifier));
    EXPECT_TRUE (shortcut ('Z', juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier));
    EXPECT_THAT (allValues (processor), sameValues (preset));
    EXPECT_TRUE (shortcut ('z', juce::ModifierKeys::ctrlModifier));
    EXPECT_THAT (allValues (processor), sameValues (typed));

    for (const auto& [key, modifiers] : { std::pair { 'z', 0 },
                                          { 'z', juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::altModifier },
                                          { 'y', juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier },
                                          { 'x', juce::ModifierKeys::ctrlModifier } })
        EXPECT_FALSE (shortcut (key, modifiers)) << (char) key << " " << modifiers;

    EXPECT_THAT (allValues (processor), sameValues (typed));
}

TEST_F (EditorUndo, TakesARunOfWheelMovementsOverOneControlAsOneStep)
{
    // Movements over a control each within half a second of the one before are one step; a pause,
    // another control or another step in between starts the next.
    const struct
    {
        const char* id;
        juce::int64 atMs;
        bool startsAStep;
    } movements[] {
        { ParameterIDs::duck, 1000, true },  { ParameterIDs::duck, 1300, false }, { ParameterIDs::duck, 1750, false },
        { ParameterIDs::duck, 2300, true },  { ParameterIDs::glide, 2400, true }, { ParameterIDs::duck, 2500, true },
        { ParameterIDs::duck, 2600, false },
    };

    std::vector<std::vector<float>> beforeEachStep;
    for (const auto& movement : movements)
    {
        const auto before = allValues (processor);
        turnWheel (slider (movement.id), movement.atMs);
        EXPECT_NE (allValues (processor), before) << movement.atMs;

        if (movement.startsAStep)
            beforeEachStep.push_back (before);
    }

    for (auto step = beforeEachStep.rbegin(); step != beforeEachStep.rend(); ++step)
    {
        MouseEvents::click (part<juce::Button> ("undo"));
        EXPECT_THAT (allValues (processor), sameValues (*step));
    }

    EXPECT_FALSE (part<juce::Button> ("undo").isEnabled());
}

TEST_F (EditorUndo, TakesATapsResultAsOneStepOfItsOwn)
{
    auto& band = part<ControlBand> ("band");

    // On "Free" it sets the delay; with a note value the own tempo, which is no parameter.
    band.applyBeat (400.0);
    const auto tapped = getParameter (processor, ParameterIDs::rpin6);
    EXPECT_EQ (arrows()[0], "Undo Tap");

    MouseEvents::click (part<juce::Button> ("undo"));
    EXPECT_EQ (getParameter (processor, ParameterIDs::rpin6), 10.0f);
    MouseEvents::click (part<juce::Button> ("redo"));
    EXPECT_EQ (getParameter (processor, ParameterIDs::rpin6), tapped);

    part<juce::ComboBox> (ParameterIDs::delaySync).setSelectedItemIndex (11, juce::sendNotificationSync);
    EXPECT_EQ (arrows()[0], "Undo Sync");
    band.applyBeat (500.0);
    EXPECT_EQ (processor.tempo.getOwnBpm(), 120.0);
    band.applyBeat (400.0);
    EXPECT_EQ (processor.tempo.getOwnBpm(), 150.0);

    // The first beat gave the tempo it had: no step.
    MouseEvents::click (part<juce::Button> ("undo"));
    EXPECT_EQ (processor.tempo.getOwnBpm(), 120.0);
    EXPECT_EQ (arrows()[0], "Undo Sync");
}

TEST_F (EditorUndo, KeepsTheStepsWhileTheEditorClosesAndOpens)
{
    drag (slider (ParameterIDs::glide), 30.0f);
    const auto dragged = getParameter (processor, ParameterIDs::glide);
    editor.reset();

    editor = std::make_unique<PT2399EffectEditor> (processor);
    EXPECT_EQ (arrows(), (std::vector<juce::String> { "Undo Glide", "greyed: Nothing to redo" }));
    MouseEvents::click (part<juce::Button> ("undo"));
    EXPECT_EQ (getParameter (processor, ParameterIDs::glide), 0.0f);
    EXPECT_NE (dragged, 0.0f);
}
