#pragma once

#include <juce_core/juce_core.h>

#include <string>

/** A blob in the host's layout around any bytes (JUCE's copyXmlToBinary: magic, length, text, 0), so tests and
    benchmarks can hand the state reader what no JUCE writer would produce. */
inline juce::MemoryBlock hostStateBlob (const std::string& text)
{
    juce::MemoryOutputStream out;
    out.writeInt (0x21324356);
    out.writeInt ((int) text.size());
    out.write (text.data(), text.size());
    out.writeByte (0);
    return out.getMemoryBlock();
}

/** A state document nested `depth` elements deep. */
inline std::string deeplyNestedState (int depth)
{
    std::string text = "<VeltraneState>";

    for (int i = 0; i < depth; ++i)
        text += "<a>";

    for (int i = 0; i < depth; ++i)
        text += "</a>";

    return text + "</VeltraneState>";
}
