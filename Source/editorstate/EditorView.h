#pragma once

#include <juce_core/juce_core.h>

#include <atomic>

/** How this instance's editor shows itself: its zoom, and whether the band under the panel is open.
    Kept with the saved state, so that a session reopens as it was left, but no parameters, so hosts
    neither automate them nor hear them. Each is unset (0) until an editor opens or a state sets it.

    While an editor is open, what it shows is what counts: a state loaded meanwhile (a preset, a
    host's undo) leaves both alone rather than change the window under the user's hands.

    The saved state carries them as attributes of its root element, which builds that know nothing
    of them ignore. Each is left out at its usual value (100 %, the band open), so that a state saved
    before they existed and one saved at those values are the same bytes. */
class EditorView
{
public:
    static constexpr int unset = 0;

    /** One thing the editor shows; from any thread. */
    class Setting
    {
    public:
        int get() const noexcept { return value.load(); }
        void set (int newValue) noexcept { value.store (newValue); }

    private:
        std::atomic<int> value { unset };
    };

    /** The zoom in percent. */
    Setting zoom;

    /** The band under the panel: open or folded. */
    Setting band;
    static constexpr int bandOpen = 1, bandFolded = 2;

    /** An editor opened or closed; message thread. */
    void editorOpened() noexcept { ++openEditors; }
    void editorClosed() noexcept { --openEditors; }

    /** Adds what is not at its usual value to a saved state's root element. */
    void writeTo (juce::XmlElement& state) const;

    /** Takes both out of a saved state's root element, leaving the parameters behind: the usual
        values where the state names none, or none the editor offers. An open editor keeps its own. */
    void takeFrom (juce::XmlElement& state);

private:
    std::atomic<int> openEditors { 0 };
};
