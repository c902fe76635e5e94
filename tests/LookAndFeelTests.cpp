/*
 * Draws film-strip controls into off-screen images and reads pixels back, so that frame choice,
 * placement and fallback are checked without opening a window. The helpers build strips whose
 * colours encode the frame number, and strips at twice the resolution with a different green, so
 * one pixel tells both the frame and the source. The draw helpers call the look-and-feel directly
 * on a scaled canvas. Later tests cover the compressed frames on their own, then through the
 * knobs, sliders and toggles, and last the fonts of the labels, buttons and menus.
 */
#include "editor/look/EmbeddedResources.h"
#include "editor/look/FilmStrip.h"
#include "editor/PluginEditor.h"

#include <gtest/gtest.h>

namespace
{
    using Editor = PT2399EffectEditor;

    // JUCE measures rotary angles clockwise from twelve o'clock. These are 1.25 pi and 2.75 pi, so
    // the knob sweeps 270 degrees from lower left over the top to lower right.
    constexpr float rotaryStart = 3.926991f;
    constexpr float rotaryEnd = 8.63938f;

    /** A strip whose frame i is filled with red = i, so a drawn pixel tells which frame was used;
        the green tells strips apart. */
    juce::Image numberedStrip (int width, int frameHeight, int numFrames, juce::uint8 green = 200)
    {
        // The frame number must fit the 8 bits of red, so a strip can have at most 256
        // distinguishable frames; the longest here has 129.
        juce::Image strip (juce::Image::ARGB, width, frameHeight * numFrames, true);
        juce::Graphics g (strip);
        for (int i = 0; i < numFrames; ++i)
        {
            g.setColour (juce::Colour ((juce::uint8) i, green, 100));
            g.fillRect (0, i * frameHeight, width, frameHeight);
        }
        return strip;
    }

    // The canvas starts fully transparent, so an alpha of 0 after drawing means that nothing
    // touched that pixel.
    juce::Image blankCanvas (int width, int height)
    {
        return juce::Image (juce::Image::ARGB, width, height, true);
    }

    /** A strip's frames as the build keeps those at twice the resolution: a PNG a frame, back to back. */
    juce::MemoryBlock pngsOf (const juce::Image& strip, int numFrames)
    {
        juce::MemoryBlock block;
        juce::MemoryOutputStream out (block, false);
        // The strip's height has to be a whole multiple of the frame count, or the division would
        // drop the last rows.
        const auto frameHeight = strip.getHeight() / numFrames;

        for (int i = 0; i < numFrames; ++i)
            juce::PNGImageFormat().writeImageToStream (strip.getClippedImage ({ 0, i * frameHeight, strip.getWidth(), frameHeight }), out);

        // Flushing trims the block to the bytes written. The stream grows its block ahead of need,
        // and spare bytes left at the end would read as stray data after the last PNG.
        out.flush();
        return block;
    }

    /** A strip's frames kept compressed, together with the bytes they are read from. */
    FilmStrip::DoubleResolution compressedFrames (const juce::Image& strip, int numFrames)
    {
        struct Owner
        {
            // The bytes move into the owner first and the frames are then built over them at their
            // final address.
            explicit Owner (juce::MemoryBlock data) : bytes (std::move (data)), frames (bytes.getData(), bytes.getSize()) {}

            // Declaration order matters: members are built in this order and destroyed in reverse,
            // so the bytes exist before the frames that read them and outlive them.
            juce::MemoryBlock bytes;
            CompressedFrames frames;
        };

        const auto owner = std::make_shared<Owner> (pngsOf (strip, numFrames));
        // The result points at the frames but shares ownership of the whole owner, which keeps the
        // bytes alive for as long as a look-and-feel holds the frames.
        return { owner, &owner->frames };
    }

    // Exact comparison with no tolerance. Both images should have one size, as the walk covers the
    // bounds of the first.
    bool samePixels (const juce::Image& a, const juce::Image& b)
    {
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return false;
        return true;
    }

    bool isBlank (const juce::Image& image)
    {
        return samePixels (image, blankCanvas (image.getWidth(), image.getHeight()));
    }

    /** A knob set up as the editor sets up its own. */
    struct Knob : juce::Slider
    {
        // The component ID is what the look-and-feel goes by when it decides on the extra tick of
        // the range arc, so tests of the arc must pass the ID of a real parameter.
        explicit Knob (const juce::String& id = {}) : juce::Slider (juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox)
        {
            setComponentID (id);
            setRotaryParameters (rotaryStart, rotaryEnd, true);
        }
    };

    /** A canvas for a control of this size on a screen of this scale, and a context that draws on it in the control's pixels. */
    struct ScaledCanvas
    {
        // The image is sized in physical pixels while the context keeps the control's own units: a
        // 112 x 112 control at 1.25 gets a 140 x 140 image, and drawing code still works with 112.
        ScaledCanvas (int width, int height, float scale)
            : image (blankCanvas (juce::roundToInt ((float) width * scale), juce::roundToInt ((float) height * scale)))
        {
            g.addTransform (juce::AffineTransform::scale (scale));
        }

        // The image must stay declared before the context, whose initialiser draws on it.
        juce::Image image;
        juce::Graphics g { image };
    };

    // The proportion goes straight to the drawing call, so the slider's own value plays no part in
    // the frame that is drawn.
    juce::Image drawKnob (juce::LookAndFeel& lookAndFeel, juce::Slider& slider, int width, int height, float proportion, float scale = 1.0f)
    {
        ScaledCanvas canvas (width, height, scale);
        lookAndFeel.drawRotarySlider (canvas.g, 0, 0, width, height, proportion, rotaryStart, rotaryEnd, slider);
        return canvas.image;
    }

    juce::Image drawSlider (juce::LookAndFeel& lookAndFeel, juce::Slider& slider, int width, int height, float scale = 1.0f)
    {
        ScaledCanvas canvas (width, height, scale);
        slider.setSize (width, height);
        // The position handed over is a fixed 10, whatever the slider's value. The thumb tests set
        // the value and expect the frame to follow it, so they also show that the frame does not
        // come from this argument.
        lookAndFeel.drawLinearSlider (canvas.g, 0, 0, width, height, 10.0f, 0.0f, (float) height, slider.getSliderStyle(), slider);
        return canvas.image;
    }

    juce::Image drawToggle (juce::LookAndFeel& lookAndFeel, juce::ToggleButton& button, bool highlighted, bool down, float scale = 1.0f)
    {
        // The canvas takes its size from the button, so callers must size the button first.
        ScaledCanvas canvas (button.getWidth(), button.getHeight(), scale);
        lookAndFeel.drawToggleButton (canvas.g, button, highlighted, down);
        return canvas.image;
    }

    /** Counts the separate marks crossing the circle of this radius about the centre. */
    int marksOnCircle (const juce::Image& image, juce::Point<float> centre, float radius)
    {
        int marks = 0;
        bool previous = false, first = false;

        // Quarter-degree steps: at radius 30 they lie about 0.13 pixels apart, so no mark can slip
        // between two samples.
        for (int step = 0; step < 1440; ++step)
        {
            const auto point = centre.getPointOnCircumference (radius, juce::MathConstants<float>::twoPi * (float) step / 1440.0f);
            // The threshold ignores the faint fringe that antialiasing leaves beside a mark.
            const auto lit = image.getPixelAt (juce::roundToInt (point.x), juce::roundToInt (point.y)).getAlpha() > 60;

            // Marks are counted where dark turns to lit. The first step has no predecessor, so its
            // state is only remembered for the wrap-around below.
            if (step == 0)
                first = lit;
            else if (lit && ! previous)
                ++marks;

            previous = lit;
        }

        // A mark that begins exactly at the first step has no rising edge in the loop and is added
        // here. If the last step is lit too, the mark runs across the starting point and its edge
        // was already counted.
        return marks + (first && ! previous ? 1 : 0);
    }
}

//==============================================================================
TEST (FilmStripFrames, ChoosesTheNearestFrame)
{
    // The frame is the proportion times the last index, rounded to the nearest, with a half going
    // up: 0.00390625 x 128 is 0.5 and gives 1, while 0.0038 x 128 is 0.486 and gives 0.
    // Proportions outside 0 to 1 stop at the first or last frame.
    const struct
    {
        float proportion;
        int numFrames;
        int expected;
    } cases[] {
        { 0.0f, 129, 0 },  { 0.5f, 129, 64 },  { 1.0f, 129, 128 }, { 0.00390625f, 129, 1 }, { 0.0038f, 129, 0 },
        { -0.3f, 129, 0 }, { 1.7f, 129, 128 }, { 0.5f, 67, 33 },   { 0.99f, 67, 65 },       { 1.0f, 2, 1 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (FilmStrip (blankCanvas (4, 4 * c.numFrames), c.numFrames).frameFor (c.proportion), c.expected)
            << c.proportion << " of " << c.numFrames;
}

TEST (FilmStripFrames, DerivesFrameCountsFromTheStrips)
{
    // A knob's frame count is height over width in whole numbers, and its frame height is the
    // height over that count. So 50 x 120 gives 2 frames of 60, not 50, and 40 x 30, less than one
    // square, gives none.
    const struct
    {
        int width, height, frames, frameSize;
    } knobs[] {
        { 222, 28638, 129, 222 }, { 64, 8256, 129, 64 }, { 50, 120, 2, 60 }, { 40, 30, 0, 0 }, { 0, 0, 0, 0 },
    };

    for (const auto& k : knobs)
    {
        Editor::FilmStripLookAndFeel lookAndFeel;
        lookAndFeel.setFilmStrip (k.width > 0 ? blankCanvas (k.width, k.height) : juce::Image());
        EXPECT_EQ (lookAndFeel.getFilmStrip().getNumFrames(), k.frames) << k.width << " x " << k.height;
        EXPECT_EQ (lookAndFeel.getFilmStrip().getFrameHeight(), k.frameSize) << k.width << " x " << k.height;
    }

    // Slider strips are split into 67 frames whatever their proportions: 11122 / 67 = 166.
    const struct
    {
        int width, height, frames, frameHeight;
    } sliders[] { { 24, 11122, 67, 166 }, { 10, 670, 67, 10 }, { 0, 0, 0, 0 } };

    for (const auto& s : sliders)
    {
        Editor::FilmStripSliderLookAndFeel lookAndFeel;
        lookAndFeel.setFilmStrip (s.width > 0 ? blankCanvas (s.width, s.height) : juce::Image(), blankCanvas (12, 153));
        EXPECT_EQ (lookAndFeel.getFilmStrip().getNumFrames(), s.frames) << s.height;
        EXPECT_EQ (lookAndFeel.getFilmStrip().getFrameHeight(), s.frameHeight) << s.height;
        // The track is judged apart from the thumb strip, and stays usable even in the case where
        // the thumb image is missing.
        EXPECT_TRUE (lookAndFeel.getTrack().isUsable());
    }

    // A toggle strip is halved, and an odd row is dropped: a height of 7 gives two frames of 3.
    const struct
    {
        int width, height, frames, frameHeight;
    } buttons[] { { 64, 66, 2, 33 }, { 10, 7, 2, 3 }, { 0, 0, 0, 0 } };

    for (const auto& b : buttons)
    {
        Editor::FilmStripToggleButtonLookAndFeel lookAndFeel;
        lookAndFeel.setFilmStrip (b.width > 0 ? blankCanvas (b.width, b.height) : juce::Image());
        EXPECT_EQ (lookAndFeel.getFilmStrip().getNumFrames(), b.frames) << b.height;
        EXPECT_EQ (lookAndFeel.getFilmStrip().getFrameHeight(), b.frameHeight) << b.height;
    }
}

TEST (FilmStripKnob, DrawsTheFrameOfItsPositionCentredAndSquare)
{
    Editor::FilmStripLookAndFeel lookAndFeel;
    lookAndFeel.setFilmStrip (numberedStrip (40, 40, 129));
    Knob slider;

    for (const auto& [proportion, frame] : { std::pair { 0.0f, 0 }, std::pair { 0.5f, 64 }, std::pair { 1.0f, 128 } })
    {
        // A 100 x 60 knob shows a 60 x 60 frame 20 pixels in.
        const auto canvas = drawKnob (lookAndFeel, slider, 100, 60, proportion);
        // The first and last pixels of the square, which spans columns 20 to 79 and rows 0 to 59.
        // The columns just outside it, 19 and 80, must stay untouched.
        EXPECT_EQ (canvas.getPixelAt (20, 0).getRed(), frame);
        EXPECT_EQ (canvas.getPixelAt (79, 59).getRed(), frame);
        EXPECT_EQ (canvas.getPixelAt (50, 30).getRed(), frame);
        EXPECT_EQ (canvas.getPixelAt (19, 30).getAlpha(), 0);
        EXPECT_EQ (canvas.getPixelAt (80, 30).getAlpha(), 0);
    }
}

TEST (FilmStripSlider, DrawsTheTrackWholeAndTheThumbNeverEnlarged)
{
    Editor::FilmStripSliderLookAndFeel lookAndFeel;
    auto track = blankCanvas (12, 153);
    track.clear (track.getBounds(), juce::Colours::blue);

    juce::Slider slider (juce::Slider::LinearVertical, juce::Slider::NoTextBox);
    slider.setRange (0.0, 1.0);

    // Opaque thumb frames hide the track; the 24-pixel frame is squeezed into a 20-pixel slider.
    lookAndFeel.setFilmStrip (numberedStrip (24, 166, 67), track);
    // With 67 frames the last index is 66, so a value of 0.5 picks frame 33.
    for (const auto& [value, frame] : { std::pair { 0.0, 0 }, std::pair { 0.5, 33 }, std::pair { 1.0, 66 } })
    {
        slider.setValue (value);
        const auto canvas = drawSlider (lookAndFeel, slider, 20, 200);
        // Only the width is squeezed. The frame keeps its 166 rows, centred in 200 from row 17 to
        // 182, so rows 16 and 183 are empty. The samples sit a little inside the corners, away
        // from the edges.
        EXPECT_EQ (canvas.getPixelAt (1, 19).getRed(), frame);
        EXPECT_EQ (canvas.getPixelAt (18, 180).getRed(), frame);
        EXPECT_EQ (canvas.getPixelAt (10, 16).getAlpha(), 0);
        EXPECT_EQ (canvas.getPixelAt (10, 183).getAlpha(), 0);
    }

    // With see-through frames the track shows at its own size, centred.
    lookAndFeel.setFilmStrip (blankCanvas (24, 166 * 67), track);
    // The 12 x 153 track in 20 x 166 covers columns 4 to 15. The spare 13 rows halve to 6.5, which
    // goes down to 6, so it covers rows 6 to 158 and row 5 stays clear.
    const auto canvas = drawSlider (lookAndFeel, slider, 20, 166);
    EXPECT_EQ (canvas.getPixelAt (4, 6), juce::Colours::blue);
    EXPECT_EQ (canvas.getPixelAt (15, 158), juce::Colours::blue);
    EXPECT_EQ (canvas.getPixelAt (3, 80).getAlpha(), 0);
    EXPECT_EQ (canvas.getPixelAt (16, 80).getAlpha(), 0);
    EXPECT_EQ (canvas.getPixelAt (10, 5).getAlpha(), 0);
}

TEST (FilmStripToggle, ShowsOffAboveAndOnBelowWhateverTheMouseDoes)
{
    Editor::FilmStripToggleButtonLookAndFeel lookAndFeel;
    lookAndFeel.setFilmStrip (numberedStrip (64, 33, 2));

    juce::ToggleButton button;
    button.setSize (52, 27);

    for (const auto on : { false, true })
    {
        button.setToggleState (on, juce::dontSendNotification);

        // Idle, hovered and pressed in turn: the frame must depend on the toggle state alone.
        for (const auto& [highlighted, down] : { std::pair { false, false }, std::pair { true, false }, std::pair { true, true } })
        {
            const auto canvas = drawToggle (lookAndFeel, button, highlighted, down);
            EXPECT_EQ (canvas.getPixelAt (2, 2).getRed(), on ? 1 : 0);
            EXPECT_EQ (canvas.getPixelAt (49, 24).getRed(), on ? 1 : 0);
        }
    }
}

TEST (FilmStripFallback, DrawsTheStockControlWithoutAUsableStrip)
{
    juce::LookAndFeel_V4 stock;

    {
        Editor::FilmStripLookAndFeel lookAndFeel;
        Knob slider;

        // Two ways to have no usable frames: no image at all, and one less tall than wide, which
        // yields a frame count of 0.
        for (const auto& strip : { juce::Image(), blankCanvas (40, 30) })
        {
            lookAndFeel.setFilmStrip (strip);
            EXPECT_TRUE (samePixels (drawKnob (lookAndFeel, slider, 62, 62, 0.3f), drawKnob (stock, slider, 62, 62, 0.3f)));
        }
    }

    {
        Editor::FilmStripSliderLookAndFeel lookAndFeel;
        juce::Slider slider (juce::Slider::LinearVertical, juce::Slider::NoTextBox);
        slider.setRange (0.0, 1.0);
        slider.setValue (0.4);

        // A track alone is not enough: without thumb frames the whole slider goes to the stock
        // drawing.
        lookAndFeel.setFilmStrip ({}, blankCanvas (12, 153));
        EXPECT_TRUE (samePixels (drawSlider (lookAndFeel, slider, 24, 166), drawSlider (stock, slider, 24, 166)));

        // A style the strips do not cover goes to the stock drawing even with a strip.
        lookAndFeel.setFilmStrip (numberedStrip (24, 166, 67), blankCanvas (12, 153));
        slider.setSliderStyle (juce::Slider::LinearHorizontal);
        EXPECT_TRUE (samePixels (drawSlider (lookAndFeel, slider, 166, 24), drawSlider (stock, slider, 166, 24)));
    }

    {
        Editor::FilmStripToggleButtonLookAndFeel lookAndFeel;
        lookAndFeel.setFilmStrip ({});
        // The text gives the stock drawing a label to paint, so the comparison covers that as well
        // as the tick box.
        juce::ToggleButton button ("Boost");
        button.setSize (52, 27);
        EXPECT_TRUE (samePixels (drawToggle (lookAndFeel, button, false, false), drawToggle (stock, button, false, false)));
    }
}

TEST (FilmStripRangeArc, MarksTheEndsAndTheCapacitorDefault)
{
    // See-through frames, so that only the arc and its ticks show.
    Editor::FilmStripLookAndFeel smallKnobs, bigKnobs;
    // The arc is opt-in. The big knobs never ask for it, which is why RPIN6 expects no ticks.
    smallKnobs.setFilmStrip (blankCanvas (64, 64 * 129));
    smallKnobs.setDrawsRangeArc (true);
    bigKnobs.setFilmStrip (blankCanvas (222, 222 * 129));

    // Two ticks mark the ends of the range; C3 and C6 have a third.
    const struct
    {
        const char* componentID;
        Editor::FilmStripLookAndFeel& lookAndFeel;
        int ticks;
    } cases[] {
        { "FEEDBACK_HPF", smallKnobs, 2 }, { "BRIGHTNESS", smallKnobs, 2 }, { "C3", smallKnobs, 3 },
        { "C6", smallKnobs, 3 },           { "RPIN6", bigKnobs, 0 },
    };

    for (const auto& c : cases)
    {
        Knob slider (c.componentID);
        const auto canvas = drawKnob (c.lookAndFeel, slider, 62, 62, 0.5f);

        // Ticks reach from radius 25 to 30; the arc lies at 30.
        EXPECT_EQ (marksOnCircle (canvas, { 31.0f, 31.0f }, 27.5f), c.ticks) << c.componentID;
        EXPECT_EQ (marksOnCircle (canvas, { 31.0f, 31.0f }, 30.0f) > 0, c.ticks > 0) << c.componentID;
    }

    // The extra tick of the capacitor knobs points up and to the right.
    Knob c3 ("C3");
    const auto canvas = drawKnob (smallKnobs, c3, 62, 62, 0.5f);
    // Here the angle runs clockwise from three o'clock, as y grows downwards. It comes to -0.75 pi
    // + 0.4875 pi = -0.2625 pi, about -47 degrees, which puts the sample near (49.7, 10.8).
    const auto tickAngle = -0.75f * juce::MathConstants<float>::pi + 0.325f * 1.5f * juce::MathConstants<float>::pi;
    const auto onTick = juce::Point<float> (31.0f + 27.5f * std::cos (tickAngle), 31.0f + 27.5f * std::sin (tickAngle));
    // The tolerance leaves room for antialiasing, since the rounded pixel need not lie fully
    // inside the tick.
    EXPECT_NEAR (canvas.getPixelAt (juce::roundToInt (onTick.x), juce::roundToInt (onTick.y)).getRed(), 0xae, 8);
    EXPECT_GT (onTick.x, 31.0f);
    EXPECT_LT (onTick.y, 31.0f);

    // A 100 x 60 knob has an arc of outer radius 29 about its square's centre; 8 pixels get none.
    Knob hpf ("FEEDBACK_HPF");
    EXPECT_GT (drawKnob (smallKnobs, hpf, 100, 60, 0.5f).getPixelAt (50, 1).getAlpha(), 100);
    // The two sizes pin the limit exactly: a knob of 8 pixels draws no arc, one of 9 does.
    EXPECT_TRUE (isBlank (drawKnob (smallKnobs, c3, 8, 8, 0.5f)));
    EXPECT_FALSE (isBlank (drawKnob (smallKnobs, c3, 9, 9, 0.5f)));
}

//==============================================================================
TEST (CompressedFrames, FindsTheFramesWithoutDecodingAndKeepsTheLastFewDecoded)
{
    const auto encoded = compressedFrames (numberedStrip (8, 6, 20), 20);
    auto& frames = *encoded;
    ASSERT_EQ (frames.getNumFrames(), 20);
    EXPECT_EQ (frames.getFrameSize(), juce::Point<int> (8, 6));

    for (const auto index : { 0, 7, 19 })
    {
        const auto frame = frames.getFrame (index);
        ASSERT_EQ (frame.getBounds(), juce::Rectangle<int> (8, 6)) << index;
        EXPECT_EQ (frame.getPixelAt (3, 3).getRed(), index);
    }

    // An index outside the range yields an invalid image rather than the nearest frame, unlike the
    // clamping of proportions in the strip.
    EXPECT_FALSE (frames.getFrame (-1).isValid());
    EXPECT_FALSE (frames.getFrame (20).isValid());

    // Drawn again, a frame is the one decoded before, until enough others have been drawn since.
    const auto first = frames.getFrame (3);
    // Equal pixel data means the same shared image, not merely an equal picture. Holding on to the
    // first image also keeps its memory in use, so a later decode cannot land at the same address
    // and pass for it.
    EXPECT_EQ (frames.getFrame (3).getPixelData(), first.getPixelData());

    // One fewer than the number kept: together with frame 3 they just fill the store, so frame 3
    // must survive.
    for (int i = 0; i < (int) CompressedFrames::framesKeptDecoded - 1; ++i)
        frames.getFrame (10 + i);

    EXPECT_EQ (frames.getFrame (3).getPixelData(), first.getPixelData());

    // One more distinct frame than before pushes frame 3 out. The indices run from 10 and the
    // strip has 20 frames, so this needs framesKeptDecoded to be at most 10.
    for (int i = 0; i < (int) CompressedFrames::framesKeptDecoded; ++i)
        frames.getFrame (10 + i);

    const auto again = frames.getFrame (3);
    EXPECT_NE (again.getPixelData(), first.getPixelData());
    EXPECT_EQ (again.getPixelAt (3, 3).getRed(), 3);
}

TEST (CompressedFrames, FindsNoFramesInDataThatIsNotWholePngsOfOneSize)
{
    const auto whole = pngsOf (numberedStrip (8, 6, 3), 3);
    auto twoSizes = whole;
    const auto taller = pngsOf (numberedStrip (8, 7, 1), 1);
    twoSizes.append (taller.getData(), taller.getSize());
    auto strayByte = whole;
    strayByte.append ("x", 1);
    const char text[] = "not a picture at all";

    // One defect anywhere voids the whole set. Even where three good PNGs come first, the count is
    // 0, not 3, so a strip never works with part of its frames. The block cut by 5 bytes ends
    // inside the closing chunk of its last PNG.
    const struct
    {
        const char* name;
        juce::MemoryBlock data;
    } cases[] {
        { "nothing", {} },
        { "text", juce::MemoryBlock (text, sizeof (text)) },
        { "cut short", juce::MemoryBlock (whole.getData(), whole.getSize() - 5) },
        { "followed by a stray byte", strayByte },
        { "frames of two sizes", twoSizes },
    };

    for (const auto& c : cases)
        EXPECT_EQ (CompressedFrames (c.data.getData(), c.data.getSize()).getNumFrames(), 0) << c.name;

    // A null pointer is refused whatever size comes with it.
    EXPECT_EQ (CompressedFrames (nullptr, 100).getNumFrames(), 0);
}

TEST (FilmStripDoubleResolution, DrawsFromTheLargerFramesAboveOne)
{
    // The strip's frames are green 200, those at twice the resolution green 50.
    Editor::FilmStripLookAndFeel lookAndFeel;
    lookAndFeel.setFilmStrip (numberedStrip (40, 40, 129), compressedFrames (numberedStrip (80, 80, 129, 50), 129));
    Knob slider;

    // The scale of 1 comes back at the end to show that the source is chosen afresh at each draw
    // and the larger frames do not stick.
    const struct
    {
        float scale;
        int green;
    } cases[] { { 1.0f, 200 }, { 0.5f, 200 }, { 1.25f, 50 }, { 2.0f, 50 }, { 3.0f, 50 }, { 1.0f, 200 } };

    for (const auto& c : cases)
    {
        // The middle frame, whatever the scale.
        const auto canvas = drawKnob (lookAndFeel, slider, 62, 62, 0.5f, c.scale);
        const auto middle = canvas.getPixelAt (canvas.getWidth() / 2, canvas.getHeight() / 2);
        EXPECT_EQ (middle.getRed(), 64) << c.scale;
        EXPECT_EQ (middle.getGreen(), c.green) << c.scale;
    }
}

TEST (FilmStripDoubleResolution, KeepsToTheStripWhenTheLargerFramesDoNotFit)
{
    // The strip's frames are 40 x 40, so the larger ones need 80 in both directions and the same
    // count of 129. One mismatch is enough to set them aside.
    const struct
    {
        const char* name;
        FilmStrip::DoubleResolution frames;
    } cases[] {
        { "none", {} },
        { "too narrow", compressedFrames (numberedStrip (60, 80, 129, 50), 129) },
        { "too short", compressedFrames (numberedStrip (80, 60, 129, 50), 129) },
        { "the same size", compressedFrames (numberedStrip (40, 40, 129, 50), 129) },
        { "too few", compressedFrames (numberedStrip (80, 80, 128, 50), 128) },
    };

    for (const auto& c : cases)
    {
        Editor::FilmStripLookAndFeel lookAndFeel;
        lookAndFeel.setFilmStrip (numberedStrip (40, 40, 129), c.frames);
        Knob slider;

        // At a scale of 2 the 62-pixel knob fills 124 pixels, so (62, 62) is its middle. Scale 2
        // would pick the larger frames if they had been accepted.
        const auto canvas = drawKnob (lookAndFeel, slider, 62, 62, 0.0f, 2.0f);
        EXPECT_EQ (canvas.getPixelAt (62, 62).getGreen(), 200) << c.name;
        EXPECT_EQ (canvas.getPixelAt (62, 62).getRed(), 0) << c.name;
    }
}

TEST (FilmStripDoubleResolution, SlidersAndTogglesUseItToo)
{
    // Sliders: the thumb from an opaque strip, the track, blue and at twice the resolution red,
    // behind see-through thumb frames.
    auto track = blankCanvas (12, 153);
    track.clear (track.getBounds(), juce::Colours::blue);
    auto largerTrack = blankCanvas (24, 306);
    largerTrack.clear (largerTrack.getBounds(), juce::Colours::red);

    // Two look-and-feels keep the layers apart: an opaque thumb would hide the track, and
    // see-through thumbs let its colour reach the canvas.
    Editor::FilmStripSliderLookAndFeel thumbs, tracks;
    thumbs.setFilmStrip (numberedStrip (24, 166, 67), track, compressedFrames (numberedStrip (48, 332, 67, 50), 67));
    tracks.setFilmStrip (blankCanvas (24, 166 * 67), track, compressedFrames (blankCanvas (48, 332 * 67), 67),
                         compressedFrames (largerTrack, 1));

    juce::Slider slider (juce::Slider::LinearVertical, juce::Slider::NoTextBox);
    slider.setRange (0.0, 1.0);
    slider.setValue (1.0);

    for (const auto scale : { 1.0f, 2.0f })
    {
        const auto larger = scale > 1.0f;
        // Takes a point in the slider's own units to the canvas: (10, 100) at a scale of 2 is
        // pixel (20, 200).
        const auto at = [scale] (const juce::Image& image, int x, int y)
        { return image.getPixelAt (juce::roundToInt ((float) x * scale), juce::roundToInt ((float) y * scale)); };

        const auto thumb = at (drawSlider (thumbs, slider, 20, 200, scale), 10, 100);
        EXPECT_EQ (thumb.getRed(), 66) << scale;
        EXPECT_EQ (thumb.getGreen(), larger ? 50 : 200) << scale;

        EXPECT_EQ (at (drawSlider (tracks, slider, 20, 166, scale), 10, 80), larger ? juce::Colours::red : juce::Colours::blue) << scale;
    }

    Editor::FilmStripToggleButtonLookAndFeel toggles;
    toggles.setFilmStrip (numberedStrip (64, 33, 2), compressedFrames (numberedStrip (128, 66, 2, 50), 2));
    juce::ToggleButton button;
    button.setSize (52, 27);
    button.setToggleState (true, juce::dontSendNotification);

    for (const auto scale : { 1.0f, 2.0f })
    {
        const auto canvas = drawToggle (toggles, button, false, false, scale);
        const auto middle = canvas.getPixelAt (canvas.getWidth() / 2, canvas.getHeight() / 2);
        EXPECT_EQ (middle.getRed(), 1) << scale;
        EXPECT_EQ (middle.getGreen(), scale > 1.0f ? 50 : 200) << scale;
    }
}

TEST (FilmStripDoubleResolution, DrawsThePixelsOfTheWholeStripsAtEveryScale)
{
    // The shipped big knob: its frames drawn from the frames kept compressed, against the same
    // frames cut from the whole strip at twice the resolution, as the editor drew them before.
    const auto whole = juce::ImageFileFormat::loadFrom (juce::File (KESTREL_TEST_RESOURCES).getChildFile ("Big-Knob-Filmstrip@2x.png"));
    // The source rectangles below count in steps of 444, twice the 222 of the ordinary strip, so
    // any other width would cut across frames.
    ASSERT_EQ (whole.getWidth(), 444);

    const auto strips = EmbeddedResources::sharedFilmStrips();
    Editor::FilmStripLookAndFeel lookAndFeel;
    lookAndFeel.setFilmStrip (strips->bigKnob.image, strips->bigKnob.doubleResolution);
    // Without the larger frames the knob would fall back to the ordinary strip and the comparison
    // would no longer test the compressed ones.
    ASSERT_TRUE (lookAndFeel.getFilmStrip().hasDoubleResolution());
    Knob slider;

    for (const auto scale : { 1.25f, 1.75f, 2.0f, 3.0f })
    {
        // Both ends, their neighbours and the middle. Dividing by 128 is exact in floating point,
        // so each proportion leads back to its own frame.
        for (const auto frame : { 0, 1, 64, 127, 128 })
        {
            ScaledCanvas expected (112, 112, scale);
            // The knob is square, so its frame fills it and the reference can draw to the full 112
            // x 112. Frame 64, for example, starts at row 64 x 444 = 28416.
            expected.g.drawImage (whole, 0, 0, 112, 112, 0, frame * 444, 444, 444);

            const auto canvas = drawKnob (lookAndFeel, slider, 112, 112, (float) frame / 128.0f, scale);
            // The match must be exact, so resampling at fractional scales may not treat the edges
            // of a separate frame differently from those of a frame cut out of the strip.
            EXPECT_TRUE (samePixels (canvas, expected.image)) << "frame " << frame << " at " << scale;
        }
    }
}

//==============================================================================
TEST (UIFontLookAndFeel, UsesTheEmbeddedTypefaceAtItsHeights)
{
    Editor::UIFontLookAndFeel lookAndFeel;
    juce::LookAndFeel_V4 stock;

    juce::Label label;
    label.setFont (juce::Font (juce::FontOptions (19.0f)));
    juce::TextButton button;
    juce::ComboBox box;

    // Until a typeface is set, the label keeps its own font and the button and box get the stock
    // ones.
    EXPECT_EQ (lookAndFeel.getLabelFont (label).getHeight(), 19.0f);
    EXPECT_EQ (lookAndFeel.getTextButtonFont (button, 22), stock.getTextButtonFont (button, 22));
    EXPECT_EQ (lookAndFeel.getComboBoxFont (box), stock.getComboBoxFont (box));

    lookAndFeel.setTypeface (EmbeddedResources::loadTypeface());
    ASSERT_NE (lookAndFeel.getTypeface(), nullptr);

    // With a typeface the label's own 19 gives way to 13. The button's font follows its height, 20
    // for a button of 22, while one of 10 still gets 12, more than its own height.
    const struct
    {
        juce::Font font;
        float height;
    } cases[] {
        { lookAndFeel.getLabelFont (label), 13.0f },
        { lookAndFeel.getComboBoxFont (box), 13.0f },
        { lookAndFeel.getPopupMenuFont(), 13.0f },
        { lookAndFeel.getTextButtonFont (button, 22), 20.0f },
        { lookAndFeel.getTextButtonFont (button, 10), 12.0f },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (c.font.getHeight(), c.height);
        // The name shows that the embedded typeface is really in use, as a substituted system font
        // could have the right height too.
        EXPECT_EQ (c.font.getTypefaceName(), "Standard");
    }
}
