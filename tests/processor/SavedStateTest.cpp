/*
 * Tests the mapping between the PersistentState model and its ValueTree and XML form:
 * persistentStateToTree writes it, persistentStateFromTree reads it with clamping, defaults and
 * migration of older keys, persistentStateFromLegacyXml reads the older Veltrane root format, and
 * parseSectionsJson reads that format's section JSON. The helpers turn XML text into trees and
 * build section lists, and unusualModel moves every field off its default, so a round trip that
 * loses a field shows up as an unequal tree. The reader cases pin the ranges the model keeps:
 * voicings 0 to 6, base octave 0 to 8, layer octaves within plus or minus 5, and at most 32
 * sections.
 */
#include <gtest/gtest.h>

#include "processor/SavedState.h"

namespace
{
    juce::ValueTree treeFromXml (const juce::String& xml)
    {
        const auto element = juce::parseXML (xml);
        // parseXML gives null on malformed text; the invalid ValueTree that results makes the
        // reader return the defaults with a fresh identity, as the missing-keys test shows.
        return element != nullptr ? juce::ValueTree::fromXml (*element) : juce::ValueTree();
    }

    PersistentState modelFromXml (const juce::String& xml)
    {
        return persistentStateFromTree (treeFromXml (xml));
    }

    PersistentState legacyFromXml (const juce::String& xml)
    {
        const auto element = juce::parseXML (xml);
        // The element is dereferenced unchecked, so callers pass only well-formed XML.
        return persistentStateFromLegacyXml (*element);
    }

    juce::String sectionsXml (int count, const juce::String& extra = {})
    {
        juce::String xml;
        for (int i = 0; i < count; ++i)
            xml << "<Section name=\"S" << i << "\" " << extra << "/>";
        return "<Sections><SectionChain>" + xml + "</SectionChain></Sections>";
    }

    /** A model in which every field differs from the defaults. */
    PersistentState unusualModel()
    {
        PersistentState m;
        m.progression = "Dm7 G7 | Cmaj7";
        m.bassVoicing = 3;
        // inversionType is set equal to bodyVoicing because the reader makes inversionType follow
        // bodyVoicing; any other value would not survive the round trip.
        m.bodyVoicing = m.inversionType = 4;
        m.shimmerVoicing = 6;
        m.bassMotion = 0;
        m.baseOctave = 5;
        m.defaultDuration = "2";
        m.locked = true;
        m.arrangeBassAddOctave = true;
        m.arrangeBassAddFifth = true;
        m.arrangeBodyAddRoot = false;
        m.arrangeBodyAddFifth = false;
        m.arrangeBodyWithShimmer = true;
        m.arrangeShimmerTopNoteEnabled = true;
        m.arrangeShimmerColorNotesEnabled = true;
        m.bassOctave = -2;
        m.bodyOctave = 3;
        m.shimmerOctave = -5;
        m.outputLayerMode = 6;
        m.selectedArrangementVoiceTab = 2;
        m.bassLegato = true;
        m.bodyLegato = false;
        m.shimmerLegato = false;
        m.moodVisible = true;
        m.moodId = 9;
        m.moodKeyId = 4;
        m.moodFifthOfFifth = true;
        m.moodTritone = true;
        m.moodChromaticMediant = true;
        m.moodSlashChords = false;
        m.moodBars = 16;
        m.currentScaleName = "Dorian";
        m.currentRootKey = "D";
        m.currentOwnScale = true;
        m.songScaleName = "Major";
        m.songRootKey = "C";
        m.currentSuggestedBpm = "96 BPM";
        // Mode 1 is written as the text "advanceSections", the only text the reader maps back to
        // 1.
        m.sectionPlaybackMode = 1;
        m.syncMode = 1;
        // preFollowerState holds a whole nested PersistentState tree, written under a
        // PreFollowerState child.
        m.preFollowerState = juce::ValueTree ("PersistentState").setProperty ("progression", "Am F", nullptr);

        SectionMode::SectionData s;
        // Quotes, angle brackets and an ampersand in the name make the round trip go through XML
        // escaping.
        s.name = "Verse \"1\" <&>";
        s.progression = "Am F C G";
        s.bassVoicing = "Bassist";
        s.voicing = s.bodyVoicing = "Jazz";
        s.shimmerVoicing = "First Inversion";
        s.bassMotion = "Moving";
        s.baseOctave = 4;
        s.arrangeBassLegato = true;
        s.arrangeBodyLegato = false;
        s.arrangeShimmerLegato = false;
        s.arrangeBassAddOctave = true;
        s.arrangeBassAddFifth = true;
        s.arrangeBodyAddRoot = false;
        s.arrangeBodyAddFifth = false;
        s.arrangeBodyWithShimmer = true;
        s.arrangeShimmerTopNoteEnabled = true;
        s.arrangeShimmerColorNotesEnabled = true;
        s.bassOctave = -1;
        s.bodyOctave = 2;
        s.shimmerOctave = 0;
        s.scale = "Dorian";
        s.rootKey = "D";
        s.ownScale = true;
        s.suggestedBpm = "120 BPM";
        m.sections.add (s);
        // A second, default section checks that default section values survive as well.
        m.sections.add (SectionMode::SectionData());
        m.selectedSectionViewIndex = 0;
        return m;
    }
}

TEST (SavedState, EveryFieldSurvivesTheXmlRoundTrip)
{
    const auto original = unusualModel();
    const auto xmlText = persistentStateToTree (original).toXmlString();
    const auto loaded = persistentStateFromTree (treeFromXml (xmlText));

    // Written again, the loaded record gives the very same tree: nothing was dropped or changed.
    EXPECT_TRUE (persistentStateToTree (loaded).isEquivalentTo (persistentStateToTree (original)));
    ASSERT_EQ (loaded.sections.size(), 2);
    EXPECT_TRUE (loaded.sections[0] == original.sections[0]);
    EXPECT_TRUE (loaded.sections[1] == original.sections[1]);
    EXPECT_EQ (loaded.syncInstanceId, original.syncInstanceId);
    EXPECT_TRUE (loaded.preFollowerState.isEquivalentTo (original.preFollowerState));
    // inversionType comes back as 4 because it equals bodyVoicing.
    EXPECT_EQ (loaded.inversionType, 4);
}

TEST (SavedState, WritesKeysInOrderWithSectionsAndPreFollowerLast)
{
    const auto tree = persistentStateToTree (unusualModel());
    // Property order is fixed: progression first, inversionType second, syncInstanceId last.
    EXPECT_EQ (tree.getPropertyName (0).toString(), "progression");
    EXPECT_EQ (tree.getPropertyName (1).toString(), "inversionType");
    EXPECT_EQ (tree.getPropertyName (tree.getNumProperties() - 1).toString(), "syncInstanceId");
    // 42 counts every model property written, so adding or dropping a saved key changes this
    // number.
    EXPECT_EQ (tree.getNumProperties(), 42);
    EXPECT_EQ (tree.getProperty ("sectionPlaybackMode").toString(), "advanceSections");
    ASSERT_EQ (tree.getNumChildren(), 2);
    EXPECT_EQ (tree.getChild (0).getType().toString(), "Sections");
    EXPECT_EQ (tree.getChild (0).getChild (0).getType().toString(), "SectionChain");
    EXPECT_EQ (tree.getChild (1).getType().toString(), "PreFollowerState");

    const auto section = tree.getChild (0).getChild (0).getChild (0);
    // 25 properties per section, with voicing written alongside the layer voicings.
    EXPECT_EQ (section.getNumProperties(), 25);
    EXPECT_EQ (section.getProperty ("voicing").toString(), "Jazz");
}

TEST (SavedState, ReadersClampReplaceAndMigrate)
{
    struct Case
    {
        const char* name;
        const char* xml;
        // check receives the model read from the case's XML and holds that case's expectations.
        std::function<void (const PersistentState&)> check;
    };

    // Each case pairs an XML fragment with what the reader must produce. Choices outside their
    // list fall back: voicing 7, -1 or 99 becomes 2, output layer 9 or -1 becomes 0, sync mode 3
    // becomes 0 and bass motion 3 becomes 1. Numeric ranges clamp: base octave 12 becomes 8, layer
    // octave 8 becomes 5 and -9 becomes -5, voice tab 5 becomes 1. Older keys only set a flag
    // whose newer key is absent.
    const Case cases[] {
        { "inversion type feeds missing layer voicings", "<PersistentState inversionType=\"4\"/>",
          [] (const PersistentState& m) { EXPECT_EQ (m.bassVoicing, 4); EXPECT_EQ (m.bodyVoicing, 4); EXPECT_EQ (m.shimmerVoicing, 4); EXPECT_EQ (m.inversionType, 4); } },
        { "inversion type follows body voicing", "<PersistentState inversionType=\"4\" bodyVoicing=\"1\"/>",
          [] (const PersistentState& m) { EXPECT_EQ (m.inversionType, 1); EXPECT_EQ (m.bassVoicing, 4); } },
        { "voicings outside the styles", "<PersistentState bassVoicing=\"7\" bodyVoicing=\"-1\" shimmerVoicing=\"99\"/>",
          [] (const PersistentState& m) { EXPECT_EQ (m.bassVoicing, 2); EXPECT_EQ (m.bodyVoicing, 2); EXPECT_EQ (m.shimmerVoicing, 2); } },
        { "motion outside the list", "<PersistentState bassMotion=\"3\"/>",
          [] (const PersistentState& m) { EXPECT_EQ (m.bassMotion, 1); } },
        { "base octave", "<PersistentState baseOctave=\"12\"/>",
          [] (const PersistentState& m) { EXPECT_EQ (m.baseOctave, 8); } },
        { "layer octaves", "<PersistentState bassOctave=\"8\" bodyOctave=\"-9\" shimmerOctave=\"5\"/>",
          [] (const PersistentState& m) { EXPECT_EQ (m.bassOctave, 5); EXPECT_EQ (m.bodyOctave, -5); EXPECT_EQ (m.shimmerOctave, 5); } },
        { "output layer too high", "<PersistentState outputLayerMode=\"9\"/>",
          [] (const PersistentState& m) { EXPECT_EQ (m.outputLayerMode, 0); } },
        { "output layer negative", "<PersistentState outputLayerMode=\"-1\"/>",
          [] (const PersistentState& m) { EXPECT_EQ (m.outputLayerMode, 0); } },
        { "voice tab", "<PersistentState selectedArrangementVoiceTab=\"5\"/>",
          [] (const PersistentState& m) { EXPECT_EQ (m.selectedArrangementVoiceTab, 1); } },
        { "sync mode", "<PersistentState syncMode=\"3\"/>",
          [] (const PersistentState& m) { EXPECT_EQ (m.syncMode, 0); } },
        { "advance sections", "<PersistentState sectionPlaybackMode=\"advanceSections\"/>",
          [] (const PersistentState& m) { EXPECT_EQ (m.sectionPlaybackMode, 1); } },
        { "advance sections is exact text", "<PersistentState sectionPlaybackMode=\"AdvanceSections\"/>",
          [] (const PersistentState& m) { EXPECT_EQ (m.sectionPlaybackMode, 0); } },
        { "text that is no number", "<PersistentState moodId=\"many\" moodBars=\"8\"/>",
          [] (const PersistentState& m) { EXPECT_EQ (m.moodId, 0); EXPECT_EQ (m.moodBars, 8); } },
        { "older sub-octave key", "<PersistentState subOctaveBass=\"1\"/>",
          [] (const PersistentState& m) { EXPECT_TRUE (m.arrangeBassAddOctave); } },
        { "older no-fifth key", "<PersistentState arrangeBassNoFifth=\"1\"/>",
          [] (const PersistentState& m) { EXPECT_FALSE (m.arrangeBassAddFifth); } },
        { "older no-root-fifth key fills only the missing flag", "<PersistentState arrangeBodyNoRootFifth=\"1\" arrangeBodyAddRoot=\"1\"/>",
          [] (const PersistentState& m) { EXPECT_TRUE (m.arrangeBodyAddRoot); EXPECT_FALSE (m.arrangeBodyAddFifth); } },
        { "older colour with extensions only", "<PersistentState arrangeShimmerColorEnabled=\"1\" arrangeShimmerColorExtensionsOnly=\"1\"/>",
          [] (const PersistentState& m) { EXPECT_FALSE (m.arrangeShimmerTopNoteEnabled); EXPECT_TRUE (m.arrangeShimmerColorNotesEnabled); } },
        { "older colour alone", "<PersistentState arrangeShimmerColorEnabled=\"1\"/>",
          [] (const PersistentState& m) { EXPECT_TRUE (m.arrangeShimmerTopNoteEnabled); EXPECT_FALSE (m.arrangeShimmerColorNotesEnabled); } },
        { "older colour ignored beside a new key", "<PersistentState arrangeShimmerColorEnabled=\"1\" arrangeShimmerColorNotesEnabled=\"0\"/>",
          [] (const PersistentState& m) { EXPECT_FALSE (m.arrangeShimmerTopNoteEnabled); } },
        { "forty sections read as thirty-two", "<PersistentState selectedSectionViewIndex=\"35\">SECTIONS40</PersistentState>",
          [] (const PersistentState& m) { EXPECT_EQ (m.sections.size(), 32); EXPECT_EQ (m.selectedSectionViewIndex, 31); EXPECT_EQ (m.sections[31].name, "S31"); } },
        { "selection below none", "<PersistentState selectedSectionViewIndex=\"-7\">SECTIONS2</PersistentState>",
          [] (const PersistentState& m) { EXPECT_EQ (m.selectedSectionViewIndex, -1); } },
        { "section voicing feeds missing layer voicings", "<PersistentState>SECTIONVOICING</PersistentState>",
          [] (const PersistentState& m) { ASSERT_EQ (m.sections.size(), 1); EXPECT_EQ (m.sections[0].bassVoicing, "Jazz"); EXPECT_EQ (m.sections[0].bodyVoicing, "Jazz"); EXPECT_EQ (m.sections[0].shimmerVoicing, "Jazz"); } },
        { "section clamps and migrations", "<PersistentState>SECTIONOLD</PersistentState>",
          [] (const PersistentState& m)
          {
              ASSERT_EQ (m.sections.size(), 1);
              const auto& s = m.sections[0];
              // A section base octave of -2 clamps up to 0.
              EXPECT_EQ (s.baseOctave, 0);
              // Bass octave 8 clamps to 5, the same bound as in the model.
              EXPECT_EQ (s.bassOctave, 5);
              // The older arrangeBassNoFifth key turns into arrangeBassAddFifth being false.
              EXPECT_FALSE (s.arrangeBassAddFifth);
              // The older subOctave key sets arrangeBassAddOctave.
              EXPECT_TRUE (s.arrangeBassAddOctave);
              // The explicit arrangeBodyAddRoot wins, so the older no-root-fifth key only clears
              // the fifth.
              EXPECT_TRUE (s.arrangeBodyAddRoot);
              EXPECT_FALSE (s.arrangeBodyAddFifth);
          } },
        { "pre-follower copy", "<PersistentState><PreFollowerState><PersistentState progression=\"Em\"/></PreFollowerState></PersistentState>",
          [] (const PersistentState& m) { EXPECT_EQ (m.preFollowerState.getProperty ("progression").toString(), "Em"); } },
    };

    for (const auto& c : cases)
    {
        // Placeholders are expanded here: SECTIONS40 gives sections S0 to S39 and SECTIONS2 gives
        // two, while the other two give one section with extra attributes. In the forty-section
        // case the reader keeps S0 to S31, and the selection 35 clamps to 31, the last kept
        // section.
        auto xml = juce::String (c.xml)
                       .replace ("SECTIONS40", sectionsXml (40))
                       .replace ("SECTIONS2", sectionsXml (2))
                       .replace ("SECTIONVOICING", sectionsXml (1, "voicing=\"Jazz\""))
                       .replace ("SECTIONOLD", sectionsXml (1, "baseOctave=\"-2\" bassOctave=\"8\" arrangeBassNoFifth=\"1\" subOctave=\"1\" "
                                                              "arrangeBodyNoRootFifth=\"1\" arrangeBodyAddRoot=\"1\""));
        // SCOPED_TRACE labels failures raised inside the shared check lambda with the case name.
        SCOPED_TRACE (c.name);
        c.check (modelFromXml (xml));
    }
}

TEST (SavedState, MissingKeysKeepTheDefaultsAndAnInvalidTreeGivesAFreshIdentity)
{
    const PersistentState defaults;
    const auto empty = modelFromXml ("<PersistentState/>");
    auto expected = defaults;
    // Copying the identity makes the comparison skip only syncInstanceId, which the reader draws
    // when the tree has none.
    expected.syncInstanceId = empty.syncInstanceId;
    EXPECT_TRUE (persistentStateToTree (empty).isEquivalentTo (persistentStateToTree (expected)));

    const auto a = persistentStateFromTree ({});
    const auto b = persistentStateFromTree ({});
    // A fresh identity is 32 characters, and two invalid trees get different ones.
    EXPECT_EQ (a.syncInstanceId.length(), 32);
    EXPECT_NE (a.syncInstanceId, b.syncInstanceId);
    EXPECT_TRUE (a.sections.isEmpty());

    // An invalid section tree gives a default section.
    EXPECT_TRUE (sectionFromValueTree ({}) == SectionMode::SectionData());
}

TEST (SavedState, SongKeyComesFromTheSectionsWhenTheSaveHasNone)
{
    // The save has no song key, so it is taken from the sections, here D Dorian; section B, in C
    // Major, differs from it and gets ownScale set.
    const auto m = modelFromXml ("<PersistentState currentRootKey=\"C\" currentScaleName=\"Major\"><Sections><SectionChain>"
                                 "<Section name=\"A\" rootKey=\"D\" scale=\"Dorian\"/>"
                                 "<Section name=\"B\" rootKey=\"C\" scale=\"Major\"/>"
                                 "<Section name=\"C\" rootKey=\"D\" scale=\"Dorian\"/>"
                                 "</SectionChain></Sections></PersistentState>");
    EXPECT_EQ (m.songRootKey, "D");
    EXPECT_EQ (m.songScaleName, "Dorian");
    EXPECT_FALSE (m.sections[0].ownScale);
    EXPECT_TRUE (m.sections[1].ownScale);
    EXPECT_TRUE (m.currentOwnScale);   // nothing selected and the workspace key differs from the song key

    // A saved songRootKey is kept as it is, and songScaleName stays empty rather than being
    // derived.
    const auto saved = modelFromXml ("<PersistentState songRootKey=\"E\" selectedSectionViewIndex=\"0\" currentOwnScale=\"0\">"
                                     "<Sections><SectionChain><Section ownScale=\"1\"/></SectionChain></Sections></PersistentState>");
    EXPECT_EQ (saved.songRootKey, "E");
    EXPECT_EQ (saved.songScaleName, "");
    EXPECT_TRUE (saved.currentOwnScale);   // the selected section's own-key flag
}

TEST (SavedState, ReadsTheOlderFormat)
{
    // inversionType 5 feeds all three voicings, baseOctave 11 clamps to 8, bassOctave -8 clamps to
    // -5, outputLayerMode 7 falls back to 0, and the selection 4, past two sections, becomes 1.
    const auto m = legacyFromXml (
        "<Veltrane progression=\"C G\" inversionType=\"5\" bassMotionMode=\"2\" bassMotion=\"strict\" baseOctave=\"11\""
        " bassOctave=\"-8\" outputLayerMode=\"7\" subOctaveBass=\"1\" arrangeBodyNoRootFifth=\"1\" selectedSectionViewIndex=\"4\""
        " currentRootKey=\"A\" currentScaleName=\"Minor\">"
        "<SectionChain jsonPayload='{\"sections\":[{\"name\":\"Verse\",\"progression\":\"Am F\",\"scale\":\"A Minor\"},{\"name\":\"Hook\"}]}'/>"
        "</Veltrane>");

    EXPECT_EQ (m.progression, "C G");
    EXPECT_EQ (m.inversionType, 5);
    EXPECT_EQ (m.bassVoicing, 5);
    EXPECT_EQ (m.bodyVoicing, 5);
    EXPECT_EQ (m.shimmerVoicing, 5);
    EXPECT_EQ (m.bassMotion, 0);
    EXPECT_EQ (m.baseOctave, 8);
    EXPECT_EQ (m.bassOctave, -5);
    EXPECT_EQ (m.outputLayerMode, 0);
    EXPECT_TRUE (m.arrangeBassAddOctave);
    EXPECT_FALSE (m.arrangeBodyAddRoot);
    EXPECT_FALSE (m.arrangeBodyAddFifth);
    ASSERT_EQ (m.sections.size(), 2);
    EXPECT_EQ (m.sections[0].name, "Verse");
    EXPECT_EQ (m.sections[0].progression, "Am F");
    EXPECT_EQ (m.selectedSectionViewIndex, 1);   // past the two sections: the last one
    EXPECT_EQ (m.songRootKey, "A");
    EXPECT_EQ (m.songScaleName, "Minor");
    // The older format leaves bass legato off and body legato on.
    EXPECT_FALSE (m.bassLegato);
    EXPECT_TRUE (m.bodyLegato);

    struct Motion { const char* attributes; int expected; };
    // "strict" gave 0 above even beside mode 2, and "MOVING" gives 2 in capitals; mode 9 or no key
    // at all gives 1.
    const Motion motions[] { { "bassMotionMode=\"2\" bassMotion=\"Sideways\"", 2 }, { "bassMotionMode=\"9\"", 1 },
                             { "bassMotion=\"MOVING\"", 2 }, { "", 1 } };

    for (const auto& c : motions)
        EXPECT_EQ (legacyFromXml ("<Veltrane " + juce::String (c.attributes) + "/>").bassMotion, c.expected) << c.attributes;

    // JSON that does not parse leaves no sections, and the selection becomes -1, none.
    const auto broken = legacyFromXml ("<Veltrane selectedSectionViewIndex=\"0\"><SectionChain jsonPayload=\"{not json\"/></Veltrane>");
    EXPECT_TRUE (broken.sections.isEmpty());
    EXPECT_EQ (broken.selectedSectionViewIndex, -1);
}

TEST (SavedState, SectionPayloadErrors)
{
    struct Case { const char* json; const char* error; };
    const Case cases[] {
        { "", "Invalid JSON syntax." },
        { "{\"sections\": [", "Invalid JSON syntax." },
        { "   ", "Root JSON must be an object." },
        { "[1, 2]", "Failed to parse object." },   // JSON arrays count as objects, but hold no properties
        { "{\"other\": 1}", "Missing or invalid 'sections' array." },
        { "{\"sections\": {}}", "Missing or invalid 'sections' array." },
        { "{\"sections\": [1]}", "Section array must contain objects." },
        // What only the strict reader refuses: trailing text, numbers beyond range, deep nesting.
        { "{\"sections\": []} trailing", "Invalid JSON syntax." },
        { "{\"sections\": [{\"bpm\": 3e3333333333}]}", "Invalid JSON syntax." },
        { "{\"sections\": [{\"name\": \"\\x\"}]}", "Invalid JSON syntax." },
    };

    for (const auto& c : cases)
    {
        SectionList sections;
        // The list starts with one section, so each failing case can show that a failed parse
        // leaves the list as it was rather than clearing it.
        sections.add ({});
        juce::String error;
        EXPECT_FALSE (parseSectionsJson (sections, c.json, error)) << c.json;
        EXPECT_EQ (error, c.error) << c.json;
        EXPECT_EQ (sections.size(), 1) << c.json;
    }

    SectionList sections;
    juce::String error;

    // Numbers JUCE's reader overflows on, and the "\a" JUCE 7 wrote, read safely.
    ASSERT_TRUE (parseSectionsJson (sections, "{\"sections\": [{\"name\": \"Bell\\a\", \"progression\": \"C\", \"bpm\": 1e300, "
                                              "\"u\": 85000000000000000000}, {\"name\": \"B\", \"bpm\": -1e300}]}", error)) << error;
    ASSERT_EQ (sections.size(), 2);
    EXPECT_EQ (sections[0].name, "Bell\a");
    // A huge positive bpm saturates to the largest int, formatted with " BPM".
    EXPECT_EQ (sections[0].suggestedBpm, juce::String (std::numeric_limits<int>::max()) + " BPM");
    // A huge negative bpm falls back to the default suggestedBpm instead.
    EXPECT_EQ (sections[1].suggestedBpm, SectionMode::SectionData().suggestedBpm);

    juce::String many = "{\"sections\": [";
    for (int i = 0; i < 40; ++i)
        many << (i > 0 ? "," : "") << "{\"name\": \"N" << i << "\"}";
    many << "]}";
    // The list still holds the two sections parsed above; getting 32 with N31 last shows the parse
    // replaced them and kept the first 32 of 40, where appending would have left N29 at index 31.
    EXPECT_TRUE (parseSectionsJson (sections, many, error)) << error;
    EXPECT_EQ (sections.size(), 32);
    EXPECT_EQ (sections[31].name, "N31");
}
