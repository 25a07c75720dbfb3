/*
 * Checks how a section and a whole song state become a shared JSON payload, and how a follower
 * reads one back. Sections go out through sectionToSharedJson and come back through
 * sharedSectionFromJson, which reads over a base section. sectionsEqualForSync decides which
 * fields count as a change, and layersToJson turns compiled chords into per-layer note lists
 * measured in beats. SharedPayloadBuilder.build assembles a payload from a PersistentState and an
 * optional compiled bank, caching layers per compile key. applySharedPayload merges a received
 * snapshot into a follower's state and reports whether anything changed and whether only the
 * selection moved.
 */
#include <gtest/gtest.h>

#include "kit/juce7/CompactJson.h"
#include "processor/compile/SectionBank.h"
#include "sync/SharedPayload.h"
#include "support/CompiledChords.h"

using namespace InstanceSync;

namespace
{
    // Builds a section with a fixed key (C Major) and tempo text. Two sections made with the same
    // name and progression therefore compare equal under sectionsEqualForSync, which the "nothing"
    // case below relies on.
    SectionMode::SectionData section (const juce::String& name, const juce::String& progression)
    {
        SectionMode::SectionData s;
        s.name = name;
        s.progression = progression;
        s.rootKey = "C";
        s.scale = "Major";
        s.suggestedBpm = "96 BPM";
        return s;
    }

    // Builds a song in C Major holding the given sections. When there is at least one section, it
    // selects the one at selected and applies it to the workspace, so the model's top-level
    // progression matches that section. With no sections, the selection and workspace keep their
    // defaults. selected is not range-checked here, so callers pass a valid index.
    PersistentState modelWith (std::initializer_list<SectionMode::SectionData> sections, int selected = 0)
    {
        PersistentState model;
        model.songRootKey = "C";
        model.songScaleName = "Major";

        for (const auto& s : sections)
            model.sections.add (s);

        if (! model.sections.isEmpty())
        {
            model.selectedSectionViewIndex = selected;
            model.applySection (model.sections.getReference (selected));
        }

        return model;
    }

    // Wraps what a leader would publish as a snapshot a follower receives: the active section
    // index, the payload built without a bank (so its layers are empty), and an empty third field.
    SharedSnapshot received (const PersistentState& leader, int activeSection)
    {
        SharedPayloadBuilder builder;
        return { activeSection, builder.build (leader, nullptr, false), {} };
    }
}

TEST (SharedPayload, SectionObjectsCarryTheOwnKeyOverThePortableObject)
{
    auto s = section ("Verse", "C F G");
    // ownScale makes the section carry its own key, so the portable scale field must come out as
    // this section's Dorian rather than the song key.
    s.ownScale = true;
    s.rootKey = "D";
    s.scale = "Dorian";
    const auto json = sectionToSharedJson (s);
    // A DynamicObject keeps its properties in insertion order, so reading names by index shows the
    // order in which the writer set them.
    const auto& properties = json.getDynamicObject()->getProperties();

    // The portable "scale" (root and scale) is replaced where it stood; the other three come last.
    const juce::StringArray expectedOrder { "name", "progression", "scale", "bpm", "bass_voicing", "body_voicing",
                                            "shimmer_voicing", "arrangement", "rootKey", "ownScale", "suggestedBpm" };
    juce::StringArray order;

    for (int i = 0; i < properties.size(); ++i)
        order.add (properties.getName (i).toString());

    EXPECT_EQ (order, expectedOrder);
    EXPECT_EQ (json["scale"].toString(), "Dorian");
    EXPECT_EQ (json["rootKey"].toString(), "D");
    EXPECT_TRUE ((bool) json["ownScale"]);

    // Read back over a different base, the section comes back whole.
    const auto back = sharedSectionFromJson (SectionMode::SectionData(), json);
    EXPECT_TRUE (sectionsEqualForSync ({ s }, { back }));
    EXPECT_EQ (back.rootKey, "D");
    EXPECT_EQ (back.scale, "Dorian");
}

TEST (SharedPayload, AFailedPortableReadKeepsTheBaseButTakesTheOwnFields)
{
    auto base = section ("A", "C");
    // The base gets a non-default body voicing so the test can tell whether that field came from
    // the base or from the JSON.
    base.bodyVoicing = "Jazz";
    auto json = sectionToSharedJson (section ("B", "Am"));
    // An unknown voicing name makes the portable part of the read fail. The expectations show that
    // name and progression are still taken, while the voicing stays at the base's Jazz.
    json.getDynamicObject()->setProperty ("body_voicing", "NoSuchVoicing");

    const auto result = sharedSectionFromJson (base, json);
    EXPECT_EQ (result.name, "B");
    EXPECT_EQ (result.progression, "Am");
    EXPECT_EQ (result.bodyVoicing, "Jazz");
}

TEST (SharedPayload, SyncEqualityCountsEverySharedFieldIncludingTheBassVoicing)
{
    using S = SectionMode::SectionData;
    // Each case changes one field of a fresh copy. equal is the expected result: true for the
    // fields that sync equality ignores (legacy voicing, bass motion, base octave).
    struct Case { const char* name; std::function<void (S&)> change; bool equal; };
    const Case cases[] {
        { "nothing", [] (S&) {}, true },
        { "bass voicing", [] (S& s) { s.bassVoicing = "Bassist"; }, false },
        { "body voicing", [] (S& s) { s.bodyVoicing = "Jazz"; }, false },
        { "shimmer octave", [] (S& s) { s.shimmerOctave = 2; }, false },
        { "legato", [] (S& s) { s.arrangeBassLegato = true; }, false },
        { "colour notes", [] (S& s) { s.arrangeShimmerColorNotesEnabled = true; }, false },
        { "tempo", [] (S& s) { s.suggestedBpm = "120 BPM"; }, false },
        { "own scale", [] (S& s) { s.ownScale = true; }, false },
        { "legacy voicing", [] (S& s) { s.voicing = "Jazz"; }, true },
        { "bass motion", [] (S& s) { s.bassMotion = "Moving"; }, true },
        { "base octave", [] (S& s) { s.baseOctave = 5; }, true },
    };

    for (const auto& c : cases)
    {
        auto changed = section ("A", "C G");
        c.change (changed);
        // The case name is streamed into the failure message, so a mismatch names the field.
        EXPECT_EQ (sectionsEqualForSync ({ section ("A", "C G") }, { changed }), c.equal) << c.name;
    }

    // Lists of different lengths are unequal, even when one of them is empty.
    EXPECT_FALSE (sectionsEqualForSync ({ section ("A", "C") }, {}));
}

TEST (SharedPayload, LayerObjectsListNotesByStartThenNoteInBeats)
{
    CompiledSnapshot snapshot;
    snapshot.section = section ("A", "C G");
    // Legato is turned off on all three layers, so every note gets the shortened struck length.
    snapshot.section.arrangeBassLegato = false;
    snapshot.section.arrangeBodyLegato = false;
    snapshot.section.arrangeShimmerLegato = false;
    // Chord 1 at 0 for 64 ticks, chord 2 at 64 for 1 tick. Struck notes end 4 ticks early, but never
    // before their start.
    snapshot.chords = { compiledChord (0, 64, { 36 }, { 64, 60 }, {}), compiledChord (64, 1, { 43 }, { 59 }, {}) };

    // Tracing the expected text: 64 ticks is 0.5 beats, so one tick is 1/128 beat. Chord 1's notes
    // last 64 - 4 = 60 ticks, which is 0.46875 beats. Chord 2's notes would last 1 - 4 ticks, so
    // they are clamped to 0. Body notes given as {64, 60} come out as 60 then 64, since both start
    // at 0. Each entry is [note, start, length, 110], and the shimmer key is absent because no
    // shimmer notes exist.
    const auto json = layersToJson (snapshot);
    EXPECT_FALSE (json.hasProperty ("shimmer"));
    EXPECT_EQ (tavrin::CompactJson::toString (json),
               "{\"bass\":[[36,0.0,0.46875,110],[43,0.5,0.0,110]],"
               "\"body\":[[60,0.0,0.46875,110],[64,0.0,0.46875,110],[59,0.5,0.0,110]]}");

    // Rounding to six places, halves away from zero: one tick is 0.0078125 beats.
    snapshot.chords = { compiledChord (0, 5, {}, {}, { 72 }) };
    // A 5-tick chord leaves 1 tick of sounding length, which is 0.0078125 beats. Its seventh
    // decimal, a 5, rounds up, giving 0.007813.
    const auto rounded = layersToJson (snapshot);
    EXPECT_EQ ((int) rounded["shimmer"][0][0], 72);
    EXPECT_EQ ((double) rounded["shimmer"][0][2], 0.007813);
}

TEST (SharedPayload, PayloadHoldsTheWorkspaceAndEitherSectionsOrTopLevelLayers)
{
    SharedPayloadBuilder builder;
    // There are two sections with the second one selected. Playback mode 1 is written out under
    // the name advanceSections.
    auto withSections = modelWith ({ section ("A", "C"), section ("B", "G") }, 1);
    withSections.sectionPlaybackMode = 1;

    const auto payload = builder.build (withSections, nullptr, false);
    const auto& properties = payload.getDynamicObject()->getProperties();
    juce::StringArray order;

    for (int i = 0; i < properties.size(); ++i)
        order.add (properties.getName (i).toString());

    // The list is the complete key order: workspace fields, song key, tempo, playback mode, then
    // sections. With sections present there is no top-level layers key.
    EXPECT_EQ (order, juce::StringArray ({ "progression", "rootKey", "scale", "songRootKey", "songScale",
                                           "suggestedBpm", "sectionPlaybackMode", "sections" }));
    // The top-level progression is G, taken from section B, because modelWith applied the selected
    // section.
    EXPECT_EQ (payload["progression"].toString(), "G");
    EXPECT_EQ (payload["sectionPlaybackMode"].toString(), "advanceSections");
    ASSERT_EQ (payload["sections"].size(), 2);
    // Without a bank there are no notes to share, and nothing is cached.
    EXPECT_EQ (tavrin::CompactJson::toString (payload["sections"][0]["layers"]), "{}");
    EXPECT_EQ (builder.cachedLayerCount(), 0);

    // A state with no sections gives an empty sections array plus top-level layers. The default
    // playback mode 0 is written as loopSection.
    PersistentState empty;
    const auto workspaceOnly = builder.build (empty, nullptr, false);
    EXPECT_EQ (workspaceOnly["sections"].size(), 0);
    EXPECT_TRUE (workspaceOnly["sections"].isArray());
    EXPECT_TRUE (workspaceOnly.hasProperty ("layers"));
    EXPECT_EQ (workspaceOnly["sectionPlaybackMode"].toString(), "loopSection");
}

TEST (SharedPayload, NotesComeFromTheBankByCompileKeyAndAreCachedPerKey)
{
    auto model = modelWith ({ section ("A", "C"), section ("B", "G") });
    auto bank = std::make_shared<CompiledSectionBank>();

    // There is one snapshot per section, each copying its model section, so the bank's snapshots
    // match the model. The bass notes 36 and 37 tell the two sections apart.
    for (int i = 0; i < 2; ++i)
    {
        auto snapshot = std::make_shared<CompiledSnapshot>();
        snapshot->section = model.sections[i];
        snapshot->defaultDuration = model.defaultDuration;
        snapshot->chords = { compiledChord (0, 512, { 36 + i }, {}, {}) };
        bank->sections.push_back (snapshot);
    }

    // The workspace snapshot reuses section 0's snapshot.
    bank->workspace = bank->sections[0];

    SharedPayloadBuilder builder;
    // The third argument true declares the bank current. Both sections find their snapshot, so two
    // layer sets end up cached.
    auto payload = builder.build (model, bank, true);
    EXPECT_EQ ((int) payload["sections"][1]["layers"]["bass"][0][0], 37);
    EXPECT_EQ (builder.cachedLayerCount(), 2);

    // A bank behind the model: a changed section finds no snapshot of its key and, with the bank not
    // current, gets empty layers (not cached); the unchanged one still comes from the cache.
    model.sections.getReference (1).progression = "Am";
    payload = builder.build (model, bank, false);
    EXPECT_EQ (tavrin::CompactJson::toString (payload["sections"][1]["layers"]), "{}");
    EXPECT_EQ ((int) payload["sections"][0]["layers"]["bass"][0][0], 36);
    // The changed section's empty layers were not cached, so only section 0's entry remains and
    // the count goes from 2 to 1.
    EXPECT_EQ (builder.cachedLayerCount(), 1);

    // With the bank declared current, the section falls back to its position's snapshot.
    payload = builder.build (model, bank, true);
    // With the bank declared current, position 1's snapshot is used even though its key no longer
    // matches, so bass 37 comes back.
    EXPECT_EQ ((int) payload["sections"][1]["layers"]["bass"][0][0], 37);
}

TEST (SharedPayload, AFollowerTakesTheLeadersSongAndSelection)
{
    auto leader = modelWith ({ section ("A", "C"), section ("B", "G"), section ("C", "Am") }, 2);
    // A non-default bass voicing on a section that is not selected checks that every section's
    // fields travel, not only the active one's.
    leader.sections.getReference (1).bassVoicing = "Bassist";
    auto follower = modelWith ({ section ("X", "D") });

    // The follower holds a single unrelated section, so its sections are replaced rather than
    // updated in place. The third argument becomes its sync instance id.
    const auto result = applySharedPayload (follower, received (leader, 2), "f00d");
    ASSERT_TRUE (result.changed);
    EXPECT_FALSE (result.inPlace);
    EXPECT_TRUE (sectionsEqualForSync (result.after.sections, leader.sections));
    EXPECT_EQ (result.after.sections[1].bassVoicing, "Bassist");
    // The selection follows the snapshot's active index 2, and the workspace progression becomes
    // that section's Am.
    EXPECT_EQ (result.after.selectedSectionViewIndex, 2);
    EXPECT_EQ (result.after.progression, "Am");
    // 2 is the value the peer program passes to setMode when a follower is requested.
    EXPECT_EQ (result.after.syncMode, 2);
    EXPECT_EQ (result.after.syncInstanceId, "f00d");

    // The same payload again changes nothing.
    EXPECT_FALSE (applySharedPayload (result.after, received (leader, 2), "f00d").changed);

    // Only another selection: an in-place update.
    const auto moved = applySharedPayload (result.after, received (leader, 0), "f00d");
    EXPECT_TRUE (moved.changed);
    EXPECT_TRUE (moved.inPlace);
    EXPECT_EQ (moved.after.progression, "C");

    // A bass-voicing-only change is a change of the sections.
    leader.sections.getReference (0).bassVoicing = "Pianist";
    // The sections now differ in a single field, so the update is not in place.
    const auto voiced = applySharedPayload (moved.after, received (leader, 0), "f00d");
    EXPECT_TRUE (voiced.changed);
    EXPECT_FALSE (voiced.inPlace);
    EXPECT_EQ (voiced.after.sections[0].bassVoicing, "Pianist");
}

TEST (SharedPayload, ReceivedSelectionPlaybackModeAndSectionLimits)
{
    const auto three = modelWith ({ section ("A", "C"), section ("B", "G"), section ("C", "F") });
    // -1 is clamped up to the first section and 99 is clamped down to the last, index 2.
    EXPECT_EQ (applySharedPayload (PersistentState(), received (three, -1), "id").after.selectedSectionViewIndex, 0);
    EXPECT_EQ (applySharedPayload (PersistentState(), received (three, 99), "id").after.selectedSectionViewIndex, 2);

    PersistentState advancing;
    // The follower starts at playback mode 1, so each case shows whether the received value
    // overrides it. A missing key and loopSection give 0, while advanceSections and the
    // unrecognised sideways give 1.
    advancing.sectionPlaybackMode = 1;
    struct Case { juce::var mode; int expected; };
    const Case cases[] { { juce::var(), 0 }, { "loopSection", 0 }, { "advanceSections", 1 }, { "sideways", 1 } };

    for (const auto& c : cases)
    {
        auto payload = received (three, 0);

        // A void case removes the key instead of setting it.
        if (c.mode.isVoid())
            payload.payload.getDynamicObject()->removeProperty ("sectionPlaybackMode");
        else
            payload.payload.getDynamicObject()->setProperty ("sectionPlaybackMode", c.mode);

        EXPECT_EQ (applySharedPayload (advancing, payload, "id").after.sectionPlaybackMode, c.expected) << c.mode.toString();
    }

    // Forty sections, and entries that are not objects: the first 32 objects are kept.
    auto many = received (three, 0);
    // The two non-object entries come first and are skipped. The first kept section is therefore
    // S0 and the 32nd is S31, while S32 to S39 are dropped.
    juce::Array<juce::var> list { juce::var ("not a section"), juce::var (3) };

    for (int i = 0; i < 40; ++i)
        list.add (sectionToSharedJson (section ("S" + juce::String (i), "C")));

    many.payload.getDynamicObject()->setProperty ("sections", list);
    const auto kept = applySharedPayload (PersistentState(), many, "id").after.sections;
    ASSERT_EQ (kept.size(), 32);
    EXPECT_EQ (kept[0].name, "S0");
    EXPECT_EQ (kept[31].name, "S31");

    // A payload that is not an object changes nothing.
    EXPECT_FALSE (applySharedPayload (PersistentState(), SharedSnapshot { 0, juce::var ("x"), {} }, "id").changed);
}

TEST (SharedPayload, APayloadBeyondTheDocumentLimitsIsRefusedWhole)
{
    PersistentState before;
    // The follower already holds its own section, and a refused payload must leave that section
    // untouched.
    before.sections.add (section ("Mine", "C F"));

    // Trimming drops the trailing space, leaving 257 chord tokens separated by single spaces.
    // tooWide is one 16385-character token.
    const auto tooMany = juce::String::repeatedString ("C ", 257).trim();
    const auto tooWide = juce::String::repeatedString ("C", 16385);

    // where decides whether the oversized text goes into the received section's progression or
    // into the top-level workspace progression. The other slot gets a short valid chord.
    for (const auto& [where, text] : { std::pair<const char*, juce::String> { "section", tooMany }, { "section", tooWide },
                                       { "workspace", tooMany } })
    {
        auto* payload = new juce::DynamicObject();
        SharedSnapshot snapshot;
        // The var takes a reference to the new DynamicObject and owns it from then on.
        snapshot.payload = juce::var (payload);
        payload->setProperty ("progression", juce::String (where) == "workspace" ? text : juce::String ("C"));
        juce::Array<juce::var> sections { sectionToSharedJson (section ("Theirs", juce::String (where) == "section" ? text : juce::String ("G"))) };
        payload->setProperty ("sections", sections);

        const auto received = applySharedPayload (before, snapshot, "leader");
        // One oversized field anywhere refuses the whole payload: changed stays false and the
        // follower keeps its own section.
        EXPECT_FALSE (received.changed) << where << " " << text.length();
        ASSERT_EQ (received.after.sections.size(), 1) << where;
        EXPECT_EQ (received.after.sections[0].name, "Mine") << where;
    }
}
