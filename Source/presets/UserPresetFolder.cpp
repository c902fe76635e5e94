/*
 * Walks the preset folder into a tree of listings, reading each preset file on the way, and
 * answers look-ups from that tree. Nothing is cached: find() builds the tree again on each call,
 * so it costs a read of the whole folder. Flattening the tree gives the one order that find() and
 * choosableInMenuOrder() share. For saving, prepare() makes sure of the folder and fileFor() gives
 * the file to write to; rename() works on a preset's own path and needs no folder object.
 */
#include "UserPresetFolder.h"

#include "UserPresetFile.h"
#include "platform/XdgFolders.h"

#include <algorithm>
#include <filesystem>

namespace
{
    /** Deeper folders are not looked into, which also ends a loop of linked folders. */
    constexpr int maxDepth = 8;

    // Natural order compares runs of digits as numbers, so "Echo 2" comes before "Echo 10"; letter
    // case does not count.
    bool byName (const juce::String& a, const juce::String& b)
    {
        return a.compareNatural (b, false) < 0;
    }

    // Fills one folder's listing and calls itself for each sub-folder. The root is depth 0, so
    // folders at depth 8 are still listed and those inside them are left out without a problem
    // being noted.
    void listInto (UserPresetFolder::Listing& listing, const juce::File& folder, int depth)
    {
        namespace fs = std::filesystem;
        std::error_code error;
        // Opened with an error code, a folder that cannot be read gives its listing a problem
        // instead of throwing.
        fs::directory_iterator entries (fs::path (folder.getFullPathName().toStdString()), error);

        if (error)
        {
            listing.problem = error.message();
            return;
        }

        for (const auto& entry : entries)
        {
            const auto file = juce::File (juce::String::fromUTF8 (entry.path().c_str()));

            // This also passes over the hidden temporary file that UserPresetFile writes beside
            // its target while a save is under way.
            if (file.getFileName().startsWithChar ('.'))
                continue;

            // Links are followed here, so a linked folder is walked like a real one. An entry that
            // cannot be examined counts as no folder and goes on to the extension test.
            if (entry.is_directory (error))
            {
                if (depth < maxDepth)
                {
                    // The reference holds only until this vector grows again; the call below adds
                    // to the sub-folder's own vectors, not to this one.
                    auto& subfolder = listing.subfolders.emplace_back();
                    subfolder.name = file.getFileName();
                    listInto (subfolder, file, depth + 1);
                }
            }
            else if (file.hasFileExtension (UserPresetFile::extension))
            {
                const auto reading = UserPresetFile::read (file);
                listing.presets.push_back ({ .file = file,
                                             .name = reading.preset ? reading.preset->name : file.getFileNameWithoutExtension(),
                                             .problem = reading.problem });
            }
        }

        // The file system gives entries in no set order. Presets are sorted by the name read from
        // the file, which may differ from the file's name.
        std::sort (listing.subfolders.begin(), listing.subfolders.end(),
                   [] (const auto& a, const auto& b) { return byName (a.name, b.name); });
        std::sort (listing.presets.begin(), listing.presets.end(), [] (const auto& a, const auto& b) { return byName (a.name, b.name); });
    }

    // Goes depth first: a root with the preset "A" and a sub-folder "Z" holding "B" gives B, then
    // A.
    void appendInMenuOrder (const UserPresetFolder::Listing& listing, std::vector<UserPresetFolder::Entry>& entries)
    {
        for (const auto& subfolder : listing.subfolders)
            appendInMenuOrder (subfolder, entries);

        entries.insert (entries.end(), listing.presets.begin(), listing.presets.end());
    }
}

juce::File UserPresetFolder::defaultLocation()
{
    return XdgFolders::dataHome().getChildFile ("KESTREL").getChildFile ("Presets");
}

UserPresetFolder::UserPresetFolder (juce::File rootToUse) : root (std::move (rootToUse))
{}

UserPresetFolder::Listing UserPresetFolder::list() const
{
    Listing listing;
    listing.name = root.getFileName();

    if (root.existsAsFile())
        listing.problem = "it is a file, not a folder";
    else if (root.isDirectory())
        listInto (listing, root, 0);

    return listing;
}

std::vector<UserPresetFolder::Entry> UserPresetFolder::inMenuOrder (const Listing& listing)
{
    std::vector<Entry> entries;
    appendInMenuOrder (listing, entries);
    return entries;
}

std::vector<UserPresetFolder::Entry> UserPresetFolder::choosableInMenuOrder (const Listing& listing)
{
    auto entries = inMenuOrder (listing);
    // Later entries move up into the gaps: with the second of three files unreadable, the third
    // gets index 1 here but 2 in inMenuOrder().
    entries.erase (std::remove_if (entries.begin(), entries.end(), [] (const auto& e) { return ! e.isReadable(); }), entries.end());
    return entries;
}

std::optional<UserPresetFolder::Entry> UserPresetFolder::find (const juce::String& name) const
{
    std::optional<Entry> unreadable;

    for (const auto& entry : inMenuOrder (list()))
    {
        if (! entry.name.equalsIgnoreCase (name))
            continue;

        if (entry.isReadable())
            return entry;

        // Only remembered, because a readable preset of the same name may still follow and wins
        // over it.
        if (! unreadable)
            unreadable = entry;
    }

    return unreadable;
}

// Different names can lead to one file, as "a/b" and "a:b" both become "a_b", so the file may
// exist already.
juce::File UserPresetFolder::fileFor (const juce::String& name) const
{
    return root.getChildFile (UserPresetFile::fileNameFor (name));
}

juce::Result UserPresetFolder::prepare() const
{
    if (root.existsAsFile())
        return juce::Result::fail (root.getFullPathName() + " is a file, not a folder");

    if (const auto made = root.createDirectory(); made.failed())
        return juce::Result::fail ("the folder " + root.getFullPathName() + " cannot be made: " + made.getErrorMessage());

    // Making a folder that already exists succeeds even when it is read-only, so write access
    // needs its own test.
    if (! root.hasWriteAccess())
        return juce::Result::fail ("the folder " + root.getFullPathName() + " is read-only");

    return juce::Result::ok();
}

juce::File UserPresetFolder::renamedFile (const juce::File& preset, const juce::String& newName)
{
    return preset.getParentDirectory().getChildFile (UserPresetFile::fileNameFor (newName));
}

juce::Result UserPresetFolder::rename (const juce::File& preset, const juce::String& newName)
{
    const auto target = renamedFile (preset, newName);

    // The new file is in place before the old one goes, so that a failure loses nothing.
    if (const auto written = UserPresetFile::writeRenamed (preset, target, newName); written.failed())
        return written;

    // When both names give the same file name, the write has already replaced the old file, and
    // deleting it would delete the renamed preset.
    if (target != preset && ! preset.deleteFile())
        return juce::Result::fail ("the preset was saved under its new name, but its old file " + preset.getFullPathName()
                                   + " could not be removed");

    return juce::Result::ok();
}
