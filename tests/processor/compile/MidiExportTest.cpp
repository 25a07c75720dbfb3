/*
 * These tests cover MIDI export from a compiled snapshot. layerNoteSpans turns chords into note
 * spans for layer 1 (Bass), 2 (Body) or 3 (Shimmer): struck notes end 4 ticks before the next
 * chord, and legato holds notes the next chord shares. writeLayerMidiFile writes one layer on
 * channel layer+1. writeArrangementMidiFile writes each layer on its own channel and puts a
 * mode-dependent mix on channel 1. readBack parses a written file back into sorted played notes
 * and meta events, so expectations can be compared whole.
 */
#include <gtest/gtest.h>

#include <juce_audio_basics/juce_audio_basics.h>

#include "kit/juce7/StrictJson.h"
#include "processor/compile/MidiExport.h"
#include "support/CompiledChords.h"
#include "support/ReadOnlyFolder.h"

#include <tuple>

namespace
{
    // One bar is 512 ticks; the files use 128 ticks per quarter note, so a bar is four beats and
    // the four bars of fourBars last 16 beats.
    constexpr double bar = 512.0;

    // The three flags are the bass, body and shimmer legato settings.
    CompiledSnapshot snapshotOf (std::vector<CompiledChord> chords, bool bassLegato, bool bodyLegato, bool shimmerLegato)
    {
        CompiledSnapshot s;
        s.chords = std::move (chords);
        s.section.arrangeBassLegato = bassLegato;
        s.section.arrangeBodyLegato = bodyLegato;
        s.section.arrangeShimmerLegato = shimmerLegato;
        return s;
    }

    // Body voicings of C Am F G, one bar each.
    std::vector<CompiledChord> fourBars()
    {
        // compiledChord takes start, length, then bass, body and shimmer notes; bass notes appear
        // on channel 2 and body notes on channel 3.
        return { compiledChord (0 * bar, bar, { 48 }, { 60, 64, 67 }, { 76 }),
                 compiledChord (1 * bar, bar, { 45 }, { 57, 60, 64 }, { 76 }),
                 compiledChord (2 * bar, bar, { 41 }, { 57, 60, 65 }, { 77 }),
                 compiledChord (3 * bar, bar, { 43 }, { 55, 59, 62 }, { 74 }) };
    }

    // The body of fourBars without legato: every note struck for 508 ticks.
    const std::vector<NoteSpan> struckBody { { 60, 0, 508 }, { 64, 0, 508 }, { 67, 0, 508 },
                                             { 57, 512, 1020 }, { 60, 512, 1020 }, { 64, 512, 1020 },
                                             { 57, 1024, 1532 }, { 60, 1024, 1532 }, { 65, 1024, 1532 },
                                             { 55, 1536, 2044 }, { 59, 1536, 2044 }, { 62, 1536, 2044 } };

    /** A played note read back from a file: channel, note, start, end, velocity. */
    using Played = std::tuple<int, int, double, double, int>;

    struct ReadBack
    {
        // ok becomes true only once the file has opened and parsed.
        bool ok = false;
        int type = -1, tracks = 0, timeFormat = 0;
        std::vector<Played> notes;          // sorted
        std::vector<juce::MidiMessage> meta; // in file order
        // This stays true only if every 0x80 note-off read carries velocity zero.
        bool noteOffsAreZeroVelocityNoteOffs = true;
    };

    ReadBack readBack (const juce::String& path)
    {
        ReadBack r;
        juce::FileInputStream in ((juce::File (path)));
        juce::MidiFile midi;

        // Passing false stops JUCE from adding note-offs, so a note-on without its own note-off
        // reads back with end -1.
        if (! in.openedOk() || ! midi.readFrom (in, false, &r.type))
            return r;

        r.ok = true;
        r.tracks = midi.getNumTracks();
        r.timeFormat = midi.getTimeFormat();

        if (r.tracks == 0)
            return r;

        // A copy of track 0 is paired so each note-on links to its note-off; only track 0 is read,
        // and the tests expect exactly one track.
        juce::MidiMessageSequence track (*midi.getTrack (0));
        track.updateMatchedPairs();

        for (auto* e : track)
        {
            const auto& m = e->message;

            // End-of-track is left out, so meta holds only the events the writer chose.
            if (m.isMetaEvent() && ! m.isEndOfTrackMetaEvent())
                r.meta.push_back (m);

            if (m.isNoteOff (false))
                r.noteOffsAreZeroVelocityNoteOffs &= (m.getRawData()[0] & 0xf0) == 0x80 && m.getVelocity() == 0;

            // isNoteOn skips zero-velocity note-ons, so each entry is a struck note.
            if (m.isNoteOn())
                r.notes.emplace_back (m.getChannel(), m.getNoteNumber(), m.getTimeStamp(),
                                      e->noteOffObject != nullptr ? e->noteOffObject->message.getTimeStamp() : -1.0,
                                      m.getVelocity());
        }

        // Sorting by channel, note and start makes the comparison independent of event order in
        // the file.
        std::sort (r.notes.begin(), r.notes.end());
        return r;
    }

    std::vector<Played> played (int channel, std::vector<NoteSpan> spans)
    {
        std::vector<Played> result;

        for (const auto& s : spans)
            result.emplace_back (channel, s.note, s.startTick, s.endTick, 110);

        return result;
    }

    class MidiExportTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // A Uuid gives each test its own output folder.
            folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                         .getChildFile ("midi-export-test-" + juce::Uuid().toString());
            ASSERT_TRUE (folder.createDirectory().wasOk());
        }

        void TearDown() override { folder.deleteRecursively(); }

        juce::File folder;
    };
}

TEST (LayerNoteSpans, FollowPlaybackTiming)
{
    struct Case
    {
        const char* name;
        CompiledSnapshot snapshot;
        int layer;
        std::vector<NoteSpan> expected;
    };

    // With body legato, C (60 64 67) to Am (57 60 64) holds 60 and 64 and ends 67 at 512. Am to F
    // (57 60 65) holds 57 and 60 and ends 64 at 1024. F to G shares nothing, so 57, 60 and 65 end
    // at 1536, and G's notes end with the last chord at 2048. With shimmer legato, 76 across the
    // first two chords sounds once, from 0 to 1024.
    const Case cases[] {
        { "struck notes end 4 ticks before the next chord", snapshotOf (fourBars(), false, false, false), 2, struckBody },
        // Held notes end in the order the walk lets them go; the rest end with the last chord.
        { "legato holds shared notes, others end at the next chord", snapshotOf (fourBars(), false, true, false), 2,
          { { 67, 0, 512 }, { 64, 0, 1024 }, { 57, 512, 1536 }, { 60, 0, 1536 }, { 65, 1024, 1536 },
            { 55, 1536, 2048 }, { 59, 1536, 2048 }, { 62, 1536, 2048 } } },
        { "a held note across equal chords sounds once", snapshotOf (fourBars(), false, false, true), 3,
          { { 76, 0, 1024 }, { 77, 1024, 1536 }, { 74, 1536, 2048 } } },
        { "short chords end at their own start",
          snapshotOf ({ compiledChord (0, 4, { 40 }, {}, {}), compiledChord (4, 3, { 41 }, {}, {}), compiledChord (7, 5, { 42 }, {}, {}) }, false, false, false), 1,
          { { 40, 0, 0 }, { 41, 4, 4 }, { 42, 7, 8 } } },
        { "a rest ends held notes at its start",
          snapshotOf ({ compiledChord (0, bar, {}, { 60 }, {}), compiledChord (bar, bar, {}, {}, {}), compiledChord (2 * bar, bar, {}, { 60 }, {}) }, false, true, false), 2,
          { { 60, 0, 512 }, { 60, 1024, 1536 } } },
        { "no chords", snapshotOf ({}, true, true, true), 2, {} },
        { "layer 0", snapshotOf (fourBars(), false, false, false), 0, {} },
        { "layer 4", snapshotOf (fourBars(), false, false, false), 4, {} },
    };

    // For the short chords, a 0–4 chord ends at 0, a 4–7 chord would end at 3 and so ends at its
    // own start 4, and a 7–12 chord ends at 8. Layers 0 and 4 give no spans.
    for (const auto& c : cases)
        EXPECT_EQ (layerNoteSpans (c.snapshot, c.layer), c.expected) << c.name;
}

TEST (ExportBaseName, IsALegalPortableFileName)
{
    SectionList sections;

    // These names cover separators, padding, an empty name, a leading symbol, reserved device
    // names in mixed case, a name with a trailing space, and one made only of illegal characters.
    for (const auto* name : { "A/B: C", "  Verse 2  ", "", "#1 Chorus", "con", "Lpt9", "COM0", "NUL ", "?*" })
    {
        SectionMode::SectionData s;
        s.name = name;
        sections.add (s);
    }

    struct Case { int index; const char* expected; };
    // Illegal characters are dropped and padding is trimmed. An empty or fully dropped name
    // becomes "Section" plus index+1, as do -1 and 40, which fall outside the list. con, Lpt9 and
    // a trimmed NUL get "_" appended, while COM0 does not.
    const Case cases[] { { 0, "AB C" }, { 1, "Verse 2" }, { 2, "Section 3" }, { 3, "1 Chorus" }, { 4, "con_" },
                         { 5, "Lpt9_" }, { 6, "COM0" }, { 7, "NUL_" }, { 8, "Section 9" },
                         { -1, "Section 1" }, { 40, "Section 41" } };

    for (const auto& c : cases)
        EXPECT_EQ (exportBaseName (sections, c.index), juce::String (c.expected)) << c.index;

    SectionMode::SectionData longName;
    longName.name = juce::String::repeatedString ("x", 300);
    // A 300-character name is cut to 128 characters.
    EXPECT_EQ (exportBaseName ({ longName }, 0).length(), 128);
}

TEST_F (MidiExportTest, ArrangementPlaysEveryChannelAsPlayback)
{
    // Channel 1 joins the layers: 60 is held by the body in the first chord but struck by the
    // non-legato bass in the second, so it ends 4 ticks early and is struck again.
    const auto snapshot = snapshotOf ({ compiledChord (0, bar, { 48 }, { 60, 64 }, { 72 }),
                                        compiledChord (bar, bar, { 60 }, { 64, 67 }, { 72 }) },
                                      false, true, true);

    struct Case
    {
        int mode;
        std::vector<Played> channelOne;
    };

    // The mode decides what channel 1 holds. Mode 0 holds all layers, so 60 from the legato body
    // meets 60 struck by the non-legato bass and is cut at 508 and struck again. Mode 3 holds only
    // the shimmer. Mode 6 holds body and shimmer, with the body's 60 ending at the next chord.
    const Case cases[] {
        { 0, { { 1, 48, 0, 508, 110 }, { 1, 60, 0, 508, 110 }, { 1, 60, 512, 1020, 110 }, { 1, 64, 0, 1024, 110 },
               { 1, 67, 512, 1024, 110 }, { 1, 72, 0, 1024, 110 } } },
        { 3, { { 1, 72, 0, 1024, 110 } } },
        { 6, { { 1, 60, 0, 512, 110 }, { 1, 64, 0, 1024, 110 }, { 1, 67, 512, 1024, 110 }, { 1, 72, 0, 1024, 110 } } },
    };

    // Channels 2 to 4 carry bass, body and shimmer with their own timing, the same in every mode.
    const std::vector<Played> ownChannels { { 2, 48, 0, 508, 110 }, { 2, 60, 512, 1020, 110 },
                                            { 3, 60, 0, 512, 110 }, { 3, 64, 0, 1024, 110 }, { 3, 67, 512, 1024, 110 },
                                            { 4, 72, 0, 1024, 110 } };

    for (const auto& c : cases)
    {
        // The file is named base + ".mid" in the folder, and its full path is returned.
        const auto path = writeArrangementMidiFile (snapshot, c.mode, folder, "Verse");
        EXPECT_EQ (path, folder.getChildFile ("Verse.mid").getFullPathName());

        const auto r = readBack (path);
        ASSERT_TRUE (r.ok) << c.mode;
        EXPECT_EQ (r.type, 1);
        EXPECT_EQ (r.tracks, 1);
        EXPECT_EQ (r.timeFormat, 128);
        // Arrangement files carry no meta events besides end-of-track, and each note-off is a 0x80
        // event with zero velocity.
        EXPECT_TRUE (r.meta.empty());
        EXPECT_TRUE (r.noteOffsAreZeroVelocityNoteOffs);

        auto expected = c.channelOne;
        expected.insert (expected.end(), ownChannels.begin(), ownChannels.end());
        std::sort (expected.begin(), expected.end());
        EXPECT_EQ (r.notes, expected) << "mode " << c.mode;
    }
}

TEST_F (MidiExportTest, LayerFileDescribesItsLayer)
{
    auto snapshot = snapshotOf (fourBars(), false, false, false);
    snapshot.section.rootKey = "F#";
    snapshot.section.scale = "Minor";

    // A layer file is named base + " - " + layer name; the body plays on channel 3.
    const auto path = writeLayerMidiFile (snapshot, 2, folder, "Section 3");
    EXPECT_EQ (path, folder.getChildFile ("Section 3 - Body.mid").getFullPathName());

    const auto r = readBack (path);
    ASSERT_TRUE (r.ok);
    EXPECT_EQ (r.type, 1);
    EXPECT_EQ (r.tracks, 1);
    EXPECT_EQ (r.timeFormat, 128);
    auto expected = played (3, struckBody);
    std::sort (expected.begin(), expected.end());
    EXPECT_EQ (r.notes, expected);

    // Meta type 3 is the track name and type 1 is a text event with the prefix and JSON;
    // lengthBeats 16.0 is 2048 ticks over 128, and F# gives root 6.
    ASSERT_EQ (r.meta.size(), 2u);
    EXPECT_EQ (r.meta[0].getMetaEventType(), 3);
    EXPECT_EQ (r.meta[0].getTextFromTextMetaEvent(), "Body");
    EXPECT_EQ (r.meta[0].getTimeStamp(), 0.0);
    EXPECT_EQ (r.meta[1].getMetaEventType(), 1);
    EXPECT_EQ (r.meta[1].getTimeStamp(), 0.0);
    EXPECT_EQ (r.meta[1].getTextFromTextMetaEvent(),
               "TAVRIN_VELTRANE_V1:{\"role\": \"Body\", \"lengthBeats\": 16.0, \"root\": 6, \"scale\": \"Minor\"}");
}

TEST_F (MidiExportTest, KeyAndScaleAreWrittenOnlyWhenBothAreUsable)
{
    struct Case
    {
        const char* rootKey;
        const char* scale;
        int root; // -1: neither key written
    };

    // Both root and scale appear only when the key parses and the scale is non-empty. " Bb " is
    // trimmed to 10, lowercase "c" gives 0, while "H", an empty key or an empty scale drops both
    // keys.
    const Case cases[] { { "F#", "Minor", 6 }, { " Bb ", "Dorian", 10 }, { "c", "Major", 0 },
                         { "F#", "", -1 }, { "H", "Minor", -1 }, { "", "Minor", -1 },
                         { "A", "Minor\a\x01\x1f", 9 } };   // control characters still give valid JSON

    for (const auto& c : cases)
    {
        auto snapshot = snapshotOf (fourBars(), false, false, false);
        snapshot.section.rootKey = c.rootKey;
        snapshot.section.scale = c.scale;

        const auto r = readBack (writeLayerMidiFile (snapshot, 1, folder, "Key"));
        ASSERT_EQ (r.meta.size(), 2u) << c.rootKey;
        const auto text = r.meta[1].getTextFromTextMetaEvent();
        ASSERT_TRUE (text.startsWith ("TAVRIN_VELTRANE_V1:"));

        juce::var json;
        // The JSON after the first colon must pass StrictJson, which shows control characters in
        // the scale are escaped.
        ASSERT_TRUE (tavrin::StrictJson::parse (text.fromFirstOccurrenceOf (":", false, false), json).wasOk()) << text;
        EXPECT_EQ (json["role"].toString(), "Bass");
        EXPECT_EQ ((double) json["lengthBeats"], 16.0);
        EXPECT_EQ (json.hasProperty ("root"), c.root >= 0) << c.rootKey;
        EXPECT_EQ (json.hasProperty ("scale"), c.root >= 0) << c.rootKey;

        if (c.root >= 0)
        {
            EXPECT_EQ ((int) json["root"], c.root) << c.rootKey;
            EXPECT_EQ (json["scale"].toString(), c.scale);
        }
    }
}

TEST_F (MidiExportTest, SectionWithoutChordsGivesAnEmptyTrack)
{
    // A snapshot with no chords still gives readable files.
    const auto snapshot = snapshotOf ({}, true, true, true);

    const auto arrangement = readBack (writeArrangementMidiFile (snapshot, 0, folder, "Empty"));
    ASSERT_TRUE (arrangement.ok);
    EXPECT_EQ (arrangement.tracks, 1);
    EXPECT_TRUE (arrangement.notes.empty());

    const auto layer = readBack (writeLayerMidiFile (snapshot, 3, folder, "Empty"));
    ASSERT_TRUE (layer.ok);
    EXPECT_TRUE (layer.notes.empty());
    ASSERT_EQ (layer.meta.size(), 2u);
    // The shimmer layer still gets its text event, with lengthBeats 0.0 and no key fields.
    EXPECT_EQ (layer.meta[1].getTextFromTextMetaEvent(), "TAVRIN_VELTRANE_V1:{\"role\": \"Shimmer\", \"lengthBeats\": 0.0}");
}

TEST_F (MidiExportTest, ReplacesALongerFileOfTheSameName)
{
    const auto target = folder.getChildFile ("Verse.mid");
    // The 40000 bytes of junk are larger than the export, so the size check shows the file was
    // replaced and not written over in place.
    ASSERT_TRUE (target.replaceWithText (juce::String::repeatedString ("junk", 10000)));

    const auto snapshot = snapshotOf (fourBars(), false, false, false);
    ASSERT_EQ (writeArrangementMidiFile (snapshot, 0, folder, "Verse"), target.getFullPathName());
    EXPECT_LT (target.getSize(), 40000);
    EXPECT_EQ (readBack (target.getFullPathName()).notes.size(), 40u) << "5 notes on channel 1 and 5 on their own channels, per chord";
}

TEST_F (MidiExportTest, TicksBeyondAMidiFilesRangeAreClamped)
{
    // 0x0FFFFFFF is the largest delta-time a MIDI variable-length quantity can hold. The first
    // chord's end at 0x0FFFFFFF-100+508 and the second chord's start at 1e12 both exceed it and
    // read back clamped to it.
    const auto snapshot = snapshotOf ({ compiledChord (0x0FFFFFFF - 100, bar, { 40 }, {}, {}), compiledChord (1.0e12, bar, { 41 }, {}, {}) },
                                      false, false, false);
    const auto r = readBack (writeLayerMidiFile (snapshot, 1, folder, "Far"));
    ASSERT_TRUE (r.ok);
    ASSERT_EQ (r.notes.size(), 2u);
    EXPECT_EQ (r.notes[0], (Played { 2, 40, 0x0FFFFFFF - 100, 0x0FFFFFFF, 110 }));
    EXPECT_EQ (std::get<2> (r.notes[1]), 0x0FFFFFFF);
}

TEST_F (MidiExportTest, FailuresReturnAnEmptyPathAndWriteNothing)
{
    const auto snapshot = snapshotOf (fourBars(), false, false, false);

    // Layers outside 1 to 3 return an empty path, and the folder count below shows no file was
    // created.
    for (int layer : { 0, 4, -1 })
        EXPECT_EQ (writeLayerMidiFile (snapshot, layer, folder, "Bad"), "") << layer;

    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);

    const auto missing = folder.getChildFile ("missing");
    // A folder that does not exist is not created, and both writers return an empty path.
    EXPECT_EQ (writeArrangementMidiFile (snapshot, 0, missing, "Verse"), "");
    EXPECT_EQ (writeLayerMidiFile (snapshot, 1, missing, "Verse"), "");
    EXPECT_FALSE (missing.exists());

    const auto locked = folder.getChildFile ("locked");
    ASSERT_TRUE (locked.createDirectory().wasOk());
    ReadOnlyFolder readOnly (locked);

    // Some users can still write into a read-only folder, and then the check below would prove
    // nothing.
    if (! readOnly.isEffective())
        GTEST_SKIP() << "this user can write into a read-only folder";

    EXPECT_EQ (writeArrangementMidiFile (snapshot, 0, locked, "Verse"), "");
    EXPECT_EQ (writeLayerMidiFile (snapshot, 2, locked, "Verse"), "");
}
