// Cuts a film strip into its frames and writes them as PNG files back to back in one file, so that
// the editor can decode one frame when it draws it instead of the whole strip. The rows are copied
// as the strip holds them (8-bit RGBA, no colour conversion), so a frame decodes to exactly the
// pixels of the whole strip decoded and cut. Plain C++ on libpng, so that the build makes it fast.
//
//   kestrel-split-frames STRIP.png FRAMES OUTPUT

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace
{
    constexpr int bytesPerPixel = 4;   // 8-bit RGBA, the only kind of strip the generator writes

    using File = std::unique_ptr<std::FILE, decltype (&std::fclose)>;

    File open (const std::string& path, const char* mode)
    {
        return { std::fopen (path.c_str(), mode), &std::fclose };
    }

    struct Strip
    {
        png_uint_32 width = 0, height = 0;
        std::vector<png_byte> pixels;   // rows top to bottom
    };

    /** The strip's rows, or an error message. */
    std::string readStrip (const std::string& path, Strip& strip)
    {
        const auto file = open (path, "rb");
        if (file == nullptr)
            return "cannot open " + path;

        auto* png = png_create_read_struct (PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        auto* info = png != nullptr ? png_create_info_struct (png) : nullptr;
        std::string error;
        // Made before libpng may jump back over this frame on an error.
        std::vector<png_bytep> rows;

        if (info == nullptr)
            error = "out of memory";
        else if (setjmp (png_jmpbuf (png)) != 0)
            error = path + " is not a readable PNG";
        else
        {
            png_init_io (png, file.get());
            png_read_info (png, info);
            strip.width = png_get_image_width (png, info);
            strip.height = png_get_image_height (png, info);

            if (png_get_bit_depth (png, info) != 8 || png_get_color_type (png, info) != PNG_COLOR_TYPE_RGBA)
                error = path + " is not an 8-bit RGBA PNG";
            else
            {
                png_set_interlace_handling (png);
                png_read_update_info (png, info);
                strip.pixels.resize ((size_t) strip.width * strip.height * bytesPerPixel);
                rows.resize (strip.height);
                for (png_uint_32 y = 0; y < strip.height; ++y)
                    rows[y] = strip.pixels.data() + (size_t) y * strip.width * bytesPerPixel;
                png_read_image (png, rows.data());
            }
        }

        png_destroy_read_struct (&png, &info, nullptr);
        return error;
    }

    /** Appends rows of the strip to the file as a PNG of its own; false on a write error. */
    bool writeFrame (std::FILE* out, const Strip& strip, png_uint_32 firstRow, png_uint_32 numRows)
    {
        auto* png = png_create_write_struct (PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        auto* info = png != nullptr ? png_create_info_struct (png) : nullptr;
        auto written = false;

        if (info != nullptr && setjmp (png_jmpbuf (png)) == 0)
        {
            png_init_io (png, out);
            png_set_IHDR (png, info, strip.width, numRows, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                          PNG_FILTER_TYPE_DEFAULT);
            png_write_info (png, info);

            for (png_uint_32 y = firstRow; y < firstRow + numRows; ++y)
                png_write_row (png, strip.pixels.data() + (size_t) y * strip.width * bytesPerPixel);

            png_write_end (png, nullptr);
            written = true;
        }

        png_destroy_write_struct (&png, &info);
        return written;
    }

    int fail (const std::string& message, const std::string& unfinishedOutput = {})
    {
        if (! unfinishedOutput.empty())
            std::remove (unfinishedOutput.c_str());

        std::cerr << "kestrel-split-frames: " << message << "\n";
        return 1;
    }
}

int main (int argc, char* argv[])
{
    if (argc != 4)
    {
        std::cerr << "usage: kestrel-split-frames STRIP.png FRAMES OUTPUT\n";
        return 2;
    }

    const std::string input (argv[1]), output (argv[3]);
    const auto numFrames = std::atoi (argv[2]);

    Strip strip;
    if (const auto error = readStrip (input, strip); ! error.empty())
        return fail (error);

    if (numFrames < 1 || strip.height % (png_uint_32) numFrames != 0)
        return fail (input + " does not hold " + argv[2] + " frames of equal height");

    const auto frameHeight = strip.height / (png_uint_32) numFrames;
    const auto file = open (output, "wb");
    if (file == nullptr)
        return fail ("cannot write " + output);

    for (png_uint_32 frame = 0; frame < (png_uint_32) numFrames; ++frame)
        if (! writeFrame (file.get(), strip, frame * frameHeight, frameHeight))
            return fail ("cannot write " + output, output);

    return std::fflush (file.get()) == 0 ? 0 : fail ("cannot write " + output, output);
}
