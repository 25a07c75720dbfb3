#pragma once

#include "kit/juce7/StrictUtf8.h"

#include <cstddef>
#include <cstdint>
#include <optional>

/** Bytes from a fuzz engine, as the product's readers take them. */
struct FuzzInput
{
    const std::uint8_t* data;
    std::size_t size;

    /** The text, when the bytes pass the check every reader runs before a String is made; else nothing. */
    std::optional<juce::String> text() const
    {
        juce::String result;

        if (! tavrin::StrictUtf8::toString (data, size, result))
            return {};

        return result;
    }

    /** The first byte (0 when empty), used to pick among a reader's variants, and the rest. */
    int selector() const noexcept { return size > 0 ? data[0] : 0; }
    FuzzInput rest() const noexcept { return size > 0 ? FuzzInput { data + 1, size - 1 } : *this; }
};

/** Stops the run loudly when a reader breaks a promise (libFuzzer and the replay both report a crash). */
#define FUZZ_CHECK(condition) \
    if (! (condition)) { std::fprintf (stderr, "Fuzz check failed: %s\n", #condition); std::abort(); }
