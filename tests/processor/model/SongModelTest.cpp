/*
 * Checks the song model's helpers and the PersistentState record through table-driven cases. The
 * cases cover default values, the next free section name, majority-key normalisation of section
 * scales, applying a section to the model and mirroring it back with makeWorkspaceSection,
 * name-to-index lookups for voicings, motion and shimmer modes, and the section-list change test.
 * Every case builds its own SectionList or PersistentState, so no state carries from one row to
 * the next. The two local helpers return a default SectionData with only the name or only the key
 * changed, so every other field keeps its default.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "processor/model/SongModel.h"

namespace
{
    // Gives a default section that differs only by name, for the tests that look at names alone:
    // naming and change detection.
    SectionMode::SectionData sectionNamed (const juce::String& name)
    {
        SectionMode::SectionData section;
        section.name = name;
        return section;
    }

    // Gives a default section with only root key and scale set; the caller sets ownScale
    // afterwards.
    SectionMode::SectionData keyed (const juce::String& rootKey, const juce::String& scale)
    {
        SectionMode::SectionData section;
        section.rootKey = rootKey;
        section.scale = scale;
        return section;
    }

    // Separator used by the naming cases next to the plain hyphen. It is built through
    // CharPointer_UTF8 so JUCE reads the bytes as UTF-8 rather than as a narrow string.
    const juce::String enDash (juce::CharPointer_UTF8 ("\xe2\x80\x93"));
}

// The sync instance id must be 32 characters long, use only the lower-case hex digits, differ
// between two fresh states and survive copy construction.
TEST (SongModel, DefaultRecordsHoldTheDocumentedDefaults)
{
    const PersistentState model;
    EXPECT_TRUE (model.sections.isEmpty());
    EXPECT_EQ (model.selectedSectionViewIndex, -1);
    EXPECT_EQ (model.defaultDuration, "1");
    EXPECT_EQ (model.bassVoicing, 2);
    EXPECT_EQ (model.bodyVoicing, 2);
    EXPECT_EQ (model.shimmerVoicing, 2);
    EXPECT_EQ (model.inversionType, 2);
    EXPECT_EQ (model.bassMotion, 1);
    EXPECT_EQ (model.shimmerOctave, 1);
    EXPECT_EQ (model.selectedArrangementVoiceTab, 1);
    // A default state holds no saved pre-follower state.
    EXPECT_FALSE (model.preFollowerState.isValid());

    EXPECT_EQ (model.syncInstanceId.length(), 32);
    EXPECT_TRUE (model.syncInstanceId.containsOnly ("0123456789abcdef")) << model.syncInstanceId;
    // A second default-constructed state must draw a different id, so the id is made at
    // construction and is not a fixed value.
    EXPECT_NE (PersistentState().syncInstanceId, model.syncInstanceId);

    // Copy construction keeps the id instead of drawing a new one.
    const PersistentState copy (model);
    EXPECT_EQ (copy.syncInstanceId, model.syncInstanceId);

    // SectionData defaults are checked separately because they differ from the model's integer
    // defaults: they are names such as "Smooth" and "Balanced" rather than indexes.
    const SectionMode::SectionData section;
    EXPECT_EQ (section.name, "A");
    EXPECT_EQ (section.voicing, "Smooth");
    EXPECT_EQ (section.bassMotion, "Balanced");
    EXPECT_EQ (section.shimmerOctave, 1);
    EXPECT_TRUE (section.arrangeBodyLegato && section.arrangeBodyAddRoot && section.arrangeBodyAddFifth);
}

TEST (SongModel, NextFreeSectionNameSkipsTakenBaseNames)
{
    // The 32 base names in the order the helper tries them: the letters A to Z, then the numbers
    // 27 to 32.
    juce::StringArray all32;
    for (char c = 'A'; c <= 'Z'; ++c)
        all32.add (juce::String::charToString (c));
    for (int n = 27; n <= 32; ++n)
        all32.add (juce::String (n));

    // Removing the last entry leaves only "32" free, which tests the final candidate.
    juce::StringArray allButLast (all32);
    allButLast.remove (31);

    // Each row gives the names already used and the name expected for one more section.
    struct Case { const char* label; juce::StringArray names; juce::String expected; };
    // The rows fix the naming rules. A name's base is the text before " - ", or before the en dash
    // form when there is no hyphen. "A-B" keeps its whole text as base, and "A – x - y" is cut at
    // the hyphen to "A – x", so "A" stays free. Matching ignores case and outer white space. The
    // first free candidate fills gaps ("A", "C" gives "B"). With all 32 taken the result is
    // "Section " plus the list size plus one: 32 names give "Section 33" and 33 names give
    // "Section 34".
    const Case cases[] {
        { "empty list", {}, "A" },
        { "case ignored", { "a", "B" }, "C" },
        { "hyphen and en dash suffixes", { "A", "b - Verse", "C " + enDash + " Chorus" }, "D" },
        { "white space trimmed", { "  A  ", " B - x " }, "C" },
        { "hyphen without spaces is part of the name", { "A-B" }, "A" },
        { "hyphen wins over an earlier en dash", { "A " + enDash + " x - y" }, "A" },
        { "en dash cut when no hyphen", { "A " + enDash + " x" }, "B" },
        { "a gap is filled first", { "A", "C" }, "B" },
        { "numbers after the letters", juce::StringArray (all32.begin(), 26), "27" },
        { "last number", allButLast, "32" },
        { "all 32 taken", all32, "Section 33" },
        { "all taken, more sections", [&] { auto n = all32; n.add ("Outro"); return n; }(), "Section 34" },
    };

    for (const auto& c : cases)
    {
        // Each case starts from an empty list, so only its own names count as taken.
        SectionList sections;
        for (const auto& name : c.names)
            sections.add (sectionNamed (name));

        EXPECT_EQ (nextFreeSectionName (sections), c.expected) << c.label;
    }
}

TEST (SongModel, NormaliseSectionScalesPicksTheMajorityKey)
{
    // own is the ownScale expected afterwards; it is ignored for the inputs and for the song key.
    struct Key { const char* root; const char* scale; bool own; };
    struct Case
    {
        const char* label;
        std::vector<Key> before;
        bool keepUnscaled;
        Key song;                   // passed in; the own flag is unused
        Key expectedSong;
        std::vector<Key> after;
    };

    // The rows fix these rules. The song key becomes the root/scale pair held by most sections,
    // and ties go to the pair seen first. Sections equal to the winner get ownScale false and the
    // others true. Sections with both fields empty get the song key and false, unless keepUnscaled
    // keeps them empty with true. With no winner, the passed-in song key stays and fills the
    // keyless sections even under keepUnscaled. A root without a scale neither votes nor gets
    // filled: "F","" loses to the later "A Minor" and is marked own. Case matters: "c" and "C" are
    // different roots.
    const Case cases[] {
        { "majority, keyless filled", { { "C", "Major" }, { "D", "Dorian" }, { "C", "Major" }, { "", "" } }, false,
          { "E", "Minor" }, { "C", "Major" },
          { { "C", "Major", false }, { "D", "Dorian", true }, { "C", "Major", false }, { "C", "Major", false } } },
        { "majority, keyless kept", { { "C", "Major" }, { "D", "Dorian" }, { "C", "Major" }, { "", "" } }, true,
          { "E", "Minor" }, { "C", "Major" },
          { { "C", "Major", false }, { "D", "Dorian", true }, { "C", "Major", false }, { "", "", true } } },
        { "tie takes the earlier key", { { "D", "Dorian" }, { "C", "Major" } }, false,
          { "", "" }, { "D", "Dorian" },
          { { "D", "Dorian", false }, { "C", "Major", true } } },
        { "no scales keeps the song key", { { "", "" }, { "", "" } }, false,
          { "G", "Lydian" }, { "G", "Lydian" },
          { { "G", "Lydian", false }, { "G", "Lydian", false } } },
        { "no scales, keepUnscaled without a winner", { { "", "" } }, true,
          { "G", "Lydian" }, { "G", "Lydian" },
          { { "G", "Lydian", false } } },
        { "root without scale counts as a key of its own", { { "F", "" }, { "A", "Minor" } }, false,
          { "", "" }, { "A", "Minor" },
          { { "F", "", true }, { "A", "Minor", false } } },
        { "comparison is case-sensitive", { { "c", "Major" }, { "C", "Major" }, { "C", "Major" } }, false,
          { "", "" }, { "C", "Major" },
          { { "c", "Major", true }, { "C", "Major", false }, { "C", "Major", false } } },
        { "empty list", {}, false, { "A", "Minor" }, { "A", "Minor" }, {} },
    };

    for (const auto& c : cases)
    {
        SectionList sections;
        for (const auto& k : c.before)
        {
            auto section = keyed (k.root, k.scale);
            // The input flag is always the opposite of keepUnscaled. Rows in both modes expect
            // both true and false results, which shows the function writes ownScale itself.
            section.ownScale = ! c.keepUnscaled;    // the flag passed in must not matter
            sections.add (section);
        }

        // These are local copies because the song root and scale are written back through the
        // references passed in.
        juce::String songRoot (c.song.root), songScale (c.song.scale);
        normaliseSectionScales (sections, songRoot, songScale, c.keepUnscaled);

        EXPECT_EQ (songRoot, c.expectedSong.root) << c.label;
        EXPECT_EQ (songScale, c.expectedSong.scale) << c.label;
        // ASSERT ends the whole test on a size mismatch, before the loop below indexes c.after
        // past its end.
        ASSERT_EQ ((size_t) sections.size(), c.after.size()) << c.label;

        for (int i = 0; i < sections.size(); ++i)
        {
            const auto& expected = c.after[(size_t) i];
            EXPECT_EQ (sections[i].rootKey, expected.root) << c.label << " #" << i;
            EXPECT_EQ (sections[i].scale, expected.scale) << c.label << " #" << i;
            EXPECT_EQ (sections[i].ownScale, expected.own) << c.label << " #" << i;
        }
    }
}

TEST (SongModel, ApplySectionLooksUpNamesAndClamps)
{
    // edit changes one default section before it is applied; check inspects the fresh model
    // afterwards.
    struct Case
    {
        const char* label;
        std::function<void (SectionMode::SectionData&)> edit;
        std::function<void (const PersistentState&)> check;
    };

    // Names match ignoring case, for example "jazz" gives 6, "BASSIST" gives 5, "first inversion"
    // gives 1 and "moving" gives 2. Unknown names fall back to the defaults: 2 for voicings, 1 for
    // motion. The body voicing index is also written to inversionType, and the first row sets
    // voicing to "None" to show that bodyVoicing, not voicing, decides it. baseOctave is clamped
    // to 0..8 and the layer octaves to -5..5.
    const Case cases[] {
        { "lower-case jazz body", [] (auto& s) { s.bodyVoicing = "jazz"; s.voicing = "None"; },
          [] (const auto& m) { EXPECT_EQ (m.bodyVoicing, 6); EXPECT_EQ (m.inversionType, 6); } },
        { "unknown body name", [] (auto& s) { s.bodyVoicing = "Harpist"; },
          [] (const auto& m) { EXPECT_EQ (m.bodyVoicing, 2); EXPECT_EQ (m.inversionType, 2); } },
        { "bass and shimmer voicings", [] (auto& s) { s.bassVoicing = "BASSIST"; s.shimmerVoicing = "first inversion"; },
          [] (const auto& m) { EXPECT_EQ (m.bassVoicing, 5); EXPECT_EQ (m.shimmerVoicing, 1); } },
        { "motion found ignoring case", [] (auto& s) { s.bassMotion = "moving"; },
          [] (const auto& m) { EXPECT_EQ (m.bassMotion, 2); } },
        { "unknown motion", [] (auto& s) { s.bassMotion = "Wild"; },
          [] (const auto& m) { EXPECT_EQ (m.bassMotion, 1); } },
        { "base octave above 8", [] (auto& s) { s.baseOctave = 12; },
          [] (const auto& m) { EXPECT_EQ (m.baseOctave, 8); } },
        { "base octave below 0", [] (auto& s) { s.baseOctave = -1; },
          [] (const auto& m) { EXPECT_EQ (m.baseOctave, 0); } },
        { "layer octaves clamped", [] (auto& s) { s.bassOctave = -9; s.bodyOctave = 6; s.shimmerOctave = -5; },
          [] (const auto& m) { EXPECT_EQ (m.bassOctave, -5); EXPECT_EQ (m.bodyOctave, 5); EXPECT_EQ (m.shimmerOctave, -5); } },
    };

    for (const auto& c : cases)
    {
        SectionMode::SectionData section;
        c.edit (section);
        PersistentState model;
        model.applySection (section);
        // SCOPED_TRACE labels any failure raised inside the check lambda, which cannot stream the
        // label itself.
        SCOPED_TRACE (c.label);
        c.check (model);
    }
}

TEST (SongModel, ApplySectionCopiesTheWorkspaceAndKeepsTheRest)
{
    SectionMode::SectionData section;
    section.name = "Bridge";
    section.progression = "Am F C G";
    section.arrangeBassLegato = true;
    section.arrangeBodyLegato = false;
    section.arrangeShimmerLegato = false;
    section.arrangeBassAddOctave = true;
    section.arrangeBassAddFifth = true;
    section.arrangeBodyAddRoot = false;
    section.arrangeBodyAddFifth = false;
    section.arrangeBodyWithShimmer = true;
    section.arrangeShimmerTopNoteEnabled = true;
    section.arrangeShimmerColorNotesEnabled = true;
    section.rootKey = "A";
    section.scale = "Minor";
    section.ownScale = true;
    // Several flags are set against the SectionData defaults (body legato, add root and add fifth
    // default to true), so copying them is visible in the model.
    section.suggestedBpm = "90 BPM";

    PersistentState model;
    // The section list, the selection and the song key are not part of a section, so applySection
    // must leave them as they are.
    model.sections.add (sectionNamed ("X"));
    model.selectedSectionViewIndex = 0;
    model.songRootKey = "C";
    model.songScaleName = "Major";
    model.applySection (section);

    EXPECT_EQ (model.progression, "Am F C G");
    EXPECT_TRUE (model.bassLegato);
    EXPECT_FALSE (model.bodyLegato);
    EXPECT_FALSE (model.shimmerLegato);
    EXPECT_TRUE (model.arrangeBassAddOctave && model.arrangeBassAddFifth && model.arrangeBodyWithShimmer);
    EXPECT_FALSE (model.arrangeBodyAddRoot || model.arrangeBodyAddFifth);
    EXPECT_TRUE (model.arrangeShimmerTopNoteEnabled && model.arrangeShimmerColorNotesEnabled);
    EXPECT_EQ (model.currentRootKey, "A");
    EXPECT_EQ (model.currentScaleName, "Minor");
    EXPECT_TRUE (model.currentOwnScale);
    EXPECT_EQ (model.currentSuggestedBpm, "90 BPM");

    EXPECT_EQ (model.sections.size(), 1);
    EXPECT_EQ (model.sections[0].name, "X");
    EXPECT_EQ (model.selectedSectionViewIndex, 0);
    EXPECT_EQ (model.songRootKey, "C");
    EXPECT_EQ (model.songScaleName, "Major");
}

TEST (SongModel, WorkspaceSectionMirrorsTheModel)
{
    PersistentState model;
    model.sections.add (sectionNamed ("A"));
    model.progression = "C G";
    model.bassVoicing = 5;
    model.bodyVoicing = 6;
    model.inversionType = 0;        // the older field is not the source of the body voicing
    model.shimmerVoicing = 42;      // out of range
    model.bassMotion = -1;          // out of range
    model.baseOctave = 4;
    model.bassLegato = true;
    model.shimmerLegato = false;
    model.arrangeBodyWithShimmer = true;
    model.bassOctave = -2;
    model.shimmerOctave = 3;
    model.currentRootKey = "E";
    model.currentScaleName = "Phrygian";
    model.currentOwnScale = true;
    model.currentSuggestedBpm = "100 BPM";

    // The name comes out as the next free one for the model's list: with "A" taken it is "B".
    const auto section = makeWorkspaceSection (model);
    EXPECT_EQ (section.name, "B");
    EXPECT_EQ (section.progression, "C G");
    // Indexes map back to the same names the lookups accept: 5 gives "Bassist", and 6 gives "Jazz"
    // for both bodyVoicing and voicing. The out-of-range shimmer 42 and motion -1 give the default
    // names "Smooth" and "Balanced".
    EXPECT_EQ (section.bassVoicing, "Bassist");
    EXPECT_EQ (section.bodyVoicing, "Jazz");
    EXPECT_EQ (section.voicing, "Jazz");
    EXPECT_EQ (section.shimmerVoicing, "Smooth");
    EXPECT_EQ (section.bassMotion, "Balanced");
    EXPECT_EQ (section.baseOctave, 4);
    EXPECT_TRUE (section.arrangeBassLegato);
    EXPECT_FALSE (section.arrangeShimmerLegato);
    EXPECT_TRUE (section.arrangeBodyWithShimmer);
    EXPECT_EQ (section.bassOctave, -2);
    EXPECT_EQ (section.shimmerOctave, 3);
    EXPECT_EQ (section.rootKey, "E");
    EXPECT_EQ (section.scale, "Phrygian");
    EXPECT_TRUE (section.ownScale);
    EXPECT_EQ (section.suggestedBpm, "100 BPM");

    // Loading it back gives the same workspace, apart from the normalised out-of-range indexes.
    PersistentState reloaded (model);
    // Applying the mirrored section also sets inversionType to the body index 6, and turns the
    // out-of-range values into their defaults 2 and 1. The section made from the reloaded model
    // must then compare equal to the first one.
    reloaded.applySection (section);
    EXPECT_EQ (reloaded.bodyVoicing, 6);
    EXPECT_EQ (reloaded.inversionType, 6);
    EXPECT_EQ (reloaded.shimmerVoicing, 2);
    EXPECT_EQ (reloaded.bassMotion, 1);
    EXPECT_EQ (makeWorkspaceSection (reloaded), section);
}

TEST (SongModel, NameHelpers)
{
    SectionMode::SectionData section;
    section.bassMotion = "STRICT";
    section.bodyVoicing = "pianist";
    section.shimmerVoicing = "Smooth ";     // not trimmed: unknown
    // "STRICT" gives 0 and "pianist" gives 4 ignoring case. The trailing space in "Smooth " is not
    // trimmed, so it falls back to the shimmer default 2.
    EXPECT_EQ (bassMotionIndexOf (section), 0);
    EXPECT_EQ (bodyVoicingIndexOf (section), 4);
    EXPECT_EQ (shimmerVoicingIndexOf (section), 2);
    section.bassMotion = "";
    // An empty motion name counts as unknown and gives the default 1.
    EXPECT_EQ (bassMotionIndexOf (section), 1);

    // parseShimmerMode trims, ignores case and maps Off, Top, Color and Halo to 0..3. On failure
    // it returns false and leaves mode at the 9 it was given; "Colour" fails too.
    struct ShimmerCase { const char* text; bool ok; int mode; };
    const ShimmerCase shimmerCases[] { { "  halo ", true, 3 }, { "Off", true, 0 }, { "TOP", true, 1 },
                                       { "color", true, 2 }, { "Colour", false, 9 }, { "", false, 9 } };
    for (const auto& c : shimmerCases)
    {
        int mode = 9;
        EXPECT_EQ (parseShimmerMode (c.text, mode), c.ok) << c.text;
        EXPECT_EQ (mode, c.mode) << c.text;
    }

    // Modes map to the flag pair as 0 none, 1 top, 2 colour and 3 both. Values 7 and -1 leave the
    // preset flags (true, false) unchanged.
    struct FlagCase { int mode; bool top, colour; };
    const FlagCase flagCases[] { { 0, false, false }, { 1, true, false }, { 2, false, true }, { 3, true, true },
                                 { 7, true, false }, { -1, true, false } };
    for (const auto& c : flagCases)
    {
        bool top = true, colour = false;    // values outside 0..3 must leave these as they are
        shimmerModeToFlags (c.mode, top, colour);
        EXPECT_EQ (top, c.top) << c.mode;
        EXPECT_EQ (colour, c.colour) << c.mode;

        // Only modes 0..3 have a flag pair, so the round trip back through shimmerModeFromFlags is
        // checked for those alone.
        if (juce::isPositiveAndBelow (c.mode, 4))
        {
            EXPECT_EQ (shimmerModeFromFlags (top, colour), c.mode);
        }
    }
}

TEST (SongModel, SectionListChangesOnlyByCountOrName)
{
    SectionList before { sectionNamed ("A"), sectionNamed ("B") };
    auto after = before;
    after.getReference (1).progression = "C";
    // A change in a field other than the name, such as progression, does not count as a list
    // change.
    EXPECT_FALSE (sectionListChanged (before, after));

    after.getReference (1).name = "b";
    // The name comparison is case-sensitive: "B" to "b" counts as a change.
    EXPECT_TRUE (sectionListChanged (before, after));

    after = before;
    after.add (sectionNamed ("C"));
    EXPECT_TRUE (sectionListChanged (before, after));
}
