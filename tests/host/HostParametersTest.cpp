/*
 * Checks the parameters a host sees and shows automation reaching the plug-in's saved model.
 */
#include "LoadedPlugin.h"
#include "support/WaitUntil.h"

TEST_F (LoadedPlugin, EightParametersInOrderThenBypass)
{
    const auto parameters = harness.getParameters();
    // Eight parameters, then Bypass last, nine in all. Every one is discrete with one step per
    // text. Defaults are normalised: Body Voicing's 2/6 is step 2 of the seven voicings, which is
    // "Smooth".
    ASSERT_EQ (parameters.size(), 9u);

    const juce::StringArray voicings { "None", "First Inversion", "Smooth", "Guitarist", "Pianist", "Bassist", "Jazz" };

    struct Expected { const char* name; float defaultValue; juce::StringArray texts; };
    const Expected expected[] {
        { "Sync Mode", 0.0f, { "Off", "Leader", "Follower" } },
        { "Output Layer", 0.0f, { "All", "Bass", "Body", "Shimmer", "Bass + Body", "Bass + Shimmer", "Body + Shimmer" } },
        { "Bass Legato", 0.0f, { "Off", "On" } },
        { "Body Legato", 1.0f, { "Off", "On" } },
        { "Shimmer Legato", 1.0f, { "Off", "On" } },
        { "Body Voicing", 2.0f / 6.0f, voicings },
        { "Shimmer Voicing", 2.0f / 6.0f, voicings },
        { "Section", 0.0f, { "Auto-Advance", "Auto-Advance" } },   // no sections yet: two steps
        { "Bypass", 0.0f, { "Off", "On" } },
    };

    for (size_t i = 0; i < parameters.size(); ++i)
    {
        const auto& p = parameters[i];
        const auto& e = expected[i];
        EXPECT_EQ (p.name, e.name) << i;
        EXPECT_TRUE (p.isDiscrete) << e.name;
        EXPECT_EQ (p.numSteps, e.texts.size()) << e.name;
        EXPECT_NEAR (p.defaultValue, e.defaultValue, 1.0e-6) << e.name;
        EXPECT_NEAR (p.value, e.defaultValue, 1.0e-6) << e.name;
        EXPECT_EQ (p.valueStrings, e.texts) << e.name;
    }
}

TEST_F (LoadedPlugin, AutomationReachesTheSavedSong)
{
    // 1.0 is the last step, "Jazz", which is index 6. One stopped block carries the change into
    // the processor.
    ASSERT_TRUE (harness.setParameter ("Body Voicing", 1.0f));   // "Jazz"
    harness.run (PluginHarness::steadyBlocks (1, false, 120.0, 0.0));

    // The model takes up the value later, so it is polled. The same save then shows inversionType
    // following bodyVoicing to 6.
    const auto reachedModel = [&]
    {
        const auto xml = harness.getPluginStateXml();
        const auto* model = xml != nullptr ? xml->getChildByName ("PersistentState") : nullptr;
        return model != nullptr && model->getIntAttribute ("bodyVoicing") == 6;
    };

    EXPECT_TRUE (waitUntil (reachedModel));
    const auto xml = harness.getPluginStateXml();
    EXPECT_EQ (xml->getChildByName ("PersistentState")->getIntAttribute ("inversionType"), 6);
}
