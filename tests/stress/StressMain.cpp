// kestrel-stress: runs the processor as a busy host would, with hostile input, concurrent
// automation, state round trips and the editor opening and closing, and checks every block.
//
//   kestrel-stress [--seconds N] [--long] [--seed N]
//
// Prints one summary line; exits with 1 when it met a fault, 2 for a bad command line.

#include "StressRun.h"

#include <iostream>

namespace
{
    constexpr double shortRunSeconds = 20.0;
    constexpr double longRunSeconds = 300.0;

    int usage()
    {
        std::cerr << "usage: kestrel-stress [--seconds N | --long] [--seed N]\n";
        return 2;
    }
}

int main (int argc, char* argv[])
{
    StressOptions options;
    options.seconds = shortRunSeconds;

    for (int i = 1; i < argc; ++i)
    {
        const juce::String argument (argv[i]);
        const auto hasValue = i + 1 < argc;

        if (argument == "--long")
            options.seconds = longRunSeconds;
        else if (argument == "--seconds" && hasValue)
            options.seconds = juce::String (argv[++i]).getDoubleValue();
        else if (argument == "--seed" && hasValue)
            options.seed = juce::String (argv[++i]).getLargeIntValue();
        else
            return usage();
    }

    if (! (options.seconds > 0.0))
        return usage();

    juce::ScopedJuceInitialiser_GUI juce;
    StressSummary summary;
    {
        StressRun run (options);
        summary = run.run();
    }

    std::cout << summary.line() << std::endl;

    for (const auto& fault : summary.firstFaults)
        std::cout << "  fault: " << fault << "\n";

    return summary.faults == 0 ? 0 : 1;
}
