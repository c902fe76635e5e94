#pragma once

#include <juce_core/juce_core.h>

#include <stdexcept>

namespace Renderer
{
    /** How the tool names itself at the start of its messages. */
    inline constexpr const char* toolName = "kestrel-render";

    /** The tool's exit codes. */
    enum ExitCode
    {
        success = 0,
        failed = 1,    // something went wrong with a file
        badUsage = 2   // the command line asks for something the tool cannot do
    };

    /** Ends a run with a message for the user and an exit code. */
    struct RenderError : std::runtime_error
    {
        RenderError (const juce::String& message, ExitCode code) : std::runtime_error (message.toStdString()), exitCode (code) {}

        ExitCode exitCode;
    };

    /** Shorthand for a command-line mistake. */
    inline RenderError usageError (const juce::String& message)
    {
        return { message, badUsage };
    }

    /** Shorthand for a file that could not be read or written. */
    inline RenderError fileError (const juce::String& message)
    {
        return { message, failed };
    }
}
