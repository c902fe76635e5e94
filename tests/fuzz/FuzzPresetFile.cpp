// UserPresetFile::read on a file of arbitrary bytes: it gives either a named preset whose every
// value is a finite number or the reason the file holds none, never both and never neither.

#include "FuzzSupport.h"
#include "presets/UserPresetFile.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    static const PrivateFolder folder ("preset-file");

    const auto reading = UserPresetFile::read (folder.write ("input.kestrelpreset", data, size));

    KESTREL_FUZZ_CHECK (reading.preset.has_value() != reading.problem.isNotEmpty(), "preset: %s, problem: \"%s\"",
                        reading.preset.has_value() ? "yes" : "no", reading.problem.toRawUTF8());

    if (! reading.preset.has_value())
        return 0;

    KESTREL_FUZZ_CHECK (reading.preset->name.isNotEmpty(), "a preset without a name");

    for (const auto& [id, value] : reading.preset->values)
        KESTREL_FUZZ_CHECK (std::isfinite (value), "%s = %g", id.toRawUTF8(), value);

    return 0;
}
