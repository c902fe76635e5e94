/*
 * Turns preset files into presets, and the current parameters into preset files. Both ways of
 * reading go through readDocument, which takes the bytes within a bound, parses them through the
 * XML gate, checks the root element and reads the values, stopping at the first problem. Both ways
 * of writing end in writeDocument, which fills a temporary file and then puts it in the target's
 * place.
 */
#include "UserPresetFile.h"

#include "platform/BoundedFile.h"
#include "platform/SafeXmlText.h"

namespace
{
    const juce::Identifier nameAttribute { "presetName" };

    // A preset is one through and through: a damaged entry makes the file no preset.
    constexpr auto damagedEntry = ParameterDocument::DamagedEntry::spoilsTheDocument;

    // The file name's limits: 100 characters, and 200 bytes, which leaves room in the 255 bytes a
    // Linux file name may take for the extension and the temporary file's suffix.
    constexpr int maxNameCharacters = 100;
    constexpr int maxNameBytes = 200;

    /** Path separators, the characters that Windows refuses in file names, and control characters. */
    bool isUnsafeInFileName (juce::juce_wchar c)
    {
        return c < 0x20 || (c >= 0x7f && c < 0xa0) || juce::String ("/\\:*?\"<>|").containsChar (c);
    }

    /** The device names that Windows reserves, with or without an extension. */
    bool isReservedName (const juce::String& name)
    {
        // Only the part before the first dot counts: "con.old" gives CON and is reserved,
        // "console" is not.
        const auto base = name.upToFirstOccurrenceOf (".", false, false).trimEnd().toUpperCase();

        if (base == "CON" || base == "PRN" || base == "AUX" || base == "NUL")
            return true;

        // COM1 to COM9 and LPT1 to LPT9; "COM0" and "COM10" pass.
        return base.length() == 4 && (base.startsWith ("COM") || base.startsWith ("LPT")) && juce::CharacterFunctions::isDigit (base[3])
            && base[3] != '0';
    }

    juce::String withoutDotsAndSpacesAround (const juce::String& name)
    {
        // ". Lead. ." becomes " Lead. .", then " Lead", then "Lead": the last trim takes the space
        // that a removed dot uncovers.
        return name.trim().trimCharactersAtStart (".").trimCharactersAtEnd (". ").trim();
    }
}

//==============================================================================
UserPresetFile::Reading UserPresetFile::read (const juce::File& file)
{
    const auto document = readDocument (file);

    if (document.xml == nullptr)
        return { {}, document.problem };

    Preset preset { document.xml->getStringAttribute (nameAttribute), document.values };

    // A document that carries no name goes by its file's name.
    if (preset.name.isEmpty())
        preset.name = file.getFileNameWithoutExtension();

    return { std::move (preset), {} };
}

juce::Result UserPresetFile::write (const juce::File& file, const juce::String& name, juce::AudioProcessorValueTreeState& parameters)
{
    const auto xml = ParameterDocument::write (parameters);

    if (xml == nullptr)
        return juce::Result::fail ("the parameters could not be turned into XML");

    xml->setAttribute (nameAttribute, name);
    return writeDocument (file, *xml);
}

// Changes only the name in the parsed document and writes the rest back, without touching the
// processor's parameters. A file that read would refuse is refused here too, and from is not
// deleted.
juce::Result UserPresetFile::writeRenamed (const juce::File& from, const juce::File& to, const juce::String& newName)
{
    const auto document = readDocument (from);

    if (document.xml == nullptr)
        return juce::Result::fail (document.problem);

    document.xml->setAttribute (nameAttribute, newName);
    return writeDocument (to, *document.xml);
}

juce::String UserPresetFile::fileNameFor (const juce::String& presetName)
{
    juce::String name;

    for (auto p = presetName.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        // One character for one: "AC/DC" becomes "AC_DC". Different names can therefore end up
        // with the same file name.
        name << (isUnsafeInFileName (c) ? juce::juce_wchar ('_') : c);
    }

    name = withoutDotsAndSpacesAround (name).substring (0, maxNameCharacters);

    // Whole characters go, never single bytes, so the text stays valid UTF-8: 100 characters of
    // three bytes each are cut to 66, which take 198 bytes.
    while (name.getNumBytesAsUTF8() > (size_t) maxNameBytes)
        name = name.dropLastCharacters (1);

    // Cutting may have left a dot or a space at the end.
    name = withoutDotsAndSpacesAround (name);

    // A name of dots alone is empty by now and becomes "Preset"; "nul" becomes "_nul".
    if (name.isEmpty())
        name = "Preset";
    else if (isReservedName (name))
        name = "_" + name;

    return name + extension;
}

//==============================================================================
UserPresetFile::Document UserPresetFile::readDocument (const juce::File& file)
{
    const auto fail = [] (const juce::String& problem) { return Document { {}, {}, "the file " + problem }; };
    const auto contents = BoundedFile::read (file, (size_t) maxBytes);

    if (contents.problem.isNotEmpty())
        return fail (contents.problem);

    if (contents.bytes.isEmpty())
        return fail ("is empty");

    auto parsed = SafeXmlText::parse (static_cast<const char*> (contents.bytes.getData()), contents.bytes.getSize());

    if (parsed.xml == nullptr)
        return fail (parsed.problem);

    if (! ParameterDocument::isDocument (*parsed.xml))
        return fail ("is XML, but no KESTREL preset (its root element is " + parsed.xml->getTagName() + ")");

    auto reading = ParameterDocument::read (*parsed.xml, damagedEntry);

    // Passed on as it stands, without the "the file" that fail puts in front.
    if (reading.problem.isNotEmpty())
        return { {}, {}, reading.problem };

    // Keeps the XML beside the values: read needs the values, writeRenamed the whole element.
    return { std::move (parsed.xml), std::move (reading.values), {} };
}

juce::Result UserPresetFile::writeDocument (const juce::File& file, const juce::XmlElement& xml)
{
    // Hidden, so that a folder listed meanwhile does not show it.
    juce::TemporaryFile temporary (file, juce::TemporaryFile::useHiddenFile);

    {
        // The block closes the stream before the file is moved. On an early return the temporary
        // file is deleted with its object, and the target stays as it was.
        juce::FileOutputStream out (temporary.getFile());

        if (! out.openedOk())
            return juce::Result::fail (out.getStatus().getErrorMessage());

        xml.writeTo (out);
        // Output is buffered, so a full disk may show only on flushing; the status is asked after
        // that.
        out.flush();

        if (out.getStatus().failed())
            return juce::Result::fail (out.getStatus().getErrorMessage());
    }

    if (! temporary.overwriteTargetFileWithTemporary())
        return juce::Result::fail ("it could not be moved into place");

    return juce::Result::ok();
}
