#include "PluginHarness.h"

#include "kit/services/KitTestSupport.h"
#include "support/PrepareDisplay.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

namespace
{

/** The model node of the plug-in's saved state (null when unreadable). */
std::unique_ptr<juce::XmlElement> savedModel (PluginHarness& plugin)
{
    auto xml = plugin.getPluginStateXml();

    if (xml == nullptr)
        return {};

    auto* model = xml->getChildByName ("PersistentState");
    return model != nullptr ? std::make_unique<juce::XmlElement> (*model) : nullptr;
}

int savedSyncMode (PluginHarness& plugin)
{
    const auto model = savedModel (plugin);
    return model != nullptr ? model->getIntAttribute ("syncMode", -1) : -1;
}

/** What a leader shares with its followers, as one line: the song's key and scale, the selected section,
    and each section's name and progression. */
juce::String sharedSong (PluginHarness& plugin)
{
    const auto model = savedModel (plugin);

    if (model == nullptr)
        return "unreadable";

    auto text = model->getStringAttribute ("songRootKey") + " " + model->getStringAttribute ("songScaleName")
                + " selected " + model->getStringAttribute ("selectedSectionViewIndex") + ":";

    if (auto* sections = model->getChildByName ("Sections"))
        if (auto* chain = sections->getChildByName ("SectionChain"))
            for (auto* s : chain->getChildIterator())
                text << " [" << s->getStringAttribute ("name") << ": " << s->getStringAttribute ("progression") << "]";

    return text;
}

/** The leader's own state with another section selected and another progression in its first section, as
    a host recalling a preset would load it. */
std::unique_ptr<juce::XmlElement> changedSong (PluginHarness& plugin, int selected, const juce::String& firstProgression)
{
    auto xml = plugin.getPluginStateXml();

    if (xml == nullptr)
        return {};

    if (auto* model = xml->getChildByName ("PersistentState"))
    {
        model->setAttribute ("selectedSectionViewIndex", selected);

        if (auto* sections = model->getChildByName ("Sections"))
            if (auto* chain = sections->getChildByName ("SectionChain"))
                if (auto* first = chain->getChildElement (0))
                    first->setAttribute ("progression", firstProgression);
    }

    return xml;
}

void pump (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

} // namespace

/** Two instances of the built plug-in in one host, linked through their "Sync Mode" parameters. Both find
    the leader file under the same sandboxed HOME, so the home comes first. */
class LinkedPluginsOnScreen : public testing::Test
{
protected:
    void SetUp() override
    {
        // The welcome card was answered in an earlier session, so the screenshots show the editors themselves.
        const auto settings = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                                  .getChildFile ("TAVRIN/Veltrane/settings.json");
        ASSERT_TRUE (settings.getParentDirectory().createDirectory().wasOk());
        ASSERT_TRUE (settings.replaceWithText (R"({ "telemetry": { "welcome_version": "2026-08-26" } })"));

        for (auto* plugin : { &leader, &follower })
        {
            const auto error = plugin->load (PluginHarness::builtBundle());
            ASSERT_TRUE (error.isEmpty()) << error;
        }
    }

    void TearDown() override
    {
        for (auto* plugin : { &follower, &leader })
            plugin->setParameter ("Sync Mode", 0.0f);

        pump (20);
    }

    /** Opens the plug-in's editor in a window, lets it run its ticks, and closes it as a host does. A named
        screenshot is taken last, before the editor closes. */
    void openAndClose (PluginHarness& plugin, const juce::String& screenshot = {}, const std::function<void()>& whileOpen = nullptr)
    {
        auto& instance = plugin.getInstance();
        std::unique_ptr<juce::AudioProcessorEditor> editor (instance.createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        editor->addToDesktop (0);
        editor->setVisible (true);
        ASSERT_TRUE (waitUntil ([&] { return editor->isShowing() && editor->getWidth() > 0; }));
        pump (150);

        if (whileOpen != nullptr)
            whileOpen();

        if (screenshot.isNotEmpty() && canSaveWindowPng())
        {
            pump (150);
            const auto file = juce::File (VELTRANE_HOST_SCREENSHOTS).getChildFile (screenshot + ".png");
            EXPECT_TRUE (saveWindowPng (editor->getPeer()->getNativeHandle(), file.getFullPathName().toRawUTF8()));
        }

        instance.editorBeingDeleted (editor.get());
        editor.reset();
        pump (20);
        EXPECT_EQ (instance.getActiveEditor(), nullptr);
    }

    ScopedTempHome home;
    PluginHarness leader, follower;
};

TEST_F (LinkedPluginsOnScreen, AFollowerSetByTheHostFollowsTheLeaderWithEitherEditorOpenAndClosed)
{
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        GTEST_SKIP() << "No display";

    // The leader's song differs from the follower's fresh one.
    const auto fixture = juce::parseXML (juce::File (VELTRANE_STATE_FIXTURES).getChildFile ("current.xml"));
    ASSERT_NE (fixture, nullptr);
    leader.setPluginStateXml (*fixture);
    ASSERT_NE (sharedSong (leader), sharedSong (follower));

    // Leader and Follower, set as host automation does.
    ASSERT_TRUE (leader.setParameter ("Sync Mode", 0.5f));
    ASSERT_TRUE (waitUntil ([&] { return savedSyncMode (leader) == 1; })) << savedSyncMode (leader);
    ASSERT_TRUE (follower.setParameter ("Sync Mode", 1.0f));
    ASSERT_TRUE (waitUntil ([&] { return savedSyncMode (follower) == 2; })) << savedSyncMode (follower);

    const auto song = sharedSong (leader);
    ASSERT_TRUE (waitUntil ([&] { return sharedSong (follower) == song; })) << sharedSong (follower) << "\nleader: " << song;

    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE ("round " + juce::String (round));

        // The leader's editor opens and closes; nothing it does moves either instance off its role.
        openAndClose (leader, round == 0 ? "leader-editor" : "");
        EXPECT_EQ (savedSyncMode (leader), 1);

        // The follower's editor opens on the leader's song, and while it is open the leader's next change
        // (a preset the host recalls there) reaches the follower; its editor writes nothing back.
        const auto progression = round == 0 ? juce::String ("Dm G C") : juce::String ("F C G Am");
        juce::String changedTo;

        openAndClose (follower, round == 0 ? "follower-editor" : "", [&]
        {
            EXPECT_EQ (sharedSong (follower), sharedSong (leader));

            const auto changed = changedSong (leader, round == 0 ? 0 : 2, progression);
            ASSERT_NE (changed, nullptr);
            leader.setPluginStateXml (*changed);
            changedTo = sharedSong (leader);
            ASSERT_TRUE (changedTo.contains (progression)) << changedTo;
            EXPECT_TRUE (waitUntil ([&] { return sharedSong (follower) == changedTo; }))
                << sharedSong (follower) << "\nleader: " << changedTo;
        });

        EXPECT_EQ (savedSyncMode (follower), 2);
        EXPECT_EQ (sharedSong (leader), changedTo);
        EXPECT_EQ (sharedSong (follower), changedTo);
    }

    EXPECT_EQ (savedSyncMode (leader), 1);
    EXPECT_EQ (savedSyncMode (follower), 2);
}
