// Replays fuzz inputs through a fuzz target without libFuzzer, so that every build checks the
// kept corpus as ordinary tests:  kestrel-replay-TARGET FILE_OR_FOLDER...

#include "FuzzSupport.h"

#include <iostream>

int main (int argc, char* argv[])
{
    juce::Array<juce::File> inputs;

    for (int i = 1; i < argc; ++i)
    {
        const auto path = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (argv[i]));

        if (path.isDirectory())
            inputs.addArray (path.findChildFiles (juce::File::findFiles, true));
        else if (path.existsAsFile())
            inputs.add (path);
        else
        {
            std::cerr << "no such input: " << path.getFullPathName() << "\n";
            return 2;
        }
    }

    inputs.sort();

    for (const auto& input : inputs)
    {
        juce::MemoryBlock bytes;
        if (! input.loadFileAsData (bytes))
        {
            std::cerr << "cannot read " << input.getFullPathName() << "\n";
            return 2;
        }

        LLVMFuzzerTestOneInput (static_cast<const uint8_t*> (bytes.getData()), bytes.getSize());
    }

    std::cout << "replayed " << inputs.size() << " inputs\n";
    return inputs.isEmpty() ? 1 : 0;
}
