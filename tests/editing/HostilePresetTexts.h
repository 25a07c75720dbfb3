#pragma once

#include "editing/ChordPreset.h"
#include "kit/juce7/StrictJson.h"
#include "processor/model/PortableProject.h"

#include <vector>

/** Preset texts written to hurt the reader, each with the message it must give. */
struct HostilePresetText
{
    juce::String name, text, expected;
};

inline juce::String repeated (const juce::String& piece, int times)
{
    return juce::String::repeatedString (piece, times);
}

/** Numbers no int holds, as JSON writes them. */
inline const juce::StringArray& numbersBeyondInt()
{
    static const juce::StringArray numbers { "1234567890123456789012345", "1e300", "-1e300", "4294967297" };
    return numbers;
}

/** Every hostile text that fits the size cap: deep nesting, trailing text, two values, and each number
    field holding a number beyond int, alone and as the second element of a palette. */
inline std::vector<HostilePresetText> hostilePresetTexts()
{
    std::vector<HostilePresetText> cases {
        { "arrays nested 100000 deep", repeated ("[", 100000), "Invalid JSON syntax." },
        { "braces nested 100000 deep", repeated ("{", 100000), "Invalid JSON syntax." },
        { "objects nested 100000 deep", repeated ("{\"a\":", 100000), "Invalid JSON syntax." },
        { "closed arrays nested 100000 deep", repeated ("[", 100000) + repeated ("]", 100000), "Invalid JSON syntax." },
        { "trailing text", "{ \"progression\": \"C F\" } and more", "Invalid JSON syntax." },
        { "two objects", "{ \"progression\": \"C\" } { \"progression\": \"F\" }", "Invalid JSON syntax." },
    };

    for (const auto& number : numbersBeyondInt())
    {
        const juce::String fields[] {
            "\"bpm\": " + number,
            "\"arrangement\": { \"bass_octave\": " + number + " }",
            "\"arrangement\": { \"body_octave\": " + number + " }",
            "\"arrangement\": { \"shimmer_octave\": " + number + " }",
        };

        for (const auto& field : fields)
        {
            const auto object = "{ \"progression\": \"C G\", " + field + " }";
            cases.push_back ({ field, object, "Invalid JSON syntax." });
            cases.push_back ({ "palette with " + field, "[ { \"progression\": \"Am\" }, " + object + " ]",
                               "Error in array item 1: Invalid JSON syntax." });
        }
    }

    return cases;
}

/** A valid preset padded with blanks to one byte over the size cap. */
inline juce::String oversizedPresetText()
{
    const juce::String preset ("{ \"progression\": \"C F G\" }");
    return preset + repeated (" ", (int) (maxChordPresetTextBytes - (size_t) preset.getNumBytesAsUTF8()) + 1);
}

/** The largest text the editor writes into the overlay: a song of 32 sections, each with a progression
    of 16384 bytes (the portable project's cap), as an array of section objects in multi-line JSON. */
inline juce::String largestSongText()
{
    const auto progression = repeated ("Cmaj7 Am7 Dm G7 ", 1023) + "Cmaj7 Am7 Dm7 G7";
    jassert (progression.getNumBytesAsUTF8() == 16384);

    juce::Array<juce::var> sections;

    for (int index = 0; index < 32; ++index)
    {
        SectionMode::SectionData section;
        section.name = "Section " + juce::String (index + 1);
        section.progression = progression;
        section.suggestedBpm = "120 BPM";
        sections.add (sectionToJson (section));
    }

    return tavrin::StrictJson::toText (sections);
}
