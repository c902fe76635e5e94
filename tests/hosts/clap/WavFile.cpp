/*
 * Converts between the bytes of a WAV file and one float vector per channel, holding the whole
 * file in memory both ways. Reading walks the chunks to note the format and where the samples lie,
 * and decodes only after the walk, so the two chunks may come in either order. Writing builds the
 * header and the interleaved samples in one byte vector and saves it in a single write.
 */
#include "WavFile.h"

#include "Checks.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace ClapTestHost
{
    namespace
    {
        uint32_t read32 (const uint8_t* p)
        {
            // Each byte is widened before its shift, since a byte of 0x80 or more shifted by 24 as
            // an int would reach the sign bit.
            return (uint32_t) p[0] | (uint32_t) p[1] << 8 | (uint32_t) p[2] << 16 | (uint32_t) p[3] << 24;
        }

        uint16_t read16 (const uint8_t* p)
        {
            return (uint16_t) (p[0] | p[1] << 8);
        }

        void put32 (std::vector<uint8_t>& out, uint32_t v)
        {
            for (int i = 0; i < 4; ++i)
                out.push_back ((uint8_t) (v >> (8 * i)));
        }

        void put16 (std::vector<uint8_t>& out, uint16_t v)
        {
            out.push_back ((uint8_t) v);
            out.push_back ((uint8_t) (v >> 8));
        }

        constexpr uint16_t pcm = 1, ieeeFloat = 3, extensible = 0xfffe;

        /** One sample at p as a float: integers scaled as audio libraries scale them (by 2^(bits-1)). */
        float sampleAt (const uint8_t* p, uint16_t format, uint16_t bits)
        {
            if (format == ieeeFloat)
            {
                if (bits == 32)
                {
                    float f;
                    std::memcpy (&f, p, 4);
                    return f;
                }

                // readWav lets through only 32 and 64 bits for floats, so this is the 64-bit case.
                double d;
                std::memcpy (&d, p, 8);
                return (float) d;
            }

            switch (bits)
            {
                // 8-bit samples are unsigned around 128: 0 gives -1, 128 gives 0 and 255 gives
                // 0.9921875.
                case 8: return ((int) p[0] - 128) / 128.0f;
                case 16: return (float) (int16_t) read16 (p) / 32768.0f;
                // Reading from p - 1 puts the three bytes at the top of the word, the mask drops
                // the byte before them, and the signed shift carries the sign down. Bytes 00 00 80
                // become 0x80000000, then -8388608, then -1.0.
                case 24: return (float) ((int32_t) (read32 (p - 1) & 0xffffff00u) >> 8) / 8388608.0f;
                default: return (float) ((double) (int32_t) read32 (p) / 2147483648.0);
            }
        }
    }

    Audio readWav (const std::string& path)
    {
        std::ifstream file (path, std::ios::binary);

        if (! file)
            throw Fatal ("cannot read " + path);

        // A byte ahead of the data, so that a 24-bit sample can be read as the top of 32 bits.
        std::vector<uint8_t> bytes (1);
        bytes.insert (bytes.end(), std::istreambuf_iterator<char> (file), {});
        const auto* data = bytes.data() + 1;
        const auto size = bytes.size() - 1;

        if (size < 12 || std::memcmp (data, "RIFF", 4) != 0 || std::memcmp (data + 8, "WAVE", 4) != 0)
            throw Fatal (path + " is not a WAV file");

        uint16_t format = 0, channels = 0, bits = 0;
        uint32_t rate = 0;
        const uint8_t* samples = nullptr;
        size_t sampleBytes = 0;

        for (size_t at = 12; at + 8 <= size;)
        {
            const auto* chunk = data + at;
            const size_t length = read32 (chunk + 4);
            // A chunk may claim more bytes than the file holds; what is read from it is cut to
            // what is there. The loop's condition keeps this subtraction from going below zero.
            const auto available = std::min (length, size - at - 8);

            if (std::memcmp (chunk, "fmt ", 4) == 0 && available >= 16)
            {
                format = read16 (chunk + 8);
                channels = read16 (chunk + 10);
                rate = read32 (chunk + 12);
                bits = read16 (chunk + 22);

                // The sub-format lies 24 bytes into the chunk's body, so its two-byte code needs
                // 26 bytes to be present.
                if (format == extensible && available >= 26)
                    format = read16 (chunk + 32);   // the sub-format GUID starts with the format's code
            }
            else if (std::memcmp (chunk, "data", 4) == 0)
            {
                samples = chunk + 8;
                sampleBytes = available;
            }

            // Chunks are padded to an even length, and the pad byte is not counted in length: a
            // body of 5 bytes moves on by 14.
            at += 8 + length + (length & 1);
        }

        // These are the combinations sampleAt can decode. They also keep bits / 8 from being zero,
        // so frameBytes can be divided by below.
        const auto supported = (format == pcm && (bits == 8 || bits == 16 || bits == 24 || bits == 32))
            || (format == ieeeFloat && (bits == 32 || bits == 64));

        if (! supported || channels == 0 || rate == 0 || samples == nullptr)
            throw Fatal (path + " is not a WAV file of integer or float samples that the host reads");

        const auto frameBytes = (size_t) channels * (bits / 8);
        // A partial frame at the end is dropped: 100 bytes of 24-bit stereo, at 6 bytes a frame,
        // give 16 frames.
        const auto frames = sampleBytes / frameBytes;

        Audio audio;
        audio.sampleRate = rate;
        audio.channels.assign (channels, std::vector<float> (frames));

        for (size_t i = 0; i < frames; ++i)
            for (size_t c = 0; c < channels; ++c)
                audio.channels[c][i] = sampleAt (samples + i * frameBytes + c * (bits / 8), format, bits);

        return audio;
    }

    void writeWav (const std::string& path, const Audio& audio)
    {
        const auto channels = (uint16_t) audio.channels.size();
        // The first channel sets the length for all, so the others must be at least as long.
        const auto frames = (uint32_t) audio.length();
        const auto dataBytes = frames * channels * 4u;

        std::vector<uint8_t> out;
        out.reserve (44 + dataBytes);
        out.insert (out.end(), { 'R', 'I', 'F', 'F' });
        // The RIFF size leaves out its own 8-byte header, hence 36 of the 44 header bytes. For 100
        // stereo frames the data is 800 bytes, this field 836 and the file 844.
        put32 (out, 36 + dataBytes);
        out.insert (out.end(), { 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ' });
        put32 (out, 16);
        put16 (out, ieeeFloat);
        put16 (out, channels);
        put32 (out, (uint32_t) audio.sampleRate);
        // Bytes per second, then bytes per frame: stereo at 48000 Hz gives 384000 and 8.
        put32 (out, (uint32_t) audio.sampleRate * channels * 4u);
        put16 (out, (uint16_t) (channels * 4));
        put16 (out, 32);
        out.insert (out.end(), { 'd', 'a', 't', 'a' });
        put32 (out, dataBytes);

        for (uint32_t i = 0; i < frames; ++i)
        {
            for (const auto& channel : audio.channels)
            {
                uint32_t bitsOfSample;
                // Copying the bits rather than converting the value keeps each sample exact, and
                // put32 fixes the byte order.
                std::memcpy (&bitsOfSample, &channel[i], 4);
                put32 (out, bitsOfSample);
            }
        }

        std::ofstream file (path, std::ios::binary | std::ios::trunc);
        file.write (reinterpret_cast<const char*> (out.data()), (std::streamsize) out.size());

        // A failed open leaves the stream in a failed state, and a buffered write may fail only
        // when flushed, so this one test catches both.
        if (! file.flush())
            throw Fatal ("cannot write " + path);
    }
}
