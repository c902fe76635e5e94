// Draws KESTREL's film strips and writes them as PNG files into a folder, each at the panel's own size
// and again at twice that ("@2x"), from the same vector drawing; and the application's icon, the big
// knob on a tile of the panel, at the sizes desktops look for (icon/Icon-SIZE.png). Every drawing step
// is deterministic, so running it again writes the same bytes.
//
//   kestrel-assets OUTPUT_FOLDER TYPEFACE.otf

#include "editor/look/EditorColours.h"

#include <juce_events/juce_events.h>
#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <iostream>

namespace
{
    using juce::Colour;
    using juce::Point;
    using juce::Rectangle;

    constexpr auto pi = juce::MathConstants<float>::pi;

    // The knobs sweep 270 degrees, from lower left over the top to lower right, like the sliders
    // that show them (angles clockwise from twelve o'clock).
    constexpr auto sweepStart = -0.75f * pi;
    constexpr auto sweepEnd = 0.75f * pi;

    const Colour panelDot { 0xff3a3a3a };
    const Colour rimLight { 0x66ffffff };

    using FrameDrawer = std::function<void (juce::Graphics&, Rectangle<float> frame, float proportion)>;

    /** Stacks numFrames frames top to bottom, frame 0 (proportion 0) on top. The sizes are those of
        the editor's 100 % panel; at a scale of 2 the same drawing fills twice as many pixels each way. */
    juce::Image drawStrip (int width, int frameHeight, int numFrames, const FrameDrawer& draw, int scale)
    {
        juce::Image strip (juce::Image::ARGB, width * scale, frameHeight * numFrames * scale, true);
        juce::Graphics g (strip);
        g.addTransform (juce::AffineTransform::scale ((float) scale));

        for (int i = 0; i < numFrames; ++i)
        {
            juce::Graphics::ScopedSaveState state (g);
            g.reduceClipRegion (0, i * frameHeight, width, frameHeight);
            g.setOrigin ({ 0, i * frameHeight });
            draw (g, { (float) width, (float) frameHeight }, numFrames > 1 ? (float) i / (float) (numFrames - 1) : 0.0f);
        }

        return strip;
    }

    Point<float> polar (Point<float> centre, float radius, float angle)
    {
        return centre.getPointOnCircumference (radius, angle);
    }

    //==============================================================================
    struct KnobStyle
    {
        float skirtRadius;   // the dark, fluted body
        float capRadius;     // the brushed-metal top
        float pointerWidth;
        float shadowRadius;
        int shadowOffset;
        int numFlutes;
        float scaleRadius;   // 0: no printed scale around the knob
    };

    void drawKnob (juce::Graphics& g, Rectangle<float> frame, const KnobStyle& style, float proportion)
    {
        const auto centre = frame.getCentre();
        const auto angle = sweepStart + proportion * (sweepEnd - sweepStart);

        // Printed scale on the panel: dots in the panel's dark ink at the ends and every tenth.
        if (style.scaleRadius > 0.0f)
        {
            g.setColour (panelDot);

            for (int i = 0; i <= 10; ++i)
            {
                const auto dotAngle = sweepStart + (float) i / 10.0f * (sweepEnd - sweepStart);
                const auto size = (i == 0 || i == 5 || i == 10) ? 6.0f : 4.0f;
                g.fillEllipse (Rectangle<float> (size, size).withCentre (polar (centre, style.scaleRadius, dotAngle)));
            }
        }

        juce::Path skirt;
        skirt.addEllipse (Rectangle<float> (2 * style.skirtRadius, 2 * style.skirtRadius).withCentre (centre));

        juce::DropShadow (juce::Colours::black.withAlpha (0.5f), (int) style.shadowRadius, { 0, style.shadowOffset })
            .drawForPath (g, skirt);

        // Body lit from above.
        g.setGradientFill ({ Colour (0xff4a4a4a), centre.x, centre.y - style.skirtRadius, Colour (0xff161616), centre.x,
                             centre.y + style.skirtRadius, false });
        g.fillPath (skirt);

        // Flutes around the edge turn with the knob.
        g.setColour (Colour (0xff0c0c0c).withAlpha (0.55f));
        for (int i = 0; i < style.numFlutes; ++i)
        {
            const auto fluteAngle = angle + 2.0f * pi * (float) i / (float) style.numFlutes;
            g.drawLine ({ polar (centre, style.skirtRadius * 0.86f, fluteAngle), polar (centre, style.skirtRadius - 0.5f, fluteAngle) },
                        juce::jmax (1.0f, style.skirtRadius * 0.035f));
        }

        g.setGradientFill (
            { rimLight, centre.x, centre.y - style.skirtRadius, juce::Colours::transparentWhite, centre.x, centre.y, false });
        g.drawEllipse (Rectangle<float> (2 * style.skirtRadius - 1.0f, 2 * style.skirtRadius - 1.0f).withCentre (centre), 1.0f);

        // Metal cap: a soft highlight up and to the left, a darker rim.
        const auto cap = Rectangle<float> (2 * style.capRadius, 2 * style.capRadius).withCentre (centre);
        juce::ColourGradient metal (Colour (0xfff4f4f2), centre.x - style.capRadius * 0.35f, centre.y - style.capRadius * 0.45f,
                                    Colour (0xff8c8c8a), centre.x + style.capRadius * 0.6f, centre.y + style.capRadius, true);
        metal.addColour (0.55, Colour (0xffc4c4c2));
        g.setGradientFill (metal);
        g.fillEllipse (cap);
        g.setColour (Colour (0xff202020).withAlpha (0.6f));
        g.drawEllipse (cap, juce::jmax (1.0f, style.capRadius * 0.03f));

        // Pointer: a cream line across the skirt, continued as a dark groove on the cap.
        g.setColour (Colour (0xfff3eee2));
        g.drawLine ({ polar (centre, style.capRadius + style.pointerWidth * 0.5f, angle),
                      polar (centre, style.skirtRadius - style.pointerWidth * 0.7f, angle) },
                    style.pointerWidth);
        g.setColour (Colour (0xff1e1e1e));
        g.drawLine ({ polar (centre, style.capRadius * 0.35f, angle), polar (centre, style.capRadius * 0.86f, angle) },
                    style.pointerWidth * 0.8f);
    }

    //==============================================================================
    // The fader cap rides from the bottom of its frame (proportion 0) to the top.
    constexpr float thumbHeight = 14.0f;

    void drawSliderThumb (juce::Graphics& g, Rectangle<float> frame, float proportion)
    {
        const auto travel = frame.getHeight() - thumbHeight - 2.0f;
        const auto top = 1.0f + travel * (1.0f - proportion);
        const auto cap = Rectangle<float> (1.0f, top, frame.getWidth() - 2.0f, thumbHeight);

        juce::Path outline;
        outline.addRoundedRectangle (cap, 2.5f);
        juce::DropShadow (juce::Colours::black.withAlpha (0.45f), 3, { 0, 1 }).drawForPath (g, outline);

        g.setGradientFill ({ Colour (0xfff2f2f0), cap.getX(), cap.getY(), Colour (0xffa8a8a6), cap.getX(), cap.getBottom(), false });
        g.fillPath (outline);
        g.setColour (Colour (0xff2a2a2a).withAlpha (0.7f));
        g.strokePath (outline, juce::PathStrokeType (1.0f));

        // Grip grooves either side of the index line.
        g.setColour (Colour (0xff000000).withAlpha (0.18f));
        for (auto dy : { -4.0f, 4.0f })
            g.fillRect (cap.getX() + 3.0f, cap.getCentreY() + dy - 0.5f, cap.getWidth() - 6.0f, 1.0f);

        g.setColour (Colour (0xff1a1a1a));
        g.fillRect (cap.getX() + 1.0f, cap.getCentreY() - 1.0f, cap.getWidth() - 2.0f, 2.0f);
    }

    void drawSliderTrack (juce::Graphics& g, Rectangle<float> area)
    {
        const auto slot = Rectangle<float> (area.getCentreX() - 2.0f, 1.0f, 4.0f, area.getHeight() - 2.0f);

        g.setColour (Colour (0xff1c1c1c));
        g.fillRoundedRectangle (slot, 2.0f);
        g.setColour (juce::Colours::white.withAlpha (0.45f));
        g.fillRect (slot.getRight(), slot.getY() + 2.0f, 1.0f, slot.getHeight() - 4.0f);

        // Marks at the ends, the quarters and, longer, at 0 dB in the middle.
        g.setColour (panelDot);
        for (int i = 0; i <= 4; ++i)
        {
            const auto y = juce::jmap ((float) i / 4.0f, slot.getBottom() - 7.0f, slot.getY() + 7.0f);
            const auto length = i == 2 ? 3.0f : 2.0f;
            g.fillRect (0.0f, y - 0.5f, length, 1.0f);
            g.fillRect (area.getRight() - length, y - 0.5f, length, 1.0f);
        }
    }

    //==============================================================================
    void drawButton (juce::Graphics& g, Rectangle<float> frame, bool on, const juce::Typeface::Ptr& typeface, const juce::String& label)
    {
        const auto body = frame.reduced (2.0f);

        juce::Path outline;
        outline.addRoundedRectangle (body, 4.0f);
        juce::DropShadow (juce::Colours::black.withAlpha (0.45f), 3, { 0, 1 }).drawForPath (g, outline);

        g.setGradientFill ({ Colour (on ? 0xff484848 : 0xff444444), body.getX(), body.getY(), Colour (on ? 0xff202020 : 0xff1c1c1c),
                             body.getX(), body.getBottom(), false });
        g.fillPath (outline);
        g.setColour (juce::Colours::white.withAlpha (0.16f));
        g.drawRoundedRectangle (body.reduced (0.5f), 3.5f, 1.0f);

        const auto led = Rectangle<float> (8.0f, 8.0f).withCentre ({ body.getX() + 10.0f, body.getCentreY() });

        if (on)
        {
            juce::ColourGradient glow (Colour (0xffff6a3c).withAlpha (0.55f), led.getCentreX(), led.getCentreY(),
                                       Colour (0xffff6a3c).withAlpha (0.0f), led.getCentreX() + 9.0f, led.getCentreY(), true);
            g.setGradientFill (glow);
            g.fillEllipse (led.expanded (5.0f));
        }

        juce::ColourGradient lamp (Colour (on ? 0xffffd2a8 : 0xff7a2a1e), led.getCentreX() - 1.0f, led.getCentreY() - 1.5f,
                                   Colour (on ? 0xffff4a22 : 0xff3a0e0a), led.getCentreX() + 3.0f, led.getBottom(), true);
        g.setGradientFill (lamp);
        g.fillEllipse (led);
        g.setColour (juce::Colours::black.withAlpha (0.6f));
        g.drawEllipse (led, 0.8f);

        g.setColour (Colour (on ? 0xfff6f2ea : 0xff9a9a9a));
        g.setFont (juce::FontOptions (typeface).withHeight (12.0f));
        g.drawText (label, body.withTrimmedLeft (18.0f).withTrimmedRight (3.0f), juce::Justification::centred, false);
    }

    //==============================================================================
    // The icon is drawn on a square of this many units and scaled to each size it is written at.
    constexpr float iconUnits = 256.0f;

    // Sizes of the desktop icon theme's usual folders (hicolor/SIZExSIZE/apps).
    constexpr int iconSizes[] { 16, 22, 24, 32, 48, 64, 128, 256 };

    /** The big knob, turned two thirds of its way, on a rounded tile of the panel's grey. */
    juce::Image drawIcon (int size, const KnobStyle& knob)
    {
        juce::Image icon (juce::Image::ARGB, size, size, true);
        juce::Graphics g (icon);
        g.addTransform (juce::AffineTransform::scale ((float) size / iconUnits));

        const auto tile = Rectangle<float> (iconUnits, iconUnits).reduced (12.0f);
        juce::Path outline;
        outline.addRoundedRectangle (tile, 36.0f);
        juce::DropShadow (juce::Colours::black.withAlpha (0.4f), 8, { 0, 3 }).drawForPath (g, outline);

        g.setGradientFill ({ EditorColours::panel.brighter (0.12f), 0.0f, tile.getY(), EditorColours::panel.darker (0.12f), 0.0f,
                             tile.getBottom(), false });
        g.fillPath (outline);
        g.setColour (juce::Colours::white.withAlpha (0.5f));
        g.drawRoundedRectangle (tile.reduced (1.0f), 35.0f, 2.0f);

        // The knob's frame is the strip's 222 units; shrunk so that its printed scale clears the tile's
        // edge, and lowered into the gap the scale leaves at the bottom.
        g.addTransform (juce::AffineTransform::scale (0.9f, 0.9f, iconUnits / 2, iconUnits / 2).translated (0.0f, 10.0f));
        drawKnob (g, Rectangle<float> (iconUnits, iconUnits), knob, 2.0f / 3.0f);
        return icon;
    }

    //==============================================================================
    bool writePng (const juce::Image& image, const juce::File& file)
    {
        file.deleteFile();
        juce::FileOutputStream out (file);

        if (! out.openedOk() || ! juce::PNGImageFormat().writeImageToStream (image, out))
        {
            std::cerr << "kestrel-assets: cannot write " << file.getFullPathName() << "\n";
            return false;
        }

        out.flush();
        std::cout << file.getFileName() << ": " << image.getWidth() << " x " << image.getHeight() << ", " << file.getSize() << " bytes\n";
        return true;
    }
}

int main (int argc, char* argv[])
{
    if (argc != 3)
    {
        std::cerr << "usage: kestrel-assets OUTPUT_FOLDER TYPEFACE.otf\n";
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI juce;

    const juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    const juce::File fontFile (juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]));

    juce::MemoryBlock fontData;
    if (! folder.isDirectory() || ! fontFile.loadFileAsData (fontData))
    {
        std::cerr << "kestrel-assets: need an existing folder and a readable typeface file\n";
        return 1;
    }

    const auto typeface = juce::Typeface::createSystemTypefaceFor (fontData.getData(), fontData.getSize());
    if (typeface == nullptr)
    {
        std::cerr << "kestrel-assets: " << fontFile.getFullPathName() << " is not a usable typeface\n";
        return 1;
    }

    const KnobStyle bigKnob { 78.0f, 54.0f, 6.0f, 12.0f, 5, 30, 100.0f };
    const KnobStyle smallKnob { 21.0f, 13.0f, 3.0f, 3.0f, 2, 18, 0.0f };

    const auto knobDrawer = [] (const KnobStyle& style) -> FrameDrawer
    { return [style] (juce::Graphics& g, Rectangle<float> frame, float p) { drawKnob (g, frame, style, p); }; };

    const auto trackDrawer = [] (juce::Graphics& g, Rectangle<float> frame, float) { drawSliderTrack (g, frame); };
    const auto buttonDrawer = [&typeface] (const char* label) -> FrameDrawer {
        return [&typeface, label] (juce::Graphics& g, Rectangle<float> frame, float p)
        { drawButton (g, frame, p > 0.5f, typeface, label); };
    };

    const struct
    {
        const char* name;
        int width, frameHeight, numFrames;
        FrameDrawer draw;
    } outputs[] {
        { "Big-Knob-Filmstrip", 222, 222, 129, knobDrawer (bigKnob) }, { "Small-Knob-Filmstrip", 64, 64, 129, knobDrawer (smallKnob) },
        { "Slider-01-Filmstrip", 24, 166, 67, drawSliderThumb },       { "Slide", 12, 153, 1, trackDrawer },
        { "Button-01-Filmstrip", 64, 33, 2, buttonDrawer ("BOOST") },  { "Button-Tap-Filmstrip", 64, 33, 2, buttonDrawer ("TAP") },
    };

    // Each image at the panel's own size, and at twice that for screens that show the editor larger.
    for (const auto& [suffix, scale] : { std::pair { "", 1 }, std::pair { "@2x", 2 } })
        for (const auto& output : outputs)
            if (! writePng (drawStrip (output.width, output.frameHeight, output.numFrames, output.draw, scale),
                            folder.getChildFile (juce::String (output.name) + suffix + ".png")))
                return 1;

    const auto iconFolder = folder.getChildFile ("icon");
    if (! iconFolder.createDirectory())
    {
        std::cerr << "kestrel-assets: cannot make " << iconFolder.getFullPathName() << "\n";
        return 1;
    }

    for (const auto size : iconSizes)
        if (! writePng (drawIcon (size, bigKnob), iconFolder.getChildFile ("Icon-" + juce::String (size) + ".png")))
            return 1;

    return 0;
}
