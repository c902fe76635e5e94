#include "UserPresetFile.h"

#include "platform/SafeXmlText.h"
#include "platform/Utf8Text.h"

#include <filesystem>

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
        const auto base = name.upToFirstOccurrenceOf (".", false, false).trimEnd().toUpperCase();

        if (base == "CON" || base == "PRN" || base == "AUX" || base == "NUL")
            return true;

        return base.length() == 4 && (base.startsWith ("COM") || base.startsWith ("LPT")) && juce::CharacterFunctions::isDigit (base[3])
            && base[3] != '0';
    }

    juce::String withoutDotsAndSpacesAround (const juce::String& name)
    {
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
        name << (isUnsafeInFileName (c) ? juce::juce_wchar ('_') : c);
    }

    name = withoutDotsAndSpacesAround (name).substring (0, maxNameCharacters);

    while (name.getNumBytesAsUTF8() > (size_t) maxNameBytes)
        name = name.dropLastCharacters (1);

    // Cutting may have left a dot or a space at the end.
    name = withoutDotsAndSpacesAround (name);

    if (name.isEmpty())
        name = "Preset";
    else if (isReservedName (name))
        name = "_" + name;

    return name + extension;
}

//==============================================================================
UserPresetFile::Document UserPresetFile::readDocument (const juce::File& file)
{
    const auto fail = [] (const juce::String& problem) { return Document { {}, {}, problem }; };
    const std::filesystem::path path (file.getFullPathName().toStdString());
    std::error_code error;

    // A pipe or a device could block or never end: only plain files are opened.
    if (! std::filesystem::is_regular_file (path, error))
        return fail (error ? "the file cannot be read: " + juce::String (error.message()) : "it is not a plain file");

    const auto tooLarge = "the file is larger than " + juce::String (maxBytes / 1024) + " KB, far more than a preset takes";

    if (const auto size = std::filesystem::file_size (path, error); ! error && size > (std::uintmax_t) maxBytes)
        return fail (tooLarge);

    juce::FileInputStream in (file);

    if (in.failedToOpen())
        return fail ("the file cannot be read: " + in.getStatus().getErrorMessage());

    // At most one byte more than the limit, whatever the file has grown to meanwhile.
    juce::MemoryBlock bytes;
    in.readIntoMemoryBlock (bytes, (ssize_t) maxBytes + 1);

    if ((juce::int64) bytes.getSize() > maxBytes)
        return fail (tooLarge);

    return parse (bytes);
}

UserPresetFile::Document UserPresetFile::parse (const juce::MemoryBlock& bytes)
{
    const auto fail = [] (const juce::String& problem) { return Document { {}, {}, problem }; };
    const auto* text = static_cast<const char*> (bytes.getData());
    const auto length = bytes.getSize();

    if (length == 0)
        return fail ("the file is empty");

    if (! Utf8Text::isValid (text, length))
        return fail ("the file is not UTF-8 text");

    if (! SafeXmlText::isSafe (text, length))
        return fail ("the file holds XML that KESTREL does not read (a processing instruction)");

    juce::XmlDocument document (juce::String::fromUTF8 (text, (int) length));
    auto xml = document.getDocumentElement();

    if (xml == nullptr)
    {
        const auto error = document.getLastParseError();
        return fail ("the file is not XML" + (error.isNotEmpty() ? " (" + error + ")" : juce::String()));
    }

    // The parser takes a file that ends inside its first tag for a whole element.
    if (! juce::String::fromUTF8 (text, (int) length).trimEnd().endsWithChar ('>'))
        return fail ("the file's XML is cut short");

    if (! ParameterDocument::isDocument (*xml))
        return fail ("the file is XML, but no KESTREL preset (its root element is " + xml->getTagName() + ")");

    auto reading = ParameterDocument::read (*xml, damagedEntry);

    if (reading.problem.isNotEmpty())
        return fail (reading.problem);

    return { std::move (xml), std::move (reading.values), {} };
}

juce::Result UserPresetFile::writeDocument (const juce::File& file, const juce::XmlElement& xml)
{
    // Hidden, so that a folder listed meanwhile does not show it.
    juce::TemporaryFile temporary (file, juce::TemporaryFile::useHiddenFile);

    {
        juce::FileOutputStream out (temporary.getFile());

        if (! out.openedOk())
            return juce::Result::fail (out.getStatus().getErrorMessage());

        xml.writeTo (out);
        out.flush();

        if (out.getStatus().failed())
            return juce::Result::fail (out.getStatus().getErrorMessage());
    }

    if (! temporary.overwriteTargetFileWithTemporary())
        return juce::Result::fail ("it could not be moved into place");

    return juce::Result::ok();
}
