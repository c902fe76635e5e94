#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <map>
#include <memory>

/** The parameters' values as XML, as the saved state and the preset files both hold them: the root
    element PT2399DSM_PARAMS with one PARAM element, id and value, per parameter, the value in the
    parameter's own units. The one reader and the one writer of that form. */
class ParameterDocument
{
public:
    /** The root's tag: the parameter tree's type, since the first release. */
    static constexpr const char* rootTag = "PT2399DSM_PARAMS";

    /** A value by parameter ID. */
    using Values = std::map<juce::String, double>;

    /** What a value that is no finite number, or an entry that names no parameter, does to a reading. */
    enum class DamagedEntry
    {
        isSkipped,          // the other entries are read; the parameter it names keeps its value
        spoilsTheDocument   // nothing is read: the document is a problem
    };

    /** The values a document gives, or why it gives none ("the value of FEEDBACK, "x", is no number"). */
    struct Reading
    {
        Values values;
        juce::String problem;
    };

    /** True when the element is such a document's root. */
    static bool isDocument (const juce::XmlElement&);

    /** The values of a document's entries, whatever parameters they name. Every child element of
        the root is an entry, as the framework finds a parameter's element by its id alone. */
    static Reading read (const juce::XmlElement&, DamagedEntry);

    /** The parameters' values now, every parameter named, with the parameter tree's other properties. */
    static std::unique_ptr<juce::XmlElement> write (juce::AudioProcessorValueTreeState&);

    /** Gives the parameters the values of a document, damaged entries skipped; a parameter the
        document does not name goes to its default. The document's root attributes become the
        parameter tree's properties. No change gesture begins. */
    static void load (const juce::XmlElement&, juce::AudioProcessorValueTreeState&);

    /** The value that a document's values give a parameter, normalised: its own, held to the
        parameter's range, or the parameter's default where they name none. */
    static float normalisedValueFor (const juce::RangedAudioParameter&, const Values&);

    /** Adds an entry to an element, in the form of the root's entries: for a set of values kept
        beside the parameters' own. */
    static void addEntry (juce::XmlElement& parent, const juce::String& id, double value);

private:
    static constexpr const char* entryTag = "PARAM";
    static constexpr const char* idAttribute = "id";
    static constexpr const char* valueAttribute = "value";
};
