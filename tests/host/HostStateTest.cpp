/*
 * Checks the plug-in's saved state: the binary blob's layout and defaults, that save and load
 * reproduce the same bytes, and how current, older, legacy and oversized fixtures load. Fixtures
 * are read from the fixtures directory and applied as plug-in state XML. The result is read back
 * through the PersistentState node with the helpers below, and parameter texts are read from the
 * loaded instance.
 */
#include "LoadedPlugin.h"

namespace
{
    std::unique_ptr<juce::XmlElement> fixture (const char* name)
    {
        // Gives null when the file is missing or will not parse.
        return juce::parseXML (juce::File (VELTRANE_STATE_FIXTURES).getChildFile (name));
    }

    /** The model node of the plug-in's saved state. */
    const juce::XmlElement& savedModel (const juce::XmlElement& state)
    {
        static const juce::XmlElement none ("none");
        const auto* model = state.getChildByName ("PersistentState");
        return model != nullptr ? *model : none;
    }

    juce::StringArray sectionNames (const juce::XmlElement& model)
    {
        juce::StringArray names;
        // Empty when either Sections or SectionChain is absent; otherwise the names in chain
        // order.
        if (auto* sections = model.getChildByName ("Sections"))
            if (auto* chain = sections->getChildByName ("SectionChain"))
                for (auto* s : chain->getChildIterator())
                    names.add (s->getStringAttribute ("name"));
        return names;
    }

    const juce::XmlElement* savedSection (const juce::XmlElement& model, int index)
    {
        // Null when the chain is absent or the index is out of range.
        if (auto* sections = model.getChildByName ("Sections"))
            if (auto* chain = sections->getChildByName ("SectionChain"))
                return chain->getChildElement (index);
        return nullptr;
    }

    juce::String parameterText (PluginHarness& harness, const char* name, float value)
    {
        // Texts are for the given normalised value, not the current one. "(missing)" makes an
        // unknown name show up in the failed comparison.
        for (auto* p : harness.getInstance().getParameters())
            if (p->getName (100) == name)
                return p->getText (value, 100);
        return "(missing)";
    }

    juce::String currentText (PluginHarness& harness, const char* name)
    {
        // Same lookup as parameterText, but for the parameter's current value.
        for (auto* p : harness.getInstance().getParameters())
            if (p->getName (100) == name)
                return p->getCurrentValueAsText();
        return "(missing)";
    }
}

TEST_F (LoadedPlugin, StateBlobHoldsTheDefaultsInItsLayout)
{
    const auto bytes = PluginHarness::componentStateOf (harness.getState());
    const auto* data = static_cast<const juce::uint8*> (bytes.getData());
    ASSERT_GT (bytes.getSize(), 9u);

    // Binary XML: "VC2!", a little-endian length, the one-line text, a zero byte; the wrapper's own data after.
    EXPECT_EQ (juce::String::fromUTF8 ((const char*) data, 4), "VC2!");
    // The length sits in bytes 4 to 7. For length 1000 the text spans bytes 8 to 1007, the zero is
    // at 1008, and the wrapper's data starts at 1009, which is why the size must exceed length +
    // 9.
    const auto length = (size_t) juce::ByteOrder::littleEndianInt (data + 4);
    ASSERT_GT (bytes.getSize(), length + 9);
    EXPECT_EQ (data[8 + length], 0);
    const auto text = juce::String::fromUTF8 ((const char*) data + 8, (int) length);
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    // The XML must be written as a single line, with no CR or LF anywhere.
    EXPECT_FALSE (text.containsAnyOf ("\r\n"));
    const juce::String trailerMark ("JUCEPrivateData");
    // The blob must end with the wrapper's mark.
    EXPECT_EQ (juce::String::fromUTF8 ((const char*) data + bytes.getSize() - (size_t) trailerMark.length(), trailerMark.length()), trailerMark);

    const auto state = juce::parseXML (text);
    ASSERT_NE (state, nullptr);
    EXPECT_EQ (state->getTagName(), "VeltraneState");
    // Seven PARAM children come first, with PersistentState as the eighth at index 7. Bypass is
    // not among them.
    ASSERT_EQ (state->getNumChildElements(), 8);

    const char* params[][2] { { "syncMode", "0" }, { "outputLayerMode", "0" }, { "bassLegato", "0" }, { "bodyLegato", "1" },
                              { "shimmerLegato", "1" }, { "bodyVoicing", "2" }, { "shimmerVoicing", "2" } };
    for (const auto& param : params)
    {
        const auto* p = state->getChildByAttribute ("id", param[0]);
        ASSERT_NE (p, nullptr) << param[0];
        EXPECT_EQ (p->getTagName(), "PARAM");
        // Values are compared as numbers, so "1" and "1.0" both match.
        EXPECT_EQ (p->getDoubleAttribute ("value"), juce::String (param[1]).getDoubleValue()) << param[0];
    }

    const auto& model = *state->getChildElement (7);
    EXPECT_EQ (model.getTagName(), "PersistentState");

    // These are listed in attribute order, because each is checked by its index.
    const char* defaults[][2] {
        { "progression", "" }, { "inversionType", "2" }, { "bassVoicing", "2" }, { "bodyVoicing", "2" }, { "shimmerVoicing", "2" },
        { "bassMotion", "1" }, { "baseOctave", "3" }, { "defaultDuration", "1" }, { "locked", "0" },
        { "arrangeBassAddOctave", "0" }, { "arrangeBassAddFifth", "0" }, { "arrangeBodyAddRoot", "1" }, { "arrangeBodyAddFifth", "1" },
        { "arrangeBodyWithShimmer", "0" }, { "arrangeShimmerTopNoteEnabled", "0" }, { "arrangeShimmerColorNotesEnabled", "0" },
        { "bassOctave", "0" }, { "bodyOctave", "0" }, { "shimmerOctave", "1" }, { "outputLayerMode", "0" },
        { "selectedArrangementVoiceTab", "1" }, { "bassLegato", "0" }, { "bodyLegato", "1" }, { "shimmerLegato", "1" },
        { "moodVisible", "0" }, { "moodId", "1" }, { "moodKeyId", "1" }, { "moodFifthOfFifth", "0" }, { "moodTritone", "0" },
        { "moodChromaticMediant", "0" }, { "moodSlashChords", "1" }, { "moodBars", "0" }, { "currentScaleName", "" },
        { "currentRootKey", "" }, { "currentOwnScale", "0" }, { "songScaleName", "" }, { "songRootKey", "" },
        { "currentSuggestedBpm", "" }, { "selectedSectionViewIndex", "-1" }, { "sectionPlaybackMode", "loopSection" },
        { "syncMode", "0" },
    };

    // Forty-one defaults at indices 0 to 40, plus syncInstanceId at index 41.
    ASSERT_EQ (model.getNumAttributes(), (int) std::size (defaults) + 1);
    for (int i = 0; i < (int) std::size (defaults); ++i)
    {
        EXPECT_EQ (model.getAttributeName (i), defaults[i][0]) << i;
        EXPECT_EQ (model.getAttributeValue (i), defaults[i][1]) << defaults[i][0];
    }

    EXPECT_EQ (model.getAttributeName (41), "syncInstanceId");
    // The test does not fix this value, only its form: 32 lowercase hex digits.
    EXPECT_TRUE (model.getAttributeValue (41).containsOnly ("0123456789abcdef"));
    EXPECT_EQ (model.getAttributeValue (41).length(), 32);
    EXPECT_TRUE (sectionNames (model).isEmpty());
}

TEST_F (LoadedPlugin, SaveLoadSaveGivesTheSameBytes)
{
    harness.setPluginStateXml (*fixture ("current.xml"));
    const auto saved = harness.getState();

    // A fresh second instance loads the first one's save. Its own save must give identical
    // component bytes.
    PluginHarness second;
    ASSERT_TRUE (second.load (PluginHarness::builtBundle()).isEmpty());
    second.setState (saved);
    EXPECT_EQ (PluginHarness::componentStateOf (second.getState()), PluginHarness::componentStateOf (saved));
}

TEST_F (LoadedPlugin, LoadsTheCurrentForm)
{
    const auto original = fixture ("current.xml");
    harness.setPluginStateXml (*original);
    const auto state = harness.getPluginStateXml();
    ASSERT_NE (state, nullptr);

    // Written by this version, a save comes back as it went in.
    EXPECT_TRUE (savedModel (*state).isEquivalentTo (original->getChildByName ("PersistentState"), false));
    // With false, attribute order counts as well, so the model must come back in the same layout.
    EXPECT_EQ (currentText (harness, "Output Layer"), "Shimmer");
    EXPECT_EQ (currentText (harness, "Body Voicing"), "Jazz");
    EXPECT_EQ (currentText (harness, "Body Legato"), "Off");

    // The host keeps the two steps a fresh instance declared; their texts follow the sections.
    EXPECT_EQ (parameterText (harness, "Section", 0.0f), "Intro");
    EXPECT_EQ (parameterText (harness, "Section", 1.0f), "Auto-Advance");
    EXPECT_EQ (harness.getParameters()[7].numSteps, 2);
}

TEST_F (LoadedPlugin, LoadsOlderKeysAndClampsValues)
{
    // Values expected after the older keys are read and out-of-range values are clamped.
    harness.setPluginStateXml (*fixture ("migrated.xml"));
    const auto state = harness.getPluginStateXml();
    ASSERT_NE (state, nullptr);
    const auto& model = savedModel (*state);

    struct Expected { const char* key; const char* value; };
    const Expected expected[] {
        { "inversionType", "4" }, { "bassVoicing", "4" }, { "bodyVoicing", "4" }, { "shimmerVoicing", "4" },
        { "bassMotion", "1" }, { "baseOctave", "8" }, { "arrangeBassAddOctave", "1" },
        { "arrangeShimmerTopNoteEnabled", "0" }, { "arrangeShimmerColorNotesEnabled", "1" }, { "bassOctave", "5" },
        { "outputLayerMode", "0" }, { "selectedArrangementVoiceTab", "1" }, { "sectionPlaybackMode", "loopSection" },
        { "syncMode", "0" }, { "selectedSectionViewIndex", "-1" },
        { "songRootKey", "D" }, { "songScaleName", "Dorian" }, { "currentOwnScale", "1" },
    };

    for (const auto& e : expected)
        EXPECT_EQ (model.getStringAttribute (e.key), e.value) << e.key;

    const auto* first = savedSection (model, 0);
    ASSERT_NE (first, nullptr);
    const Expected section[] {
        { "voicing", "Jazz" }, { "bassVoicing", "Jazz" }, { "bodyVoicing", "Jazz" }, { "shimmerVoicing", "Jazz" },
        { "arrangeBassAddFifth", "0" }, { "arrangeBodyAddRoot", "1" }, { "arrangeBodyAddFifth", "0" },
        { "arrangeBassAddOctave", "1" }, { "baseOctave", "0" }, { "ownScale", "0" },
    };

    for (const auto& e : section)
        EXPECT_EQ (first->getStringAttribute (e.key), e.value) << e.key;

    EXPECT_EQ (savedSection (model, 1)->getStringAttribute ("ownScale"), "1");
    // bodyVoicing 4 selects the voicing at index 4, "Pianist".
    EXPECT_EQ (currentText (harness, "Body Voicing"), "Pianist");
}

TEST_F (LoadedPlugin, LoadsTheOlderForm)
{
    // The older form must come back under the current VeltraneState tag.
    harness.setPluginStateXml (*fixture ("legacy.xml"));
    const auto state = harness.getPluginStateXml();
    ASSERT_NE (state, nullptr);
    EXPECT_EQ (state->getTagName(), "VeltraneState");
    const auto& model = savedModel (*state);

    struct Expected { const char* key; const char* value; };
    const Expected expected[] {
        { "progression", "C G Am F" }, { "inversionType", "3" }, { "bassVoicing", "3" }, { "shimmerVoicing", "3" },
        { "bassMotion", "0" }, { "baseOctave", "4" }, { "defaultDuration", "2" }, { "arrangeBassAddOctave", "1" },
        { "bassOctave", "-5" }, { "outputLayerMode", "2" }, { "selectedSectionViewIndex", "1" }, { "moodId", "3" },
        { "bodyLegato", "1" }, { "songRootKey", "E" }, { "songScaleName", "Minor" },
    };

    for (const auto& e : expected)
        EXPECT_EQ (model.getStringAttribute (e.key), e.value) << e.key;

    EXPECT_EQ (sectionNames (model), juce::StringArray ({ "Verse", "Hook" }));
    EXPECT_EQ (savedSection (model, 0)->getStringAttribute ("progression"), "Em C G D");
    // outputLayerMode 2 selects "Body", the third layer text.
    EXPECT_EQ (currentText (harness, "Output Layer"), "Body");
    EXPECT_EQ (currentText (harness, "Body Voicing"), "Guitarist");
    EXPECT_EQ (parameterText (harness, "Section", 0.0f), "Verse");
}

TEST_F (LoadedPlugin, ReadsAtMostThirtyTwoSections)
{
    // Only the first 32 sections are kept. selectedSectionViewIndex 31 points at the last one
    // kept, S32.
    harness.setPluginStateXml (*fixture ("forty-sections.xml"));
    const auto state = harness.getPluginStateXml();
    ASSERT_NE (state, nullptr);
    const auto& model = savedModel (*state);

    const auto names = sectionNames (model);
    ASSERT_EQ (names.size(), 32);
    EXPECT_EQ (names[0], "S1");
    EXPECT_EQ (names[31], "S32");
    EXPECT_EQ (model.getStringAttribute ("selectedSectionViewIndex"), "31");
    EXPECT_EQ (parameterText (harness, "Section", 0.0f), "S1");
}
