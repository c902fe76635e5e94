/*
 * Refuses a file by its kind and size before opening it, then reads what is left whole into
 * memory. A failure comes back as a phrase in Contents, with no bytes.
 */
#include "BoundedFile.h"

#include <filesystem>

namespace BoundedFile
{
    Contents read (const juce::File& file, size_t maxBytes)
    {
        const auto fail = [] (const juce::String& problem) { return Contents { {}, problem }; };
        const std::filesystem::path path (file.getFullPathName().toStdString());
        std::error_code error;

        const auto status = std::filesystem::status (path, error);

        // Asked before the error code, which a missing file may set too.
        if (status.type() == std::filesystem::file_type::not_found)
            return fail ("does not exist");

        if (error)
            return fail ("cannot be read: " + juce::String (error.message()));

        // status() follows symbolic links, so a link to a plain file passes.
        if (status.type() != std::filesystem::file_type::regular)
            return fail ("is not a plain file");

        const auto tooLarge = "is larger than " + juce::String (maxBytes / 1024) + " KB, far more than KESTREL writes";

        if (const auto size = std::filesystem::file_size (path, error); ! error && size > maxBytes)
            return fail (tooLarge);

        juce::FileInputStream in (file);

        if (in.failedToOpen())
            return fail ("cannot be read: " + in.getStatus().getErrorMessage());

        // At most one byte more than the bound, whatever the file has grown to meanwhile.
        Contents contents;
        // With a bound of 1024, up to 1025 bytes are read: 1024 pass, while 1025 show that the
        // file exceeds the bound.
        in.readIntoMemoryBlock (contents.bytes, (ssize_t) maxBytes + 1);

        if (contents.bytes.getSize() > maxBytes)
            return fail (tooLarge);

        return contents;
    }
}
