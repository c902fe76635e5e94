/*
 * Checks the data embedded in the binary from the outside in: first the list of names, files and
 * image headers, then the font's own tables, then decoded pixels and the lifetime of the shared
 * strips. One table of expected values drives the listing test, while small helpers copy a
 * resource out by identifier and read just enough of the OpenType format to look up tables and
 * names. The strip tests compare the embedded double-resolution frames with PNG strips read from a
 * resource folder on disk. The last test uses two editors at once to show that they share one
 * decoded set.
 */
#include "EditorTestFixture.h"
#include "editor/look/EmbeddedResources.h"

#include <BinaryData.h>
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>

namespace
{
    // A width of 0 marks a resource that is not an image; the listing test then stops after
    // checking its name and that it has bytes.
    struct ExpectedResource
    {
        const char* identifier;
        const char* fileName;
        int width;
        int height;
        int frames;   // 0: one PNG image of this size; otherwise that many PNG frames of this size
    };

    // Order matters: entry i is compared with entry i of the embedded list, so a new resource
    // needs its row at the same position. A plain strip gives its full height, a cut one the size
    // of a single frame: 28638 rows over 129 frames is 222 each, hence 444 at twice the
    // resolution.
    const ExpectedResource resourceTable[] {
        { "BigKnobFilmstrip_png", "Big-Knob-Filmstrip.png", 222, 28638, 0 },
        { "SmallKnobFilmstrip_png", "Small-Knob-Filmstrip.png", 64, 8256, 0 },
        { "Slider01Filmstrip_png", "Slider-01-Filmstrip.png", 24, 11122, 0 },
        { "Slide_png", "Slide.png", 12, 153, 0 },
        { "Button01Filmstrip_png", "Button-01-Filmstrip.png", 64, 66, 0 },
        { "standardbook_otf", "standard-book.otf", 0, 0, 0 },

        // The strips again at twice the resolution, cut into their frames: twice as wide and high.
        { "BigKnobFilmstrip2x_frames", "Big-Knob-Filmstrip@2x.frames", 444, 444, 129 },
        { "SmallKnobFilmstrip2x_frames", "Small-Knob-Filmstrip@2x.frames", 128, 128, 129 },
        { "Slider01Filmstrip2x_frames", "Slider-01-Filmstrip@2x.frames", 48, 332, 67 },
        { "Slide2x_frames", "Slide@2x.frames", 24, 306, 1 },
        { "Button01Filmstrip2x_frames", "Button-01-Filmstrip@2x.frames", 128, 66, 2 },
        { "ButtonTapFilmstrip2x_frames", "Button-Tap-Filmstrip@2x.frames", 128, 66, 2 },

        // The application's icon, for the standalone application's window.
        { "Icon256_png", "Icon-256.png", 256, 256, 0 },

        // The tap tempo switch, drawn as the boost switch is.
        { "ButtonTapFilmstrip_png", "Button-Tap-Filmstrip.png", 64, 66, 0 },
    };

    /** Whether two images hold the same pixels, row for row. */
    bool samePixels (const juce::Image& a, const juce::Image& b)
    {
        // Rejecting a different size or format first lets the loop use the width, height and pixel
        // stride of one image for both.
        if (a.getBounds() != b.getBounds() || a.getFormat() != b.getFormat())
            return false;

        const juce::Image::BitmapData first (a, juce::Image::BitmapData::readOnly), second (b, juce::Image::BitmapData::readOnly);

        // Rows are compared one at a time because each image may have its own line stride; bytes
        // beyond the last pixel of a row are not compared.
        for (int y = 0; y < a.getHeight(); ++y)
            if (std::memcmp (first.getLinePointer (y), second.getLinePointer (y), (size_t) (a.getWidth() * first.pixelStride)) != 0)
                return false;

        return true;
    }

    // Returns a copy of the bytes, or an empty block for an unknown identifier, so callers check
    // the size before reading.
    juce::MemoryBlock resourceBytes (const char* identifier)
    {
        int size = 0;
        const auto* data = BinaryData::getNamedResource (identifier, size);
        return data != nullptr ? juce::MemoryBlock (data, (size_t) size) : juce::MemoryBlock();
    }

    /** The tables of an OpenType file by tag, read from its table directory. */
    std::map<std::string, juce::MemoryBlock> openTypeTables (const juce::MemoryBlock& font)
    {
        std::map<std::string, juce::MemoryBlock> tables;
        const auto* bytes = static_cast<const juce::uint8*> (font.getData());
        // The font must hold at least the 12-byte header, which the caller asserts. Numbers in the
        // file are big-endian whatever the machine.
        const auto numTables = juce::ByteOrder::bigEndianShort (bytes + 4);

        for (int i = 0; i < numTables; ++i)
        {
            // Entries of 16 bytes follow the header, so entry 2 starts at 12 + 32 = 44. Each holds
            // a four-character tag, a checksum, an offset from the start of the file and a length.
            const auto* entry = bytes + 12 + 16 * i;
            const auto offset = juce::ByteOrder::bigEndianInt (entry + 8);
            const auto length = juce::ByteOrder::bigEndianInt (entry + 12);
            if (offset + length <= font.getSize())
                tables[std::string (reinterpret_cast<const char*> (entry), 4)] = juce::MemoryBlock (bytes + offset, length);
        }

        return tables;
    }

    /** A Windows (platform 3) English name record of the 'name' table, decoded from UTF-16BE. */
    juce::String windowsName (const juce::MemoryBlock& nameTable, int nameID)
    {
        const auto* bytes = static_cast<const juce::uint8*> (nameTable.getData());
        const auto count = juce::ByteOrder::bigEndianShort (bytes + 2);
        const auto storage = juce::ByteOrder::bigEndianShort (bytes + 4);

        for (int i = 0; i < count; ++i)
        {
            // Records of 12 bytes start after the 6-byte table header. The text lies elsewhere, at
            // the storage offset plus the record's own offset.
            const auto* record = bytes + 6 + 12 * i;
            if (juce::ByteOrder::bigEndianShort (record) != 3 || juce::ByteOrder::bigEndianShort (record + 6) != nameID)
                continue;

            const auto length = juce::ByteOrder::bigEndianShort (record + 8);
            const auto* text = bytes + storage + juce::ByteOrder::bigEndianShort (record + 10);
            juce::String name;
            // The length counts bytes, not characters: "Book" takes 8, read at 0, 2, 4 and 6.
            for (int c = 0; c + 1 < length; c += 2)
                name += (juce::juce_wchar) juce::ByteOrder::bigEndianShort (text + c);
            return name;
        }

        return {};
    }
}

TEST (EmbeddedResources, ListsTheFilesInOrder)
{
    // Has to stop the test on a mismatch, since the loop below indexes the table up to the size of
    // the embedded list.
    ASSERT_EQ (BinaryData::namedResourceListSize, (int) std::size (resourceTable));

    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
    {
        const auto& expected = resourceTable[i];
        EXPECT_STREQ (BinaryData::namedResourceList[i], expected.identifier);
        EXPECT_STREQ (BinaryData::originalFilenames[i], expected.fileName);

        const auto bytes = resourceBytes (expected.identifier);
        ASSERT_GT (bytes.getSize(), 0u) << expected.identifier;

        if (expected.width == 0)
            continue;

        if (expected.frames > 0)
        {
            CompressedFrames frames (bytes.getData(), bytes.getSize());
            EXPECT_EQ (frames.getNumFrames(), expected.frames) << expected.fileName;
            EXPECT_EQ (frames.getFrameSize(), juce::Point<int> (expected.width, expected.height)) << expected.fileName;
            continue;
        }

        // 8-bit RGBA: bit depth and colour type of the PNG header.
        const auto* png = static_cast<const juce::uint8*> (bytes.getData());
        // The header fields sit at fixed places: 8 bytes of signature, 4 of chunk length, 4 of
        // chunk type, 4 each of width and height, which puts the bit depth at 24 and the colour
        // type at 25.
        EXPECT_EQ (png[24], 8) << expected.fileName;
        EXPECT_EQ (png[25], 6) << expected.fileName;

        const auto image = EmbeddedResources::loadImage (bytes.getData(), (int) bytes.getSize());
        EXPECT_EQ (image.getWidth(), expected.width) << expected.fileName;
        EXPECT_EQ (image.getHeight(), expected.height) << expected.fileName;
    }
}

TEST (EmbeddedResources, FindsResourcesByIdentifierOnly)
{
    // Near misses: original file names, other letter case, a trailing space, an empty name and a
    // null pointer.
    const char* misses[] { "standard-book.otf", "Big-Knob-Filmstrip.png", "bigknobfilmstrip_png", "Slide_png ", "", nullptr };

    for (const auto* name : misses)
    {
        // Starts at a value other than 0 so that the check below proves a failed lookup resets it.
        int size = 123;
        EXPECT_EQ (BinaryData::getNamedResource (name, size), nullptr) << (name != nullptr ? name : "(null)");
        EXPECT_EQ (size, 0);
    }

    int size = 0;
    // Compares addresses, so the lookup must return the embedded array itself, not a copy.
    EXPECT_EQ (BinaryData::getNamedResource ("standardbook_otf", size), BinaryData::standardbook_otf);
    EXPECT_EQ (size, BinaryData::standardbook_otfSize);
}

TEST (EmbeddedResources, DecodesNothingFromTooLittleOrBadData)
{
    const char garbage[] = "not a picture at all";

    // The size claims data that the null pointer does not have, so the size alone cannot decide.
    EXPECT_FALSE (EmbeddedResources::loadImage (nullptr, 1000).isValid());
    EXPECT_FALSE (EmbeddedResources::loadImage (BinaryData::Slide_png, 4).isValid());
    EXPECT_FALSE (EmbeddedResources::loadImage (garbage, (int) sizeof (garbage)).isValid());
    // The same picture decodes at full length, which ties the failure with 4 bytes to the length.
    EXPECT_TRUE (EmbeddedResources::loadImage (BinaryData::Slide_png, BinaryData::Slide_pngSize).isValid());
}

TEST (EmbeddedResources, EmbedsTheBookFaceWithCffOutlines)
{
    const auto font = resourceBytes ("standardbook_otf");
    ASSERT_GT (font.getSize(), 12u);
    EXPECT_EQ (std::memcmp (font.getData(), "OTTO", 4), 0);

    const auto tables = openTypeTables (font);
    // Tags are always four characters, so this one includes its trailing space.
    EXPECT_TRUE (tables.count ("CFF "));
    EXPECT_FALSE (tables.count ("glyf"));
    // Must stop here if the table is absent, because at() would throw.
    ASSERT_TRUE (tables.count ("name"));

    const auto& names = tables.at ("name");
    // Name 1 is the family, 2 the style and 6 the PostScript name.
    EXPECT_EQ (windowsName (names, 1), "Standard");
    EXPECT_EQ (windowsName (names, 2), "Book");
    EXPECT_EQ (windowsName (names, 6), "Standard-Book");

    const auto typeface = EmbeddedResources::loadTypeface();
    ASSERT_NE (typeface, nullptr);
    EXPECT_EQ (typeface->getName(), "Standard");
    EXPECT_EQ (typeface->getStyle(), "Book");

    // Every character the interface shows has a glyph of its own.
    const juce::String shown (juce::CharPointer_UTF8 ("AZaz09 CPU: 100% -inf dB (12.5 nF) <> 1/1 \xc3\xb7"
                                                      "4 \xc3\x97"
                                                      "2 \xc2\xb0 \xe2\x88\x92"));
    // Iterates over code points, not UTF-8 bytes. The literal above is split before its digits
    // because a hex escape would otherwise swallow a following 4 or 2.
    for (const auto c : shown)
        EXPECT_TRUE (typeface->getNominalGlyphForCodepoint (c).has_value()) << (int) c;
}

TEST (EmbeddedResources, CutsTheStripsAtTwiceTheResolutionIntoExactlyTheirFrames)
{
    // Holds the strips for the whole test; the cases below only refer into them.
    const auto strips = EmbeddedResources::sharedFilmStrips();

    const struct
    {
        const char* fileName;
        const EmbeddedResources::FilmStripImages& strip;
    } cases[] {
        { "Big-Knob-Filmstrip@2x.png", strips->bigKnob },      { "Small-Knob-Filmstrip@2x.png", strips->smallKnob },
        { "Slider-01-Filmstrip@2x.png", strips->sliderThumb }, { "Slide@2x.png", strips->sliderTrack },
        { "Button-01-Filmstrip@2x.png", strips->button },      { "Button-Tap-Filmstrip@2x.png", strips->tapButton },
    };

    for (const auto& c : cases)
    {
        // The whole strip as the generator wrote it, decoded and cut.
        const auto whole = juce::ImageFileFormat::loadFrom (juce::File (KESTREL_TEST_RESOURCES).getChildFile (c.fileName));
        ASSERT_TRUE (whole.isValid()) << c.fileName;
        auto& frames = *c.strip.doubleResolution;
        // Without at least one frame the loop below would pass having compared nothing.
        ASSERT_GT (frames.getNumFrames(), 0) << c.fileName;
        EXPECT_EQ (whole.getWidth(), 2 * c.strip.image.getWidth()) << c.fileName;
        EXPECT_EQ (whole.getHeight(), 2 * c.strip.image.getHeight()) << c.fileName;
        // The frames must cover the strip with no rows left over: for the big knob, 129 * 444 =
        // 57276 = 2 * 28638.
        EXPECT_EQ (frames.getNumFrames() * frames.getFrameSize().y, whole.getHeight()) << c.fileName;

        for (int i = 0; i < frames.getNumFrames(); ++i)
        {
            const auto frame = frames.getFrame (i);
            const auto height = frames.getFrameSize().y;
            // Frame i starts at row i * height, so frame 2 of the slider thumb, 332 high, starts
            // at row 664.
            EXPECT_TRUE (samePixels (frame, whole.getClippedImage ({ 0, i * height, whole.getWidth(), height })))
                << c.fileName << ", frame " << i;
        }
    }
}

TEST (EmbeddedResources, DecodesTheStripsOnceForEveryEditorAndLetsThemGoWithTheLast)
{
    // Watches the shared strips without keeping them alive.
    std::weak_ptr<const EmbeddedResources::FilmStrips> watched;

    {
        const auto first = EmbeddedResources::sharedFilmStrips();
        const auto second = EmbeddedResources::sharedFilmStrips();
        // Both handles are alive here, so the second call has to return the same object.
        EXPECT_EQ (first, second);
        watched = first;
    }

    EXPECT_TRUE (watched.expired());

    // Editors of two instances draw from the same pixels, and hold them while any is open.
    const auto knobStripOf = [] (PT2399EffectEditor& editor)
    {
        auto& knob = *EditorTest::find (editor, "RPIN6");
        return dynamic_cast<PT2399EffectEditor::FilmStripLookAndFeel&> (knob.getLookAndFeel()).getFilmStrip().getImage();
    };

    // Declared before the editors, so the processors outlive them.
    PT2399EffectDSMProcessor one, other;
    auto firstEditor = std::make_unique<PT2399EffectEditor> (one);
    auto secondEditor = std::make_unique<PT2399EffectEditor> (other);
    // Equal pixel data pointers mean shared storage, not merely pictures that look alike.
    EXPECT_EQ (knobStripOf (*firstEditor).getPixelData(), knobStripOf (*secondEditor).getPixelData());

    // The temporary handle is gone after this statement, leaving the editors as the owners:
    // closing one must keep the strips, closing the other must free them.
    watched = EmbeddedResources::sharedFilmStrips();
    firstEditor.reset();
    EXPECT_FALSE (watched.expired());
    secondEditor.reset();
    EXPECT_TRUE (watched.expired());
}
