// A portable project document (an AI client's set_json, an imported file): checked, then imported.

#include "FuzzInput.h"
#include "kit/juce7/StrictJson.h"
#include "processor/model/PortableProject.h"
#include "processor/model/PortableProjectValidation.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (size > 64 * 1024)
        return 0;

    juce::var document;

    if (tavrin::StrictJson::parse (reinterpret_cast<const char*> (data), size, document).failed())
        return 0;

    const PersistentState current;
    const auto problem = validatePortableProject (document, current.defaultDuration);

    PersistentState imported;
    const auto importProblem = importPortableProject (current, document, imported);

    // A document that passes the check always imports.
    FUZZ_CHECK (problem.isNotEmpty() || importProblem.isEmpty());

    if (importProblem.isEmpty())
    {
        FUZZ_CHECK (imported.sections.size() <= 32);
        exportPortableProject (imported);
    }

    return 0;
}
