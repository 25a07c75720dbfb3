/*
 * Exercises the section bank: chordIndexAtTick looks chords up over half-open spans, with an
 * optional hint and end margin, and is also run under AudioThreadGuard. The compile key and
 * compileFieldsEqual both ignore a section's name and ownScale. compileSectionBank builds a
 * workspace snapshot from the model's own progression plus one snapshot per section. Banks are
 * compiled in sequence, each taking the previous bank, so unchanged snapshots come back as the
 * same pointers, and a stale callback is polled so a compile can stop between sections.
 */
#include "processor/compile/SectionBank.h"

#include "support/AudioThreadGuard.h"

#include <gtest/gtest.h>

namespace
{
    // Builds a chord spanning [start, start + length); an invalid one is a rest with symbol R.
    // Each chord holds exactly one event, note 60 on channel 1, in its mode 0 list, which lets the
    // audio-thread loop below count found chords by summing notes.
    CompiledChord chordAt (double start, double length, bool valid = true)
    {
        CompiledChord chord;
        chord.event.symbol = valid ? "C" : "R";
        chord.event.valid = valid;
        chord.event.startTick = start;
        chord.event.lengthTicks = length;
        chord.layerModeEvents[0] = { { 1, 60, false } };
        return chord;
    }
}

TEST (SectionBankOperations, ChordIndexAtTick)
{
    // 0..512, 512..768, a gap, then a rest at 1024..1536.
    const std::vector<CompiledChord> chords { chordAt (0, 512), chordAt (512, 256), chordAt (1024, 512, false) };

    struct Case
    {
        const char* name;
        double tick;
        int hint;
        double margin;
        int expected;
    };
    // Spans are half-open, so tick 512 belongs to the second chord. A hint is tried first, then
    // the chord after it, and the last index wraps to 0 (hint 2 at tick 10 gives 0); a missed or
    // out-of-range hint still finds the chord by search. The margin shortens each chord's end:
    // with 10, the first chord ends at 502, so 505 finds nothing and 501 still finds chord 0.
    const Case cases[] {
        { "first chord", 0, -1, 0, 0 },
        { "just before the end", 511.9, -1, 0, 0 },
        { "a chord's end belongs to the next", 512, -1, 0, 1 },
        { "gap", 800, -1, 0, -1 },
        { "rests are found", 1024, -1, 0, 2 },
        { "after the last chord", 1536, -1, 0, -1 },
        { "before the first chord", -1, -1, 0, -1 },
        { "hint hits", 600, 1, 0, 1 },
        { "hint of the last chord wraps to the first", 10, 2, 0, 0 },
        { "hint's neighbour", 1100, 1, 0, 2 },
        { "hint misses: searched", 1100, 0, 0, 2 },
        { "hint out of range", 600, 5, 0, 1 },
        { "hint in a gap", 800, 1, 0, -1 },
        { "end margin cuts the chord short", 505, -1, 10, -1 },
        { "end margin before the cut", 501, 0, 10, 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (chordIndexAtTick (chords, c.tick, c.hint, c.margin), c.expected) << c.name;

    // The audio thread finds chords and reads their lists without allocating.
    AudioThreadGuard guard;
    // Four cases land on chord 0 and three each on chords 1 and 2; each found chord adds its
    // single note 60, giving the 600 checked below.
    int sum = 0;
    guard.run ([&]
    {
        for (const auto& c : cases)
        {
            const auto index = chordIndexAtTick (chords, c.tick, c.hint, c.margin);
            if (index >= 0)
                for (const auto& e : chords[(size_t) index].layerModeEvents[0])
                    sum += e.note;
        }
    });
    EXPECT_EQ (guard.violations(), 0u);
    EXPECT_EQ (sum, 10 * 60);   // ten of the cases find a chord

    // An empty chord list has nothing to return, so the result is -1.
    EXPECT_EQ (chordIndexAtTick ({}, 0, -1, 0), -1);
    EXPECT_EQ (chordIndexAtTick ({ chordAt (0, 0) }, 0, 0, 0), -1);   // a chord of no length covers nothing
}

TEST (SectionBankOperations, CompileKeyAndCompileFields)
{
    // Only the fields set here differ from a default section; every other compile field appears in
    // the key with its default value.
    SectionMode::SectionData section;
    section.name = "Verse";
    section.progression = "C Am";
    section.bassOctave = -2;
    section.scale = "Dorian";
    section.rootKey = "F#";
    section.suggestedBpm = "96 BPM";

    // The key lists the compile fields in a fixed order with the default duration last. It is
    // written here with '|' and converted to the 0x1f separator the key uses; the name Verse is
    // not part of it.
    const juce::String expected = juce::String ("C Am|Smooth|Smooth|Smooth|Smooth|Balanced|3|0|1|1|0|0|1|1|0|0|0|-2|0|1|Dorian|F#|96 BPM|0.5")
                                      .replaceCharacter ('|', (juce::juce_wchar) 0x1f);
    EXPECT_EQ (makeSectionCompileKey (section, "0.5"), expected);

    CompiledSnapshot snapshot;
    snapshot.section = section;

    // Name and ownScale lie outside the compile fields, so the snapshot still matches; a different
    // default duration alone is enough to change the key.
    auto other = section;
    other.name = "Chorus";
    other.ownScale = ! section.ownScale;
    EXPECT_TRUE (compileFieldsEqual (snapshot, other));
    EXPECT_NE (makeSectionCompileKey (other, "0.5"), makeSectionCompileKey (section, "1"));

    using Change = void (*) (SectionMode::SectionData&);
    // Each change alters one compile field. Several differ only in letter case (c Am, smooth, f#),
    // so both the comparison and the key are case-sensitive.
    const Change changes[] {
        [] (SectionMode::SectionData& s) { s.progression = "c Am"; },
        [] (SectionMode::SectionData& s) { s.voicing = "smooth"; },
        [] (SectionMode::SectionData& s) { s.bassVoicing = "Jazz"; },
        [] (SectionMode::SectionData& s) { s.bodyVoicing = "Jazz"; },
        [] (SectionMode::SectionData& s) { s.shimmerVoicing = "Jazz"; },
        [] (SectionMode::SectionData& s) { s.bassMotion = "Moving"; },
        [] (SectionMode::SectionData& s) { s.baseOctave = 4; },
        [] (SectionMode::SectionData& s) { s.arrangeBassLegato = true; },
        [] (SectionMode::SectionData& s) { s.arrangeBodyLegato = false; },
        [] (SectionMode::SectionData& s) { s.arrangeShimmerLegato = false; },
        [] (SectionMode::SectionData& s) { s.arrangeBassAddOctave = true; },
        [] (SectionMode::SectionData& s) { s.arrangeBassAddFifth = true; },
        [] (SectionMode::SectionData& s) { s.arrangeBodyAddRoot = false; },
        [] (SectionMode::SectionData& s) { s.arrangeBodyAddFifth = false; },
        [] (SectionMode::SectionData& s) { s.arrangeBodyWithShimmer = true; },
        [] (SectionMode::SectionData& s) { s.arrangeShimmerTopNoteEnabled = true; },
        [] (SectionMode::SectionData& s) { s.arrangeShimmerColorNotesEnabled = true; },
        [] (SectionMode::SectionData& s) { s.bassOctave = 0; },
        [] (SectionMode::SectionData& s) { s.bodyOctave = 1; },
        [] (SectionMode::SectionData& s) { s.shimmerOctave = 0; },
        [] (SectionMode::SectionData& s) { s.scale = "Major"; },
        [] (SectionMode::SectionData& s) { s.rootKey = "f#"; },
        [] (SectionMode::SectionData& s) { s.suggestedBpm = "97 BPM"; },
    };
    for (size_t i = 0; i < std::size (changes); ++i)
    {
        auto changed = section;
        changes[i] (changed);
        EXPECT_FALSE (compileFieldsEqual (snapshot, changed)) << i;
        EXPECT_NE (makeSectionCompileKey (changed, "0.5"), expected) << i;
    }
}

namespace
{
    SectionMode::SectionData namedSection (const char* name, const char* progression)
    {
        SectionMode::SectionData s;
        s.name = name;
        s.progression = progression;
        return s;
    }

    // A stale callback that never reports stale, so every compile here runs to the end.
    const std::function<bool()> neverStale = [] { return false; };

    // Wraps the bank in a const shared_ptr so it can be handed back as the previous bank of the
    // next compile.
    std::shared_ptr<const CompiledSectionBank> compileShared (const PersistentState& model, juce::int64 generation,
                                                              const std::shared_ptr<const CompiledSectionBank>& previous)
    {
        return std::make_shared<const CompiledSectionBank> (compileSectionBank (model, generation, previous, neverStale));
    }
}

TEST (SectionBankCompile, ReusesUnchangedSnapshotsByPointer)
{
    PersistentState model;
    model.progression = "C G";
    model.sections.add (namedSection ("A", "C G"));     // same compile fields as the workspace
    model.sections.add (namedSection ("B", "Am Xyz"));

    // With no previous bank everything is compiled fresh. Section A has the same compile fields as
    // the workspace, so it receives the very same pointer even though its name differs.
    const auto first = compileShared (model, 1, nullptr);
    EXPECT_EQ (first->generation, 1);
    EXPECT_EQ (first->stateRevision, 0);
    ASSERT_NE (first->workspace, nullptr);
    ASSERT_EQ (first->sections.size(), 2u);
    ASSERT_EQ (first->sectionResults.size(), 2u);
    EXPECT_EQ (first->workspace->section.name, "C");   // the next free name after A and B
    EXPECT_EQ (first->sections[0], first->workspace);  // rule 2: shared despite the other name
    EXPECT_NE (first->sections[1], first->workspace);
    // Status 2 marks section B, whose text holds the unreadable token Xyz.
    EXPECT_EQ (first->sectionResults[1].status, 2);
    EXPECT_EQ (first->sectionResults[1].invalidTokens, juce::StringArray ("Xyz"));

    // Nothing changed: every snapshot and result comes back as it was.
    const auto second = compileShared (model, 2, first);
    EXPECT_EQ (second->generation, 2);
    EXPECT_EQ (second->workspace, first->workspace);
    EXPECT_EQ (second->sections[0], first->workspace);
    EXPECT_EQ (second->sections[1], first->sections[1]);   // rule 1
    EXPECT_EQ (second->sectionResults[1].status, 2);
    EXPECT_EQ (second->sectionResults[1].invalidTokens, juce::StringArray ("Xyz"));

    // A change of ownScale alone recompiles nothing.
    model.sections.getReference (1).ownScale = true;
    const auto third = compileShared (model, 3, second);
    EXPECT_EQ (third->sections[1], first->sections[1]);

    // A rename alone recompiles the section, which then carries its new name. (The base name stays B, so
    // the workspace keeps its own name C and is reused.)
    model.sections.getReference (1).name = "B - Bridge";
    const auto fourth = compileShared (model, 4, third);
    EXPECT_NE (fourth->sections[1], first->sections[1]);
    EXPECT_EQ (fourth->sections[1]->section.name, "B - Bridge");
    EXPECT_EQ (fourth->sections[1]->generation, 4);
    EXPECT_EQ (fourth->workspace, first->workspace);

    // Renaming the workspace (its name is the next free one) recompiles it.
    model.sections.getReference (1).name = "Bridge";
    // With the sections now named A and Bridge, B becomes the next free name. The workspace's name
    // changes, so it is compiled again, and A still shares its pointer.
    const auto renamed = compileShared (model, 5, fourth);
    EXPECT_EQ (renamed->workspace->section.name, "B");
    EXPECT_NE (renamed->workspace, first->workspace);
    EXPECT_EQ (renamed->sections[0], renamed->workspace);

    // A new default duration recompiles everything.
    model.defaultDuration = "2";
    // At duration 2 each chord lasts 8 beats instead of the 4 it has at 1, so the two chords C and
    // G give 16.
    const auto fifth = compileShared (model, 6, renamed);
    EXPECT_NE (fifth->workspace, renamed->workspace);
    EXPECT_NE (fifth->sections[1], renamed->sections[1]);
    EXPECT_EQ (fifth->sections[0], fifth->workspace);
    EXPECT_DOUBLE_EQ (fifth->workspace->lengthBeats, 16.0);
}

TEST (SectionBankCompile, PreviousSnapshotsAndResults)
{
    PersistentState model;
    model.sections.add (namedSection ("A", "F"));
    const auto first = compileShared (model, 1, nullptr);

    // A previous bank without results for a reused section reports it as compiled cleanly.
    auto withoutResults = std::make_shared<CompiledSectionBank> (*first);
    withoutResults->sectionResults.clear();
    const auto second = compileShared (model, 2, withoutResults);
    EXPECT_EQ (second->sections[0], first->sections[0]);
    ASSERT_EQ (second->sectionResults.size(), 1u);
    EXPECT_EQ (second->sectionResults[0].status, 0);

    // Text without a valid chord keeps the section's previous snapshot.
    model.sections.getReference (0).progression = "R";
    // Only a rest is left, so status 3 reports that the earlier snapshot stands.
    const auto third = compileShared (model, 3, second);
    EXPECT_EQ (third->sections[0], first->sections[0]);
    EXPECT_EQ (third->sectionResults[0].status, 3);
}

TEST (SectionBankCompile, StopsBetweenSectionsOnceStale)
{
    PersistentState model;
    model.progression = "C";
    for (auto* p : { "Am", "F", "G" })
        model.sections.add (namedSection ("S", p));

    // Asked between chords inside each compile, after the workspace and before each section: stale from
    // the first question after the first section (as many questions as a song of that one section needs).
    const auto questionsFor = [] (const PersistentState& m)
    {
        int asked = 0;
        // Counts every poll of the stale callback during a full compile.
        compileSectionBank (m, 1, nullptr, [&] { ++asked; return false; });
        return asked;
    };

    auto firstOnly = model;
    firstOnly.sections.removeRange (1, 2);
    // The number of polls needed for the workspace plus the first section only.
    const auto budget = questionsFor (firstOnly);

    int questions = 0;
    // Reports stale from the first poll past that budget, so the bank stops before the second
    // section.
    const auto bank = compileSectionBank (model, 1, nullptr, [&] { return ++questions > budget; });
    ASSERT_NE (bank.workspace, nullptr);
    EXPECT_EQ (bank.sections.size(), 1u);
    EXPECT_EQ (bank.sectionResults.size(), 1u);

    // Even when stale from the first poll, the workspace is still produced; only the sections are
    // skipped.
    const auto staleAtOnce = compileSectionBank (model, 1, nullptr, [] { return true; });
    EXPECT_NE (staleAtOnce.workspace, nullptr);
    EXPECT_TRUE (staleAtOnce.sections.empty());
}

TEST (SectionBankCompile, EmptyModelGivesTheWorkspaceOnly)
{
    const PersistentState model;
    // An empty model still gets a workspace, named A as the first free name, with no chords and
    // status 0.
    const auto bank = compileSectionBank (model, 0, nullptr, neverStale);
    ASSERT_NE (bank.workspace, nullptr);
    EXPECT_EQ (bank.workspace->section.name, "A");
    EXPECT_TRUE (bank.workspace->chords.empty());
    EXPECT_EQ (bank.workspaceResult.status, 0);
    EXPECT_TRUE (bank.sections.empty());
    EXPECT_TRUE (bank.sectionResults.empty());
}
