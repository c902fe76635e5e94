#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <memory>
#include <optional>

/** An image of control positions: frames as wide as the image, stacked top to bottom, frame 0 on
    top. A strip without an image, or too small to hold its frames, is unusable, and the
    look-and-feels then draw the framework's stock controls.

    A strip may also have the same frames drawn at twice the resolution, for screens that show the
    editor larger than its own pixels (zoom, host or desktop scale): frames drawn at a scale above
    1 come from it, so that they are shrunk rather than blown up. It is decoded the first time it
    is needed, so an editor that is never shown larger never holds it, and it is used only when it
    is exactly twice as wide and high as the strip. */
class FilmStrip
{
public:
    /** Decodes the strip at twice the resolution. */
    using Loader = std::function<juce::Image()>;

    FilmStrip() = default;

    /** A strip of a known number of frames. */
    FilmStrip (const juce::Image& image, int numFrames);

    /** A strip of square frames, as tall as the image is wide. */
    static FilmStrip ofSquareFrames (const juce::Image& image);

    void setDoubleResolution (Loader);

    bool isUsable() const noexcept { return image.isValid() && numFrames > 0 && frameHeight > 0; }

    int getNumFrames() const noexcept { return numFrames; }
    int getFrameWidth() const noexcept { return image.getWidth(); }
    int getFrameHeight() const noexcept { return frameHeight; }
    const juce::Image& getImage() const noexcept { return image; }

    /** The frame that shows a control at a proportion of its travel: the nearest of the evenly
        spread positions, halves rounded away from zero. */
    int frameFor (float proportion) const noexcept;

    /** The image that frames come from at this many screen pixels per pixel of the panel. */
    const juce::Image& imageFor (float scale) const;

    /** Draws a frame, scaled to fill the destination, from the image for the context's scale. */
    void drawFrame (juce::Graphics&, int frame, juce::Rectangle<int> destination) const;

private:
    struct DoubleResolution
    {
        Loader load;
        std::optional<juce::Image> image;   // once loaded: null when it did not fit
    };

    juce::Image image;
    int numFrames = 0;
    int frameHeight = 0;

    // Shared by copies, which then decode it once between them.
    std::shared_ptr<DoubleResolution> doubleResolution;
};
