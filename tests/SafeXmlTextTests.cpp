// The gate between XML from outside and JUCE's parser, and every entry point that goes through it.

#include "HostileXml.h"
#include "PresetTestFolder.h"
#include "editor/EditorPreferences.h"
#include "platform/SafeXmlText.h"

#include <gtest/gtest.h>

using namespace TestHelpers;

namespace
{
    // Shared by the state blob test and by hostileDocuments, so the same root element goes through
    // the processor and the presets. The preferences test uses a root of its own.
    constexpr const char* root = "PT2399DSM_PARAMS";
}

TEST (SafeXmlText, LetsKestrelsOwnXmlThroughAndRefusesWhatTheParserMustNotSee)
{
    // The two tags take 3 + 4 = 7 bytes, so the text is exactly as long as asked: maxBytes for the
    // last size inside the limit, maxBytes + 1 for the first beyond it. Below 7 the subtraction
    // would wrap round, size_t having no sign.
    const auto sized = [] (size_t bytes) { return "<P>" + std::string (bytes - 7, 'x') + "</P>"; };

    const struct
    {
        const char* what;
        std::string text;
        const char* problem;   // empty: let through
    } cases[] {
        { "a saved state", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<P a='1' b = \"2\"><PARAM id=\"C3\" value=\"47\"/></P>\n", "" },
        { "a byte order mark, comments and CDATA",
          "\xef\xbb\xbf<?xml version=\"1.0\"?><!-- <!DOCTYPE x> --><P><![CDATA[<!ENTITY a \"b\">]]><!-- <?pi?> --></P>", "" },
        { "markup inside a quoted value", "<P a=\"&lt;!DOCTYPE\" b='>' c=\"<!ENTITY\"/>", "" },
        { "the deepest nesting let through", HostileXml::nested ("P", SafeXmlText::maxDepth - 1), "" },
        { "text as large as may be", sized (SafeXmlText::maxBytes), "" },

        { "an entity that refers to itself", HostileXml::selfReferringEntity ("P"), "a DOCTYPE or an entity declaration" },
        { "a DOCTYPE with an outside entity", "<!DOCTYPE P SYSTEM \"file:///etc/passwd\"><P/>", "a DOCTYPE" },
        { "an entity declared inside an element", "<P><!ENTITY % a \"x\"></P>", "a DOCTYPE" },
        { "a processing instruction after text", "<P>x<?pi?>y</P>", "a processing instruction" },
        { "a declaration that never ends", "<?xml version=\"1.0\"", "never ends" },
        { "one level too deep", HostileXml::nested ("P", SafeXmlText::maxDepth), "nested deeper than 32 levels" },
        { "50,000 levels", HostileXml::nested ("P", 50000), "nested deeper than 32 levels" },
        { "nesting hidden after a value without quotes", "<P a=b>" + HostileXml::nested ("Q", 100) + "</P>", "a value without quotes" },
        { "nesting hidden after a stray quote", "<P \"x><Q>\"><Q><Q></Q></Q></P>", "name=\"value\" pairs" },
        { "a tag without a name", "<P><>" + HostileXml::nested ("Q", 100) + "</P>", "a tag without a name" },
        { "text one byte too large", sized (SafeXmlText::maxBytes + 1), "larger than 1024 KB" },
        { "text that is no UTF-8", "<P a=\"\xc3\"/>", "not UTF-8" },
        { "references that end", "<P a=\"&#x41;&#65;&amp;&unknown;\">&#x10FFFF;&#000000000065;</P>", "" },
        { "a hexadecimal reference at the end of the text", "<P>&#x", "a character reference that does not end" },
        { "a hexadecimal reference without its end", "<P>&#x41</P>", "a character reference that does not end" },
        { "a reference with too many digits", "<P>&#x000000041;</P>", "a character reference that does not end" },
        { "a decimal reference without its end", "<P a=\"&#65\"/>", "a character reference that does not end" },
    };

    for (const auto& c : cases)
        EXPECT_TRUE (SafeXmlText::problemWith (c.text.data(), c.text.size()).contains (c.problem)) << c.what;

    // Text after a zero byte is not the parser's.
    const std::string afterZero ("<P/>\0<!DOCTYPE", 14);
    // The length is given as 14, which is 4 bytes of element, the zero and 9 bytes of DOCTYPE,
    // because a string built from the bare literal would end at the zero. The comparison is exact
    // here, so any reported problem fails it.
    EXPECT_EQ (SafeXmlText::problemWith (afterZero.data(), afterZero.size()), "");
}

TEST (SafeXmlText, ParsesTextWithAByteOrderMark)
{
    // As some text editors save it.
    const std::string text = "\xef\xbb\xbf<?xml version=\"1.0\"?><P a=\"1\"/>";
    const auto parsed = SafeXmlText::parse (text.data(), text.size());
    // Must stop the test on failure, since the next line reads through the pointer. The reason for
    // a refusal is printed with it.
    ASSERT_NE (parsed.xml, nullptr) << parsed.problem;
    EXPECT_EQ (parsed.xml->getIntAttribute ("a"), 1);
}

TEST (SafeXmlText, TellsWhyABlobIsNoState)
{
    // A blob is four bytes of magic number, four of length, then the text. Eight 0xff digits give
    // a length of -1. The blob cut to 11 bytes keeps 8 of header and 3 of text, "<P/", so reading
    // has to end with the blob, whatever its length field says.
    const struct
    {
        const char* what;
        std::string blob;
        const char* problem;
    } cases[] {
        { "nothing", "", "is no plug-in state" },
        { "another magic number", "XXXX\x05\0\0\0<P/>", "is no plug-in state" },
        { "a negative length", std::string ("VC2!\xff\xff\xff\xff<P/>", 12), "holds no text" },
        { "a length beyond the blob, the text cut at its end", HostileXml::stateBlob ("<P/>").substr (0, 11), "is not XML" },
        { "an entity bomb", HostileXml::stateBlob (HostileXml::selfReferringEntity (root)), "a DOCTYPE" },
    };

    for (const auto& c : cases)
    {
        const auto parsed = SafeXmlText::parseStateBlob (c.blob.data(), c.blob.size());
        EXPECT_EQ (parsed.xml, nullptr) << c.what;
        // The reason is matched by a fragment, so its wording may grow around it, but a null
        // result without a fitting reason fails.
        EXPECT_TRUE (parsed.problem.contains (c.problem)) << c.what << ": " << parsed.problem;
    }
}

//==============================================================================
// Every entry point refuses the hostile forms with its reason and keeps what it had.
namespace
{
    // A preset file may take 64 KB: 9,000 levels fit.
    const std::pair<const char*, std::string> hostileDocuments[] {
        { "an entity that refers to itself", HostileXml::selfReferringEntity (root) },
        { "50,000 nested elements", HostileXml::nested (root, 50000) },
        { "9,000 nested elements", HostileXml::nested (root, 9000) },
    };
}

TEST (HostileXml, LeavesTheProcessorsStateAsItIs)
{
    for (const auto& [what, text] : hostileDocuments)
    {
        const auto blob = HostileXml::stateBlob (text);
        // A new processor for each document, so that nothing left by one can hide what the next
        // does.
        PT2399EffectDSMProcessor processor;
        // Moves a parameter first, so that a refusal which put the defaults back would show as a
        // change too.
        setParameter (processor, ParameterIDs::feedback, 1.25f);
        const auto before = allValues (processor);

        processor.setStateInformation (blob.data(), (int) blob.size());
        EXPECT_EQ (allValues (processor), before) << what;
        // setStateInformation returns nothing, so the values above show only that the state was
        // kept. The reason comes from reading the same blob through readState.
        EXPECT_TRUE (PT2399EffectDSMProcessor::readState (blob.data(), blob.size()).problem.isNotEmpty()) << what;
    }
}

TEST (HostileXml, IsListedAsAnUnreadablePresetWithItsReason)
{
    const EmptyPresetFolder presets;
    // A readable preset next to the refused ones shows that a bad file does not spoil the rest of
    // the folder.
    presets.write ("fine.kestrelpreset", "Fine");
    presets.root.getChildFile ("entity.kestrelpreset").replaceWithText (hostileDocuments[0].second);
    // Takes the 9,000 levels, not the 50,000: start tags of only three bytes would already come to
    // 150,000 bytes, past the 64 KB a preset may take, and the depth would not be what is tested.
    presets.root.getChildFile ("nested.kestrelpreset").replaceWithText (hostileDocuments[2].second);

    // The editor scans the folder when its menu opens, kestrel-render when it looks for a name.
    const UserPresetFolder folder;
    EXPECT_TRUE (folder.find ("Fine")->isReadable());
    // Refused files have to stay findable by name, as find's result is read through at once. The
    // whole message is compared here, so rewording the gate's reason means changing this line as
    // well.
    EXPECT_EQ (folder.find ("entity")->problem, "the file holds XML that KESTREL does not read (a DOCTYPE or an entity declaration)");
    EXPECT_EQ (folder.find ("nested")->problem, "the file holds elements nested deeper than 32 levels");
}

TEST (HostileXml, LeavesThePreferencesAtTheirDefaults)
{
    // An unused name keeps leftovers of another run out. This only picks the name; the folder is
    // made below.
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("kestrel-hostile", {});
    const auto file = folder.getChildFile ("preferences.xml");
    ASSERT_TRUE (folder.createDirectory());

    for (const auto& text : { HostileXml::selfReferringEntity ("KESTREL_PREFERENCES"), HostileXml::nested ("KESTREL_PREFERENCES", 50000) })
    {
        // Stops if the write fails, as the default zoom could otherwise come from a file that was
        // not there.
        ASSERT_TRUE (file.replaceWithText (text));
        // Built anew for each text, so no zoom is carried over from the one before.
        EXPECT_EQ (EditorPreferences (file).loadZoom(), 100);
    }

    folder.deleteRecursively();
}
