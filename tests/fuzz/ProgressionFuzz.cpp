// Progression text as musicians paste it into the editor: tokens, durations, voicing. The first byte
// picks the voicing style; the rest is what the clipboard hands over.

#include "FuzzInput.h"
#include "harmony/ChordEngine.h"
#include "harmony/ProgressionTokens.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    const FuzzInput input { data, size };

    // Beyond a document's 16 KiB no reader passes a progression on whole (UTF-16: two bytes a unit).
    if (size > 32 * 1024)
        return 0;

    const auto text = input.rest().pastedText();
    const auto tokens = tokenizeProgression (text);

    for (const auto& token : tokens)
    {
        durationLabel (token);
        ChordEngine::durationTicks (token.duration);
    }

    progressionToCanonicalText (text);

    // Voice it in the style the first byte picks, as the compiler would.
    ChordEngine engine;
    const auto style = input.selector() % 7;
    const auto events = engine.parseProgression (text, 4, style, "1", 1);

    for (const auto& event : events)
        FUZZ_CHECK (std::isfinite (event.startTick) && std::isfinite (event.lengthTicks));

    return 0;
}
