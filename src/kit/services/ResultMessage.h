#pragma once

#include <juce_core/juce_core.h>

namespace tavrin
{

/** The trimmed message of a failed result, or the fallback when it carries none (a callback that
    failed without saying why), so a client always reads a reason. Any thread. */
inline juce::String messageOr (const juce::Result& result, const char* fallback)
{
    const auto message = result.getErrorMessage().trim();
    return message.isEmpty() ? juce::String (fallback) : message;
}

} // namespace tavrin
