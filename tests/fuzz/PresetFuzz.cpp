// Pasted or loaded chord presets: one object or a palette.

#include "FuzzInput.h"
#include "editing/ChordPreset.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    const auto text = FuzzInput { data, size }.text();

    if (! text.has_value())
        return 0;

    const auto read = readChordPresetText (*text);
    FUZZ_CHECK (read.error.isEmpty() || read.presets.empty());
    isRecognizedPresetJson (*text);
    return 0;
}
