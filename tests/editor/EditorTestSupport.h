#pragma once

#include "editor/VeltraneEditor.h"
#include "kit/interface/ThemeTestSupport.h"
#include "kit/services/KitTestSupport.h"
#include "support/ComponentHarness.h"

#include <gtest/gtest.h>

#include <memory>

/** A section in C Major with the Shimmer top note on, so that all three layers have notes. */
inline SectionMode::SectionData sectionWithChords (const juce::String& name, const juce::String& progression)
{
    SectionMode::SectionData section;
    section.name = name;
    section.progression = progression;
    section.rootKey = "C";
    section.scale = "Major";
    section.arrangeShimmerTopNoteEnabled = true;
    return section;
}

/** The host's transport: playing from bar one at 120 BPM, until `playing` is cleared (the host stops). */
struct PlayingHead : juce::AudioPlayHead
{
    double ppq = 0.0;
    bool playing = true;

    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setIsPlaying (playing);
        info.setBpm (120.0);
        info.setPpqPosition (ppq);
        return info;
    }

    /** Runs `count` blocks of 512 samples at 48 kHz through `processor`, moving the transport on with them. */
    void playBlocks (juce::AudioProcessor& processor, int count)
    {
        for (int i = 0; i < count; ++i)
        {
            ppq += playing ? 512.0 / 48000.0 * 2.0 : 0.0;
            midi.clear();
            audio.setSize (2, 512, false, false, true);
            processor.processBlock (audio, midi);
        }
    }

    juce::AudioBuffer<float> audio;
    juce::MidiBuffer midi;
};

/** A real processor in a sandboxed HOME with its real editor on screen. The welcome card shows first, as it
    does for a new user; `dismissWelcome` answers it. Message thread only. */
class EditorOnScreenFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        VELTRANE_REQUIRE_DISPLAY();
        processor = std::make_unique<VeltraneProcessor>();
        processor->prepareToPlay (48000.0, 512);
        openEditor();
    }

    void TearDown() override
    {
        // A menu a test left open, and a play head living on a test's stack, go before the editor does.
        juce::PopupMenu::dismissAllActiveMenus();
        ComponentHarness::pump();

        if (processor != nullptr)
            processor->setPlayHead (nullptr);

        closeEditor();

        if (processor != nullptr)
            processor->releaseResources();

        processor.reset();
    }

    void openEditor()
    {
        editorHolder.reset (processor->createEditorIfNeeded());
        editor = dynamic_cast<VeltraneEditor*> (editorHolder.get());
        ASSERT_NE (editor, nullptr);
        harness = std::make_unique<ComponentHarness> (*editor);
        ComponentHarness::pump (50);
    }

    void closeEditor()
    {
        harness.reset();

        if (editorHolder != nullptr)
            processor->editorBeingDeleted (editorHolder.get());

        editorHolder.reset();
        editor = nullptr;
    }

    /** Clicks Continue on the welcome card when it shows. */
    void dismissWelcome()
    {
        if (editor->welcomeDialog->isVisible())
        {
            harness->clickOn (editor->welcomeDialog->getContinueButton());
            harness->separateGestures();
        }

        ASSERT_FALSE (editor->welcomeDialog->isVisible());
    }

    /** Ctrl+Z (or Ctrl+Shift+Z for redo) typed into the editor once it holds the keyboard focus. */
    bool undoKey (bool redo)
    {
        EXPECT_TRUE (harness->focus (*editor));
        const auto mods = redo ? juce::ModifierKeys (juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier)
                               : juce::ModifierKeys (juce::ModifierKeys::ctrlModifier);
        return harness->key ('Z', mods, redo ? 'Z' : 'z');
    }

    /** Runs one refresh tick now. */
    void tick() { editor->timerCallback (VeltraneEditor::refreshTimer); }

    ScopedTempHome home;
    tavrin::testing::ScopedThemeReset themeReset;
    std::unique_ptr<VeltraneProcessor> processor;
    std::unique_ptr<juce::AudioProcessorEditor> editorHolder;
    VeltraneEditor* editor = nullptr;
    std::unique_ptr<ComponentHarness> harness;
};
