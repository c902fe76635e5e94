/*
 * Builds the LV2 bundle's Turtle texts in memory and returns them as strings; nothing is written
 * to disk here. Each of the four public functions starts its text with the same prefix block and
 * appends to a stream of its own, so they can be called in any order. What ties the texts together
 * is the names they share: manifest() points to dsp.ttl, ui.ttl and presets.ttl, and presets()
 * refers to ports by the symbols that plugin() gives them. The helpers turn strings, numbers and
 * URIs into Turtle terms, and two of them write a port's properties inside the bracketed list that
 * plugin() opens and closes.
 */
#include "Lv2Description.h"

#include "Lv2FactoryPresets.h"
#include "lv2/Lv2Ports.h"
#include "lv2/Lv2Uris.h"
#include "presets/FactoryPresets.h"

#include <charconv>
#include <sstream>

namespace
{
    // A prefixed name used below must have its prefix declared here, or a Turtle parser rejects
    // the whole text. The blank line at the end sets the block apart from the first subject.
    constexpr const char* prefixes = "@prefix atom:  <http://lv2plug.in/ns/ext/atom#> .\n"
                                     "@prefix bufsz: <http://lv2plug.in/ns/ext/buf-size#> .\n"
                                     "@prefix doap:  <http://usefulinc.com/ns/doap#> .\n"
                                     "@prefix foaf:  <http://xmlns.com/foaf/0.1/> .\n"
                                     "@prefix lv2:   <http://lv2plug.in/ns/lv2core#> .\n"
                                     "@prefix midi:  <http://lv2plug.in/ns/ext/midi#> .\n"
                                     "@prefix opts:  <http://lv2plug.in/ns/ext/options#> .\n"
                                     "@prefix pg:    <http://lv2plug.in/ns/ext/port-groups#> .\n"
                                     "@prefix pprop: <http://lv2plug.in/ns/ext/port-props#> .\n"
                                     "@prefix pset:  <http://lv2plug.in/ns/ext/presets#> .\n"
                                     "@prefix rdf:   <http://www.w3.org/1999/02/22-rdf-syntax-ns#> .\n"
                                     "@prefix rdfs:  <http://www.w3.org/2000/01/rdf-schema#> .\n"
                                     "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n"
                                     "@prefix time:  <http://lv2plug.in/ns/ext/time#> .\n"
                                     "@prefix ui:    <http://lv2plug.in/ns/extensions/ui#> .\n"
                                     "@prefix units: <http://lv2plug.in/ns/extensions/units#> .\n"
                                     "@prefix urid:  <http://lv2plug.in/ns/ext/urid#> .\n\n";

    /** A Turtle string: quoted, its quotes and backslashes escaped. */
    std::string quoted (std::string_view text)
    {
        std::string out = "\"";
        for (const auto c : text)
        {
            // The backslash goes in before the character it escapes, so a"b comes out as "a\"b".
            // Other bytes pass unchanged, UTF-8 included; a line break would too, and this form of
            // Turtle string can't hold one, so the text has to be a single line.
            if (c == '"' || c == '\\')
                out += '\\';
            out += c;
        }
        return out + "\"";
    }

    /** A number as the float it is, in its shortest form: what --list-parameters shows. */
    std::string number (float value)
    {
        char text[32];
        // Without a precision, to_chars gives the shortest text that reads back as the same float,
        // so 0.1f becomes 0.1 and not 0.100000001. It ignores the locale, so the decimal point
        // never turns into a comma. 32 characters are ample for that form.
        const auto end = std::to_chars (std::begin (text), std::end (text), value).ptr;
        // to_chars adds no terminating null, so the string is made from the two ends of the text.
        return { text, end };
    }

    // Puts a full or relative URI in angle brackets. Nothing is escaped, so the text must hold no
    // spaces, quotes or angle brackets.
    std::string uri (std::string_view text)
    {
        return "<" + std::string (text) + ">";
    }

    /** The LV2 unit of a parameter, where LV2 has one. */
    const char* unitOf (const ParameterRow& row)
    {
        // The curve decides before the unit text does: a level row is in decibels whatever its
        // unit says.
        if (row.curve == ParameterCurve::level)
            return "units:db";

        // A string_view compares characters, not pointers. The match is exact, leading space
        // included: " Hz" is found, "Hz" would not be.
        const std::string_view unit = row.unit;
        if (unit == " Hz")
            return "units:hz";
        if (unit == " ms")
            return "units:ms";
        if (unit == " cents")
            return "units:cent";
        if (unit == "%")
            return "units:pc";
        // The degree sign as its two UTF-8 bytes.
        if (unit == "\xc2\xb0")
            return "units:degree";
        // No match is not an error: the port is then written without a units:unit line.
        return nullptr;
    }

    // Starts by closing the bracket of the port before it and leaves its own open, so it can only
    // follow another port, and whatever comes next has to close it. The index counts rows of
    // parameterTable; Lv2Ports::forParameter turns it into the port's index.
    void writeParameterPort (std::ostream& out, size_t index)
    {
        const auto& row = parameterTable[index];
        out << "\t] , [\n"
            << "\t\ta lv2:InputPort , lv2:ControlPort ;\n"
            << "\t\tlv2:index " << Lv2Ports::forParameter (index) << " ;\n"
            << "\t\tlv2:symbol " << quoted (row.id) << " ;\n"
            << "\t\tlv2:name " << quoted (row.name) << " ;\n"
            << "\t\tlv2:default " << number (row.defaultValue) << " ;\n";

        // Toggles and choices have ranges that follow from their kind and return from here; only
        // numbers go on to the range, unit and curve below.
        switch (row.kind)
        {
            case ParameterKind::toggle: out << "\t\tlv2:minimum 0 ;\n\t\tlv2:maximum 1 ;\n\t\tlv2:portProperty lv2:toggled ;\n"; return;

            case ParameterKind::choice:
            {
                const auto choices = row.choices();
                // The value is the position in the list, so four choices give a range of 0 to 3.
                // The list needs at least one entry, or the maximum would be -1 and lv2:scalePoint
                // would have no object.
                out << "\t\tlv2:minimum 0 ;\n\t\tlv2:maximum " << choices.size() - 1 << " ;\n"
                    << "\t\tlv2:portProperty lv2:integer , lv2:enumeration ;\n\t\tlv2:scalePoint";

                // The scale points are objects of one predicate, so commas go between them and the
                // semicolon follows only after the last.
                for (int i = 0; i < choices.size(); ++i)
                    out << (i == 0 ? " " : " , ") << "[ rdfs:label " << quoted (choices[i].toStdString()) << " ; rdf:value " << i << " ]";

                out << " ;\n";
                return;
            }

            case ParameterKind::number: break;
        }

        // Of the properties below, a port gets one at most: a skewed row with skew 0.5, interval 1
        // and minimum 20 is marked logarithmic, and the same row with minimum 0 is marked integer.
        out << "\t\tlv2:minimum " << number (row.minimum) << " ;\n"
            << "\t\tlv2:maximum " << number (row.maximum) << " ;\n";

        if (const auto* unit = unitOf (row))
            out << "\t\tunits:unit " << unit << " ;\n";

        // The travel's skew gathers the low values; LV2's nearest word for that is logarithmic,
        // which needs a range above zero.
        if (row.curve == ParameterCurve::skewed && row.skew < 1.0f && row.minimum > 0.0f)
            out << "\t\tlv2:portProperty pprop:logarithmic ;\n";
        else if (row.curve == ParameterCurve::skewed && row.interval == 1.0f)
            out << "\t\tlv2:portProperty lv2:integer ;\n";
    }

    // Writes only what stands between the brackets; unlike with writeParameterPort, the caller
    // writes the separators. Channels count from 1, which is left; any other number is right.
    void writeAudioPort (std::ostream& out, uint32_t index, bool input, int channel)
    {
        const auto* direction = input ? "in" : "out";
        // Input channel 2 becomes symbol audio_in_2, name "Audio In 2", in the group #input. The
        // group's URI must match the one plugin() declares.
        out << "\t\ta " << (input ? "lv2:InputPort" : "lv2:OutputPort") << " , lv2:AudioPort ;\n"
            << "\t\tlv2:index " << index << " ;\n"
            << "\t\tlv2:symbol \"audio_" << direction << "_" << channel << "\" ;\n"
            << "\t\tlv2:name \"Audio " << (input ? "In " : "Out ") << channel << "\" ;\n"
            << "\t\tpg:group " << uri (std::string (Lv2Uris::plugin) + (input ? "#input" : "#output")) << " ;\n"
            << "\t\tlv2:designation " << (channel == 1 ? "pg:left" : "pg:right") << " ;\n";
    }
}

std::string Lv2Description::manifest (const Build& build)
{
    std::ostringstream out;
    // The plug-in and its editor name the same binary.
    out << prefixes << uri (Lv2Uris::plugin) << "\n\ta lv2:Plugin ;\n\tlv2:binary " << uri (build.binary)
        << " ;\n\trdfs:seeAlso <dsp.ttl> .\n\n"
        << uri (Lv2Uris::ui) << "\n\ta ui:X11UI ;\n\tlv2:binary " << uri (build.binary) << " ;\n\trdfs:seeAlso <ui.ttl> .\n";

    // Only the type, the plug-in and the place of the details are given for a preset; its URI has
    // to be the one presets() uses, so both take it from Lv2FactoryPresets::uri.
    for (int i = 0; i < FactoryPresets::numPresets; ++i)
        out << "\n"
            << uri (Lv2FactoryPresets::uri (i)) << "\n\ta pset:Preset ;\n\tlv2:appliesTo " << uri (Lv2Uris::plugin)
            << " ;\n\trdfs:seeAlso <presets.ttl> .\n";

    return out.str();
}

std::string Lv2Description::presets()
{
    std::ostringstream out;

    // The key the presets' state is kept under, described as hosts' validators ask of a property.
    out << prefixes << uri (Lv2Uris::factoryPreset)
        << "\n\ta rdf:Property ;\n\trdfs:label \"factory preset\" ;\n"
           "\trdfs:comment \"The name of the factory preset to choose, as KESTREL's own preset menu chooses it.\" .\n\n";

    for (int i = 0; i < FactoryPresets::numPresets; ++i)
    {
        // The values stand in the order of parameterTable: the loop below uses one index for both.
        const auto values = Lv2FactoryPresets::portValues (i);
        out << uri (Lv2FactoryPresets::uri (i)) << "\n"
            << "\ta pset:Preset ;\n"
            << "\tlv2:appliesTo " << uri (Lv2Uris::plugin) << " ;\n"
            << "\trdfs:label " << quoted (FactoryPresets::getName (i).toStdString()) << " ;\n";

        // The state names the preset, so that KESTREL chooses it as its own menu does and keeps
        // what no preset touches (the learnt controllers, the own tempo); hosts that set the ports
        // alone get the same parameters.
        out << "\tstate:state [\n\t\t" << uri (Lv2Uris::factoryPreset) << " " << quoted (FactoryPresets::getName (i).toStdString())
            << "\n\t] ;\n\tlv2:port [\n";

        // The first port uses the bracket opened above, later ones close the one before. The
        // symbol is the row's id, as in writeParameterPort; a host finds the port by it.
        for (size_t p = 0; p < values.size(); ++p)
            out << (p == 0 ? "" : "\t] , [\n") << "\t\tlv2:symbol " << quoted (parameterTable[p].id) << " ;\n\t\tpset:value "
                << number (values[p]) << "\n";

        out << "\t] .\n\n";
    }

    return out.str();
}

std::string Lv2Description::plugin (const Build& build)
{
    int major = 0, minor = 0, micro = 0;
    // "1.2.3" gives minor 2 and micro 3; the major number is read only to get to them. Parts that
    // can't be read stay 0.
    std::sscanf (build.version.c_str(), "%d.%d.%d", &major, &minor, &micro);

    const std::string plugin = Lv2Uris::plugin;
    std::ostringstream out;
    out << prefixes;

    // The first letter picks the type: "input" becomes a pg:InputGroup, "output" a pg:OutputGroup.
    for (const auto* group : { "input", "output" })
        out << uri (plugin + "#" + group) << "\n\ta " << (group[0] == 'i' ? "pg:InputGroup" : "pg:OutputGroup")
            << " , pg:StereoGroup ;\n\tlv2:symbol " << quoted (group) << " .\n\n";

    // Ends by opening the first port's bracket, which the audio port written next fills.
    out << uri (plugin) << "\n"
        << "\ta lv2:Plugin , lv2:DelayPlugin , doap:Project ;\n"
        << "\tdoap:name \"KESTREL\" ;\n"
        << "\tdoap:license <https://spdx.org/licenses/AGPL-3.0-or-later> ;\n"
        << "\tdoap:maintainer [ a foaf:Person ; foaf:name \"KESTREL\" ; foaf:homepage <https://kestrel-audio.org> ] ;\n"
        << "\tdoap:release [ a doap:Version ; doap:revision " << quoted (build.version) << " ] ;\n"
        << "\tlv2:minorVersion " << minor << " ;\n"
        << "\tlv2:microVersion " << micro << " ;\n"
        << "\tui:ui " << uri (Lv2Uris::ui) << " ;\n"
        << "\tlv2:optionalFeature lv2:hardRTCapable , urid:map , opts:options ;\n"
        << "\tlv2:extensionData state:interface , opts:interface ;\n"
        << "\topts:supportedOption bufsz:nominalBlockLength , bufsz:maxBlockLength , bufsz:sequenceSize ;\n"
        << "\tpg:mainInput " << uri (plugin + "#input") << " ;\n"
        << "\tpg:mainOutput " << uri (plugin + "#output") << " ;\n"
        << "\tlv2:port [\n";

    writeAudioPort (out, Lv2Ports::audioInLeft, true, 1);
    out << "\t] , [\n";
    writeAudioPort (out, Lv2Ports::audioInRight, true, 2);
    out << "\t] , [\n";
    writeAudioPort (out, Lv2Ports::audioOutLeft, false, 1);
    out << "\t] , [\n";
    writeAudioPort (out, Lv2Ports::audioOutRight, false, 2);

    // Two ports in one go: the control port, which takes the host's time position, and the enabled
    // switch, on by default. Both may be left unconnected. The last bracket stays open for the
    // first parameter.
    out << "\t] , [\n"
        << "\t\ta lv2:InputPort , atom:AtomPort ;\n"
        << "\t\tatom:bufferType atom:Sequence ;\n"
        << "\t\tatom:supports time:Position ;\n"
        << "\t\tlv2:designation lv2:control ;\n"
        << "\t\tlv2:index " << Lv2Ports::events << " ;\n"
        << "\t\tlv2:symbol \"in\" ;\n"
        << "\t\tlv2:name \"In\" ;\n"
        << "\t\tlv2:portProperty lv2:connectionOptional ;\n"
        << "\t] , [\n"
        << "\t\ta lv2:InputPort , lv2:ControlPort ;\n"
        << "\t\tlv2:designation lv2:enabled ;\n"
        << "\t\tlv2:index " << Lv2Ports::enabled << " ;\n"
        << "\t\tlv2:symbol \"enabled\" ;\n"
        << "\t\tlv2:name \"Enabled\" ;\n"
        << "\t\tlv2:default 1 ;\n\t\tlv2:minimum 0 ;\n\t\tlv2:maximum 1 ;\n"
        << "\t\tlv2:portProperty lv2:toggled , lv2:connectionOptional , pprop:notOnGUI ;\n";

    for (size_t i = 0; i < parameterTable.size(); ++i)
        writeParameterPort (out, i);

    // MIDI has a port apart from the time position's. As the last one written, it ends with a full
    // stop, which closes the plug-in's whole description. Hosts go by lv2:index, not by the order
    // in the text.
    out << "\t] , [\n"
        << "\t\ta lv2:InputPort , atom:AtomPort ;\n"
        << "\t\tatom:bufferType atom:Sequence ;\n"
        << "\t\tatom:supports midi:MidiEvent ;\n"
        << "\t\tlv2:index " << Lv2Ports::midiIn << " ;\n"
        << "\t\tlv2:symbol \"midi_in\" ;\n"
        << "\t\tlv2:name \"MIDI in\" ;\n"
        << "\t\tlv2:portProperty lv2:connectionOptional ;\n"
        << "\t] .\n";
    return out.str();
}

std::string Lv2Description::ui()
{
    std::ostringstream out;
    // The instance-access URI is written in full because the prefix block has none for it. A host
    // that lacks one of the required features can't open this editor; the optional ones it may
    // leave out.
    out << prefixes << uri (Lv2Uris::ui) << "\n"
        << "\tlv2:requiredFeature ui:idleInterface , ui:parent , <http://lv2plug.in/ns/ext/instance-access> ;\n"
        << "\tlv2:optionalFeature ui:resize , ui:touch , ui:noUserResize ;\n"
        << "\tlv2:extensionData ui:idleInterface , ui:resize .\n";
    return out.str();
}
