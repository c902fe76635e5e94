#pragma once

#include "Checks.h"

#include <clap/stream.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace ClapTestHost
{
    /** A state handed to state.load at most chunk bytes a read, as a file or a socket may give it:
        the plug-in must read until the stream says it has ended. */
    class ChunkedInput
    {
    public:
        ChunkedInput (const std::vector<uint8_t>& b, uint64_t c) : bytes (b), chunk (c)
        {
            stream.ctx = this;
            stream.read = [] (const clap_istream_t* s, void* buffer, uint64_t size) -> int64_t
            {
                auto& self = *static_cast<ChunkedInput*> (s->ctx);
                ++self.reads;
                const auto n = std::min ({ size, self.chunk, (uint64_t) (self.bytes.size() - self.at) });

                if (n > 0)
                    std::memcpy (buffer, self.bytes.data() + self.at, n);

                self.at += n;
                return (int64_t) n;
            };
        }

        const clap_istream_t* get() const { return &stream; }

        size_t at = 0;
        int reads = 0;

    private:
        const std::vector<uint8_t>& bytes;
        uint64_t chunk;
        clap_istream_t stream {};
    };

    /** Takes what state.save writes at most chunk bytes a call, as a pipe may: the plug-in must
        write on until all of it is taken. */
    class ChunkedOutput
    {
    public:
        explicit ChunkedOutput (uint64_t c) : chunk (c)
        {
            stream.ctx = this;
            stream.write = [] (const clap_ostream_t* s, const void* buffer, uint64_t size) -> int64_t
            {
                auto& self = *static_cast<ChunkedOutput*> (s->ctx);
                ++self.writes;
                const auto n = std::min (size, self.chunk);
                const auto* from = static_cast<const uint8_t*> (buffer);
                self.bytes.insert (self.bytes.end(), from, from + n);
                return (int64_t) n;
            };
        }

        const clap_ostream_t* get() const { return &stream; }

        std::vector<uint8_t> bytes;
        int writes = 0;

    private:
        uint64_t chunk;
        clap_ostream_t stream {};
    };
}
