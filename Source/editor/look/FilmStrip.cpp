/*
 * Cuts a tall image into equal frames and draws one of them. The constructor settles the frame
 * count and height, frameFor turns a position into an index, and drawFrame picks the source for
 * that index. setDoubleResolution must come after construction, since it compares the larger
 * frames with the strip's own.
 */
#include "FilmStrip.h"

#include <cmath>

// The division drops the remainder: 1000 rows for 67 frames give 14 each and leave 62 unused,
// while fewer rows than frames give height 0, an unusable strip.
FilmStrip::FilmStrip (const juce::Image& stripImage, int frames)
    : image (stripImage),
      numFrames (stripImage.isValid() ? frames : 0),
      frameHeight (stripImage.isValid() && frames > 0 ? stripImage.getHeight() / frames : 0)
{}

FilmStrip FilmStrip::ofSquareFrames (const juce::Image& image)
{
    const auto frames = image.isValid() && image.getWidth() > 0 ? image.getHeight() / image.getWidth() : 0;
    return { image, frames };
}

void FilmStrip::setDoubleResolution (DoubleResolution frames)
{
    const auto fits = frames != nullptr && isUsable() && frames->getNumFrames() == numFrames
        && frames->getFrameSize() == juce::Point<int> (2 * getFrameWidth(), 2 * frameHeight);

    // Frames that do not fit also clear any set before.
    doubleResolution = fits ? std::move (frames) : nullptr;
}

int FilmStrip::frameFor (float proportion) const noexcept
{
    // With 67 frames, 0.25 gives 16.5 and so frame 17; the clamp below catches proportions outside
    // 0 to 1.
    const auto index = (int) std::round ((float) (numFrames - 1) * proportion);
    return index < 0 ? 0 : (index > numFrames - 1 ? numFrames - 1 : index);
}

void FilmStrip::drawFrame (juce::Graphics& g, int frame, juce::Rectangle<int> destination) const
{
    const auto draw = [&] (const juce::Image& source, juce::Rectangle<int> area)
    {
        g.drawImage (source, destination.getX(), destination.getY(), destination.getWidth(), destination.getHeight(), area.getX(),
                     area.getY(), area.getWidth(), area.getHeight());
    };

    if (doubleResolution != nullptr && g.getInternalContext().getPhysicalPixelScaleFactor() > 1.0f)
    {
        if (const auto larger = doubleResolution->getFrame (frame); larger.isValid())
        {
            draw (larger, larger.getBounds());
            return;
        }
    }

    // Also reached when the larger frame did not decode. Frame 3 of height 64 starts at row 192.
    draw (image, { 0, frame * frameHeight, image.getWidth(), frameHeight });
}
