/*
 * Turns the time:Position objects in a block's event sequence into the position that JUCE asks
 * for. read() picks out those objects, take() copies their numbers into the fields, and advance()
 * moves the frame on after the block, so that getPosition() stays current between the host's
 * messages. The fields have no lock, so these calls must not overlap.
 */
#include "Lv2PlayHead.h"

#include "Lv2AtomWalk.h"
#include "hosting/HostTransport.h"

#include <cmath>
#include <lv2/time/time.h>

namespace
{
    // Called from the constructor only, so read() compares plain numbers and maps no URI.
    LV2_URID mapped (const LV2_URID_Map& map, const char* uri)
    {
        return map.map (map.handle, uri);
    }
}

// The values fill Urids by position, in the order it declares them. All have the same type, so a
// swapped pair would still compile.
Lv2PlayHead::Lv2PlayHead (const LV2_URID_Map& map)
    : urids { mapped (map, LV2_ATOM__Object),      mapped (map, LV2_ATOM__Blank),    mapped (map, LV2_TIME__Position),
              mapped (map, LV2_TIME__frame),       mapped (map, LV2_TIME__speed),    mapped (map, LV2_TIME__bar),
              mapped (map, LV2_TIME__beatsPerBar), mapped (map, LV2_TIME__beatUnit), mapped (map, LV2_TIME__beatsPerMinute),
              mapped (map, LV2_ATOM__Float),       mapped (map, LV2_ATOM__Double),   mapped (map, LV2_ATOM__Int),
              mapped (map, LV2_ATOM__Long) }
{}

void Lv2PlayHead::read (const LV2_Atom_Sequence& events, size_t capacity) noexcept
{
    Lv2AtomWalk::forEachEvent (events, capacity,
                               [this] (const LV2_Atom_Event& event)
                               {
                                   const auto& body = event.body;

                                   // The size test comes before the cast: otype lies in the
                                   // object's body, and a shorter atom would have it read past its
                                   // end. An object may arrive under either atom type, so both are
                                   // accepted.
                                   if ((body.type == urids.object || body.type == urids.blank) && body.size >= sizeof (LV2_Atom_Object_Body)
                                       && reinterpret_cast<const LV2_Atom_Object&> (event.body).body.otype == urids.position)
                                       take (body);
                               });
}

void Lv2PlayHead::take (const LV2_Atom& position) noexcept
{
    // A field the host leaves out keeps its last value; a number that is no number is left out.
    Lv2AtomWalk::forEachProperty (position,
                                  [this] (uint32_t key, const LV2_Atom& value)
                                  {
                                      double number = 0.0;

                                      // On failure only the local number may have changed; the
                                      // field keeps its value.
                                      if (! readNumber (value, number))
                                          return;

                                      if (key == urids.frame)
                                          frame = number;
                                      else if (key == urids.speed)
                                          speed = number;
                                      else if (key == urids.bar)
                                          bar = number;
                                      else if (key == urids.beatsPerBar)
                                          beatsPerBar = number;
                                      else if (key == urids.beatUnit)
                                          beatUnit = number;
                                      else if (key == urids.beatsPerMinute)
                                          bpm = number;
                                  });
    // Set even when the object held no usable number; the fields then give what they held before,
    // at first a stopped transport in 4/4.
    known = true;
}

// Accepts four number types for any field, so a bar may come as a long or a float. The number is
// written before the finite check, so it counts only when this returns true.
bool Lv2PlayHead::readNumber (const LV2_Atom& atom, double& number) const noexcept
{
    // The walk has checked that the value's size lies within the object.
    if (atom.type == urids.atomFloat && atom.size >= sizeof (float))
        number = reinterpret_cast<const LV2_Atom_Float&> (atom).body;
    else if (atom.type == urids.atomDouble && atom.size >= sizeof (double))
        number = reinterpret_cast<const LV2_Atom_Double&> (atom).body;
    else if (atom.type == urids.atomInt && atom.size >= sizeof (int32_t))
        number = reinterpret_cast<const LV2_Atom_Int&> (atom).body;
    else if (atom.type == urids.atomLong && atom.size >= sizeof (int64_t))
        number = (double) reinterpret_cast<const LV2_Atom_Long&> (atom).body;
    else
        return false;

    // A number that is no number leaves the field as it was.
    return std::isfinite (number);
}

// At speed 1, a block of 512 samples moves frame 48000 to 48512; speed 0 leaves it, and a negative
// speed moves it back.
void Lv2PlayHead::advance (uint32_t samples) noexcept
{
    // A speed far beyond any transport's would carry the frame to infinity; it stays finite.
    if (const auto moved = frame + speed * samples; std::isfinite (moved))
        frame = moved;
}

juce::Optional<juce::AudioPlayHead::PositionInfo> Lv2PlayHead::getPosition() const
{
    if (! known)
        return {};

    // Any speed but 0 counts as playing, backwards too.
    return HostTransport {
        .bpm = bpm, .playing = speed != 0.0, .samplePosition = frame, .bar = bar, .beatsPerBar = beatsPerBar, .beatUnit = beatUnit
    }
        .toPositionInfo();
}
