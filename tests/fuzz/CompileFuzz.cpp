// A section as presets, clients and the project library carry it (a section object of the portable
// project), compiled as the generation thread compiles it: at most a document's chords are voiced.

#include "FuzzInput.h"
#include "kit/juce7/StrictJson.h"
#include "processor/compile/SectionCompiler.h"
#include "processor/model/PortableProject.h"
#include "processor/model/PortableProjectValidation.h"

#include <cmath>

namespace
{
    bool inMidiRange (const std::vector<int>& notes)
    {
        return std::all_of (notes.begin(), notes.end(), [] (int n) { return n >= 0 && n <= 127; });
    }

    void checkCompiled (const SectionCompileOutput& output)
    {
        FUZZ_CHECK (output.snapshot != nullptr);
        FUZZ_CHECK (output.snapshot->chords.size() <= (size_t) maxProgressionTokens);
        FUZZ_CHECK (std::isfinite (output.snapshot->lengthBeats));

        for (const auto& chord : output.snapshot->chords)
        {
            FUZZ_CHECK (std::isfinite (chord.event.startTick) && std::isfinite (chord.event.lengthTicks));
            FUZZ_CHECK (inMidiRange (chord.bassNotes) && inMidiRange (chord.bodyNotes) && inMidiRange (chord.shimmerNotes));
        }
    }
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    // Beyond a document's 4 MiB no reader hands a section on.
    if (size > 4 * 1024 * 1024)
        return 0;

    juce::var json;

    if (tavrin::StrictJson::parse (reinterpret_cast<const char*> (data), size, json).failed())
        return 0;

    SectionMode::SectionData section;
    juce::String error;

    if (! sectionFromJson (json, section, error))
        return 0;

    const auto first = compileSection (section, "1", 1, nullptr);
    checkCompiled (first);

    // Again with the first as the snapshot to keep, as every later compile runs.
    checkCompiled (compileSection (section, "1/2", 2, first.snapshot));
    return 0;
}
