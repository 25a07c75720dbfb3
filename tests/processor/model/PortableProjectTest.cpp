/*
 * Tests the portable project JSON format for the processor model: reading enum fields by name,
 * turning one SectionData into JSON and back, exporting a whole PersistentState, importing a
 * document onto a base record, and an export-import-export round trip. Import tests start from one
 * shared fixture file and change it with the support helpers setAt, removeAt and setJsonAt before
 * each import. importPortableProject takes a base record, a parsed document and a result to fill,
 * and returns an empty string on success or the error text on failure. Each test builds its own
 * models, so only the fixture name and the local helpers are shared.
 */
#include <gtest/gtest.h>

#include "processor/PortableProjectTestSupport.h"
#include "processor/model/PortableProject.h"
#include "processor/model/PortableProjectValidation.h"

using namespace PortableProjectTestSupport;

namespace
{
    // Import tests rely on this fixture having three sections named Intro, Verse and Chorus, a
    // project "scale", Verse as the active section at index 1 with its own D Dorian key, and
    // Chorus carrying the progression "F:0.5 G:0.5 Em Am".
    const char* const fixture = "three-sections.json";

    // The true flag writes the whole object on one line, so expected strings in the export tests
    // are single-line texts compared byte for byte, including the order of the keys.
    juce::String toText (const juce::var& json)
    {
        return juce::JSON::toString (json, true);
    }

    // Sets only the name, progression, key and own-key flag; every other field keeps the
    // SectionData default, and the export tests spell out what those defaults become in the
    // document.
    SectionMode::SectionData section (const juce::String& name, const juce::String& progression,
                                      const juce::String& rootKey, const juce::String& scale, bool ownScale)
    {
        SectionMode::SectionData s;
        s.name = name;
        s.progression = progression;
        s.rootKey = rootKey;
        s.scale = scale;
        s.ownScale = ownScale;
        return s;
    }

    // A model in the document's normal form: base octave 3, canonical progressions, keys that keep the
    // invariants, and shimmer octave 1 wherever shimmer is off (the document does not carry it then).
    PersistentState roundTripModel (bool withOwnKey)
    {
        PersistentState model;
        model.songRootKey = "C";
        model.songScaleName = "Major";
        // Index 2 is the Chorus, the same section that applySection loads below, so the exported
        // active index and the workspace match.
        model.selectedSectionViewIndex = 2;
        model.sectionPlaybackMode = 1;

        auto intro = section ("Intro", "C Am F G", "C", "Major", false);
        intro.suggestedBpm = "96 BPM";
        // Sets body voicing and the older voicing field together; on import the older field
        // follows body_voicing, so both must agree for the sections to compare equal after a round
        // trip.
        intro.bodyVoicing = intro.voicing = "Pianist";

        // Without its own key the Verse shares the song key C Major, so no section owns a key and
        // the export leaves out the top-level "scale".
        auto verse = section ("Verse", "Dm7 G7 Cmaj7:2", withOwnKey ? "D" : "C", withOwnKey ? "Dorian" : "Major", withOwnKey);
        verse.bassVoicing = "Bassist";
        verse.bodyVoicing = verse.voicing = "Jazz";
        verse.shimmerVoicing = "Guitarist";
        // Layer octaves stay inside -4 to 4 and the base octave is 3 by default here, so the
        // document writes these numbers unchanged and import restores them exactly.
        verse.bassOctave = -1;
        verse.bodyOctave = 1;
        verse.shimmerOctave = 2;
        verse.arrangeBassLegato = true;
        verse.arrangeBodyLegato = false;
        verse.arrangeBassAddFifth = true;
        verse.arrangeBodyWithShimmer = true;
        verse.arrangeShimmerTopNoteEnabled = true;
        verse.arrangeShimmerColorNotesEnabled = true;

        auto chorus = section ("Chorus", "F:0.5 G:0.5 Em Am", "C", "Major", false);
        chorus.suggestedBpm = "128 BPM";
        chorus.arrangeShimmerColorNotesEnabled = true;
        // Colour notes turn shimmer on, so the shimmer octave is written and read back; the Intro
        // has shimmer off and must keep shimmer octave 1, which import gives to an absent key.
        chorus.shimmerOctave = -3;

        model.sections = { intro, verse, chorus };
        model.applySection (chorus);
        return model;
    }
}

//==============================================================================
TEST (PortableProject, EnumFieldReaderAcceptsNamesIgnoringCase)
{
    const auto object = juce::JSON::parse (R"({"body_voicing": "PIANIST", "bass_voicing": "Harp", "other": 3})");
    juce::String error;
    // The reader keeps the valid names and a reference to the error string; read returns false on
    // a bad value and writes the message there.
    const EnumFieldReader reader (object, voicingStyleNames(), error);

    juce::String value = "unchanged";
    // A missing key is not an error: read returns true and leaves the value as it was.
    EXPECT_TRUE (reader.read ("missing", value));
    EXPECT_EQ (value, "unchanged");

    // The name matches Pianist without regard to case, but the stored value keeps the document's
    // spelling.
    EXPECT_TRUE (reader.read ("body_voicing", value));
    EXPECT_EQ (value, "PIANIST");
    EXPECT_TRUE (error.isEmpty());

    EXPECT_FALSE (reader.read ("bass_voicing", value));
    // The message lists the valid names in table order, which is also the order of the voicing
    // numbers checked in the import test (Guitarist 3, Bassist 5, Jazz 6).
    EXPECT_EQ (error, "Unknown bass_voicing: \"Harp\". Valid: None, First Inversion, Smooth, Guitarist, Pianist, Bassist, Jazz");

    // Text only: a number, object or array is refused rather than read as its description.
    EXPECT_FALSE (reader.read ("other", value));
    EXPECT_EQ (error, "\"other\" must be a string.");
}

TEST (PortableProject, SectionToJsonConvertsOctavesTempoKeysAndShimmer)
{
    struct OctaveCase { int base, layer, document; };
    // The cases fit document = clamp(base - 3 + clamp(layer, -4, 4), -4, 4): base 4, layer -9
    // gives layer -4, then 4 - 3 - 4 = -3; base 8, layer 3 gives 8, clamped to 4; base 2, layer 2
    // gives 1.
    const OctaveCase octaves[] { { 5, 1, 3 }, { 8, 3, 4 }, { 3, 7, 4 }, { 0, -2, -4 }, { 4, -9, -3 }, { 3, -4, -4 }, { 2, 2, 1 } };

    for (const auto& c : octaves)
    {
        SectionMode::SectionData s;
        s.baseOctave = c.base;
        s.bassOctave = c.layer;
        s.bodyOctave = c.layer;
        s.shimmerOctave = c.layer;
        // Shimmer must be on for shimmer_octave to be written at all; the shimmer cases below
        // check that.
        s.arrangeShimmerTopNoteEnabled = true;
        const auto json = sectionToJson (s);
        EXPECT_EQ (at (json, "arrangement/bass_octave"), juce::var (c.document)) << c.base << " " << c.layer;
        EXPECT_EQ (at (json, "arrangement/body_octave"), juce::var (c.document)) << c.base << " " << c.layer;
        EXPECT_EQ (at (json, "arrangement/shimmer_octave"), juce::var (c.document)) << c.base << " " << c.layer;
    }

    // The bpm key is written only for a positive number: surrounding spaces and a missing " BPM"
    // suffix are accepted, while zero, negative or non-numeric text drops the key.
    struct BpmCase { const char* text; int bpm; };      // 0: no "bpm" key
    const BpmCase tempos[] { { "96 BPM", 96 }, { "", 0 }, { "fast", 0 }, { "120", 120 }, { "0 BPM", 0 },
                             { " 72 BPM ", 72 }, { "-5 BPM", 0 } };

    for (const auto& c : tempos)
    {
        SectionMode::SectionData s;
        s.suggestedBpm = c.text;
        const auto json = sectionToJson (s);
        EXPECT_EQ (json.hasProperty ("bpm"), c.bpm > 0) << c.text;
        if (c.bpm > 0)
        {
            EXPECT_EQ (json["bpm"], juce::var (c.bpm)) << c.text;
        }
    }

    struct KeyCase { const char* root; const char* scale; const char* text; };   // nullptr: no "scale" key
    // The scale text joins root and scale with one space, and a missing root leaves only the
    // scale. An empty scale drops the key even when a root is given.
    const KeyCase keys[] { { "F#", "Lydian", "F# Lydian" }, { "", "Dorian", "Dorian" }, { "F#", "", nullptr }, { "", "", nullptr } };

    for (const auto& c : keys)
    {
        auto s = section ("A", "", c.root, c.scale, true);
        const auto json = sectionToJson (s);
        EXPECT_EQ (json.hasProperty ("scale"), c.text != nullptr) << c.root << "/" << c.scale;
        if (c.text != nullptr)
        {
            EXPECT_EQ (json["scale"].toString(), c.text);
        }
    }

    struct ShimmerCase { bool top, colour; const char* mode; };
    // Both flags together are named Halo; each mode name must map back to the same pair of flags.
    const ShimmerCase shimmers[] { { false, false, "Off" }, { true, false, "Top" }, { false, true, "Color" }, { true, true, "Halo" } };

    for (const auto& c : shimmers)
    {
        SectionMode::SectionData s;
        s.arrangeShimmerTopNoteEnabled = c.top;
        s.arrangeShimmerColorNotesEnabled = c.colour;
        const auto json = sectionToJson (s);
        EXPECT_EQ (at (json, "arrangement/shimmer_mode").toString(), c.mode);
        EXPECT_EQ (json["arrangement"].hasProperty ("shimmer_octave"), c.top || c.colour) << c.mode;

        SectionMode::SectionData back;
        // Starting from the inverted flags proves that reading shimmer_mode sets both flags,
        // rather than leaving stale values that happen to match.
        back.arrangeShimmerTopNoteEnabled = ! c.top;
        back.arrangeShimmerColorNotesEnabled = ! c.colour;
        juce::String error;
        ASSERT_TRUE (sectionFromJson (json, back, error)) << error;
        EXPECT_EQ (back.arrangeShimmerTopNoteEnabled, c.top) << c.mode;
        EXPECT_EQ (back.arrangeShimmerColorNotesEnabled, c.colour) << c.mode;
    }

    // The raw progression is kept; only the document export rewrites it.
    EXPECT_EQ (sectionToJson (section ("A", "Cmaj  G", "", "", false))["progression"].toString(), "Cmaj  G");
}

TEST (PortableProject, SectionFromJsonReadsWhatIsPresent)
{
    struct Case
    {
        const char* label;
        const char* json;
        // Each check runs on the section after a successful read and asserts only the fields that
        // its JSON touches.
        std::function<void (const SectionMode::SectionData&)> check;
    };

    const Case cases[] {
        { "name kept untrimmed, progression trimmed", R"({"name": " Intro ", "progression": "  C G  "})",
          [] (const auto& s) { EXPECT_EQ (s.name, " Intro "); EXPECT_EQ (s.progression, "C G"); } },
        { "scale without root keeps the root", R"({"scale": "Dorian"})",
          [] (const auto& s) { EXPECT_EQ (s.scale, "Dorian"); EXPECT_EQ (s.rootKey, "E"); } },
        { "leading space keeps the root", R"({"scale": " Dorian"})",
          [] (const auto& s) { EXPECT_EQ (s.scale, "Dorian"); EXPECT_EQ (s.rootKey, "E"); } },
        { "root and scale trimmed", R"({"scale": "F#  Lydian "})",
          [] (const auto& s) { EXPECT_EQ (s.rootKey, "F#"); EXPECT_EQ (s.scale, "Lydian"); } },
        { "bpm to text", R"({"bpm": 120})", [] (const auto& s) { EXPECT_EQ (s.suggestedBpm, "120 BPM"); } },
        { "bpm 0 ignored", R"({"bpm": 0})", [] (const auto& s) { EXPECT_EQ (s.suggestedBpm, "90 BPM"); } },
        { "older voicing key fills all three", R"({"voicing": "jazz"})",
          [] (const auto& s) {
              EXPECT_EQ (s.bassVoicing, "jazz"); EXPECT_EQ (s.bodyVoicing, "jazz");
              EXPECT_EQ (s.shimmerVoicing, "jazz"); EXPECT_EQ (s.voicing, "jazz"); } },
        { "layer keys override the older key", R"({"voicing": "Jazz", "body_voicing": "Pianist"})",
          [] (const auto& s) {
              EXPECT_EQ (s.bassVoicing, "Jazz"); EXPECT_EQ (s.bodyVoicing, "Pianist"); EXPECT_EQ (s.voicing, "Pianist"); } },
        { "octaves clamped, base octave untouched",
          R"({"arrangement": {"bass_octave": 9, "body_octave": -7, "shimmer_octave": 3}})",
          [] (const auto& s) {
              EXPECT_EQ (s.bassOctave, 4); EXPECT_EQ (s.bodyOctave, -4); EXPECT_EQ (s.shimmerOctave, 3);
              EXPECT_EQ (s.baseOctave, 5); } },
        { "null octaves count as absent",
          R"({"arrangement": {"bass_octave": null, "shimmer_octave": null, "shimmer_mode": "Off"}})",
          [] (const auto& s) { EXPECT_EQ (s.bassOctave, 2); EXPECT_EQ (s.shimmerOctave, 1); } },
        { "halo with spaces and lower case", R"({"arrangement": {"shimmer_mode": " halo "}})",
          [] (const auto& s) { EXPECT_TRUE (s.arrangeShimmerTopNoteEnabled); EXPECT_TRUE (s.arrangeShimmerColorNotesEnabled); } },
        { "flags", R"({"arrangement": {"bass_legato": true, "body_add_root": false, "body_with_shimmer": true}})",
          [] (const auto& s) {
              EXPECT_TRUE (s.arrangeBassLegato); EXPECT_FALSE (s.arrangeBodyAddRoot); EXPECT_TRUE (s.arrangeBodyWithShimmer);
              EXPECT_TRUE (s.arrangeBodyAddFifth); } },
        { "arrangement that is no object is ignored", R"({"arrangement": [1, 2]})",
          [] (const auto& s) { EXPECT_EQ (s.bassOctave, 2); } },
    };

    for (const auto& c : cases)
    {
        SectionMode::SectionData s;
        // These preset values let the cases tell a field left alone from one that was overwritten:
        // root E, tempo 90 BPM, base octave 5 and bass octave 2.
        s.rootKey = "E";
        s.suggestedBpm = "90 BPM";
        s.baseOctave = 5;
        s.bassOctave = 2;
        juce::String error;
        const auto json = juce::JSON::parse (c.json);
        // Confirms the test's own JSON parsed to an object, so a typo in a case fails here and not
        // as a reader error.
        ASSERT_TRUE (json.isObject()) << c.label;
        EXPECT_TRUE (sectionFromJson (json, s, error)) << c.label << ": " << error;
        // The check lambdas cannot see the case label, so the trace attaches it to any failure
        // they raise.
        SCOPED_TRACE (c.label);
        c.check (s);
    }

    struct Failure { const char* json; const char* error; };
    // Every enum key present is checked, so a bad older "voicing" fails even when body_voicing
    // would override it. The shimmer_mode error quotes the raw text with its spaces, although
    // valid modes are matched after trimming.
    const Failure failures[] {
        { "[]", "Section must be an object." },
        { R"({"body_voicing": "Harp"})",
          "Unknown body_voicing: \"Harp\". Valid: None, First Inversion, Smooth, Guitarist, Pianist, Bassist, Jazz" },
        { R"({"voicing": "Harp", "body_voicing": "Pianist"})",
          "Unknown voicing: \"Harp\". Valid: None, First Inversion, Smooth, Guitarist, Pianist, Bassist, Jazz" },
        { R"({"arrangement": {"shimmer_mode": " Sparkle "}})", "Unknown shimmer_mode: \" Sparkle \". Valid: Off, Top, Color, Halo" },
    };

    for (const auto& f : failures)
    {
        SectionMode::SectionData s;
        juce::String error;
        EXPECT_FALSE (sectionFromJson (juce::JSON::parse (f.json), s, error)) << f.json;
        EXPECT_EQ (error, f.error) << f.json;
    }
}

//==============================================================================
TEST (PortableProject, ExportWritesKeysInDocumentOrder)
{
    // Playback mode 0 is written as "loopSection" and 1 as "advanceSections". With no section
    // owning a key, each section writes its own scale and the document has no top-level "scale".
    PersistentState model;
    model.songRootKey = "C";
    model.songScaleName = "Major";
    model.selectedSectionViewIndex = 0;
    model.sections.add (section ("A", "C G", "C", "Major", false));

    EXPECT_EQ (toText (exportPortableProject (model)),
               R"({"activeSectionIndex": 0, "sectionPlaybackMode": "loopSection", "sections": [{"name": "A", )"
               R"("progression": "C G", "scale": "C Major", "bass_voicing": "Smooth", "body_voicing": "Smooth", )"
               R"("shimmer_voicing": "Smooth", "arrangement": {"bass_octave": 0, "body_octave": 0, "bass_legato": false, )"
               R"("body_legato": true, "shimmer_legato": true, "bass_add_octave": false, "bass_add_fifth": false, )"
               R"("body_add_root": true, "body_add_fifth": true, "body_with_shimmer": false, "shimmer_mode": "Off"}}]})");

    // With an own key the song key goes to the top and leaves the sections that follow it.
    model.sectionPlaybackMode = 1;
    // juce::Array's operator[] returns a copy, so getReference is needed to change the stored
    // section.
    model.sections.getReference (0).suggestedBpm = "96 BPM";
    model.sections.getReference (0).arrangeShimmerTopNoteEnabled = true;
    // A section with its own key moves the song key to the top of the document; section A then
    // drops its scale, while B keeps "D Dorian".
    model.sections.add (section ("B", "Dm", "D", "Dorian", true));
    EXPECT_EQ (toText (exportPortableProject (model)),
               R"({"activeSectionIndex": 0, "sectionPlaybackMode": "advanceSections", "scale": "C Major", "sections": [)"
               R"({"name": "A", "progression": "C G", "bpm": 96, "bass_voicing": "Smooth", "body_voicing": "Smooth", )"
               R"("shimmer_voicing": "Smooth", "arrangement": {"bass_octave": 0, "body_octave": 0, "shimmer_octave": 1, )"
               R"("bass_legato": false, "body_legato": true, "shimmer_legato": true, "bass_add_octave": false, )"
               R"("bass_add_fifth": false, "body_add_root": true, "body_add_fifth": true, "body_with_shimmer": false, )"
               R"("shimmer_mode": "Top"}}, {"name": "B", "progression": "Dm", "scale": "D Dorian", "bass_voicing": "Smooth", )"
               R"("body_voicing": "Smooth", "shimmer_voicing": "Smooth", "arrangement": {"bass_octave": 0, "body_octave": 0, )"
               R"("bass_legato": false, "body_legato": true, "shimmer_legato": true, "bass_add_octave": false, )"
               R"("bass_add_fifth": false, "body_add_root": true, "body_add_fifth": true, "body_with_shimmer": false, )"
               R"("shimmer_mode": "Off"}}]})");
}

TEST (PortableProject, ExportDecidesTheProjectKeyAndCanonicalProgressions)
{
    // An empty model still exports, with active index -1 and no sections, but the validator
    // rejects the result because it requires 1 to 32 sections.
    const PersistentState empty;
    const auto emptyDocument = exportPortableProject (empty);
    EXPECT_EQ (toText (emptyDocument), R"({"activeSectionIndex": -1, "sectionPlaybackMode": "loopSection", "sections": []})");
    EXPECT_EQ (validatePortableProject (emptyDocument, "1"), "Portable project must contain 1 to 32 sections.");

    struct Case { const char* label; const char* songRoot; const char* songScale; bool ownKey; bool projectScale; };
    // A top-level scale is written only when some section owns a key and the song key is usable. A
    // scale name missing from the table or an empty root suppresses it, and section 0 then writes
    // its key itself.
    const Case cases[] {
        { "own key and a valid song key", "C", "Major", true, true },
        { "no own key", "C", "Major", false, false },
        { "song key not in the table", "C", "Majr", true, false },
        { "song root empty", "", "Major", true, false },
    };

    for (const auto& c : cases)
    {
        PersistentState model;
        model.songRootKey = c.songRoot;
        model.songScaleName = c.songScale;
        model.selectedSectionViewIndex = 5;      // written as stored
        // Export rewrites the progression into canonical form: runs of spaces collapse, Cmaj
        // becomes C and Amin7 becomes Am7, and the ":2" duration is kept.
        model.sections.add (section ("A", "  Cmaj   Amin7:2 ", c.songRoot, c.songScale, false));
        model.sections.add (section ("B", "", "D", "Dorian", c.ownKey));

        const auto document = exportPortableProject (model);
        EXPECT_EQ (document["activeSectionIndex"], juce::var (5)) << c.label;
        EXPECT_EQ (document.hasProperty ("scale"), c.projectScale) << c.label;
        EXPECT_EQ (at (document, "sections/0").hasProperty ("scale"), ! c.projectScale) << c.label;
        EXPECT_EQ (at (document, "sections/1/scale").toString(), "D Dorian") << c.label;
        EXPECT_EQ (at (document, "sections/0/progression").toString(), "C Am7:2") << c.label;
        EXPECT_EQ (at (document, "sections/1/progression").toString(), "") << c.label;
    }
}

//==============================================================================
TEST (PortableProject, ImportBuildsOnTheBaseRecordAndLoadsTheActiveSection)
{
    PersistentState base;
    // Fields the document does not carry are set to values other than their defaults, so the
    // checks below can prove they come from the base record.
    base.defaultDuration = "1";
    base.locked = true;
    base.outputLayerMode = 4;
    base.selectedArrangementVoiceTab = 0;
    base.moodVisible = true;
    base.moodId = 9;
    base.moodBars = 2;
    base.syncMode = 2;
    base.preFollowerState = juce::ValueTree ("Saved");
    base.songRootKey = "E";
    base.songScaleName = "Minor";
    base.sections.add (section ("Old", "C", "E", "Minor", false));

    PersistentState result;
    // An empty returned string means the import succeeded.
    ASSERT_EQ (importPortableProject (base, loadFixture (fixture), result), juce::String());

    // Carried over from the base record.
    EXPECT_TRUE (result.locked);
    EXPECT_EQ (result.outputLayerMode, 4);
    EXPECT_EQ (result.selectedArrangementVoiceTab, 0);
    EXPECT_TRUE (result.moodVisible);
    EXPECT_EQ (result.moodId, 9);
    EXPECT_EQ (result.moodBars, 2);
    EXPECT_EQ (result.syncMode, 2);
    EXPECT_EQ (result.syncInstanceId, base.syncInstanceId);
    EXPECT_EQ (result.preFollowerState, base.preFollowerState);

    // From the document.
    ASSERT_EQ (result.sections.size(), 3);
    // Active index 1 from the fixture selects the Verse, whose settings fill the workspace fields
    // checked below.
    EXPECT_EQ (result.selectedSectionViewIndex, 1);
    EXPECT_EQ (result.sectionPlaybackMode, 1);
    EXPECT_EQ (result.sections[0].suggestedBpm, "96 BPM");
    EXPECT_EQ (result.sections[0].baseOctave, 3);
    EXPECT_EQ (result.sections[0].shimmerOctave, 1);     // absent while shimmer is Off
    EXPECT_EQ (result.sections[2].progression, "F:0.5 G:0.5 Em Am");

    // The active section (Verse) is loaded into the workspace.
    EXPECT_EQ (result.progression, "Dm7 G7 Cmaj7:2");
    // Workspace voicings are stored as indexes into the name table: Bassist 5, Jazz 6, Guitarist
    // 3. The inversion type follows the body voicing.
    EXPECT_EQ (result.bassVoicing, 5);
    EXPECT_EQ (result.bodyVoicing, 6);
    EXPECT_EQ (result.inversionType, 6);
    EXPECT_EQ (result.shimmerVoicing, 3);
    EXPECT_EQ (result.bassMotion, 1);
    EXPECT_EQ (result.baseOctave, 3);
    EXPECT_EQ (result.bassOctave, -1);
    EXPECT_EQ (result.bodyOctave, 1);
    EXPECT_EQ (result.shimmerOctave, 2);
    EXPECT_TRUE (result.bassLegato);
    EXPECT_FALSE (result.bodyLegato);
    EXPECT_FALSE (result.shimmerLegato);
    EXPECT_TRUE (result.arrangeBassAddOctave && result.arrangeBassAddFifth && result.arrangeBodyWithShimmer);
    EXPECT_FALSE (result.arrangeBodyAddRoot || result.arrangeBodyAddFifth);
    EXPECT_TRUE (result.arrangeShimmerTopNoteEnabled && result.arrangeShimmerColorNotesEnabled);
    EXPECT_EQ (result.currentRootKey, "D");
    EXPECT_EQ (result.currentScaleName, "Dorian");
    EXPECT_TRUE (result.currentOwnScale);
    // The Verse carries no bpm, so the workspace tempo is left empty.
    EXPECT_EQ (result.currentSuggestedBpm, "");
}

TEST (PortableProject, ImportSongKeyWithAndWithoutProjectScale)
{
    struct Key { const char* root; const char* scale; bool own; };
    struct Case
    {
        const char* label;
        std::vector<Mutation> mutations;
        Key song;
        std::vector<Key> sections;
    };

    // With a project scale, a section that names the song key outright still counts as owning it.
    // Without one, the key named by most sections becomes the song key, and sections matching it
    // lose their own flag.
    const Case cases[] {
        { "project scale", {}, { "C", "Major" },
          { { "C", "Major", false }, { "D", "Dorian", true }, { "C", "Major", false } } },
        { "project scale names an own key equal to the song key", { setAt ("sections/0/scale", "C Major") }, { "C", "Major" },
          { { "C", "Major", true }, { "D", "Dorian", true }, { "C", "Major", false } } },
        { "no project scale: majority of the named keys", { removeAt ("scale") }, { "D", "Dorian" },
          { { "D", "Dorian", false }, { "D", "Dorian", false }, { "D", "Dorian", false } } },
        { "no project scale: the majority wins over a single own key",
          { removeAt ("scale"), setAt ("sections/0/scale", "A Minor"), setAt ("sections/2/scale", "A Minor") }, { "A", "Minor" },
          { { "A", "Minor", false }, { "D", "Dorian", true }, { "A", "Minor", false } } },
        { "no key anywhere keeps the base song key", { removeAt ("scale"), removeAt ("sections/1/scale") }, { "E", "Minor" },
          { { "E", "Minor", false }, { "E", "Minor", false }, { "E", "Minor", false } } },
    };

    for (const auto& c : cases)
    {
        auto document = loadFixture (fixture);
        for (const auto& mutate : c.mutations)
            mutate (document);

        PersistentState base;
        base.songRootKey = "E";
        base.songScaleName = "Minor";

        PersistentState result;
        ASSERT_EQ (importPortableProject (base, document, result), juce::String()) << c.label;
        EXPECT_EQ (result.songRootKey, c.song.root) << c.label;
        EXPECT_EQ (result.songScaleName, c.song.scale) << c.label;

        for (int i = 0; i < 3; ++i)
        {
            const auto& expected = c.sections[(size_t) i];
            EXPECT_EQ (result.sections[i].rootKey, expected.root) << c.label << " #" << i;
            EXPECT_EQ (result.sections[i].scale, expected.scale) << c.label << " #" << i;
            EXPECT_EQ (result.sections[i].ownScale, expected.own) << c.label << " #" << i;
        }

        // The workspace own-key flag follows the active section, which is section 1.
        EXPECT_EQ (result.currentOwnScale, c.sections[1].own) << c.label;
    }
}

TEST (PortableProject, ImportFailuresLeaveTheResultUntouched)
{
    const PersistentState base;
    PersistentState result;
    // These values are set before the failing imports, so the checks at the end prove that no
    // failure wrote into the result.
    result.moodId = 42;
    const auto id = result.syncInstanceId;

    EXPECT_EQ (importPortableProject (base, juce::JSON::parse ("[]"), result), "Portable project must be an object.");
    EXPECT_EQ (importPortableProject (base, juce::var(), result), "Portable project must be an object.");

    auto document = loadFixture (fixture);
    setAt ("sections/2/progression", "F G Xq") (document);
    // Errors about a section are prefixed with the section's name, and the first bad token is
    // quoted.
    EXPECT_EQ (importPortableProject (base, document, result), "Section Chorus: invalid chord progression token: Xq");

    // Validation runs with the base record's default duration.
    PersistentState halfBars;
    // With a default duration of half a bar, "C Am F" totals 3 x 0.5 = 1.5 bars, which is not a
    // whole number of bars.
    halfBars.defaultDuration = "0.5";
    document = loadFixture (fixture);
    setAt ("sections/0/progression", "C Am F") (document);
    EXPECT_EQ (importPortableProject (halfBars, document, result),
               "Section Intro: chord durations must total an integer number of bars");

    EXPECT_EQ (result.moodId, 42);
    EXPECT_EQ (result.syncInstanceId, id);
    EXPECT_TRUE (result.sections.isEmpty());
}

TEST (PortableProject, ImportReadsNullsAsTheValidatorDoes)
{
    auto document = loadFixture (fixture);
    // A null value must be accepted by the validator and read by the importer as if the key were
    // absent.
    setJsonAt ("sectionPlaybackMode", "null") (document);
    setJsonAt ("sections/0/arrangement/shimmer_octave", "null") (document);
    ASSERT_EQ (validatePortableProject (document, "1"), juce::String());

    PersistentState base;
    base.sectionPlaybackMode = 1;
    PersistentState result;
    ASSERT_EQ (importPortableProject (base, document, result), juce::String());
    // A null playback mode gives 0, not the base record's 1, and the null shimmer octave gives the
    // default of 1.
    EXPECT_EQ (result.sectionPlaybackMode, 0);
    EXPECT_EQ (result.sections[0].shimmerOctave, 1);
}

TEST (PortableProject, ExportImportExportKeepsTheDocument)
{
    // Both key layouts are covered: with an own key the song key travels as the top-level scale,
    // and without one it is recovered as the key named by most sections.
    for (const auto withOwnKey : { true, false })
    {
        const auto model = roundTripModel (withOwnKey);
        const auto first = toText (exportPortableProject (model));
        EXPECT_EQ (first.contains (R"("scale": "C Major", "sections")"), withOwnKey);

        const PersistentState base;
        PersistentState imported;
        ASSERT_EQ (importPortableProject (base, juce::JSON::parse (first), imported), juce::String()) << first;
        // Exporting the imported model must reproduce the first text exactly, so every value the
        // document carries survives import unchanged.
        EXPECT_EQ (toText (exportPortableProject (imported)), first);

        ASSERT_EQ (imported.sections.size(), model.sections.size());
        for (int i = 0; i < model.sections.size(); ++i)
            EXPECT_EQ (imported.sections[i], model.sections[i]) << "section " << i << (withOwnKey ? " own key" : "");

        EXPECT_EQ (imported.songRootKey, "C");
        EXPECT_EQ (imported.songScaleName, "Major");
        // Compares the workspace built from each model, which checks that import loaded the active
        // section the way applySection did for the original.
        EXPECT_EQ (makeWorkspaceSection (imported), makeWorkspaceSection (model));
    }
}
