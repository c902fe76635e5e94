#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ClapTestHost
{
    /** Audio as the host hands it to a plug-in: one vector of floats a channel. */
    struct Audio
    {
        double sampleRate = 0.0;
        std::vector<std::vector<float>> channels;

        int64_t length() const { return channels.empty() ? 0 : (int64_t) channels.front().size(); }
    };

    /** Reads a WAV file of 8, 16, 24 or 32-bit integers or 32 or 64-bit floats, plain or
        extensible; throws Fatal for anything else. */
    Audio readWav (const std::string& path);

    /** Writes 32-bit float samples, as kestrel-render does, so that the two compare bit for bit. */
    void writeWav (const std::string& path, const Audio& audio);
}
