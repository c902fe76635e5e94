// Runs WAV files through KESTREL's processor offline, for batch work, sound checks and benchmarks.
//
//   kestrel-render IN.wav OUT.wav [--set ID=VALUE] [--preset NAME] [--state FILE] [--tail SECONDS] ...
//
// See `kestrel-render --help`.

#include "RenderCommand.h"

#include <juce_events/juce_events.h>

#include <iostream>
#include <unistd.h>

int main (int argc, char* argv[])
{
    // The processor's parameters need JUCE's message manager.
    juce::ScopedJuceInitialiser_GUI juce;

    const std::vector<std::string> arguments (argv + 1, argv + argc);
    return Renderer::runRenderCommand (arguments, std::cout, std::cerr, isatty (STDERR_FILENO) != 0);
}
