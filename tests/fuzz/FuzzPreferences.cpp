// EditorPreferences on a preferences file of arbitrary bytes: the zoom read is one the editor
// offers, and a zoom saved over whatever the file held is read back, the other preferences kept.

#include "FuzzSupport.h"
#include "editor/EditorPreferences.h"
#include "editorstate/ZoomSteps.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    static const PrivateFolder folder ("preferences");

    const EditorPreferences preferences (folder.write ("preferences.xml", data, size));
    const auto zoom = preferences.loadZoom();
    const auto bandOpen = preferences.loadBandOpen();
    const auto keepLevels = preferences.loadKeepLevels();

    KESTREL_FUZZ_CHECK (ZoomSteps::isStep (zoom), "zoom %d", zoom);

    // Another step than the one read, so that a save that changes nothing shows.
    const auto saved = zoom == ZoomSteps::percents.back() ? ZoomSteps::standard : ZoomSteps::larger (zoom);
    KESTREL_FUZZ_CHECK (preferences.saveZoom (saved), "the zoom %d was not saved", saved);
    KESTREL_FUZZ_CHECK (preferences.loadZoom() == saved, "saved %d, read %d", saved, preferences.loadZoom());
    KESTREL_FUZZ_CHECK (preferences.loadBandOpen() == bandOpen && preferences.loadKeepLevels() == keepLevels,
                        "saving the zoom changed the other preferences");

    return 0;
}
