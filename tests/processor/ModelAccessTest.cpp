/*
 * Tests how the processor reads and changes its model. Each setter stores a change once and raises
 * the state revision by one. It requests a new generation only when the field feeds the compiled
 * bank. Out-of-range values are clamped or replaced before storing, and some setters push the
 * stored value to the matching host parameter. Section picks post queue, advance or jump requests
 * to the section transport before the Section parameter moves. Section lists keep at most 32
 * entries and notify the host only when names or count change. Further tests cover song and
 * section keys, portable project checks, conversion and import, and MIDI export.
 */
#include <gtest/gtest.h>

#include "ProcessorTestSupport.h"
#include "PortableProjectTestSupport.h"
#include "processor/SavedState.h"
#include "processor/VeltraneSectionParameter.h"

using namespace ProcessorTestSupport;

namespace
{
    // The revision counts stored changes and the latest request counts generation requests, so
    // comparing both tells a plain store apart from a regeneration.
    juce::int64 revisionOf (const VeltraneProcessor& p) { return p.getStateRevision(); }
    juce::int64 requestsOf (VeltraneProcessor& p)        { return p.getBankExchange().latestRequest(); }

    // These read the host-visible parameter, to confirm that a setter pushed its value there as
    // well as into the model.
    int choiceIndex (VeltraneProcessor& p, const char* id)
    {
        return dynamic_cast<juce::AudioParameterChoice*> (p.getParameterTree().getParameter (id))->getIndex();
    }

    bool toggleValue (VeltraneProcessor& p, const char* id)
    {
        return dynamic_cast<juce::AudioParameterBool*> (p.getParameterTree().getParameter (id))->get();
    }

    /** Records the one-shot requests at the moment the Section parameter moves. */
    struct RequestsAtParameterMove : juce::AudioProcessorParameter::Listener
    {
        explicit RequestsAtParameterMove (VeltraneProcessor& p) : processor (p)
        {
            processor.getSectionParameter()->addListener (this);
        }

        ~RequestsAtParameterMove() override { processor.getSectionParameter()->removeListener (this); }

        // Reads the transport inside the parameter callback, so any request posted after the move
        // would not yet show here.
        void parameterValueChanged (int, float) override
        {
            const auto& t = processor.getSectionTransport();
            seen.push_back ({ processor.getSectionParameterStep(), t.queueRequest.load(), t.advanceRequest.load(),
                              t.jumpRequest.load() });
        }

        void parameterGestureChanged (int, bool) override {}

        // One snapshot per parameter move: the step it moved to plus the three requests. In the
        // expected values, -1 means no request of that kind is posted.
        struct Moment
        {
            int step, queue, advance, jump;
            bool operator== (const Moment& o) const
            {
                return step == o.step && queue == o.queue && advance == o.advance && jump == o.jump;
            }
        };

        VeltraneProcessor& processor;
        std::vector<Moment> seen;
    };

    // Lets gtest print a Moment when the recorded and expected vectors differ.
    std::ostream& operator<< (std::ostream& os, const RequestsAtParameterMove::Moment& m)
    {
        return os << "{step " << m.step << ", queue " << m.queue << ", advance " << m.advance << ", jump " << m.jump << "}";
    }

    PersistentState threeSections()
    {
        return modelWithSections ({ { "A", "C F" }, { "B", "Am G" }, { "C", "Dm7 G7" } });
    }

    // Every section shares one progression, so a test can vary only names and count.
    SectionList sectionsNamed (std::initializer_list<const char*> names, const char* progression = "C")
    {
        SectionList list;

        for (const auto* name : names)
        {
            SectionMode::SectionData s;
            s.name = name;
            s.progression = progression;
            list.add (s);
        }

        return list;
    }
}

TEST (ModelAccess, SettersStoreOnceAndFollowUpAsTheirFieldNeeds)
{
    VeltraneProcessor p;

    // Applied in order on one processor; each row's effects are measured from the row before.
    struct Case
    {
        const char* name;
        std::function<void()> set;
        std::function<bool()> stored;   // the model (and a pushed parameter) hold the expected value
        // Whether the setter should add exactly one generation request on top of its stored
        // change.
        bool regenerates;
    };

    // Each call reads the model anew, so each check sees the state after its own setter.
    const auto m = [&p] { return modelOf (p); };

    // Octaves clamp to the range -5..5, so 9 stores 5 and -7 stores -5. Voicings out of range fall
    // back to 2 (Smooth) rather than clamping, so 9 and -1 both store 2. Output layer mode 7 goes
    // to 0 (All), and voice tab 3 goes to 1. The mood fields and the view selections change the
    // revision without regenerating.
    const Case cases[] {
        { "bass add octave", [&] { p.setArrangeBassAddOctave (true); }, [&] { return m().arrangeBassAddOctave; }, true },
        { "bass add fifth", [&] { p.setArrangeBassAddFifth (true); }, [&] { return m().arrangeBassAddFifth; }, true },
        { "body add root", [&] { p.setArrangeBodyAddRoot (false); }, [&] { return ! m().arrangeBodyAddRoot; }, true },
        { "body add fifth", [&] { p.setArrangeBodyAddFifth (false); }, [&] { return ! m().arrangeBodyAddFifth; }, true },
        { "body with shimmer", [&] { p.setArrangeBodyWithShimmer (true); }, [&] { return m().arrangeBodyWithShimmer; }, true },
        { "shimmer top note", [&] { p.setArrangeShimmerTopNoteEnabled (true); }, [&] { return m().arrangeShimmerTopNoteEnabled; }, true },
        { "shimmer colour", [&] { p.setArrangeShimmerColorNotesEnabled (true); }, [&] { return m().arrangeShimmerColorNotesEnabled; }, true },
        { "bass octave 9 stores 5", [&] { p.setBassOctave (9); }, [&] { return m().bassOctave == 5 && p.getBassOctave() == 5; }, true },
        { "bass octave -7 stores -5", [&] { p.setBassOctave (-7); }, [&] { return m().bassOctave == -5; }, true },
        { "body octave", [&] { p.setBodyOctave (3); }, [&] { return m().bodyOctave == 3; }, true },
        { "shimmer octave -6 stores -5", [&] { p.setShimmerOctave (-6); }, [&] { return m().shimmerOctave == -5; }, true },
        { "bass legato pushed", [&] { p.setBassLegato (true); },
          [&] { return m().bassLegato && toggleValue (p, ParameterIds::bassLegato); }, true },
        { "body legato pushed", [&] { p.setBodyLegato (false); },
          [&] { return ! m().bodyLegato && ! toggleValue (p, ParameterIds::bodyLegato); }, true },
        { "shimmer legato pushed", [&] { p.setShimmerLegato (false); },
          [&] { return ! m().shimmerLegato && ! toggleValue (p, ParameterIds::shimmerLegato); }, true },
        { "body voicing pushed, older voicing follows", [&] { p.setBodyVoicing (4); },
          [&] { return m().bodyVoicing == 4 && m().inversionType == 4 && choiceIndex (p, ParameterIds::bodyVoicing) == 4; }, true },
        { "body voicing 9 stores Smooth", [&] { p.setBodyVoicing (9); },
          [&] { return m().bodyVoicing == 2 && m().inversionType == 2 && choiceIndex (p, ParameterIds::bodyVoicing) == 2; }, true },
        { "shimmer voicing pushed", [&] { p.setShimmerVoicing (6); },
          [&] { return m().shimmerVoicing == 6 && choiceIndex (p, ParameterIds::shimmerVoicing) == 6; }, true },
        { "shimmer voicing -1 stores Smooth", [&] { p.setShimmerVoicing (-1); },
          [&] { return m().shimmerVoicing == 2 && choiceIndex (p, ParameterIds::shimmerVoicing) == 2; }, true },
        { "mood visible", [&] { p.setMoodVisible (true); }, [&] { return p.isMoodVisible(); }, false },
        { "mood fifth of fifth", [&] { p.setMoodFifthOfFifth (true); }, [&] { return p.getMoodFifthOfFifth(); }, false },
        { "mood tritone", [&] { p.setMoodTritone (true); }, [&] { return p.getMoodTritone(); }, false },
        { "mood mediant", [&] { p.setMoodChromaticMediant (true); }, [&] { return p.getMoodChromaticMediant(); }, false },
        { "mood slash chords", [&] { p.setMoodSlashChords (false); }, [&] { return ! p.getMoodSlashChords(); }, false },
        { "mood id", [&] { p.setMoodId (7); }, [&] { return p.getMoodId() == 7; }, false },
        { "mood key", [&] { p.setMoodKeyId (3); }, [&] { return p.getMoodKeyId() == 3; }, false },
        { "mood bars", [&] { p.setMoodBars (8); }, [&] { return p.getMoodBars() == 8; }, false },
        { "output layer mode pushed", [&] { p.setOutputLayerMode (3); },
          [&] { return m().outputLayerMode == 3 && p.getOutputLayerMode() == 3 && choiceIndex (p, ParameterIds::outputLayerMode) == 3; }, false },
        { "output layer mode 7 stores All", [&] { p.setOutputLayerMode (7); },
          [&] { return m().outputLayerMode == 0 && p.getOutputLayerMode() == 0 && choiceIndex (p, ParameterIds::outputLayerMode) == 0; }, false },
        { "voice tab", [&] { p.setSelectedArrangementVoiceTab (0); }, [&] { return p.getSelectedArrangementVoiceTab() == 0; }, false },
        { "voice tab 3 stores 1", [&] { p.setSelectedArrangementVoiceTab (3); }, [&] { return m().selectedArrangementVoiceTab == 1; }, false },
        { "progression", [&] { p.setProgression ("Em C G D"); }, [&] { return p.getProgression() == "Em C G D"; }, true },
    };

    for (const auto& c : cases)
    {
        // Taken before every row, since each row's effects are measured from the row before.
        const auto revision = revisionOf (p);
        const auto requests = requestsOf (p);
        c.set();
        EXPECT_TRUE (c.stored()) << c.name;
        // Every setter counts as exactly one stored change, whether it regenerates or not.
        EXPECT_EQ (revisionOf (p), revision + 1) << c.name;
        EXPECT_EQ (requestsOf (p), requests + (c.regenerates ? 1 : 0)) << c.name;
    }

    // The last tab row left the tab at 1. Setting 1 again changes nothing, and 7 clamps to 1,
    // which the tab already holds, so neither call stores anything.
    const auto revision = revisionOf (p);
    p.setSelectedArrangementVoiceTab (1);
    p.setSelectedArrangementVoiceTab (7);
    EXPECT_EQ (revisionOf (p), revision) << "the tab it already has is not stored again";
}

TEST (ModelAccess, UnknownSyncModesAreOff)
{
    VeltraneProcessor p;

    // Each pass first sets mode 2 so the drop to 0 is visible. Modes 5, -1 and 3 all turn sync
    // off, the call still reports true, and the parameter follows to 0.
    for (int mode : { 5, -1, 3 })
    {
        ASSERT_TRUE (p.setSyncMode (2));
        ASSERT_EQ (p.getSyncMode(), 2);
        EXPECT_TRUE (p.setSyncMode (mode)) << mode;
        EXPECT_EQ (p.getSyncMode(), 0) << mode;
        EXPECT_EQ (choiceIndex (p, ParameterIds::syncMode), 0) << mode;
    }
}

TEST (ModelAccess, SectionRequestsArePostedBeforeTheParameterMoves)
{
    VeltraneProcessor p;
    p.resetPersistentState (threeSections(), false);
    RequestsAtParameterMove moves (p);
    using Moment = RequestsAtParameterMove::Moment;

    // Selecting loads the section's progression into the workspace and queues that section.
    p.selectSection (1);
    EXPECT_EQ (p.getSelectedSectionIndex(), 1);
    EXPECT_EQ (p.getProgression(), "Am G") << "the selected section is loaded into the workspace";

    p.queueSection (2);
    EXPECT_EQ (p.getProgression(), "Am G") << "queueing loads nothing";

    p.playSectionNow (0);
    // Mode 1 is Auto-Advance: the Section parameter moves to step 3, the step after the three
    // sections, and an advance request is posted.
    p.setSectionPlaybackMode (1);
    EXPECT_TRUE (p.isAutoAdvanceSelected());
    EXPECT_EQ (p.getSectionPlaybackMode(), 1);

    // On Auto-Advance a section pick only selects; playback keeps following the song.
    p.playSectionNow (1);
    EXPECT_EQ (p.getSelectedSectionIndex(), 1);
    EXPECT_EQ (p.getSectionTransport().jumpRequest.load(), 0);

    p.setSectionPlaybackMode (0);

    // The queue request is cleared once play now posts its jump. The jump to 0 stays posted
    // through the later moves.
    EXPECT_EQ (moves.seen, (std::vector<Moment> { { 1, 1, -1, -1 },   // select: queued
                                                  { 2, 2, -1, -1 },   // queue
                                                  { 0, -1, -1, 0 },   // play now: jump
                                                  { 3, -1, 1, 0 },    // Auto-Advance step
                                                  { 0, -1, 0, 0 } })); // back to the first section
}

TEST (ModelAccess, SelectionsClampToTheSections)
{
    VeltraneProcessor p;
    p.resetPersistentState (threeSections(), false);

    // Index 10 clamps to the last section, 2, and loads its progression, while any negative index
    // selects none (-1) and loads nothing.
    p.selectSection (10);
    EXPECT_EQ (p.getSelectedSectionIndex(), 2);
    EXPECT_EQ (p.getProgression(), "Dm7 G7");

    p.selectSection (-5);
    EXPECT_EQ (p.getSelectedSectionIndex(), -1);
    EXPECT_EQ (p.getProgression(), "Dm7 G7") << "selecting none loads nothing";

    // Queueing also clamps to the last section and selects it.
    p.queueSection (7);
    EXPECT_EQ (p.getSelectedSectionIndex(), 2);

    // With no sections, any index ends as -1.
    p.resetPersistentState (PersistentState(), false);
    p.selectSection (0);
    EXPECT_EQ (p.getSelectedSectionIndex(), -1) << "no sections: nothing to select";
}

TEST (ModelAccess, SectionListsTellTheHostOnlyWhenTheStepsChange)
{
    VeltraneProcessor p;
    p.resetPersistentState (threeSections(), false);
    HostNotifications notes;
    p.addListener (&notes);

    struct Case
    {
        const char* name;
        std::function<void()> replace;
        int infoChanges;
    };

    // Only section names and count make up the host's step list, so new progressions alone cause
    // no info change and an unchanged assign causes none either.
    const Case cases[] {
        { "same names, other progressions", [&] { p.replaceSections (sectionsNamed ({ "A", "B", "C" }, "G D"), 0, true); }, 0 },
        { "one renamed", [&] { p.replaceSections (sectionsNamed ({ "A", "Bridge", "C" }), 0, false); }, 1 },
        { "assigned with one more", [&] { p.assignSections (sectionsNamed ({ "A", "Bridge", "C", "D" }), true); }, 1 },
        { "assigned unchanged", [&] { p.assignSections (sectionsNamed ({ "A", "Bridge", "C", "D" }), false); }, 0 },
    };

    for (const auto& c : cases)
    {
        // Reset per case, so each count covers one replacement only.
        notes.parameterInfoChanges = 0;
        c.replace();
        EXPECT_EQ (notes.parameterInfoChanges, c.infoChanges) << c.name;
    }

    p.removeListener (&notes);
}

TEST (ModelAccess, SectionListsKeepAtMostThirtyTwo)
{
    SectionList forty;

    // Forty one-section lists appended together give forty sections, eight over the limit.
    for (int i = 0; i < 40; ++i)
        forty.addArray (sectionsNamed ({ "S" }));

    struct Case
    {
        const char* name;
        std::function<void (VeltraneProcessor&)> replace;
    };

    // A selection of 35 lies beyond the kept 32, so every path must also pull the selection to 31
    // or below.
    const Case cases[] {
        { "assign", [&] (VeltraneProcessor& p) { p.assignSections (forty, true); } },
        { "replace", [&] (VeltraneProcessor& p) { p.replaceSections (forty, 35, true); } },
        { "replace all", [&] (VeltraneProcessor& p) { p.replaceAllSections (forty, 35); } },
    };

    for (const auto& c : cases)
    {
        VeltraneProcessor p;
        c.replace (p);
        EXPECT_EQ (p.getSections().size(), 32) << c.name;
        EXPECT_LE (p.getSelectedSectionIndex(), 31) << c.name;
    }
}

TEST (ModelAccess, ReplaceSectionsSelectsAndOptionallyLoads)
{
    VeltraneProcessor p;
    p.resetPersistentState (threeSections(), false);
    const auto requests = requestsOf (p);

    // Index 5 clamps to 1, the last of two sections, which is queued. Passing false leaves the
    // workspace alone, yet the new list still requests one generation.
    p.replaceSections (sectionsNamed ({ "X", "Y" }, "E A"), 5, false);
    EXPECT_EQ (p.getSelectedSectionIndex(), 1);
    EXPECT_EQ (p.getSectionTransport().queueRequest.load(), 1);
    EXPECT_NE (p.getProgression(), "E A") << "not applied";
    EXPECT_EQ (requestsOf (p), requests + 1);

    p.replaceSections (sectionsNamed ({ "X", "Y" }, "E A"), 0, true);
    EXPECT_EQ (p.getProgression(), "E A");

    // assignSections keeps the workspace and trims the selection to the new list.
    p.setProgression ("C");
    // Assigning one section trims the selection to 0 and clears the queue request to -1, while the
    // workspace keeps its own progression.
    p.assignSections (sectionsNamed ({ "Only" }, "F"), false);
    EXPECT_EQ (p.getProgression(), "C");
    EXPECT_EQ (p.getSelectedSectionIndex(), 0);
    EXPECT_EQ (p.getSectionTransport().queueRequest.load(), -1);
}

TEST (ModelAccess, KeysFollowTheSongUnlessASectionHasItsOwn)
{
    VeltraneProcessor p;
    SectionList list;

    for (int i = 0; i < 6; ++i)
    {
        SectionMode::SectionData s;
        s.name = juce::String (i);
        s.progression = "C";
        // Only section 3 differs from the rest, with D Dorian against C Major.
        s.rootKey = i == 3 ? "D" : "C";
        s.scale = i == 3 ? "Dorian" : "Major";
        list.add (s);
    }

    // Afterwards the song key reads C Major, and only section 3 is marked as having its own key.
    p.replaceAllSections (list, 0);
    EXPECT_EQ (p.getSongRootKey(), "C");
    EXPECT_EQ (p.getSongScaleName(), "Major");

    for (int i = 0; i < 6; ++i)
        EXPECT_EQ (p.getSections()[i].ownScale, i == 3) << i;

    // Sections that follow the song take E Minor, while section 3 keeps D.
    p.setSongScale ("E", "Minor");
    const auto after = p.getSections();
    EXPECT_EQ (after[3].rootKey, "D") << "an own key stays";
    EXPECT_EQ (after[0].rootKey + " " + after[0].scale, "E Minor");
    EXPECT_EQ (p.getCurrentRootKey() + " " + p.getCurrentScaleName(), "E Minor") << "the workspace follows the song";

    // Passing false makes the section follow the song again, so the F# Locrian given here is
    // ignored and the section copies E Minor.
    p.setSectionScale (3, false, "F#", "Locrian");
    EXPECT_EQ (p.getSections()[3].rootKey + " " + p.getSections()[3].scale, "E Minor") << "following copies the song key";
    EXPECT_FALSE (p.getSections()[3].ownScale);

    p.selectSection (1);
    // Because section 1 is selected, its own key reaches the workspace, and the model records that
    // the current key is a section's own.
    p.setSectionScale (1, true, "G", "Lydian");
    EXPECT_EQ (p.getCurrentRootKey() + " " + p.getCurrentScaleName(), "G Lydian") << "the selected section's key reaches the workspace";
    EXPECT_TRUE (modelOf (p).currentOwnScale);

    const auto revision = revisionOf (p);
    // With six sections, index 6 is one past the end and -1 is before the start, so both calls are
    // refused without a stored change.
    p.setSectionScale (6, true, "A", "Major");
    p.setSectionScale (-1, true, "A", "Major");
    EXPECT_EQ (revisionOf (p), revision) << "a bad index changes nothing";
}

TEST (ModelAccess, PortableProjectRoundTripsThroughTheProcessor)
{
    VeltraneProcessor p;
    const auto fixture = PortableProjectTestSupport::loadFixture ("three-sections.json");
    // An empty string means success for these project functions.
    ASSERT_EQ (p.applyPortableProject (fixture), "");

    const auto exported = p.getPortableProject();
    VeltraneProcessor q;
    ASSERT_EQ (q.applyPortableProject (exported), "");
    // Importing the exported project must export the same JSON again.
    EXPECT_EQ (juce::JSON::toString (q.getPortableProject()), juce::JSON::toString (exported));

    // The active section is selected and loaded into the workspace.
    EXPECT_EQ (q.getSelectedSectionIndex(), 1);
    EXPECT_EQ (q.getProgression(), q.getSections()[1].progression);
    EXPECT_EQ (q.getSectionPlaybackMode(), 1);
}

TEST (ModelAccess, ConvertLeavesTheSongAloneAndFillsTheCurrentKey)
{
    VeltraneProcessor p;
    p.setSongScale ("D", "Dorian");
    const auto before = juce::JSON::toString (p.getPortableProject());
    const auto revision = revisionOf (p);

    // The fixture without any key, and with a progression written the long way.
    auto document = PortableProjectTestSupport::loadFixture ("three-sections.json");
    // With the key removed from the document and every section, conversion has to supply one.
    document.getDynamicObject()->removeProperty ("scale");

    for (auto& section : *document["sections"].getArray())
        section.getDynamicObject()->removeProperty ("scale");

    // Extra spaces and long chord names, which conversion must rewrite into the short form checked
    // below.
    document["sections"][0].getDynamicObject()->setProperty ("progression", "Cmaj  Amin7:2");

    juce::var converted;
    // Conversion writes only to converted: sections without a key get the processor's current D
    // Dorian, while the processor's own song and revision stay as they were.
    ASSERT_EQ (p.convertPortableProject (document, converted), "");

    EXPECT_EQ (converted["sections"][0]["progression"].toString(), "C Am7:2");

    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (converted["sections"][i]["scale"].toString(), "D Dorian") << i;
    EXPECT_EQ (juce::JSON::toString (p.getPortableProject()), before);
    EXPECT_EQ (revisionOf (p), revision);

    // On a refused document the output argument is left as it was.
    juce::var untouched ("unchanged");
    EXPECT_NE (p.convertPortableProject (juce::var ("not an object"), untouched), "");
    EXPECT_EQ (untouched.toString(), "unchanged");
}

TEST (ModelAccess, ApplyKeepsTheSyncIdentityAndCountsOnce)
{
    VeltraneProcessor p;
    auto model = threeSections();
    model.syncMode = 1;
    // Sync mode and the pre-follower state are set so the test can see that import keeps them.
    model.preFollowerState = persistentStateToTree (threeSections());
    p.resetPersistentState (model, false);
    const auto id = modelOf (p).syncInstanceId;
    const auto fixture = PortableProjectTestSupport::loadFixture ("three-sections.json");

    // A refused document changes nothing: not the song, the counter or the flag.
    const auto before = juce::JSON::toString (p.getPortableProject());
    const auto revision = revisionOf (p);
    auto broken = PortableProjectTestSupport::loadFixture ("three-sections.json");
    // Index 9 is past the fixture's three sections, so the import must refuse the whole document.
    broken.getDynamicObject()->setProperty ("activeSectionIndex", 9);
    EXPECT_NE (p.applyPortableProject (broken), "");
    EXPECT_EQ (juce::JSON::toString (p.getPortableProject()), before);
    EXPECT_EQ (revisionOf (p), revision);
    EXPECT_EQ (p.getProjectReplacedCount(), 0);
    EXPECT_FALSE (p.getSectionTransport().sectionChanged.load());

    // A good import replaces the sections but keeps the sync id, sync mode and pre-follower state.
    // It raises the replaced count to 1 and sets the section-changed flag.
    ASSERT_EQ (p.applyPortableProject (fixture), "");
    const auto after = modelOf (p);
    EXPECT_EQ (after.syncInstanceId, id);
    EXPECT_EQ (after.syncMode, 1);
    EXPECT_TRUE (after.preFollowerState.isEquivalentTo (model.preFollowerState));
    EXPECT_EQ (after.sections.size(), 3);
    EXPECT_EQ (after.sections[0].name, "Intro");
    EXPECT_EQ (p.getProjectReplacedCount(), 1);
    EXPECT_TRUE (p.getSectionTransport().sectionChanged.load());
}

TEST (ModelAccess, ResultAdaptersCarryTheMessage)
{
    VeltraneProcessor p;
    const auto good = PortableProjectTestSupport::loadFixture ("three-sections.json");
    const juce::var bad ("not an object");

    // The Result adapters wrap the string functions: an empty message is ok, and a failed Result
    // carries exactly the string function's message.
    EXPECT_TRUE (p.validatePortableProjectResult (good).wasOk());
    EXPECT_EQ (p.validatePortableProject (good), "");

    const auto failed = p.validatePortableProjectResult (bad);
    EXPECT_TRUE (failed.failed());
    EXPECT_EQ (failed.getErrorMessage(), p.validatePortableProject (bad));
    EXPECT_NE (failed.getErrorMessage(), "");

    juce::var out;
    EXPECT_TRUE (p.convertPortableProjectResult (good, out).wasOk());
    const auto convertFailed = p.convertPortableProjectResult (bad, out);
    EXPECT_TRUE (convertFailed.failed());
    EXPECT_EQ (convertFailed.getErrorMessage(), p.convertPortableProject (bad, out));

    const auto applyFailed = p.applyPortableProjectResult (bad);
    EXPECT_TRUE (applyFailed.failed());
    EXPECT_EQ (applyFailed.getErrorMessage(), p.applyPortableProject (bad));
    EXPECT_TRUE (p.applyPortableProjectResult (good).wasOk());
}

TEST (ModelAccess, MidiClipsOfTheSectionInView)
{
    // A unique folder name keeps this test's files apart from other runs.
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getChildFile ("model-access-midi-" + juce::Uuid().toString());
    ASSERT_TRUE (folder.createDirectory().wasOk());

    VeltraneProcessor p;
    // The names include a slash, a colon and an empty name, to exercise how file names are formed.
    p.resetPersistentState (modelWithSections ({ { "Intro", "C" }, { "A/B: C", "Am F" }, { "", "G" } }), false);
    p.selectSection (1);
    // Export reads the compiled bank, so the test waits until the bank matches the newly selected
    // section.
    ASSERT_TRUE (bankIsCurrent (p));

    // "A/B: C" loses its slash and colon to give "AB C", and layer 1 adds " - Bass".
    EXPECT_EQ (p.exportArrangementMidi (folder), folder.getChildFile ("AB C.mid").getFullPathName());
    EXPECT_EQ (p.exportLayerMidi (folder, 1), folder.getChildFile ("AB C - Bass.mid").getFullPathName());

    p.selectSection (2);
    ASSERT_TRUE (bankIsCurrent (p));
    // The unnamed third section is named from its position, "Section 3", and layer 3 is Shimmer.
    EXPECT_EQ (p.exportLayerMidi (folder, 3), folder.getChildFile ("Section 3 - Shimmer.mid").getFullPathName());

    // Layer numbers 0 and 4 are refused with an empty path.
    for (int layer : { 0, 4 })
        EXPECT_EQ (p.exportLayerMidi (folder, layer), "") << layer;

    EXPECT_EQ (p.exportArrangementMidi (folder.getChildFile ("missing")), "");
    // Only the three successful exports wrote files, and the refused calls wrote none.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles), 3);

    juce::FileInputStream in (folder.getChildFile ("AB C.mid"));
    juce::MidiFile midi;
    ASSERT_TRUE (midi.readFrom (in));
    // More than one event means the clip holds the section's notes, not just track metadata.
    EXPECT_GT (midi.getTrack (0)->getNumEvents(), 1) << "the section's chords are in the clip";

    folder.deleteRecursively();
}
