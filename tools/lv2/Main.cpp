// kestrel-lv2-ttl BUNDLE_DIR BINARY VERSION: writes the LV2 bundle's Turtle files into BUNDLE_DIR.

#include "Lv2Description.h"

#include <juce_events/juce_events.h>

#include <fstream>
#include <iostream>

int main (int argc, char** argv)
{
    if (argc != 4)
    {
        std::cerr << "usage: kestrel-lv2-ttl BUNDLE_DIR BINARY VERSION\n";
        return 2;
    }

    // The presets' values come from a processor.
    const juce::ScopedJuceInitialiser_GUI juce;
    const std::string folder = argv[1];
    const Lv2Description::Build build { argv[2], argv[3] };

    // The list builds all four texts before the loop opens its first file.
    for (const auto& [name, text] :
         { std::pair { "manifest.ttl", Lv2Description::manifest (build) }, std::pair { "dsp.ttl", Lv2Description::plugin (build) },
           std::pair { "presets.ttl", Lv2Description::presets() }, std::pair { "ui.ttl", Lv2Description::ui() } })
    {
        // Binary mode keeps each "\n" as one byte on every platform.
        std::ofstream file (folder + "/" + name, std::ios::binary);

        // Small writes sit in the stream's buffer, so the flush is what brings out a full disk;
        // left to the destructor, that error would pass unnoticed and the exit code would be 0.
        if (! (file << text) || ! file.flush())
        {
            std::cerr << "kestrel-lv2-ttl: cannot write " << folder << "/" << name << "\n";
            return 1;
        }
    }

    return 0;
}
