// Chord presets pasted into the overlay (one object or a palette), as the clipboard hands them over.

#include "FuzzInput.h"
#include "editing/ChordPreset.h"

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    const auto text = FuzzInput { data, size }.pastedText();

    const auto read = readChordPresetText (text);
    FUZZ_CHECK (read.error.isEmpty() || read.presets.empty());

    for (const auto& preset : read.presets)
    {
        // No field that must be text comes back as a description of some other value.
        for (const auto* field : { &preset.name, &preset.scale, &preset.bodyVoicing, &preset.shimmerVoicing })
            FUZZ_CHECK (! field->startsWith ("Object 0x") && *field != "[Array]");

        sectionFromPreset (preset);
    }

    isRecognizedPresetJson (text);
    return 0;
}
