#pragma once

#include <juce_graphics/juce_graphics.h>

/** An image of control positions: frames as wide as the image, stacked top to bottom, frame 0 on
    top. A strip without an image, or too small to hold its frames, is unusable, and the
    look-and-feels then draw the framework's stock controls. */
class FilmStrip
{
public:
    FilmStrip() = default;

    /** A strip of a known number of frames. */
    FilmStrip (const juce::Image& image, int numFrames);

    /** A strip of square frames, as tall as the image is wide. */
    static FilmStrip ofSquareFrames (const juce::Image& image);

    bool isUsable() const noexcept { return image.isValid() && numFrames > 0 && frameHeight > 0; }

    int getNumFrames() const noexcept { return numFrames; }
    int getFrameWidth() const noexcept { return image.getWidth(); }
    int getFrameHeight() const noexcept { return frameHeight; }
    const juce::Image& getImage() const noexcept { return image; }

    /** The frame that shows a control at a proportion of its travel: the nearest of the evenly
        spread positions, halves rounded away from zero. */
    int frameFor (float proportion) const noexcept;

    /** Draws a frame, scaled to fill the destination. */
    void drawFrame (juce::Graphics&, int frame, juce::Rectangle<int> destination) const;

private:
    juce::Image image;
    int numFrames = 0;
    int frameHeight = 0;
};
