#pragma once

#include <lv2/atom/atom.h>

#include <cstddef>
#include <cstdint>

/** Walks the atoms a host hands over, every read inside the bytes the host gave: LV2's own
    iteration macros trust each size they meet, so that a size near 2^32 wraps their step and
    loops for ever, and a body that claims more than there is gets read past its end. A size that
    does not fit ends the walk; what came before it counts. */
namespace Lv2AtomWalk
{
    /** Atoms' bodies are padded to 64 bits. */
    constexpr size_t padded (size_t size) noexcept
    {
        return (size + 7) & ~(size_t) 7;
    }

    /** Calls visit (const LV2_Atom_Event&) for each event of the sequence that lies wholly within
        capacity bytes from its start (the port's buffer) and within the size its header gives. */
    template <typename Visit> void forEachEvent (const LV2_Atom_Sequence& sequence, size_t capacity, Visit&& visit) noexcept
    {
        if (capacity < sizeof (LV2_Atom_Sequence) || sequence.atom.size < sizeof (LV2_Atom_Sequence_Body))
            return;

        const auto* bytes = reinterpret_cast<const uint8_t*> (&sequence);
        const auto end = capacity - sizeof (LV2_Atom) < sequence.atom.size ? capacity : sizeof (LV2_Atom) + sequence.atom.size;

        for (auto at = sizeof (LV2_Atom_Sequence); end - at >= sizeof (LV2_Atom_Event);)
        {
            const auto& event = *reinterpret_cast<const LV2_Atom_Event*> (bytes + at);

            if (event.body.size > end - at - sizeof (LV2_Atom_Event))
                return;

            visit (event);
            at += sizeof (LV2_Atom_Event) + padded (event.body.size);

            if (at > end)
                return;
        }
    }

    /** Calls visit (uint32_t key, const LV2_Atom& value) for each property of an object whose
        header and value lie wholly within the object's body; false when the body is too short
        to be an object's. */
    template <typename Visit> bool forEachProperty (const LV2_Atom& object, Visit&& visit) noexcept
    {
        if (object.size < sizeof (LV2_Atom_Object_Body))
            return false;

        const auto* bytes = reinterpret_cast<const uint8_t*> (&object) + sizeof (LV2_Atom);
        const size_t end = object.size;

        for (auto at = sizeof (LV2_Atom_Object_Body); end - at >= sizeof (LV2_Atom_Property_Body);)
        {
            const auto& property = *reinterpret_cast<const LV2_Atom_Property_Body*> (bytes + at);

            if (property.value.size > end - at - sizeof (LV2_Atom_Property_Body))
                return true;

            visit (property.key, property.value);
            at += sizeof (LV2_Atom_Property_Body) + padded (property.value.size);

            if (at > end)
                return true;
        }

        return true;
    }
}
