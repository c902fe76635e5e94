#pragma once

#include "FilmStrip.h"

#include <juce_graphics/juce_graphics.h>

#include <memory>

/** The images and the typeface compiled into the program. */
namespace EmbeddedResources
{
    inline constexpr const char* typefaceFileName = "standard-book.otf";

    /** The embedded typeface, found by its file name; null when it is missing or unreadable. */
    juce::Typeface::Ptr loadTypeface();

    /** Decodes an embedded image; a null image when there is no data or it does not decode. */
    juce::Image loadImage (const void* data, int sizeInBytes);

    /** A decoded film strip, and the same frames at twice the resolution, kept compressed. */
    struct FilmStripImages
    {
        juce::Image image;
        FilmStrip::DoubleResolution doubleResolution;
    };

    /** The film strips, in the order of the resource set. */
    struct FilmStrips
    {
        FilmStripImages bigKnob, smallKnob, sliderThumb, sliderTrack, button, tapButton;
    };

    /** The film strips, decoded once for the whole process: every editor of every instance that
        holds them draws from the same images, which go when the last holder lets them go. For the
        message thread only. */
    std::shared_ptr<const FilmStrips> sharedFilmStrips();
}
