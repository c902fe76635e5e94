#include "editor/EmbeddedResources.h"

#include <BinaryData.h>
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>

namespace
{
    struct ExpectedResource
    {
        const char* identifier;
        const char* fileName;
        int width;
        int height;
    };

    const ExpectedResource resourceTable[] {
        { "BigKnobFilmstrip_png", "Big-Knob-Filmstrip.png", 222, 28638 },
        { "SmallKnobFilmstrip_png", "Small-Knob-Filmstrip.png", 64, 8256 },
        { "Slider01Filmstrip_png", "Slider-01-Filmstrip.png", 24, 11122 },
        { "Slide_png", "Slide.png", 12, 153 },
        { "Button01Filmstrip_png", "Button-01-Filmstrip.png", 64, 66 },
        { "standardbook_otf", "standard-book.otf", 0, 0 },

        // The strips again at twice the resolution: the same frames, twice as wide and high.
        { "BigKnobFilmstrip2x_png", "Big-Knob-Filmstrip@2x.png", 444, 57276 },
        { "SmallKnobFilmstrip2x_png", "Small-Knob-Filmstrip@2x.png", 128, 16512 },
        { "Slider01Filmstrip2x_png", "Slider-01-Filmstrip@2x.png", 48, 22244 },
        { "Slide2x_png", "Slide@2x.png", 24, 306 },
        { "Button01Filmstrip2x_png", "Button-01-Filmstrip@2x.png", 128, 132 },

        // The application's icon, for the standalone application's window.
        { "Icon256_png", "Icon-256.png", 256, 256 },
    };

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
        const auto numTables = juce::ByteOrder::bigEndianShort (bytes + 4);

        for (int i = 0; i < numTables; ++i)
        {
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
            const auto* record = bytes + 6 + 12 * i;
            if (juce::ByteOrder::bigEndianShort (record) != 3 || juce::ByteOrder::bigEndianShort (record + 6) != nameID)
                continue;

            const auto length = juce::ByteOrder::bigEndianShort (record + 8);
            const auto* text = bytes + storage + juce::ByteOrder::bigEndianShort (record + 10);
            juce::String name;
            for (int c = 0; c + 1 < length; c += 2)
                name += (juce::juce_wchar) juce::ByteOrder::bigEndianShort (text + c);
            return name;
        }

        return {};
    }
}

TEST (EmbeddedResources, ListsTheFilesInOrder)
{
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

        // 8-bit RGBA: bit depth and colour type of the PNG header.
        const auto* png = static_cast<const juce::uint8*> (bytes.getData());
        EXPECT_EQ (png[24], 8) << expected.fileName;
        EXPECT_EQ (png[25], 6) << expected.fileName;

        const auto image = EmbeddedResources::loadImage (bytes.getData(), (int) bytes.getSize());
        EXPECT_EQ (image.getWidth(), expected.width) << expected.fileName;
        EXPECT_EQ (image.getHeight(), expected.height) << expected.fileName;
    }
}

TEST (EmbeddedResources, FindsResourcesByIdentifierOnly)
{
    const char* misses[] { "standard-book.otf", "Big-Knob-Filmstrip.png", "bigknobfilmstrip_png", "Slide_png ", "", nullptr };

    for (const auto* name : misses)
    {
        int size = 123;
        EXPECT_EQ (BinaryData::getNamedResource (name, size), nullptr) << (name != nullptr ? name : "(null)");
        EXPECT_EQ (size, 0);
    }

    int size = 0;
    EXPECT_EQ (BinaryData::getNamedResource ("standardbook_otf", size), BinaryData::standardbook_otf);
    EXPECT_EQ (size, BinaryData::standardbook_otfSize);
}

TEST (EmbeddedResources, DecodesNothingFromTooLittleOrBadData)
{
    const char garbage[] = "not a picture at all";

    EXPECT_FALSE (EmbeddedResources::loadImage (nullptr, 1000).isValid());
    EXPECT_FALSE (EmbeddedResources::loadImage (BinaryData::Slide_png, 4).isValid());
    EXPECT_FALSE (EmbeddedResources::loadImage (garbage, (int) sizeof (garbage)).isValid());
    EXPECT_TRUE (EmbeddedResources::loadImage (BinaryData::Slide_png, BinaryData::Slide_pngSize).isValid());
}

TEST (EmbeddedResources, EmbedsTheBookFaceWithCffOutlines)
{
    const auto font = resourceBytes ("standardbook_otf");
    ASSERT_GT (font.getSize(), 12u);
    EXPECT_EQ (std::memcmp (font.getData(), "OTTO", 4), 0);

    const auto tables = openTypeTables (font);
    EXPECT_TRUE (tables.count ("CFF "));
    EXPECT_FALSE (tables.count ("glyf"));
    ASSERT_TRUE (tables.count ("name"));

    const auto& names = tables.at ("name");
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
    for (const auto c : shown)
        EXPECT_TRUE (typeface->getNominalGlyphForCodepoint (c).has_value()) << (int) c;
}

TEST (EmbeddedResources, PairsEveryStripWithItsDoubleResolutionStrip)
{
    const auto strips = EmbeddedResources::loadFilmStrips();

    for (const auto* strip : { &strips.bigKnob, &strips.smallKnob, &strips.sliderThumb, &strips.sliderTrack, &strips.button })
    {
        ASSERT_NE (strip->doubleResolution, nullptr);
        const auto larger = strip->doubleResolution();
        EXPECT_EQ (larger.getWidth(), 2 * strip->image.getWidth());
        EXPECT_EQ (larger.getHeight(), 2 * strip->image.getHeight());
    }
}
