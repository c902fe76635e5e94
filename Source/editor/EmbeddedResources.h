#pragma once

#include <juce_graphics/juce_graphics.h>

/** The images and the typeface compiled into the program. */
namespace EmbeddedResources
{
    inline constexpr const char* typefaceFileName = "standard-book.otf";

    /** The embedded typeface, found by its file name; null when it is missing or unreadable. */
    juce::Typeface::Ptr loadTypeface();

    /** Decodes an embedded image; a null image when there is no data or it does not decode. */
    juce::Image loadImage (const void* data, int sizeInBytes);

    /** The decoded film strips, in the order of the resource set. */
    struct FilmStrips
    {
        juce::Image bigKnob, smallKnob, sliderThumb, sliderTrack, button;
    };

    FilmStrips loadFilmStrips();
}
