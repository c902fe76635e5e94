// ClapInstance::process with the events a careless or hostile host might hand it, made from
// arbitrary bytes: whatever they hold, the instance reads no byte beyond each event (an
// AddressSanitizer build sees every event in a buffer of its own length), keeps every parameter
// within its range and gives finite output.
//
// The input is one byte for the block's length (1 to 256 frames), then events, each a byte for its
// length and that many bytes, which begin with the event's header as the host would lay it out.
// An event shorter than a header is padded to one with zeros: CLAP hosts always give a header. Its
// header's size is set to its length, as a host's is.

#include "ClapTestHost.h"
#include "ProcessorChecks.h"
#include "TestHelpers.h"

#include <cstddef>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
    /** The host's list, each event in an allocation of exactly its own length. */
    class EventBytes
    {
    public:
        EventBytes (const uint8_t* data, size_t size)
        {
            for (size_t at = 0; at < size;)
            {
                const size_t length = data[at++];
                const auto taken = std::min (length, size - at);
                auto& event = events.emplace_back (std::max (taken, sizeof (clap_event_header_t)));
                std::memcpy (event.data(), data + at, taken);

                // The header's size is the host's word for how long its event is: it says the
                // length given, so that an event too short for its type is one to refuse.
                const auto given = (uint32_t) event.size();
                std::memcpy (event.data() + offsetof (clap_event_header_t, size), &given, sizeof (given));
                at += taken;
            }

            list.ctx = this;
            list.size = [] (const clap_input_events_t* l) { return (uint32_t) self (l).events.size(); };
            list.get = [] (const clap_input_events_t* l, uint32_t index)
            { return reinterpret_cast<const clap_event_header_t*> (self (l).events[index].data()); };
        }

        const clap_input_events_t* get() const noexcept { return &list; }

    private:
        static const EventBytes& self (const clap_input_events_t* l) { return *static_cast<const EventBytes*> (l->ctx); }

        std::vector<std::vector<std::byte>> events;
        clap_input_events_t list {};
    };

    struct Fixture
    {
        ClapTestHost::Instance clap;
        const std::vector<float> input = TestHelpers::variedSignal (256, ClapTestHost::sampleRate);
    };
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& fixture = fixtureWithJuce<Fixture>();

    if (size == 0)
        return 0;

    const auto frames = (uint32_t) data[0] + 1;
    const EventBytes events (data + 1, size - 1);
    std::vector<float> left (fixture.input.begin(), fixture.input.begin() + frames), right (left);

    ClapTestHost::InputEvents none;
    const auto status = ClapTestHost::processInPlace (
        [&] (const clap_process_t& call)
        {
            auto withEvents = call;
            withEvents.in_events = events.get();
            return fixture.clap.instance.process (withEvents);
        },
        left.data(), right.data(), frames, none, fixture.clap.output);

    fixture.clap.output.pushed.clear();
    KESTREL_FUZZ_CHECK (status != CLAP_PROCESS_ERROR, "the block was refused");
    checkParametersInRange (fixture.clap.instance.getProcessor());
    checkFiniteOutput (left);
    checkFiniteOutput (right);
    return 0;
}
