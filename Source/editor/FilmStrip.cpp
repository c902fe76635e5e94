#include "FilmStrip.h"

#include <cmath>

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

int FilmStrip::frameFor (float proportion) const noexcept
{
    const auto index = (int) std::round ((float) (numFrames - 1) * proportion);
    return index < 0 ? 0 : (index > numFrames - 1 ? numFrames - 1 : index);
}

void FilmStrip::drawFrame (juce::Graphics& g, int frame, juce::Rectangle<int> destination) const
{
    g.drawImage (image, destination.getX(), destination.getY(), destination.getWidth(), destination.getHeight(), 0, frame * frameHeight,
                 image.getWidth(), frameHeight);
}
