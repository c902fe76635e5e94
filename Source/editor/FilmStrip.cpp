/*
 * Cuts a stacked image into frames and draws one of them, from the normal or the double-resolution
 * image according to the context's scale. The larger image is decoded at the first request above
 * scale 1, and the outcome is kept in state that copies share.
 */
#include "FilmStrip.h"

#include <cmath>

FilmStrip::FilmStrip (const juce::Image& stripImage, int frames)
    : image (stripImage),
      numFrames (stripImage.isValid() ? frames : 0),
      frameHeight (stripImage.isValid() && frames > 0 ? stripImage.getHeight() / frames : 0)
{}

FilmStrip FilmStrip::ofSquareFrames (const juce::Image& image)
{
    // An image 64 wide and 4288 high gives 67 frames; one wider than it is high gives none.
    const auto frames = image.isValid() && image.getWidth() > 0 ? image.getHeight() / image.getWidth() : 0;
    return { image, frames };
}

void FilmStrip::setDoubleResolution (Loader load)
{
    doubleResolution = load != nullptr ? std::make_shared<DoubleResolution> (DoubleResolution { std::move (load), {} }) : nullptr;
}

int FilmStrip::frameFor (float proportion) const noexcept
{
    // With 67 frames, 0.25 gives 16.5 and so frame 17.
    const auto index = (int) std::round ((float) (numFrames - 1) * proportion);
    return index < 0 ? 0 : (index > numFrames - 1 ? numFrames - 1 : index);
}

const juce::Image& FilmStrip::imageFor (float scale) const
{
    if (scale <= 1.0f || doubleResolution == nullptr)
        return image;

    auto& larger = doubleResolution->image;

    if (! larger.has_value())
    {
        const auto loaded = doubleResolution->load();
        const auto fits = loaded.getWidth() == 2 * image.getWidth() && loaded.getHeight() == 2 * image.getHeight();
        // A misfit is stored as a null image, so has_value() turns true and the load is not tried
        // again.
        larger = fits ? loaded : juce::Image();
    }

    return larger->isValid() ? *larger : image;
}

void FilmStrip::drawFrame (juce::Graphics& g, int frame, juce::Rectangle<int> destination) const
{
    const auto& source = imageFor (g.getInternalContext().getPhysicalPixelScaleFactor());
    // Needs a usable strip, as the image's width is the divisor. The result is 1 or 2: frame 10 of
    // 50-pixel frames starts at row 500 or 1000.
    const auto density = source.getWidth() / image.getWidth();

    g.drawImage (source, destination.getX(), destination.getY(), destination.getWidth(), destination.getHeight(), 0,
                 frame * frameHeight * density, source.getWidth(), frameHeight * density);
}
