#include "EmbeddedResources.h"

#include <BinaryData.h>

namespace EmbeddedResources
{
    juce::Typeface::Ptr loadTypeface()
    {
        for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
        {
            if (juce::String (BinaryData::originalFilenames[i]) != typefaceFileName)
                continue;

            int size = 0;
            if (const auto* data = BinaryData::getNamedResource (BinaryData::namedResourceList[i], size); data != nullptr && size > 0)
                return juce::Typeface::createSystemTypefaceFor (data, (size_t) size);
        }

        return {};
    }

    juce::Image loadImage (const void* data, int sizeInBytes)
    {
        if (data == nullptr || sizeInBytes <= 4)
            return {};

        return juce::ImageFileFormat::loadFrom (data, (size_t) sizeInBytes);
    }

    FilmStrips loadFilmStrips()
    {
        return { loadImage (BinaryData::BigKnobFilmstrip_png, BinaryData::BigKnobFilmstrip_pngSize),
                 loadImage (BinaryData::SmallKnobFilmstrip_png, BinaryData::SmallKnobFilmstrip_pngSize),
                 loadImage (BinaryData::Slider01Filmstrip_png, BinaryData::Slider01Filmstrip_pngSize),
                 loadImage (BinaryData::Slide_png, BinaryData::Slide_pngSize),
                 loadImage (BinaryData::Button01Filmstrip_png, BinaryData::Button01Filmstrip_pngSize) };
    }
}
