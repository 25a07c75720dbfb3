#include "LoadedPlugin.h"

#include <map>
#include <set>
#include <sstream>

// Playback through JUCE's VST3 host: the song "Verse" (C Am) and "Chorus" (F G), a bar per chord.
namespace
{
    using Pair = std::pair<int, int>;

    // 22500/128 BPM at 48 kHz is 16384 samples per beat, 1/32 beat per block: every boundary lands on an
    // exact sample. Starting 100 samples in puts the boundary at beat 4 at sample 412 of block 127.
    constexpr double exactBpm = 22500.0 / 128.0;
    constexpr double exactStart = 100.0 / 16384.0;

    // Playback uses channels 1-4; the tests send their input on channel 9.
    bool isNote (const HostMidiEvent& e) { return e.kind != HostMidiEvent::Kind::other && e.channel <= 4; }
    bool isOn (const HostMidiEvent& e) { return e.kind == HostMidiEvent::Kind::noteOn; }

    std::vector<HostMidiEvent> notesOf (const HostRun& run, int block = -1)
    {
        std::vector<HostMidiEvent> notes;
        for (const auto& e : run.events)
            if (isNote (e) && (block < 0 || e.block == block))
                notes.push_back (e);
        return notes;
    }

    /** Applies note messages to what an instrument holds; false on a doubled note-on or a stray note-off. */
    bool applyNotes (std::set<Pair>& sounding, const std::vector<HostMidiEvent>& notes)
    {
        for (const auto& e : notes)
            if (isOn (e) ? ! sounding.insert ({ e.channel, e.note }).second : sounding.erase ({ e.channel, e.note }) != 1)
                return false;
        return true;
    }

    std::set<int> pitchClassesOn (const std::set<Pair>& sounding, int channel)
    {
        std::set<int> classes;
        for (const auto& p : sounding)
            if (p.first == channel)
                classes.insert (p.second % 12);
        return classes;
    }

    std::set<int> notesOn (const std::set<Pair>& sounding, int channel)
    {
        std::set<int> notes;
        for (const auto& p : sounding)
            if (p.first == channel)
                notes.insert (p.second);
        return notes;
    }

    class PlayingPlugin : public LoadedPlugin
    {
    protected:
        void SetUp() override
        {
            LoadedPlugin::SetUp();
            loadSong (true);
        }

        void loadSong (bool withSections)
        {
            auto xml = juce::parseXML (juce::File (VELTRANE_STATE_FIXTURES).getChildFile ("playback.xml"));
            ASSERT_NE (xml, nullptr);
            if (! withSections)
                xml->getChildByName ("PersistentState")->removeChildElement (xml->getChildByName ("PersistentState")->getChildByName ("Sections"), true);

            harness.setPluginStateXml (*xml);

            if (! withSections)
                return;

            // The compile runs on the plug-in's own thread: play ppq 0 until the first chord sounds.
            const auto deadline = juce::Time::getMillisecondCounter() + 30000;
            while (notesOf (harness.run (PluginHarness::steadyBlocks (1, true, 120.0, 0.0))).empty())
            {
                ASSERT_LT (juce::Time::getMillisecondCounter(), deadline) << "no chord within the guard deadline";
                juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
            }

            stop();
        }

        void stop() { harness.run (PluginHarness::steadyBlocks (1, false, 120.0, 0.0)); }

        /** Sets a parameter, then plays single blocks from ppq (pumping the message loop) until one sends notes. */
        std::vector<HostMidiEvent> playUntilNotes (double ppq, double bpm = 120.0)
        {
            const auto deadline = juce::Time::getMillisecondCounter() + 30000;
            for (int i = 0;; ++i)
            {
                const auto notes = notesOf (harness.run (PluginHarness::steadyBlocks (1, true, bpm, ppq + i * 0.01)));
                if (! notes.empty() || juce::Time::getMillisecondCounter() > deadline)
                    return notes;
                juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
            }
        }

        float valueOfStep (int step, int steps) const { return (float) step / (float) (steps - 1); }
    };
}

TEST_F (PlayingPlugin, FirstChordMapsTheLayersToChannelsAtVelocity110)
{
    const auto run = harness.run (PluginHarness::steadyBlocks (4, true, 120.0, 0.0));
    const auto notes = notesOf (run, 0);
    ASSERT_FALSE (notes.empty());
    EXPECT_TRUE (notesOf (run, 1).empty());

    std::set<Pair> sounding;
    ASSERT_TRUE (applyNotes (sounding, notes));
    std::set<int> layers;
    for (int channel = 2; channel <= 4; ++channel)
        for (auto n : notesOn (sounding, channel))
            layers.insert (n);

    EXPECT_EQ (notesOn (sounding, 1), layers);                   // "All" carries every layer on channel 1
    EXPECT_EQ (pitchClassesOn (sounding, 2), (std::set<int> { 0 }));   // the bass plays C

    // Bass is not legato: struck one sample later; body and shimmer are tied: at the chord's sample.
    const auto tiedNotes = [&] { std::set<int> t; for (int c = 3; c <= 4; ++c) for (auto n : notesOn (sounding, c)) t.insert (n); return t; }();
    for (const auto& e : notes)
    {
        EXPECT_TRUE (isOn (e)) << e;
        EXPECT_EQ (e.velocity, 110) << e;
        EXPECT_TRUE (e.channel >= 1 && e.channel <= 4) << e;
        const bool tied = e.channel >= 3 || (e.channel == 1 && tiedNotes.count (e.note) > 0);
        EXPECT_EQ (e.sampleOffset, tied ? 0 : 1) << e;
    }
}

TEST_F (PlayingPlugin, AChordChangeEndsNotesAtItsSampleAndStrikesUntiedNotesOneLater)
{
    const auto run = harness.run (PluginHarness::steadyBlocks (130, true, exactBpm, exactStart));
    std::set<Pair> sounding;
    ASSERT_TRUE (applyNotes (sounding, notesOf (run, 0)));
    ASSERT_TRUE (notesOf (run, 126).empty());

    const auto change = notesOf (run, 127);
    ASSERT_FALSE (change.empty());
    for (const auto& e : change)
    {
        if (! isOn (e))
            EXPECT_EQ (e.sampleOffset, 412) << e;
        else if (e.channel == 2)
            EXPECT_EQ (e.sampleOffset, 413) << e;   // untied bass
        else if (e.channel >= 3)
            EXPECT_EQ (e.sampleOffset, 412) << e;   // tied notes not yet sounding start at the boundary
        else
            EXPECT_TRUE (e.sampleOffset == 412 || e.sampleOffset == 413) << e;
    }

    ASSERT_TRUE (applyNotes (sounding, change));
    EXPECT_EQ (pitchClassesOn (sounding, 2), (std::set<int> { 9 }));   // A minor's bass
    EXPECT_TRUE (notesOf (run, 128).empty());
}

// Every build plays the song to the same MIDI events: a run across a chord change and a stop is compared,
// event for event, with the list recorded from the Linux build. Setting VELTRANE_RECORD_PLAYBACK_EVENTS
// writes this build's list to the fixture instead (after a deliberate change of playback).
TEST_F (PlayingPlugin, PlaysTheRecordedEventListOnEveryPlatform)
{
    auto blocks = PluginHarness::steadyBlocks (130, true, exactBpm, exactStart);
    const auto stopping = PluginHarness::steadyBlocks (2, false, exactBpm, 0.0);
    blocks.insert (blocks.end(), stopping.begin(), stopping.end());

    juce::StringArray played;
    for (const auto& e : notesOf (harness.run (blocks)))
    {
        std::ostringstream line;
        line << e;
        played.add (line.str());
    }

    const auto recorded = juce::File (VELTRANE_STATE_FIXTURES).getChildFile ("playback-events.txt");
    if (juce::SystemStats::getEnvironmentVariable ("VELTRANE_RECORD_PLAYBACK_EVENTS", {}).isNotEmpty())
    {
        ASSERT_TRUE (recorded.replaceWithText (played.joinIntoString ("\n") + "\n", false, false, "\n"));
    }

    juce::StringArray expected;
    expected.addLines (recorded.loadFileAsString().trimEnd());
    ASSERT_GT (expected.size(), 0) << "no recorded list in " << recorded.getFullPathName();
    ASSERT_EQ (played.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ (played[i], expected[i]) << "event " << i;
}

TEST_F (PlayingPlugin, StopEndsEveryNoteOnceInChannelAndNoteOrder)
{
    std::set<Pair> sounding;
    ASSERT_TRUE (applyNotes (sounding, notesOf (harness.run (PluginHarness::steadyBlocks (3, true, 120.0, 0.0)))));

    const auto run = harness.run (PluginHarness::steadyBlocks (3, false, 120.0, 0.0));
    const auto first = notesOf (run, 0);
    ASSERT_EQ (first.size(), sounding.size());

    auto expected = sounding.begin();
    for (const auto& e : first)
    {
        EXPECT_FALSE (isOn (e));
        EXPECT_EQ (e.sampleOffset, 0);
        EXPECT_EQ (Pair (e.channel, e.note), *expected++);
    }

    EXPECT_TRUE (notesOf (run, 1).empty());
    EXPECT_TRUE (notesOf (run, 2).empty());
}

TEST_F (PlayingPlugin, ACountInPlaysNothingUntilTheSongStarts)
{
    const auto run = harness.run (PluginHarness::steadyBlocks (60, true, 120.0, -1.0));
    // 47 blocks of 1/46.875 beat each stay below ppq 0; block 47 starts at ppq 0.0027.
    for (int block = 0; block < 47; ++block)
        EXPECT_TRUE (notesOf (run, block).empty()) << block;
    EXPECT_FALSE (notesOf (run, 47).empty());
}

TEST_F (PlayingPlugin, ASongWithoutSectionsPlaysNothing)
{
    loadSong (false);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (200);
    EXPECT_TRUE (notesOf (harness.run (PluginHarness::steadyBlocks (40, true, 120.0, 0.0))).empty());
}

TEST_F (PlayingPlugin, OutputLayerChangeReEmitsTheChordOnChannelOne)
{
    std::set<Pair> sounding;
    ASSERT_TRUE (applyNotes (sounding, notesOf (harness.run (PluginHarness::steadyBlocks (1, true, 120.0, 0.0)))));

    ASSERT_TRUE (harness.setParameter ("Output Layer", 1.0f / 6.0f));   // "Bass"
    const auto notes = playUntilNotes (0.5);
    ASSERT_FALSE (notes.empty());
    for (const auto& e : notes)
        EXPECT_LE (e.sampleOffset, 1) << e;

    ASSERT_TRUE (applyNotes (sounding, notes));
    EXPECT_EQ (notesOn (sounding, 1), notesOn (sounding, 2));
}

TEST_F (PlayingPlugin, SectionAutomationSwitchesAtOnce)
{
    std::set<Pair> sounding;
    ASSERT_TRUE (applyNotes (sounding, notesOf (harness.run (PluginHarness::steadyBlocks (2, true, 120.0, 0.0)))));

    ASSERT_TRUE (harness.setParameter ("Section", 0.5f));   // "Chorus"
    const auto run = harness.run (PluginHarness::steadyBlocks (1, true, 120.0, 1.0));
    const auto notes = notesOf (run);
    ASSERT_FALSE (notes.empty());
    for (const auto& e : notes)
        EXPECT_LE (e.sampleOffset, 1) << e;

    ASSERT_TRUE (applyNotes (sounding, notes));
    EXPECT_EQ (pitchClassesOn (sounding, 2), (std::set<int> { 5 }));   // F
}

TEST_F (PlayingPlugin, AutoAdvanceFollowsThePositionAndALoopRestartsOnTheBar)
{
    ASSERT_TRUE (harness.setParameter ("Section", 1.0f));   // Auto-Advance
    struct Case { double ppq; int bassClass; };
    const Case cases[] { { 9.0, 5 }, { 13.0, 7 }, { 17.0, 0 }, { 21.0, 9 } };

    for (const auto& c : cases)
    {
        stop();
        std::set<Pair> sounding;
        ASSERT_TRUE (applyNotes (sounding, notesOf (harness.run (PluginHarness::steadyBlocks (1, true, 120.0, c.ppq)))));
        EXPECT_EQ (pitchClassesOn (sounding, 2), (std::set<int> { c.bassClass })) << c.ppq;
    }

    // Outside Auto-Advance a loop from beat 22 (played from 16) back to 0 restarts the Section parameter's section on bar 0.
    stop();
    ASSERT_TRUE (harness.setParameter ("Section", 0.5f));
    std::set<Pair> sounding;
    ASSERT_TRUE (applyNotes (sounding, notesOf (harness.run (PluginHarness::steadyBlocks (290, true, 120.0, 16.0)))));
    EXPECT_EQ (pitchClassesOn (sounding, 2), (std::set<int> { 7 }));   // G, the Chorus' second bar
    ASSERT_TRUE (applyNotes (sounding, notesOf (harness.run (PluginHarness::steadyBlocks (1, true, 120.0, 0.0)))));
    EXPECT_EQ (pitchClassesOn (sounding, 2), (std::set<int> { 5 }));   // F, from the Chorus' start
}

TEST_F (PlayingPlugin, SectionChangesWaitForTheFirstBlockAfterTheBoundary)
{
    ASSERT_TRUE (harness.setParameter ("Section", 1.0f));   // Auto-Advance: the Chorus starts at beat 8
    const auto run = harness.run (PluginHarness::steadyBlocks (258, true, exactBpm, exactStart));

    std::set<Pair> sounding;
    for (int block = 0; block < 255; ++block)
        ASSERT_TRUE (applyNotes (sounding, notesOf (run, block)));

    EXPECT_TRUE (notesOf (run, 255).empty());   // beat 8 is at its sample 412
    const auto next = notesOf (run, 256);
    ASSERT_FALSE (next.empty());
    for (const auto& e : next)
        EXPECT_LE (e.sampleOffset, 1) << e;

    ASSERT_TRUE (applyNotes (sounding, next));
    EXPECT_EQ (pitchClassesOn (sounding, 2), (std::set<int> { 5 }));
}

TEST_F (PlayingPlugin, InputMidiPassesTheAudioStaysSilentAndBypassEndsTheNotes)
{
    auto blocks = PluginHarness::steadyBlocks (3, true, 120.0, 0.0);
    for (auto& b : blocks)
        b.input.push_back (juce::MidiMessage::noteOn (9, 64, (juce::uint8) 33).withTimeStamp (17));

    const auto played = harness.run (blocks);
    EXPECT_EQ (played.peakOutput, 0.0f);
    std::set<Pair> sounding;
    ASSERT_TRUE (applyNotes (sounding, notesOf (played)));

    const auto passedThrough = [] (const HostRun& run, int block)
    {
        for (const auto& e : run.events)
            if (e.block == block && isOn (e) && e.channel == 9 && e.note == 64 && e.velocity == 33 && e.sampleOffset == 17)
                return true;
        return false;
    };

    for (int block = 0; block < 3; ++block)
        EXPECT_TRUE (passedThrough (played, block)) << block;

    ASSERT_TRUE (harness.setParameter ("Bypass", 1.0f));
    auto later = PluginHarness::steadyBlocks (6, true, 120.0, 0.1);
    for (auto& b : later)
        b.input.push_back (juce::MidiMessage::noteOn (9, 64, (juce::uint8) 33).withTimeStamp (17));

    const auto bypassed = harness.run (later);
    const auto first = notesOf (bypassed, 0);
    ASSERT_TRUE (applyNotes (sounding, first));
    EXPECT_TRUE (sounding.empty());
    for (const auto& e : first)
        EXPECT_EQ (e.sampleOffset, 0) << e;

    for (int block = 0; block < 6; ++block)
        EXPECT_TRUE (passedThrough (bypassed, block)) << block;

    EXPECT_TRUE (notesOf (bypassed, 1).empty());
    EXPECT_EQ (bypassed.peakOutput, 0.0f);
}
