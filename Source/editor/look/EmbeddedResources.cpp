/*
 * Turns resources compiled into the program into a typeface and film strips. sharedFilmStrips
 * hands out the strips: when no set is alive it builds one through loadFilmStrips, pairing each
 * decoded strip with its larger frames, still compressed. The callers' shared pointers decide how
 * long the images live.
 */
#include "EmbeddedResources.h"

#include <BinaryData.h>

namespace EmbeddedResources
{
    juce::Typeface::Ptr loadTypeface()
    {
        for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
        {
            // The two lists run in parallel: the file name at i is matched, then the resource name
            // at i fetches the data.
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
        // This also keeps a negative size from reaching the cast to size_t below.
        if (data == nullptr || sizeInBytes <= 4)
            return {};

        return juce::ImageFileFormat::loadFrom (data, (size_t) sizeInBytes);
    }

    namespace
    {
        FilmStripImages loadFilmStrip (const void* data, int size, const void* doubleResolutionFrames, int doubleResolutionSize)
        {
            // The CompressedFrames pointer is never null: data that yields no frames shows as a
            // count of 0, which FilmStrip::setDoubleResolution turns down.
            return { loadImage (data, size), std::make_shared<CompressedFrames> (doubleResolutionFrames, (size_t) doubleResolutionSize) };
        }

        FilmStrips loadFilmStrips()
        {
            using namespace BinaryData;

            // Filled by position, so the order must follow the members of FilmStrips; two swapped
            // entries would still compile.
            return { loadFilmStrip (BigKnobFilmstrip_png, BigKnobFilmstrip_pngSize, BigKnobFilmstrip2x_frames,
                                    BigKnobFilmstrip2x_framesSize),
                     loadFilmStrip (SmallKnobFilmstrip_png, SmallKnobFilmstrip_pngSize, SmallKnobFilmstrip2x_frames,
                                    SmallKnobFilmstrip2x_framesSize),
                     loadFilmStrip (Slider01Filmstrip_png, Slider01Filmstrip_pngSize, Slider01Filmstrip2x_frames,
                                    Slider01Filmstrip2x_framesSize),
                     loadFilmStrip (Slide_png, Slide_pngSize, Slide2x_frames, Slide2x_framesSize),
                     loadFilmStrip (Button01Filmstrip_png, Button01Filmstrip_pngSize, Button01Filmstrip2x_frames,
                                    Button01Filmstrip2x_framesSize),
                     loadFilmStrip (ButtonTapFilmstrip_png, ButtonTapFilmstrip_pngSize, ButtonTapFilmstrip2x_frames,
                                    ButtonTapFilmstrip2x_framesSize) };
        }
    }

    std::shared_ptr<const FilmStrips> sharedFilmStrips()
    {
        // Only a weak hold here, so that the images go with the last editor that uses them.
        static std::weak_ptr<const FilmStrips> shared;

        if (auto strips = shared.lock())
            return strips;

        // The local shared pointer keeps the new set alive until the caller holds it; with the
        // weak pointer alone it would be destroyed at once.
        auto strips = std::make_shared<const FilmStrips> (loadFilmStrips());
        shared = strips;
        return strips;
    }
}
