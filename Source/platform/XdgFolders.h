#pragma once

#include <juce_core/juce_core.h>

/** The user's folders as the XDG base directory rules name them. JUCE's own special locations are
    ~/.config and ~/.local/share on Linux whatever the variables say; the rules let a variable move
    a folder, but only when it holds an absolute path: unset, empty or relative, it counts as unset. */
namespace XdgFolders
{
    /** $XDG_CONFIG_HOME, else ~/.config: where the editor's preferences live. */
    juce::File configHome();

    /** $XDG_DATA_HOME, else ~/.local/share: where the user presets live. */
    juce::File dataHome();
}
