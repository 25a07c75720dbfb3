// A host's saved state: the blob setStateInformation receives, read as the processor reads it.

#include "FuzzInput.h"
#include "processor/SavedState.h"
#include "processor/compile/SectionCompiler.h"
#include "processor/model/PortableProjectValidation.h"

namespace
{
    void compile (const SectionMode::SectionData& section, const PersistentState& state)
    {
        const auto output = compileSection (section, state.defaultDuration, 1, nullptr);
        FUZZ_CHECK (output.snapshot != nullptr && output.snapshot->chords.size() <= (size_t) maxProgressionTokens);
    }

    /** The workspace and every section compiled as the first compile after a load does: at most a
        document's chords each. */
    void compileAll (const PersistentState& state)
    {
        compile (makeWorkspaceSection (state), state);

        for (const auto& section : state.sections)
            compile (section, state);
    }

    void readState (const void* blob, int size)
    {
        const auto xml = stateXmlFromBinary (blob, size);

        if (xml == nullptr)
            return;

        if (xml->hasTagName (StateKeys::legacyStateType))
        {
            const auto state = persistentStateFromLegacyXml (*xml);
            FUZZ_CHECK (state.sections.size() <= 32);
            compileAll (state);
            return;
        }

        const auto tree = juce::ValueTree::fromXml (*xml);
        const auto state = persistentStateFromTree (tree.getChildWithName (StateKeys::persistentState));
        FUZZ_CHECK (state.sections.size() <= 32);
        compileAll (state);

        // What was read can be saved again.
        FUZZ_CHECK (persistentStateToTree (state).isValid());
    }
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (size > (std::size_t) 1 << 20)
        return 0;

    // The bytes as a whole blob (its layout checked too), and as the XML text inside a well-formed blob.
    readState (data, (int) size);

    juce::MemoryOutputStream blob;
    blob.writeInt (0x21324356);
    blob.writeInt ((int) size);
    blob.write (data, size);
    blob.writeByte (0);
    readState (blob.getData(), (int) blob.getDataSize());
    return 0;
}
