#pragma once

#include <juce_core/juce_core.h>

#include <atomic>

/** The zoom, in percent, at which this instance's editor shows: kept with the saved state so that a
    session reopens as it was left, but no parameter, so hosts neither automate it nor hear it. It is
    unset (0) until an editor opens or a state sets it.

    While an editor is open its zoom is the one on screen: a state loaded meanwhile (a preset, a
    host's undo) leaves it alone rather than resize the window under the user's hands.

    The saved state carries it as an attribute of its root element, which builds that know nothing
    of zoom ignore. The attribute is left out at 100 %, so that a state saved before zoom existed and one
    saved at 100 % are the same bytes. */
class EditorZoom
{
public:
    static constexpr int unset = 0;

    /** The zoom in percent, or unset; from any thread. */
    int get() const noexcept { return percent.load(); }
    void set (int newPercent) noexcept { percent.store (newPercent); }

    /** An editor opened or closed; message thread. */
    void editorOpened() noexcept { ++openEditors; }
    void editorClosed() noexcept { --openEditors; }

    /** Adds the zoom to a saved state's root element. */
    void writeTo (juce::XmlElement& state) const;

    /** Takes the zoom out of a saved state's root element, leaving the parameters behind: 100 % when
        the state names none, or none the editor offers. An open editor keeps its own. */
    void takeFrom (juce::XmlElement& state);

private:
    std::atomic<int> percent { unset };
    std::atomic<int> openEditors { 0 };
};
