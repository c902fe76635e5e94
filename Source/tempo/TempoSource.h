#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

/** The tempo that the synced delay follows. Hosts do not report their tempo in every block (LV2
    hosts only when it changes, and some hosts never do on audio tracks), so the last usable tempo
    a host reported holds until it reports another. Until a host reports one, the instance's own
    tempo counts: 120 BPM at first, set by tap tempo and kept with the saved state, but no parameter.

    The audio thread reads the host's play head once per block; the editor shows what is in use. */
class TempoSource
{
public:
    static constexpr double defaultBpm = 120.0;
    /** Above this a host's tempo is taken for garbage. */
    static constexpr double fastestBpm = 999.0;

    static bool isUsable (double bpm) noexcept { return std::isfinite (bpm) && bpm > 0.0 && bpm <= fastestBpm; }

    struct Tempo
    {
        double bpm;
        bool fromHost;
    };

    /** The tempo in use; from any thread. */
    Tempo current() const noexcept;

    /** Audio thread, once per block: takes the play head's tempo when it reports a usable one. */
    void readHost (juce::AudioPlayHead* playHead) noexcept;

    /** The instance's own tempo, in use until a host reports one. Message thread. */
    double getOwnBpm() const noexcept { return ownBpm.load(); }
    void setOwnBpm (double bpm) noexcept;

    /** Adds the own tempo to a saved state's root element, and takes it back out. It is left out
        at 120 BPM, so that such a state is the same bytes as one from a build without tempo sync;
        a damaged value leaves the tempo as it is. */
    void writeTo (juce::XmlElement& state) const;
    void takeFrom (juce::XmlElement& state);

private:
    std::atomic<double> hostBpm { 0.0 };   // 0 until a host reports a usable tempo
    std::atomic<double> ownBpm { defaultBpm };
};
