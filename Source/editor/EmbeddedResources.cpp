/*
 * Turns the bytes compiled into BinaryData into a typeface and film strips. The normal strips are
 * decoded at once, while each double-resolution strip is wrapped in a loader that decodes it only
 * when called.
 */
#include "EmbeddedResources.h"

#include <BinaryData.h>

namespace EmbeddedResources
{
    juce::Typeface::Ptr loadTypeface()
    {
        for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
        {
            // Both BinaryData lists share one index, so the file name matched here picks the
            // resource name that getNamedResource needs.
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

    namespace
    {
        FilmStripImages loadFilmStrip (const void* data, int size, const void* doubleResolutionData, int doubleResolutionSize)
        {
            // The lambda copies the pointer and the size, not the bytes, which is enough because
            // embedded data stays in place while the binary is loaded.
            return { loadImage (data, size), [=] { return loadImage (doubleResolutionData, doubleResolutionSize); } };
        }
    }

    FilmStrips loadFilmStrips()
    {
        using namespace BinaryData;

        // The order must follow the members of FilmStrips: they share one type, so two swapped
        // strips would still compile.
        return { loadFilmStrip (BigKnobFilmstrip_png, BigKnobFilmstrip_pngSize, BigKnobFilmstrip2x_png, BigKnobFilmstrip2x_pngSize),
                 loadFilmStrip (SmallKnobFilmstrip_png, SmallKnobFilmstrip_pngSize, SmallKnobFilmstrip2x_png, SmallKnobFilmstrip2x_pngSize),
                 loadFilmStrip (Slider01Filmstrip_png, Slider01Filmstrip_pngSize, Slider01Filmstrip2x_png, Slider01Filmstrip2x_pngSize),
                 loadFilmStrip (Slide_png, Slide_pngSize, Slide2x_png, Slide2x_pngSize),
                 loadFilmStrip (Button01Filmstrip_png, Button01Filmstrip_pngSize, Button01Filmstrip2x_png, Button01Filmstrip2x_pngSize) };
    }
}
