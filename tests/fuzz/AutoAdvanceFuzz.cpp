// The shared auto-advance file that every instance on the machine writes and polls.

#include "FuzzInput.h"
#include "sync/SharedAutoAdvance.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    const auto text = FuzzInput { data, size }.text();

    if (! text.has_value())
        return 0;

    const auto state = tavrin::SharedAutoAdvance::parseAutoAdvanceFile (*text);
    FUZZ_CHECK (state.valid || (state.changedAtMs == 0 && state.sections.isEmpty()));
    tavrin::SharedAutoAdvance::normaliseSectionNames (state.sections);
    return 0;
}
