/*
 * Checks what the editor shows and how it takes input: readouts, typed captions, the dot display,
 * the load label, the resting timer and the modulation markers. Values go both ways, from a
 * parameter to its text and from typed text or a slider back to the parameter. The displays are
 * driven by hand through showNewest(), showLoad(), tick() and update(), so no test waits for a
 * real timer. Audio is fed in as constant blocks, which makes each level in the dot display
 * predictable.
 */
#include "EditorTestFixture.h"
#include "editorstate/OutputDisplay.h"

using namespace TestHelpers;

TEST (Readouts, ShowWholeNumbersInTheirUnits)
{
    // The cases sit close to the edges. A level of -95.95 already reads as -inf while -95.9 does
    // not, -0.4 gives "0 dB" without a minus sign, and 22.5 rounds up to 23. The RPIN6 rows lie on
    // a line of about 11.46 ms per unit over a base of about 30 ms: 50 gives 573 + 30 = 603.
    // MOD_RATE keeps two decimals.
    const struct
    {
        const char* id;
        double value;
        const char* text;
    } cases[] {
        { "INPUT_LEVEL", -96.0, "-inf dB" },
        { "DRY_LEVEL", -95.95, "-inf dB" },
        { "WET_LEVEL", -95.9, "-96 dB" },
        { "INPUT_LEVEL", -6.4, "-6 dB" },
        { "INPUT_LEVEL", -0.4, "0 dB" },
        { "INPUT_LEVEL", 0.9, "1 dB" },
        { "RPIN6", 10.0, "144 ms" },
        { "RPIN6", 0.5, "35 ms" },
        { "RPIN6", 100.0, "1176 ms" },
        { "RPIN6", 50.0, "603 ms" },
        { "FEEDBACK", 1.5, "150%" },
        { "FEEDBACK", 0.005, "1%" },
        { "FEEDBACK_HPF", 10.0, "10 Hz" },
        { "C3", 100.0, "100 nF" },
        { "C6", 22.5, "23 nF" },
        { "BRIGHTNESS", 37.0, "37%" },
        { "MOD_RATE", 0.5, "0.50 Hz" },
        { "MOD_RATE", 10.0, "10.00 Hz" },
        { "MOD_DEPTH", 50.0, "50 cents" },
        { "MOD_SPREAD", 90.0, "90\xc2\xb0" },
        { "GLIDE", 2000.0, "2000 ms" },
    };

    // The texts are decoded as UTF-8 because the degree sign takes two bytes.
    for (const auto& c : cases)
        EXPECT_EQ (ParameterText::readoutToText (*findParameterRow (c.id), c.value), juce::String::fromUTF8 (c.text))
            << c.id << " at " << c.value;
}

TEST_F (EditorTest, WritesCaptionsAndValueLabels)
{
    setParameter (processor, ParameterIDs::inputLevel, -12.0f);
    setParameter (processor, ParameterIDs::feedback, 1.5f);
    setParameter (processor, ParameterIDs::brightness, 37.0f);
    setParameter (processor, ParameterIDs::modDepth, 35.0f);
    setParameter (processor, ParameterIDs::glide, 480.0f);

    // A knob carries its reading in the caption and leaves its value label empty; a level slider
    // has a fixed caption and a value label. Rows whose parameter is not set above show the value
    // a fresh processor starts with.
    const struct
    {
        const char* id;
        const char* caption;
        const char* value;
    } cases[] {
        { "INPUT_LEVEL", "IN", "-inf dB" },
        { "DRY_LEVEL", "DRY", "0 dB" },
        { "RPIN6", "Delay (144 ms)", "" },
        { "FEEDBACK", "Feedback (150%)", "" },
        { "FEEDBACK_HPF", "HPF (10 Hz)", "" },
        { "C3", "DSM (100 nF)", "" },
        { "C6", "Demod (100 nF)", "" },
        { "BRIGHTNESS", "Bright (37%)", "" },
        { "MOD_RATE", "Rate (0.50 Hz)", "" },
        { "MOD_DEPTH", "Depth (35 cents)", "" },
        { "MOD_SPREAD", "Spread (90\xc2\xb0)", "" },
        { "GLIDE", "Glide (480 ms)", "" },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (caption (c.id).getText(), juce::String::fromUTF8 (c.caption)) << c.id;
        EXPECT_EQ (valueLabel (c.id).getText(), c.value) << c.id;
    }
}

TEST_F (EditorTest, SnapsLevelSlidersToZeroNearby)
{
    // Moves of up to 0.8 dB from zero are held at zero, while -0.81 and 0.9 stay as they are.
    const struct
    {
        double moved;
        float held;
        const char* text;
    } cases[] {
        { -0.5, 0.0f, "0 dB" }, { 0.8, 0.0f, "0 dB" }, { 0.9, 0.9f, "1 dB" }, { -6.4, -6.4f, "-6 dB" }, { -0.81, -0.81f, "-1 dB" },
    };

    auto& in = slider (ParameterIDs::inputLevel);

    for (const auto& c : cases)
    {
        // Starts each case well outside the snapping range. A slider reports only a changed value,
        // so without this a case that ends at 0 dB could follow another one unnoticed.
        in.setValue (-20.0, juce::sendNotificationSync);
        in.setValue (c.moved, juce::sendNotificationSync);

        EXPECT_NEAR (getParameter (processor, ParameterIDs::inputLevel), c.held, 1.0e-4f) << c.moved;
        EXPECT_EQ (valueLabel (ParameterIDs::inputLevel).getText(), c.text) << c.moved;
    }
}

TEST_F (EditorTest, TakesTypedValuesInTheReadoutUnits)
{
    // Typed text is in the unit of the readout, not of the parameter: 400 ms on RPIN6 becomes
    // 32.31, as 32.31 * 11.46 is about 370 and the base adds about 30. The number is found inside
    // a whole caption too, and an exponent counts, so "Delay (1.2e2 ms)" means 120 ms. Text
    // without a number is taken as 0, which for the delay is below the range and ends at its
    // lowest value, 35 ms. The levels also snap, so 0.5 dB becomes 0.
    const struct
    {
        const char* id;
        const char* typed;
        float expected;
        const char* caption;
    } cases[] {
        { "RPIN6", "400", 32.31f, "Delay (400 ms)" },
        { "RPIN6", "Delay (400 ms)", 32.31f, "Delay (400 ms)" },
        { "RPIN6", "abc", 0.5f, "Delay (35 ms)" },
        { "RPIN6", "1e3", 84.67f, "Delay (1000 ms)" },
        { "RPIN6", "Delay (1.2e2 ms)", 7.88f, "Delay (120 ms)" },
        { "RPIN6", "99999", 100.0f, "Delay (1176 ms)" },
        { "FEEDBACK", "Feedback (75%)", 0.75f, "Feedback (75%)" },
        { "FEEDBACK_HPF", " 220 hz ", 220.0f, "HPF (220 Hz)" },
        { "C3", "47.3", 47.3f, "DSM (47 nF)" },
        { "BRIGHTNESS", "Bright (40%)", 40.0f, "Bright (40%)" },
        { "INPUT_LEVEL", "-inf", -96.0f, "IN" },
        { "INPUT_LEVEL", "INF", -96.0f, "IN" },
        { "DRY_LEVEL", "-6 dB", -6.0f, "DRY" },
        { "DRY_LEVEL", "20", 12.0f, "DRY" },
        { "WET_LEVEL", "abc", 0.0f, "WET" },
        { "WET_LEVEL", "0.5", 0.0f, "WET" },
        { "MOD_RATE", "Rate (2 Hz)", 2.0f, "Rate (2.00 Hz)" },
        { "MOD_RATE", "0.01", 0.05f, "Rate (0.05 Hz)" },
        { "MOD_DEPTH", "75 cents", 75.0f, "Depth (75 cents)" },
        { "MOD_SPREAD", "180", 180.0f, "Spread (180\xc2\xb0)" },
        { "GLIDE", "99999", 2000.0f, "Glide (2000 ms)" },
    };

    for (const auto& c : cases)
    {
        auto& target = caption (c.id);
        // The synchronous notification stands in for the user finishing the edit: the parameter
        // and caption are up to date when it returns.
        target.setText (c.typed, juce::sendNotificationSync);

        // The expected values are written with two decimals at most, so they can be off by up to
        // 0.005.
        EXPECT_NEAR (getParameter (processor, c.id), c.expected, 0.006f) << c.id << " <- " << c.typed;
        EXPECT_EQ (target.getText(), juce::String::fromUTF8 (c.caption)) << c.id << " <- " << c.typed;
    }

    // A value that is not a number at all changes nothing.
    setParameter (processor, ParameterIDs::c6, 68.0f);
    // Four hundred nines exceed the largest double, about 1.8e308. Unlike 99999 above, this is not
    // held to the top of the range, and the caption returns to the old reading.
    caption (ParameterIDs::c6).setText (juce::String::repeatedString ("9", 400), juce::sendNotificationSync);
    EXPECT_NEAR (getParameter (processor, ParameterIDs::c6), 68.0f, 1.0e-4f);
    EXPECT_EQ (caption (ParameterIDs::c6).getText(), "Demod (68 nF)");
}

TEST_F (EditorTest, LeavesACaptionAloneWhileItIsEdited)
{
    auto& delay = caption (ParameterIDs::rpin6);
    delay.showEditor();

    // Without an open text editor the rest would test nothing, so the test is skipped and does not
    // fail.
    if (! delay.isBeingEdited())
        GTEST_SKIP() << "no text editor without a window";

    setParameter (processor, ParameterIDs::rpin6, 50.0f);
    setParameter (processor, ParameterIDs::feedback, 1.0f);

    // The parameter is already at 50, or 603 ms, but the text under the user's cursor must not
    // change. The feedback caption, which is not being edited, follows at once.
    EXPECT_EQ (delay.getText(), "Delay (144 ms)");
    EXPECT_EQ (caption (ParameterIDs::feedback).getText(), "Feedback (100%)");

    // Discards the edit. The old 144 ms still in the caption must not be written back over the new
    // value.
    delay.hideEditor (true);
    EXPECT_NEAR (getParameter (processor, ParameterIDs::rpin6), 50.0f, 1.0e-4f);
}

//==============================================================================
TEST (ScopeRows, SortValuesIntoFiveRows)
{
    // The row is 2 - floor (value + 0.5), held to 0 to 4, so exact halves go to the upper row: 0.5
    // gives 2 - 1 = 1 and -0.5 gives 2 - 0 = 2, while -0.51 gives 2 + 1 = 3. For 3.0 the result of
    // -1 is held to 0. NaN needs a row as well, since it has no place in that order.
    const struct
    {
        float value;
        int row;
    } cases[] {
        { 0.2f, 2 },
        { -1.0f, 3 },
        { -2.0f, 4 },
        { 3.0f, 0 },
        { 2.5f, 0 },
        { 1.0f, 1 },
        { 0.5f, 1 },
        { 1.5f, 0 },
        { -0.5f, 2 },
        { -0.51f, 3 },
        { -1.5f, 3 },
        { -1.51f, 4 },
        { std::numeric_limits<float>::quiet_NaN(), 0 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (OutputDisplay::rowFor (c.value), c.row) << c.value;
}

TEST_F (EditorTest, ScrollsTheNewestOutputLevelIn)
{
    // With the wet path off, the display shows the input scaled by 15.
    setParameter (processor, ParameterIDs::wetLevel, -96.0f);
    processor.prepareToPlay (48000.0, 480);

    auto& dots = part<DotDisplay> ("dots");

    // From a display of silence: silence again changes no dot (the newest column of the even rows
    // is hidden); a level on row 3 shows at once; one on row 4 shows as the row 3 level moves left.
    const struct
    {
        float input;
        int row;
        // After scaling by 15 the inputs are 0.2, -1, -2.1 and 3, which fall on rows 2, 3, 4 and
        // 0.
        bool changesThePicture;
    } steps[] { { 0.2f / 15.0f, 2, false }, { -1.0f / 15.0f, 3, true }, { -0.14f, 4, true }, { 0.2f, 0, true } };

    for (size_t i = 0; i < std::size (steps); ++i)
    {
        processConstant (steps[i].input);
        EXPECT_EQ (dots.showNewest(), steps[i].changesThePicture) << i;

        // The newest column is at index 19 and older ones move left. After the third step the
        // first three levels are at 17, 18 and 19.
        for (size_t j = 0; j <= i; ++j)
            EXPECT_EQ (dots.getRows()[19 - i + j], steps[j].row);
    }

    // A tick without new audio changes nothing; several values in one tick make one column.
    const auto before = dots.getRows();
    EXPECT_FALSE (dots.showNewest());
    EXPECT_EQ (dots.getRows(), before);

    // Two values arrive before one tick, and the later one wins: -0.14 is shown on row 4 at index
    // 19. Index 18 still holds row 0 from the last step above, so the silence in between got no
    // column.
    processConstant (0.0f, 240);
    processConstant (-0.14f, 240);
    dots.showNewest();
    EXPECT_EQ (dots.getRows()[19], 4);
    EXPECT_EQ (dots.getRows()[18], 0);
}

TEST_F (EditorTest, StopsRepaintingTheDotsOnceALevelFillsThem)
{
    setParameter (processor, ParameterIDs::wetLevel, -96.0f);
    processor.prepareToPlay (48000.0, 480);
    auto& dots = part<DotDisplay> ("dots");

    // A level on an odd row and one on an even row: held, it scrolls in until every column shows
    // it, and from then on a column of the same level moving in changes no pixel.
    for (const auto& [input, row] : { std::pair { 1.0f / 15.0f, 1 }, std::pair { 0.2f, 0 } })
    {
        for (int i = 0; i < DotDisplay::numColumns; ++i)
        {
            processConstant (input);
            dots.showNewest();
        }

        // Column 0 is the oldest, so once it shows the level, the whole display does. Otherwise a
        // picture still scrolling would make the next check meaningless.
        ASSERT_EQ (dots.getRows()[0], row);
        processConstant (input);
        EXPECT_FALSE (dots.showNewest()) << row;
    }
}

TEST_F (EditorTest, ShowsTheLoadAsAWholePercentage)
{
    auto& cpu = part<CpuLoadLabel> ("cpu");
    // The label stays empty until its first showLoad().
    EXPECT_EQ (cpu.getText(), "");

    // A meter that has folded in blocks of these loads, starting from 0 %.
    const struct
    {
        double load;
        // One block moves the meter by a tenth of its load: 25 % gives 2.5, shown as 3, and 4.9 %
        // gives 0.49, shown as 0. The last case shows that the figure is not cut off at 100 %.
        const char* text;
    } cases[] { { 25.0, "CPU: 3%" }, { 4.9, "CPU: 0%" }, { 1176.0, "CPU: 118%" } };

    for (const auto& c : cases)
    {
        LoadMeter meter;
        meter.addBlock (c.load / 100.0, 1.0);
        CpuLoadLabel label (meter);
        label.showLoad();
        EXPECT_EQ (label.getText(), c.text) << c.load;
    }

    // Only a new figure changes the text.
    EXPECT_TRUE (cpu.showLoad());
    EXPECT_EQ (cpu.getText(), "CPU: 0%");
    EXPECT_FALSE (cpu.showLoad());
}

TEST (RestingTimer, RestsAfterTicksThatChangeNothingAndWakesAtTheFirstChange)
{
    auto changes = false;
    // The callback reads the flag by reference, so setting it here decides what the next tick
    // reports.
    RestingTimer timer ([&] { return changes; });
    EXPECT_EQ (timer.getTimerInterval(), RestingTimer::activeIntervalMs);

    const auto unchangedTicks = [&] (int count)
    {
        changes = false;
        for (int i = 0; i < count; ++i)
            timer.tick();
    };

    // A change before the stretch is over starts it again.
    unchangedTicks (RestingTimer::unchangedTicksBeforeRest - 1);
    changes = true;
    timer.tick();
    unchangedTicks (RestingTimer::unchangedTicksBeforeRest - 1);
    EXPECT_FALSE (timer.isResting());
    EXPECT_EQ (timer.getTimerInterval(), RestingTimer::activeIntervalMs);

    unchangedTicks (1);
    EXPECT_TRUE (timer.isResting());
    EXPECT_EQ (timer.getTimerInterval(), RestingTimer::restingIntervalMs);

    // Further idle ticks must leave it resting and not start the count over at the fast interval.
    unchangedTicks (1000);
    EXPECT_EQ (timer.getTimerInterval(), RestingTimer::restingIntervalMs);

    changes = true;
    timer.tick();
    EXPECT_FALSE (timer.isResting());
    EXPECT_EQ (timer.getTimerInterval(), RestingTimer::activeIntervalMs);
}

TEST_F (EditorTest, MarksWhereAHostsModulationMovesTheSound)
{
    const auto image = [this] { return editor->createComponentSnapshot (editor->getLocalBounds()); };
    // Taken before a marker has been shown, to compare with the picture at the end.
    const auto unmodulated = image();

    struct Case
    {
        const char* id;
        float amount;
        float sounding;   // where the sound stands, in the parameter's units
    };

    // A knob and a fader, and an amount that runs past the top of the range.
    for (const auto& c : { Case { ParameterIDs::feedback, 0.4f, 0.4f }, Case { ParameterIDs::wetLevel, -6.0f, -6.0f },
                           Case { ParameterIDs::feedback, 9.0f, PT2399Model::maxFeedback } })
    {
        const auto index = ParameterIndex::find (c.id);
        auto& marker = part<ModulationMarker> (juce::String (c.id) + ".modulation");
        const auto own = slider (c.id).getValue();

        processor.modulation.set (index, c.amount);
        marker.update();
        // The value is dereferenced on the next line, so the test has to stop if there is none.
        ASSERT_TRUE (marker.getShownProportion().has_value()) << c.id;
        // The slider itself converts the value to a position, so the marker has to follow the same
        // scale as the control.
        EXPECT_DOUBLE_EQ (*marker.getShownProportion(), slider (c.id).valueToProportionOfLength (c.sounding)) << c.id;
        EXPECT_TRUE (marker.isVisible()) << c.id;
        EXPECT_EQ (slider (c.id).getValue(), own) << c.id << ": the control stays where the user put it";

        // An amount of zero hides the marker again, which the picture comparison below depends on.
        processor.modulation.set (index, 0.0f);
        marker.update();
        EXPECT_FALSE (marker.isVisible()) << c.id;
    }

    // Without modulation the panel is as it always was, to the pixel.
    const auto after = image();
    // Stops at the first pixel that differs, as a marker left behind would otherwise report a long
    // list of failures.
    for (int y = 0; y < unmodulated.getHeight(); ++y)
        for (int x = 0; x < unmodulated.getWidth(); ++x)
            ASSERT_EQ (after.getPixelAt (x, y), unmodulated.getPixelAt (x, y)) << x << ", " << y;
}
