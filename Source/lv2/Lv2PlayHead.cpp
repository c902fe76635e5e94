#include "Lv2PlayHead.h"

#include <lv2/atom/util.h>
#include <lv2/time/time.h>

namespace
{
    LV2_URID mapped (const LV2_URID_Map& map, const char* uri)
    {
        return map.map (map.handle, uri);
    }
}

Lv2PlayHead::Lv2PlayHead (const LV2_URID_Map& map)
    : urids { mapped (map, LV2_ATOM__Object),      mapped (map, LV2_ATOM__Blank),    mapped (map, LV2_TIME__Position),
              mapped (map, LV2_TIME__frame),       mapped (map, LV2_TIME__speed),    mapped (map, LV2_TIME__bar),
              mapped (map, LV2_TIME__beatsPerBar), mapped (map, LV2_TIME__beatUnit), mapped (map, LV2_TIME__beatsPerMinute),
              mapped (map, LV2_ATOM__Float),       mapped (map, LV2_ATOM__Double),   mapped (map, LV2_ATOM__Int),
              mapped (map, LV2_ATOM__Long) }
{}

void Lv2PlayHead::read (const LV2_Atom_Sequence& events) noexcept
{
    LV2_ATOM_SEQUENCE_FOREACH (&events, event)
    {
        const auto type = event->body.type;

        if (type != urids.object && type != urids.blank)
            continue;

        const auto& object = *reinterpret_cast<const LV2_Atom_Object*> (&event->body);

        if (object.body.otype == urids.position)
            take (object);
    }
}

void Lv2PlayHead::take (const LV2_Atom_Object& position) noexcept
{
    const LV2_Atom *frameAtom = nullptr, *speedAtom = nullptr, *barAtom = nullptr, *beatsPerBarAtom = nullptr, *beatUnitAtom = nullptr,
                   *bpmAtom = nullptr;
    lv2_atom_object_get (&position, urids.frame, &frameAtom, urids.speed, &speedAtom, urids.bar, &barAtom, urids.beatsPerBar,
                         &beatsPerBarAtom, urids.beatUnit, &beatUnitAtom, urids.beatsPerMinute, &bpmAtom, 0);

    // A field the host leaves out keeps its last value.
    double number = 0.0;
    if (readNumber (frameAtom, number))
        frame = number;
    if (readNumber (speedAtom, number))
        speed = number;
    if (readNumber (barAtom, number))
        bar = (int64_t) number;
    if (readNumber (beatsPerBarAtom, number))
        beatsPerBar = number;
    if (readNumber (beatUnitAtom, number))
        beatUnit = number;
    if (readNumber (bpmAtom, number))
        bpm = number;
    known = true;
}

bool Lv2PlayHead::readNumber (const LV2_Atom* atom, double& number) const noexcept
{
    if (atom == nullptr)
        return false;

    if (atom->type == urids.atomFloat && atom->size >= sizeof (float))
        number = reinterpret_cast<const LV2_Atom_Float*> (atom)->body;
    else if (atom->type == urids.atomDouble && atom->size >= sizeof (double))
        number = reinterpret_cast<const LV2_Atom_Double*> (atom)->body;
    else if (atom->type == urids.atomInt && atom->size >= sizeof (int32_t))
        number = reinterpret_cast<const LV2_Atom_Int*> (atom)->body;
    else if (atom->type == urids.atomLong && atom->size >= sizeof (int64_t))
        number = (double) reinterpret_cast<const LV2_Atom_Long*> (atom)->body;
    else
        return false;

    // A number that is no number leaves the field as it was.
    return std::isfinite (number);
}

void Lv2PlayHead::advance (uint32_t samples) noexcept
{
    frame += speed * samples;
}

juce::Optional<juce::AudioPlayHead::PositionInfo> Lv2PlayHead::getPosition() const
{
    if (! known)
        return {};

    PositionInfo info;
    if (bpm > 0.0)
        info.setBpm (bpm);
    info.setIsPlaying (speed != 0.0);
    info.setTimeInSamples ((int64_t) frame);
    info.setBarCount (bar);
    info.setTimeSignature (TimeSignature { (int) beatsPerBar, (int) beatUnit });
    return info;
}
