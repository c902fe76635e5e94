// The renderer's command line with arbitrary arguments, one per line of the input: it is refused
// with a message, or its settings apply and leave every parameter finite and in range.

#include "FuzzSupport.h"
#include "ProcessorSettings.h"
#include "RenderError.h"
#include "RenderOptions.h"

#include <sstream>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    startJuceOnce();

    // One argument per line, as raw bytes, the way the system hands them over.
    std::vector<std::string> arguments (1);
    for (size_t i = 0; i < size; ++i)
    {
        if (data[i] == '\n')
            arguments.emplace_back();
        else
            arguments.back().push_back ((char) data[i]);
    }

    Renderer::RenderOptions options;

    try
    {
        options = Renderer::parseArguments (arguments);
    }
    catch (const Renderer::RenderError& e)
    {
        KESTREL_FUZZ_CHECK (e.exitCode == Renderer::badUsage, "exit code %d", (int) e.exitCode);
        return 0;
    }

    KESTREL_FUZZ_CHECK (options.blockSize >= 1 && options.blockSize <= Renderer::maxBlockSize, "block size %d", options.blockSize);
    KESTREL_FUZZ_CHECK (! options.tailSeconds || (*options.tailSeconds >= 0.0 && *options.tailSeconds <= Renderer::maxTailSeconds),
                        "tail %g", *options.tailSeconds);

    // State files name whatever the input says; only the settings that need no file are applied.
    std::vector<Renderer::Setting> settings;
    for (const auto& setting : options.settings)
        if (! std::holds_alternative<Renderer::StateSetting> (setting))
            settings.push_back (setting);

    PT2399EffectDSMProcessor processor;
    std::ostringstream warnings;
    Renderer::applySettings (processor, settings, warnings);

    for (const auto& row : parameterTable)
    {
        const auto* id = row.id;
        const auto value = processor.parameters.getRawParameterValue (id)->load();
        const auto& range = processor.parameters.getParameter (id)->getNormalisableRange();
        KESTREL_FUZZ_CHECK (value >= range.start && value <= range.end, "%s = %g", id, (double) value);
    }

    return 0;
}
