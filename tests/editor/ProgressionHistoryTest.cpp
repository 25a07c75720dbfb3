/*
 * Checks two undo histories: ProgressionHistory, which stores whole ProgressionSnapshot values
 * (sections, selection and song settings), and ChordDraftHistory, which stores the text of a chord
 * being edited. Both are used the same way. record() compares each new state with a baseline and
 * pushes the baseline onto the undo stack only when the two differ in a way that counts. undo()
 * and redo() take the caller's current state and write the state to restore into an out parameter.
 * The tests call setBaseline() after each undo, so the next record or undo compares against the
 * restored state.
 */
#include "editor/ChordDraftHistory.h"
#include "editor/ProgressionHistory.h"

#include <gtest/gtest.h>

namespace
{
    // Builds a one-section snapshot named "A" whose only varied parts are the chord text and the
    // selected index, so two calls with the same arguments give equal snapshots.
    ProgressionSnapshot snapshotWith (const juce::String& progression, int selected = 0)
    {
        SectionMode::SectionData section;
        section.name = "A";
        section.progression = progression;
        ProgressionSnapshot snapshot;
        snapshot.sections.add (section);
        snapshot.selectedIndex = selected;
        return snapshot;
    }
}

TEST (ProgressionHistory, UndoAndRedoStepThroughRecordedStates)
{
    ProgressionHistory history;
    const auto a = snapshotWith ("C"), b = snapshotWith ("C G"), c = snapshotWith ("C G Am");

    // reset makes a the baseline with empty stacks; each record then pushes the previous baseline,
    // leaving a and b on the undo stack and c as the baseline.
    history.reset (a);
    history.record (b);
    history.record (c);

    ProgressionSnapshot restored;
    // undo receives the state being left (c) so it can be kept for redo, and writes the state to
    // return to into restored.
    ASSERT_TRUE (history.undo (c, restored));
    EXPECT_EQ (restored, b);
    history.setBaseline (restored);
    ASSERT_TRUE (history.undo (b, restored));
    EXPECT_EQ (restored, a);
    history.setBaseline (restored);
    // With a already taken off the undo stack nothing is left, so undo returns false; redo then
    // walks forward through b and c in order.
    EXPECT_FALSE (history.undo (a, restored));

    ASSERT_TRUE (history.redo (a, restored));
    EXPECT_EQ (restored, b);
    ASSERT_TRUE (history.redo (b, restored));
    EXPECT_EQ (restored, c);
    EXPECT_FALSE (history.redo (c, restored));
}

TEST (ProgressionHistory, KeepsTheNewestSixtyFourSteps)
{
    ProgressionHistory history;
    history.reset (snapshotWith ("R"));
    // The reset plus sixty-five differing records push sixty-five baselines, R first and then C:1
    // to C:64; a limit of sixty-four drops only R.
    for (int i = 1; i <= 65; ++i)
        history.record (snapshotWith ("C:" + juce::String (i)));

    ASSERT_EQ (history.getUndoStack().size(), 64u);
    // The state before the first change is gone; the oldest kept is the first change.
    EXPECT_EQ (history.getUndoStack().front().sections[0].progression, "C:1");
}

TEST (ProgressionHistory, EdgeCasesOfRecordingAndRestoring)
{
    ProgressionHistory history;
    const auto a = snapshotWith ("C"), b = snapshotWith ("C G");

    // The first record only sets the baseline.
    history.record (a);
    EXPECT_TRUE (history.getUndoStack().empty());

    // With a as the baseline, recording b pushes a; undoing from b then puts b on the redo stack.
    history.record (b);
    ProgressionSnapshot restored;
    ASSERT_TRUE (history.undo (b, restored));
    history.setBaseline (restored);
    ASSERT_EQ (history.getRedoStack().size(), 1u);

    // A snapshot equal to the baseline changes nothing: redo survives.
    history.record (a);
    EXPECT_EQ (history.getRedoStack().size(), 1u);

    // An undo whose entry equals the current state puts nothing on the redo stack.
    ProgressionHistory same;
    same.reset (a);
    same.record (b);
    // same has only a on its undo stack, and a is also passed as the current state, so the popped
    // entry equals it and the test expects nothing kept for redo.
    ASSERT_TRUE (same.undo (a, restored));
    EXPECT_TRUE (same.getRedoStack().empty());

    // Reset forgets both stacks.
    history.reset (b);
    EXPECT_TRUE (history.getUndoStack().empty());
    EXPECT_TRUE (history.getRedoStack().empty());
}

TEST (ProgressionHistory, SnapshotsDifferInAnyFieldOrTheSelection)
{
    const auto base = snapshotWith ("C G");

    using Change = void (*) (SectionMode::SectionData&);
    // Each entry changes exactly one SectionData field of a copy of base; the loop expects every
    // such copy to compare unequal, so a field missing from the snapshot's equality fails here
    // under its own name.
    const std::pair<const char*, Change> changes[] {
        { "name", [] (SectionMode::SectionData& s) { s.name = "a"; } },
        { "progression", [] (SectionMode::SectionData& s) { s.progression = "c g"; } },
        { "voicing", [] (SectionMode::SectionData& s) { s.voicing = "Jazz"; } },
        { "bassVoicing", [] (SectionMode::SectionData& s) { s.bassVoicing = "Jazz"; } },
        { "bodyVoicing", [] (SectionMode::SectionData& s) { s.bodyVoicing = "Jazz"; } },
        { "shimmerVoicing", [] (SectionMode::SectionData& s) { s.shimmerVoicing = "Jazz"; } },
        { "bassMotion", [] (SectionMode::SectionData& s) { s.bassMotion = "Moving"; } },
        { "baseOctave", [] (SectionMode::SectionData& s) { s.baseOctave = 5; } },
        { "arrangeBassLegato", [] (SectionMode::SectionData& s) { s.arrangeBassLegato = ! s.arrangeBassLegato; } },
        { "arrangeBodyLegato", [] (SectionMode::SectionData& s) { s.arrangeBodyLegato = ! s.arrangeBodyLegato; } },
        { "arrangeShimmerLegato", [] (SectionMode::SectionData& s) { s.arrangeShimmerLegato = ! s.arrangeShimmerLegato; } },
        { "arrangeBassAddOctave", [] (SectionMode::SectionData& s) { s.arrangeBassAddOctave = ! s.arrangeBassAddOctave; } },
        { "arrangeBassAddFifth", [] (SectionMode::SectionData& s) { s.arrangeBassAddFifth = ! s.arrangeBassAddFifth; } },
        { "arrangeBodyAddRoot", [] (SectionMode::SectionData& s) { s.arrangeBodyAddRoot = ! s.arrangeBodyAddRoot; } },
        { "arrangeBodyAddFifth", [] (SectionMode::SectionData& s) { s.arrangeBodyAddFifth = ! s.arrangeBodyAddFifth; } },
        { "arrangeBodyWithShimmer", [] (SectionMode::SectionData& s) { s.arrangeBodyWithShimmer = ! s.arrangeBodyWithShimmer; } },
        { "arrangeShimmerTopNoteEnabled", [] (SectionMode::SectionData& s) { s.arrangeShimmerTopNoteEnabled = ! s.arrangeShimmerTopNoteEnabled; } },
        { "arrangeShimmerColorNotesEnabled", [] (SectionMode::SectionData& s) { s.arrangeShimmerColorNotesEnabled = ! s.arrangeShimmerColorNotesEnabled; } },
        { "bassOctave", [] (SectionMode::SectionData& s) { s.bassOctave += 1; } },
        { "bodyOctave", [] (SectionMode::SectionData& s) { s.bodyOctave += 1; } },
        { "shimmerOctave", [] (SectionMode::SectionData& s) { s.shimmerOctave += 1; } },
        { "scale", [] (SectionMode::SectionData& s) { s.scale = "Dorian"; } },
        { "rootKey", [] (SectionMode::SectionData& s) { s.rootKey = "D"; } },
        { "ownScale", [] (SectionMode::SectionData& s) { s.ownScale = ! s.ownScale; } },
        { "suggestedBpm", [] (SectionMode::SectionData& s) { s.suggestedBpm = "97 BPM"; } },
    };

    for (const auto& [field, change] : changes)
    {
        auto other = base;
        change (other.sections.getReference (0));
        EXPECT_NE (other, base) << field;
    }

    auto moved = base;
    // selectedIndex alone also counts, and the last check confirms that two separately built
    // snapshots with equal content compare equal.
    moved.selectedIndex = -1;
    EXPECT_NE (moved, base);
    EXPECT_EQ (snapshotWith ("C G"), base);
}

// An ordinary step gives back the sections and the selection only, and a section that follows the song takes
// the song's key as it then is: a difference that such a step could not give back makes no step. Around a
// whole-list replacement, which gives the song's settings back too, it does.
TEST (ProgressionHistory, ASongSettingAloneMakesAStepOnlyAroundAWholeListReplacement)
{
    // Song and section share key C and scale Major, so the section agrees with the song before any
    // change.
    auto base = snapshotWith ("C G");
    base.song = { "C", "Major", 0 };
    base.sections.getReference (0).rootKey = "C";
    base.sections.getReference (0).scale = "Major";

    using Change = void (*) (ProgressionSnapshot&);
    const struct
    {
        const char* name;
        Change change;
        // makesStep is the expected outcome when the earlier snapshot has restoresSong false,
        // makesStepAroundReplacement when it is true.
        bool makesStep, makesStepAroundReplacement;
    } cases[] {
        { "playback mode", [] (ProgressionSnapshot& s) { s.song.sectionPlaybackMode = 1; }, false, true },
        { "song scale", [] (ProgressionSnapshot& s) { s.song.scaleName = "Minor"; }, false, true },
        { "song key, with the section following it", [] (ProgressionSnapshot& s)
          {
              // The section's rootKey moves with the song while ownScale stays false, so an
              // ordinary step is expected to ignore both changes.
              s.song.rootKey = "D";
              s.sections.getReference (0).rootKey = "D";
          }, false, true },
        { "own key of a section", [] (ProgressionSnapshot& s)
          {
              // With ownScale set the key belongs to the section, and the change counts as a step
              // either way.
              s.sections.getReference (0).ownScale = true;
              s.sections.getReference (0).rootKey = "D";
          }, true, true },
        { "chords", [] (ProgressionSnapshot& s) { s.sections.getReference (0).progression = "C F"; }, true, true },
    };

    for (const auto& c : cases)
    {
        for (const auto aroundReplacement : { false, true })
        {
            auto before = base;
            // restoresSong is set only on the baseline, so the outcome depends on the state being
            // left, not on the one recorded.
            before.restoresSong = aroundReplacement;
            auto after = base;
            c.change (after);

            ProgressionHistory history;
            history.reset (before);
            history.record (after);
            // A single record after a reset leaves an undo stack of size one when a step is made
            // and zero otherwise.
            EXPECT_EQ (history.getUndoStack().size(), (aroundReplacement ? c.makesStepAroundReplacement : c.makesStep) ? 1u : 0u)
                << c.name << (aroundReplacement ? ", around a replacement" : "");
        }
    }
}

TEST (ChordDraftHistory, OnlyTextChangesMakeSteps)
{
    ChordDraftHistory history;
    history.record ({ "C G", -1, false });
    // Same text with another editedIndex: the undo stack stays empty, yet getBaseline now reports
    // index 1.
    history.record ({ "C G", 1, true });      // another chord opened: no step, but the baseline moves
    EXPECT_TRUE (history.getUndoStack().empty());
    EXPECT_EQ (history.getBaseline().editedIndex, 1);

    history.record ({ "C Em", 1, true });
    ASSERT_EQ (history.getUndoStack().size(), 1u);
    // The pushed entry is the moved baseline, so it carries editedIndex 1 as well as the old text
    // "C G".
    EXPECT_EQ (history.getUndoStack().back().text, "C G");
    EXPECT_EQ (history.getUndoStack().back().editedIndex, 1);

    ChordDraftSnapshot restored;
    ASSERT_TRUE (history.undo ({ "C Em", 1, true }, restored));
    EXPECT_EQ (restored.text, "C G");
    EXPECT_EQ (history.getRedoStack().size(), 1u);

    // clear drops the baseline as well as the stacks, so undo has nothing to return even for a
    // different state.
    history.clear();
    EXPECT_FALSE (history.hasBaseline());
    EXPECT_FALSE (history.undo ({ "C", -1, false }, restored));
}
