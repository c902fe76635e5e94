#pragma once

#include "FilmStrip.h"

#include <juce_graphics/juce_graphics.h>

/** The images and the typeface compiled into the program. */
namespace EmbeddedResources
{
    inline constexpr const char* typefaceFileName = "standard-book.otf";

    /** The embedded typeface, found by its file name; null when it is missing or unreadable. */
    juce::Typeface::Ptr loadTypeface();

    /** Decodes an embedded image; a null image when there is no data or it does not decode. */
    juce::Image loadImage (const void* data, int sizeInBytes);

    /** A decoded film strip, and the decoder of the same strip drawn at twice the resolution. */
    struct FilmStripImages
    {
        juce::Image image;
        FilmStrip::Loader doubleResolution;
    };

    /** The film strips, in the order of the resource set. */
    struct FilmStrips
    {
        FilmStripImages bigKnob, smallKnob, sliderThumb, sliderTrack, button;
    };

    FilmStrips loadFilmStrips();
}
