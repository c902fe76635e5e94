#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <lv2/atom/atom.h>
#include <lv2/urid/urid.h>

/** The host's transport as LV2 hosts send it: time:Position objects on the event port, sent when
    something changes rather than in every block. The last one holds, its frame moving on with
    the audio at its speed; until the first, the play head knows nothing, and the delay follows
    the instance's own tempo. */
class Lv2PlayHead : public juce::AudioPlayHead
{
public:
    explicit Lv2PlayHead (const LV2_URID_Map& map);

    /** Audio thread, before the block: takes the block's time:Position objects, the last counting,
        reading no further than capacity bytes from the sequence's start. */
    void read (const LV2_Atom_Sequence& events, size_t capacity) noexcept;

    /** Audio thread, after the block: the transport moved on by its length. */
    void advance (uint32_t samples) noexcept;

    juce::Optional<PositionInfo> getPosition() const override;

private:
    void take (const LV2_Atom& position) noexcept;
    bool readNumber (const LV2_Atom& atom, double& number) const noexcept;

    struct Urids
    {
        LV2_URID object, blank, position, frame, speed, bar, beatsPerBar, beatUnit, beatsPerMinute;
        LV2_URID atomFloat, atomDouble, atomInt, atomLong;
    };

    const Urids urids;
    bool known = false;
    double frame = 0.0, speed = 0.0, bpm = 0.0, beatsPerBar = 4.0, beatUnit = 4.0, bar = 0.0;
};
