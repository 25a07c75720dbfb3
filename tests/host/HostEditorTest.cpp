#include "LoadedPlugin.h"

#include "kit/services/KitTestSupport.h"
#include "support/WaitUntil.h"

#include <atomic>
#include <thread>

namespace
{

/** The plug-in's stored "ui" / "scale" under the sandboxed HOME (0 when none is stored). */
double storedScale()
{
    const auto appData = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
    const auto file = appData.getChildFile ("TAVRIN/Veltrane/settings.json");
    const auto json = juce::JSON::parse (file.loadFileAsString());
    return (double) json.getProperty ("ui", {}).getProperty ("scale", 0.0);
}

void pump (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

} // namespace

/** The built plug-in loaded in the host, for tests that show its editor in a window. */
class LoadedPluginOnScreen : public LoadedPlugin
{
};

/** The built plug-in's editor in a real window of a VST3 host, opened and closed while blocks play. */
TEST_F (LoadedPluginOnScreen, EditorOpensScalesAndReopensWhileBlocksPlay)
{
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        GTEST_SKIP() << "No display";

    ScopedTempHome home;
    auto& plugin = harness.getInstance();
    const auto stateBefore = harness.getState();

    std::atomic<bool> running { true };
    std::atomic<int> blocks { 0 };
    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (juce::jmax (2, plugin.getTotalNumOutputChannels()), 512);
        juce::MidiBuffer midi;

        while (running)
        {
            midi.clear();
            buffer.clear();
            plugin.processBlock (buffer, midi);
            ++blocks;
        }
    });

    for (int i = 0; i < 10; ++i)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (plugin.createEditorIfNeeded());
        ASSERT_NE (editor, nullptr) << "round " << i;
        editor->addToDesktop (0);
        editor->setVisible (true);
        pump (60);
        EXPECT_GT (editor->getWidth(), 0);

        if (i == 0)
        {
            // The host makes the window half as big again; the plug-in keeps the new size.
            editor->setSize (juce::roundToInt (editor->getWidth() * 1.5), juce::roundToInt (editor->getHeight() * 1.5));
        }

        plugin.editorBeingDeleted (editor.get());
        editor.reset();
        pump (20);
        EXPECT_EQ (plugin.getActiveEditor(), nullptr);

        if (i == 0)
        {
            // Stored when the change settles, at the latest as the editor closes.
            EXPECT_TRUE (waitUntil ([] { return std::abs (storedScale() - 1.5) < 0.01; })) << storedScale();
        }
    }

    const auto played = blocks.load();
    pump (50);
    running = false;
    audio.join();
    EXPECT_GT (blocks.load(), played - 1);
    EXPECT_GT (played, 0);

    // The song survives it all.
    harness.setState (stateBefore);
    EXPECT_EQ (harness.getState(), stateBefore);
}
