/*
 * Takes each folder from its environment variable when that holds an absolute path, and from a
 * fallback under the home folder otherwise.
 */
#include "XdgFolders.h"

namespace
{
    juce::File folderFrom (const char* variable, const char* fallback)
    {
        const auto value = juce::SystemStats::getEnvironmentVariable (variable, {});
        return juce::File::isAbsolutePath (value) ? juce::File (value) : juce::File (fallback);
    }
}

namespace XdgFolders
{
    juce::File configHome()
    {
        return folderFrom ("XDG_CONFIG_HOME", "~/.config");
    }

    juce::File dataHome()
    {
        return folderFrom ("XDG_DATA_HOME", "~/.local/share");
    }
}
