/*
 * Exercises readChordPresetText and isRecognizedPresetJson, which turn pasted or loaded JSON into
 * chord presets. Each test feeds in text and checks the reading's error message, isPalette flag
 * and preset list. Every refused text must give exactly its message and no presets, and
 * isRecognizedPresetJson must reject it as well. Accepted texts are checked field by field for
 * defaults, trimming, case-blind names, octave clamping and whole-number conversion. The shared
 * hostile cases, the oversized text, the byte cap and the largest song text come from
 * HostilePresetTexts.
 */
#include "editing/ChordPreset.h"
#include "editing/HostilePresetTexts.h"

#include <gtest/gtest.h>

TEST (ChordPresetTest, BadTextGivesItsMessageAndNoPresets)
{
    // The unknown-voicing messages list every accepted voicing name in this order, so changing
    // that list means changing this string.
    const juce::String voicings ("None, First Inversion, Smooth, Guitarist, Pianist, Bassist, Jazz");

    struct Case { juce::String text; juce::String expected; };
    // An empty, blank, truncated or trailing text and the literal null are all bad syntax. A bare
    // number or string is the wrong shape. Inside an array, the message is prefixed with the
    // zero-based item index.
    const Case cases[] {
        { "", "Invalid JSON syntax." },
        { "   ", "Invalid JSON syntax." },
        { "{ \"progression\": ", "Invalid JSON syntax." },
        { "null", "Invalid JSON syntax." },
        { "{ \"progression\": \"C\" } trailing", "Invalid JSON syntax." },
        { "42", "JSON must be an object or array." },
        { "\"C F G\"", "JSON must be an object or array." },
        { "{}", "Missing required field: \"progression\"." },
        { "{ \"progression\": \"  \\t \" }", "\"progression\" must not be empty." },
        { "[ { \"progression\": \"C\" }, { \"name\": \"B\" } ]", "Error in array item 1: Missing required field: \"progression\"." },
        { "[ 7 ]", "Error in array item 0: JSON must be an object." },
        { "{ \"progression\": \"C\", \"voicing\": \"Fancy\" }", "Unknown voicing: \"Fancy\". Valid: " + voicings },
        { "{ \"progression\": \"C\", \"voicing\": \"Jazz\", \"shimmer_voicing\": \"jaz\" }",
          "Unknown shimmer_voicing: \"jaz\". Valid: " + voicings },
        { "{ \"progression\": \"C\", \"arrangement\": { \"shimmer_mode\": \"Sparkle\" } }",
          "Unknown shimmer_mode: \"Sparkle\". Valid: Off, Top, Color, Halo" },
        // Numbers JUCE's reader overflows on are refused by the strict reader.
        { "{ \"progression\": \"C\", \"bpm\": 3e3333333333 }", "Invalid JSON syntax." },
    };

    for (const auto& c : cases)
    {
        // Together, the three checks show that a failure leaves no partial result: in the item-1
        // case, the valid item 0 is dropped as well.
        const auto reading = readChordPresetText (c.text);
        EXPECT_EQ (reading.error, c.expected) << c.text;
        EXPECT_TRUE (reading.presets.empty()) << c.text;
        EXPECT_FALSE (isRecognizedPresetJson (c.text)) << c.text;
    }
}

TEST (ChordPresetTest, ReadsEveryFieldOfAPreset)
{
    // The text mixes padded strings, lower-case names, a fractional bpm and out-of-range octaves,
    // so that each conversion rule shows up in one reading.
    const auto reading = readChordPresetText (R"({
        "name": "Verse", "scale": "D Dorian", "bpm": 96.7, "progression": "  Dm7 G7:2  ",
        "voicing": "jazz", "body_voicing": "Pianist",
        "arrangement": { "bass_legato": true, "body_legato": false, "shimmer_legato": false,
                         "bass_add_octave": true, "bass_add_fifth": true, "body_add_root": false,
                         "body_add_fifth": false, "body_with_shimmer": true, "shimmer_mode": " halo ",
                         "bass_octave": 9, "body_octave": -2, "shimmer_octave": -7 } })");

    ASSERT_EQ (reading.error, "");
    EXPECT_FALSE (reading.isPalette);
    ASSERT_EQ (reading.presets.size(), 1u);

    const auto& preset = reading.presets.front();
    EXPECT_EQ (preset.name, "Verse");
    EXPECT_EQ (preset.scale, "D Dorian");
    // 96.7 is truncated to 96, not rounded.
    EXPECT_EQ (preset.bpm, 96);
    EXPECT_EQ (preset.progression, "Dm7 G7:2");
    // "voicing" fills the bass and shimmer voicings exactly as written, so "jazz" stays lower
    // case. "body_voicing" sets the body voicing and also becomes the preset's voicing.
    EXPECT_EQ (preset.bassVoicing, "jazz");
    EXPECT_EQ (preset.shimmerVoicing, "jazz");
    EXPECT_EQ (preset.bodyVoicing, "Pianist");
    EXPECT_EQ (preset.voicing, "Pianist");
    EXPECT_TRUE (preset.bassLegato);
    EXPECT_FALSE (preset.bodyLegato);
    EXPECT_FALSE (preset.shimmerLegato);
    EXPECT_TRUE (preset.bassAddOctave);
    EXPECT_TRUE (preset.bassAddFifth);
    EXPECT_FALSE (preset.bodyAddRoot);
    EXPECT_FALSE (preset.bodyAddFifth);
    EXPECT_TRUE (preset.bodyWithShimmer);
    // The shimmer mode " halo " is trimmed and matched without regard to case, and Halo sets both
    // shimmer flags.
    EXPECT_TRUE (preset.shimmerTopNote);
    EXPECT_TRUE (preset.shimmerColorNotes);
    // Octaves are clamped to -4..4: bass 9 becomes 4 and shimmer -7 becomes -4, while body -2 lies
    // in range and stays.
    EXPECT_EQ (preset.bassOctave, 4);
    EXPECT_EQ (preset.bodyOctave, -2);
    EXPECT_EQ (preset.shimmerOctave, -4);
}

TEST (ChordPresetTest, MissingKeysKeepTheDefaults)
{
    // An arrangement that is a string or an array is ignored rather than refused, and so is an
    // unknown top-level key.
    const char* texts[] {
        R"({ "progression": "C" })",
        R"({ "progression": "C", "arrangement": "loud" })",
        R"({ "progression": "C", "arrangement": [ 1 ], "unknown": 5 })",
    };

    // A default-constructed preset supplies the expected legato and add-root values, so these
    // checks follow any change to the defaults.
    const ChordPreset defaults;

    for (const auto* text : texts)
    {
        const auto reading = readChordPresetText (text);
        ASSERT_EQ (reading.presets.size(), 1u) << text;
        const auto& preset = reading.presets.front();
        EXPECT_EQ (preset.name, "Custom") << text;
        EXPECT_EQ (preset.scale, "") << text;
        EXPECT_EQ (preset.bpm, 0) << text;
        EXPECT_EQ (preset.voicing, "Smooth") << text;
        EXPECT_EQ (preset.bassVoicing, "Smooth") << text;
        EXPECT_EQ (preset.bodyLegato, defaults.bodyLegato) << text;
        EXPECT_EQ (preset.bodyAddRoot, defaults.bodyAddRoot) << text;
        EXPECT_FALSE (preset.shimmerTopNote) << text;
        EXPECT_EQ (preset.shimmerOctave, 1) << text;
        EXPECT_TRUE (isRecognizedPresetJson (text)) << text;
    }
}

TEST (ChordPresetTest, ShimmerModeSetsTheTwoShimmerFlags)
{
    struct Case { const char* mode; bool top, colour; };
    // Mode names match without regard to case: Top and Color each set one flag, Halo sets both and
    // Off sets neither.
    const Case cases[] { { "Off", false, false }, { "TOP", true, false }, { "color", false, true }, { "Halo", true, true } };

    for (const auto& c : cases)
    {
        const auto text = juce::String (R"({ "progression": "C", "arrangement": { "shimmer_mode": ")") + c.mode + "\" } }";
        const auto reading = readChordPresetText (text);
        ASSERT_EQ (reading.presets.size(), 1u) << c.mode;
        EXPECT_EQ (reading.presets.front().shimmerTopNote, c.top) << c.mode;
        EXPECT_EQ (reading.presets.front().shimmerColorNotes, c.colour) << c.mode;
    }
}

TEST (ChordPresetTest, APaletteReadsEveryElementInOrder)
{
    const juce::String text (R"([ { "name": "A", "progression": "C" }, { "name": "B", "progression": "F G" } ])");
    const auto reading = readChordPresetText (text);

    EXPECT_EQ (reading.error, "");
    EXPECT_TRUE (reading.isPalette);
    ASSERT_EQ (reading.presets.size(), 2u);
    EXPECT_EQ (reading.presets[0].name, "A");
    EXPECT_EQ (reading.presets[1].progression, "F G");
    EXPECT_TRUE (isRecognizedPresetJson (text));

    // An empty palette applies as an empty list, but a paste does not take it.
    const auto empty = readChordPresetText (" [ ] ");
    EXPECT_EQ (empty.error, "");
    EXPECT_TRUE (empty.isPalette);
    EXPECT_TRUE (empty.presets.empty());
    EXPECT_FALSE (isRecognizedPresetJson ("[]"));
}

TEST (ChordPresetTest, HostileTextGivesItsMessageAndNothingElse)
{
    // Each shared case carries a name, a text and an expected message. The extra case is one byte
    // past the size cap and must be refused as bad syntax rather than read.
    auto cases = hostilePresetTexts();
    cases.push_back ({ "one byte over the size cap", oversizedPresetText(), "Invalid JSON syntax." });

    for (const auto& c : cases)
    {
        const auto reading = readChordPresetText (c.text);
        EXPECT_EQ (reading.error, c.expected) << c.name;
        EXPECT_TRUE (reading.presets.empty()) << c.name;
        EXPECT_FALSE (isRecognizedPresetJson (c.text)) << c.name;
    }
}

TEST (ChordPresetTest, NumbersInsideIntRangeKeepTheirReading)
{
    // Whole numbers across the full int range are read exactly for bpm. Fractions are truncated
    // toward zero, so 120.9 gives 120 and -1.9 gives -1. Octaves are still clamped to -4..4, so
    // 1e2 gives 4. A numeric string is read as a number, and "1e300" saturates at 2147483647.
    // Fields left out keep the defaults, body 0 and shimmer 1.
    struct Case { const char* fields; int bpm, bass, body, shimmer; };
    const Case cases[] {
        { R"("bpm": 2147483647, "arrangement": { "bass_octave": 2147483647, "body_octave": -2147483648, "shimmer_octave": 3 })",
          2147483647, 4, -4, 3 },
        { R"("bpm": -2147483648, "arrangement": { "bass_octave": 2147483647.0, "body_octave": -2147483648.0 })",
          -2147483648, 4, -4, 1 },
        { R"("bpm": 120.9, "arrangement": { "bass_octave": -1.9, "body_octave": 2.5, "shimmer_octave": 1e2 })",
          120, -1, 2, 4 },
        { R"("bpm": "1e300", "arrangement": { "bass_octave": "2" })", 2147483647, 2, 0, 1 },
    };

    for (const auto& c : cases)
    {
        const auto text = juce::String ("{ \"progression\": \"C\", ") + c.fields + " }";
        const auto reading = readChordPresetText (text);
        ASSERT_EQ (reading.error, "") << c.fields;
        ASSERT_EQ (reading.presets.size(), 1u);
        const auto& preset = reading.presets.front();
        EXPECT_EQ (preset.bpm, c.bpm) << c.fields;
        EXPECT_EQ (preset.bassOctave, c.bass) << c.fields;
        EXPECT_EQ (preset.bodyOctave, c.body) << c.fields;
        EXPECT_EQ (preset.shimmerOctave, c.shimmer) << c.fields;
    }
}

TEST (ChordPresetTest, LargestSongTheEditorWritesReadsBackWhole)
{
    const auto text = largestSongText();
    // The text must stay under a quarter of maxChordPresetTextBytes, which leaves the cap well
    // above anything the editor writes.
    EXPECT_LT (text.getNumBytesAsUTF8(), maxChordPresetTextBytes / 4);

    const auto reading = readChordPresetText (text);
    ASSERT_EQ (reading.error, "");
    EXPECT_TRUE (reading.isPalette);
    // All 32 sections come back, and the last still holds its full 16384-byte progression and its
    // bpm of 120.
    ASSERT_EQ (reading.presets.size(), 32u);
    EXPECT_EQ (reading.presets[31].name, "Section 32");
    EXPECT_EQ (reading.presets[31].progression.getNumBytesAsUTF8(), 16384u);
    EXPECT_EQ (reading.presets[31].bpm, 120);
}

TEST (ChordPresetTest, ForeignCodePointsAreRefused)
{
    // Pasted text holding code points no text of ours holds (U+FFFF, a lone surrogate) is refused whole.
    for (const auto c : { (juce::juce_wchar) 0xffff, (juce::juce_wchar) 0xd800 })
    {
        // The code point sits inside an otherwise valid progression, so the code point alone must
        // cause the refusal.
        const auto text = "{ \"progression\": \"C " + juce::String::charToString (c) + "\" }";
        EXPECT_EQ (readChordPresetText (text).error, "Invalid JSON syntax.") << (int) c;
    }
}

TEST (ChordPresetTest, EveryTextFieldIsAStringOrRefused)
{
    // Objects, arrays and numbers where text belongs are refused with the key's own message; none may turn
    // into a description such as "Object 0x7f..." or "[Array]".
    struct Field { const char* key; bool inArrangement; };
    const Field fields[] {
        { "name", false }, { "progression", false }, { "scale", false }, { "voicing", false },
        { "bass_voicing", false }, { "body_voicing", false }, { "shimmer_voicing", false }, { "shimmer_mode", true },
    };
    // The values cover every JSON type but string: an object, a non-empty and an empty array, a
    // number, a boolean and null.
    const char* const values[] { R"({"a": 1})", "[\"Smooth\"]", "[]", "3", "true", "null" };

    for (const auto& field : fields)
    {
        for (const auto* value : values)
        {
            // When the tested key is progression, the value replaces the progression itself.
            // Otherwise a valid progression is kept, so the tested key is the only bad field,
            // placed at top level or inside arrangement as its entry says.
            const auto progression = juce::String (field.key) == "progression" ? juce::String (value) : juce::String ("\"C G\"");
            const auto entry = "\"" + juce::String (field.key) + "\": " + value;
            const auto text = "{\"progression\": " + progression
                            + (juce::String (field.key) == "progression" ? juce::String()
                                                                         : field.inArrangement ? ", \"arrangement\": {" + entry + "}"
                                                                                               : ", " + entry)
                            + "}";

            const auto reading = readChordPresetText (text);
            // All 48 key and value pairs must name the key, in quotes, in the message.
            EXPECT_EQ (reading.error, "\"" + juce::String (field.key) + "\" must be a string.") << text;
            EXPECT_TRUE (reading.presets.empty()) << text;
        }
    }
}

TEST (ChordPresetTest, ProgressionAndNameMustBeStrings)
{
    struct Case { const char* json; const char* error; };
    const Case cases[] {
        { R"({"progression": {"a": 1}})", "\"progression\" must be a string." },
        { R"({"progression": ["C", "G"]})", "\"progression\" must be a string." },
        { R"({"progression": 42})", "\"progression\" must be a string." },
        { R"({"progression": "C G", "name": {"x": 1}})", "\"name\" must be a string." },
        { R"({"progression": "C G", "name": true})", "\"name\" must be a string." },
    };

    for (const auto& c : cases)
    {
        const auto reading = readChordPresetText (c.json);
        EXPECT_EQ (reading.error, juce::String (c.error)) << c.json;
        EXPECT_TRUE (reading.presets.empty()) << c.json;
        // No message may carry a pointer-style "0x" text taken from describing the value.
        EXPECT_FALSE (reading.error.contains ("0x")) << c.json;
    }

    // A null progression in item 1 gets the item prefix, even though item 0 reads cleanly.
    EXPECT_EQ (readChordPresetText (R"([{"progression": "C"}, {"progression": null}])").error,
               "Error in array item 1: \"progression\" must be a string.");
}
