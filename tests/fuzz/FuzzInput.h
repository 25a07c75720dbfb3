#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

/** Bytes from a fuzz engine, handed on as the product meets them: written into a file its readers open,
    or decoded as the host's clipboard decodes a paste. Nothing here checks or cleans the bytes first. */
struct FuzzInput
{
    const std::uint8_t* data;
    std::size_t size;

    /** The first byte (0 when empty), used to pick among a reader's variants, and the rest. */
    int selector() const noexcept { return size > 0 ? data[0] : 0; }
    FuzzInput rest() const noexcept { return size > 0 ? FuzzInput { data + 1, size - 1 } : *this; }

    /** Replaces `file` with exactly these bytes (creating its folder); false when that failed. */
    bool writeTo (const juce::File& file) const
    {
        return file.getParentDirectory().createDirectory().wasOk()
            && file.replaceWithData (size > 0 ? data : (const void*) "", size);
    }

    /** The text a paste hands the product on Windows: the clipboard's UTF-16 code units (little-endian
        pairs of bytes) up to the first 0, unpaired surrogates and all, as JUCE builds the String. */
    juce::String pastedText() const
    {
        std::vector<juce::CharPointer_UTF16::CharType> units;
        units.reserve (size / 2 + 1);

        for (std::size_t i = 0; i + 1 < size; i += 2)
            units.push_back ((juce::CharPointer_UTF16::CharType) (data[i] | (data[i + 1] << 8)));

        units.push_back (0);
        return juce::String (juce::CharPointer_UTF16 (units.data()));
    }
};

/** One folder for a target's whole run, removed at exit. */
struct FuzzFolder
{
    juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getChildFile ("veltrane-fuzz-" + juce::Uuid().toString());
    ~FuzzFolder() { folder.deleteRecursively(); }
};

/** Stops the run loudly when a reader breaks a promise (libFuzzer and the replay both report a crash). */
#define FUZZ_CHECK(condition) \
    if (! (condition)) { std::fprintf (stderr, "Fuzz check failed: %s\n", #condition); std::abort(); }
