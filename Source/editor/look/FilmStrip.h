#pragma once

#include "CompressedFrames.h"

#include <juce_graphics/juce_graphics.h>

#include <memory>

/** An image of control positions: frames as wide as the image, stacked top to bottom, frame 0 on
    top. A strip without an image, or too small to hold its frames, is unusable, and the
    look-and-feels then draw the framework's stock controls.

    A strip may also have the same frames drawn at twice the resolution, for screens that show the
    editor larger than its own pixels (zoom, host or desktop scale): frames drawn at a scale above
    1 come from them, so that they are shrunk rather than blown up. Those are kept compressed and
    decoded one by one as they are drawn (CompressedFrames), and are used only when there is one
    for every frame of the strip, exactly twice as wide and high. */
class FilmStrip
{
public:
    /** The frames at twice the resolution, shared by every strip that draws from them. */
    using DoubleResolution = std::shared_ptr<CompressedFrames>;

    FilmStrip() = default;

    /** A strip of a known number of frames. */
    FilmStrip (const juce::Image& image, int numFrames);

    /** A strip of square frames, as tall as the image is wide. */
    static FilmStrip ofSquareFrames (const juce::Image& image);

    void setDoubleResolution (DoubleResolution);
    bool hasDoubleResolution() const noexcept { return doubleResolution != nullptr; }

    bool isUsable() const noexcept { return image.isValid() && numFrames > 0 && frameHeight > 0; }

    int getNumFrames() const noexcept { return numFrames; }
    int getFrameWidth() const noexcept { return image.getWidth(); }
    int getFrameHeight() const noexcept { return frameHeight; }
    const juce::Image& getImage() const noexcept { return image; }

    /** The frame that shows a control at a proportion of its travel: the nearest of the evenly
        spread positions, halves rounded away from zero. */
    int frameFor (float proportion) const noexcept;

    /** Draws a frame, scaled to fill the destination; at a scale above 1 the frame drawn at twice
        the resolution, where there is one and it decodes. */
    void drawFrame (juce::Graphics&, int frame, juce::Rectangle<int> destination) const;

private:
    juce::Image image;
    int numFrames = 0;
    int frameHeight = 0;
    DoubleResolution doubleResolution;
};
