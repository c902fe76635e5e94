#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

/** The folder of the user's presets: $XDG_DATA_HOME/KESTREL/Presets, that is
    ~/.local/share/KESTREL/Presets unless the variable holds an absolute path. Every instance, in
    every format and host, the standalone application and kestrel-render use the same one; sub-folders
    group presets. It is read afresh whenever it is listed, so that a preset another instance saved
    shows at once. Message thread, or a tool's one thread. */
class UserPresetFolder
{
public:
    static juce::File defaultLocation();

    explicit UserPresetFolder (juce::File root = defaultLocation());

    const juce::File& getRoot() const noexcept { return root; }

    /** A preset file: the name of its preset, or, for a file that holds none, the file's name and why. */
    struct Entry
    {
        juce::File file;
        juce::String name;
        juce::String problem;   // empty when the file holds a preset

        bool isReadable() const noexcept { return problem.isEmpty(); }
    };

    /** A folder's sub-folders and preset files, each sorted by name. */
    struct Listing
    {
        juce::String name;
        std::vector<Listing> subfolders;
        std::vector<Entry> presets;
        juce::String problem;   // why the folder could not be listed; a missing top folder is none
    };

    /** The folder as it is now; hidden files and folders are left out. */
    Listing list() const;

    /** The presets of a listing in the order a menu shows them: a folder's sub-folders first,
        then its own presets. */
    static std::vector<Entry> inMenuOrder (const Listing&);

    /** The presets of a listing that can be chosen, those whose files hold one, in menu order:
        the order the preset buttons step through and program changes count in. */
    static std::vector<Entry> choosableInMenuOrder (const Listing&);

    /** The first preset of this name in menu order, in any letter case: a readable one if there
        is one, else a file of that name that holds none, whose entry says why. */
    std::optional<Entry> find (const juce::String& name) const;

    /** Where a new preset of this name goes: at the top of the folder. */
    juce::File fileFor (const juce::String& name) const;

    /** Makes the folder if it is missing; fails, saying why, when nothing can be saved in it. */
    juce::Result prepare() const;

    /** Gives the preset of a file a new name, in the same folder under the name's file name,
        and removes the old file when the file name changed. The caller asks before replacing. */
    static juce::Result rename (const juce::File& preset, const juce::String& newName);

    /** Where a preset of a file goes when it is renamed. */
    static juce::File renamedFile (const juce::File& preset, const juce::String& newName);

private:
    juce::File root;
};
