#include "editor/EditorTestSupport.h"
#include "editor/SectionMenu.h"
#include "kit/services/ApplicationDataFolder.h"
#include "processor/model/PortableProjectValidation.h"
#include "processor/ProcessorTestSupport.h"

namespace
{
    juce::StringArray namesOf (const SectionList& sections)
    {
        juce::StringArray names;
        for (const auto& section : sections)
            names.add (section.name);
        return names;
    }

    juce::Point<float> centreOf (juce::Rectangle<int> area) { return area.getCentre().toFloat(); }
}

class SectionActionsOnScreen : public EditorOnScreenFixture
{
protected:
    void SetUp() override
    {
        EditorOnScreenFixture::SetUp();
        dismissWelcome();
        tick();
    }

    SectionRowComponent& row() { return editor->sectionRow; }

    juce::Point<float> chip (int index) { return centreOf (row().getChipBounds (index)); }

    juce::Point<float> addButton()
    {
        for (int x = row().getWidth() - 1; x >= 0; --x)
            if (row().itemAt ({ x, row().getChipHeight() / 2 }) == SectionRowGeometry::addItem)
                return { (float) x - 4.0f, (float) row().getChipHeight() / 2.0f };

        ADD_FAILURE() << "no + button";
        return {};
    }

    void clickRow (juce::Point<float> at)
    {
        harness->click (at, &row());
        harness->separateGestures();
        tick();
    }

    /** Right-clicks a chip: the section menu must open there; its choice then arrives as the menu's result. */
    void chooseFromMenu (int index, int id)
    {
        harness->rightClick (chip (index), &row());
        ComponentHarness::pump (50);
        expectMenuAtPointer (chip (index));
        EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus()) << "the section menu did not open";
        ComponentHarness::pump (20);
        harness->separateGestures();
        editor->handleSectionMenuResult (index, id);
        ComponentHarness::pump (20);
    }

    /** The menu opens inside the editor, its left edge at the pointer and its top just below it. */
    void expectMenuAtPointer (juce::Point<float> pointer)
    {
        ASSERT_EQ (editor->popupHost.getNumChildComponents(), 1);
        const auto menu = editor->popupHost.getChildComponent (0)->getScreenBounds();
        const auto at = row().localPointToGlobal (pointer.roundToInt());
        EXPECT_NEAR (menu.getX(), at.x, 3) << menu.toString() << " " << at.toString();
        EXPECT_NEAR (menu.getY(), at.y, 8) << menu.toString() << " " << at.toString();
    }

    void expectSong (std::initializer_list<const char*> names, int selected)
    {
        EXPECT_EQ (namesOf (processor->getSections()), juce::StringArray (names));
        EXPECT_EQ (processor->getSelectedSectionIndex(), selected);
        EXPECT_EQ (namesOf (row().getSections()), juce::StringArray (names));
        EXPECT_EQ (row().getSelectedIndex(), selected);
    }

    juce::String status() const { return editor->statusLabel.getText(); }

    /** Picks a song key in the key box, as its popup would, and checks the song took it. */
    void pickKey (const juce::String& key)
    {
        for (int i = 0; i < editor->keyCombo.getNumItems(); ++i)
            if (editor->keyCombo.getItemText (i) == key)
                editor->keyCombo.setSelectedItemIndex (i, juce::sendNotificationSync);

        EXPECT_EQ (processor->getSongRootKey(), key);
    }

    void expectKeyAndMode (const juce::String& key, bool autoAdvance)
    {
        EXPECT_EQ (processor->getSongRootKey(), key);
        if (key.isNotEmpty())
        {
            EXPECT_EQ (editor->keyCombo.getText(), key);
        }
        EXPECT_EQ (processor->isAutoAdvanceSelected(), autoAdvance);
        EXPECT_EQ (editor->autoAdvanceButton.getToggleState(), autoAdvance);
    }

    void playBlocks (int count) { head.playBlocks (*processor, count); }

    PlayingHead head;
};

TEST_F (SectionActionsOnScreen, AddDeleteCopyRenameScaleAndPlayFromTheRow)
{
    expectSong ({ "A" }, 0);

    // "+" twice: two empty sections, each selected as it arrives.
    clickRow (addButton());
    EXPECT_EQ (status(), "Status: Empty section B added");
    clickRow (addButton());
    expectSong ({ "A", "B", "C" }, 2);
    EXPECT_EQ (status(), "Status: Empty section C added");

    // Six sections with the menu open, for people checking the row.
    for (int i = 0; i < 3; ++i)
        clickRow (addButton());

    harness->rightClick (chip (1), &row());
    ComponentHarness::pump (80);
    expectMenuAtPointer (chip (1));
    savePng (*editor, "sections/six-sections-menu-open");
    juce::PopupMenu::dismissAllActiveMenus();
    ComponentHarness::pump (20);
    harness->separateGestures();
    processor->replaceSections ([this] { auto s = processor->getSections(); s.removeRange (3, 3); return s; }(), 2, true);
    tick();
    expectSong ({ "A", "B", "C" }, 2);

    // Delete B after the confirmation.
    chooseFromMenu (1, SectionMenu::remove);
    ASSERT_TRUE (editor->confirmationDialog.isVisible());
    EXPECT_EQ (editor->confirmationDialog.getTitle(), "Delete Section");
    EXPECT_EQ (editor->confirmationDialog.getMessage(), "Delete section \"B\"? Its chords and settings will be removed.");
    EXPECT_EQ (editor->confirmationDialog.confirmButton.getButtonText(), "Delete");
    harness->clickOn (editor->confirmationDialog.confirmButton);
    harness->separateGestures();
    tick();
    expectSong ({ "A", "C" }, 1);
    EXPECT_EQ (status(), "Status: Section deleted");

    // One undo step brings B back where it was, with C selected again; redo deletes it again.
    EXPECT_TRUE (undoKey (false));
    tick();
    expectSong ({ "A", "B", "C" }, 2);
    EXPECT_TRUE (undoKey (true));
    tick();
    expectSong ({ "A", "C" }, 1);

    // Copy A: the copy keeps every field, the name too, and is selected.
    chooseFromMenu (0, SectionMenu::copy);
    expectSong ({ "A", "C", "A" }, 2);
    EXPECT_EQ (status(), "Status: Section copied to A");

    // Rename the copy through the dialog.
    chooseFromMenu (2, SectionMenu::rename);
    ASSERT_TRUE (editor->sectionRenameDialog.isVisible());
    EXPECT_EQ (editor->sectionRenameDialog.nameField.getText(), "A");
    editor->sectionRenameDialog.nameField.selectAll();
    harness->typeText ("  Chorus ");
    harness->clickOn (editor->sectionRenameDialog.renameButton);
    harness->separateGestures();
    expectSong ({ "A", "C", "Chorus" }, 2);
    EXPECT_EQ (status(), "Status: Section renamed");

    // Another key: the song moves, the sections stay.
    expectKeyAndMode (processor->getSongRootKey(), false);
    pickKey ("F#");
    tick();
    expectSong ({ "A", "C", "Chorus" }, 2);
    expectKeyAndMode ("F#", false);

    // A delete confirmed after the list changed under the dialog changes nothing.
    chooseFromMenu (1, SectionMenu::remove);
    ASSERT_TRUE (editor->confirmationDialog.isVisible());
    auto outside = processor->getSections();
    outside.swap (1, 2);
    processor->replaceSections (outside, 2, false);
    tick();
    harness->clickOn (editor->confirmationDialog.confirmButton);
    harness->separateGestures();
    expectSong ({ "A", "Chorus", "C" }, 2);

    // The scale popover: opens on its chip, applies, and a click on the undimmed scrim closes it.
    chooseFromMenu (0, SectionMenu::scale);
    ASSERT_TRUE (editor->sectionScalePopover.isVisible());
    EXPECT_EQ (editor->sectionScalePopover.getHeading(), "Section A scale");
    EXPECT_TRUE (editor->modalScrim.isVisible());
    auto& popover = editor->sectionScalePopover;
    const auto choose = [] (juce::ComboBox& box, const juce::String& text)
    {
        for (int i = 0; i < box.getNumItems(); ++i)
            if (box.getItemText (i) == text)
                box.setSelectedItemIndex (i, juce::sendNotificationSync);
        EXPECT_EQ (box.getText(), text);
    };
    choose (popover.rootCombo, "D");
    choose (popover.scaleCombo, "Dorian");
    harness->clickOn (popover.applyButton);
    harness->separateGestures();
    EXPECT_EQ (processor->getSections()[0].scale, "Dorian");
    EXPECT_TRUE (processor->getSections()[0].ownScale);
    EXPECT_EQ (processor->getSections()[0].rootKey, "D");
    EXPECT_EQ (status(), "Status: Section has its own scale");
    EXPECT_FALSE (popover.isVisible()) << "Apply closes the popover";

    chooseFromMenu (0, SectionMenu::scale);
    ASSERT_TRUE (popover.isVisible());
    EXPECT_EQ (popover.rootCombo.getText(), "D");
    harness->click ({ 5.0f, 5.0f }, &editor->modalScrim);
    harness->separateGestures();
    EXPECT_FALSE (editor->sectionScalePopover.isVisible());
    EXPECT_EQ (editor->sectionScalePopover.getSectionIndex(), -1);

    // While blocks play: a click selects and tells the other plug-ins; a double-click plays at once.
    auto withChords = processor->getSections();
    for (auto& section : withChords)
        section.progression = "C G Am F";
    processor->assignSections (withChords, true);
    ASSERT_TRUE (ProcessorTestSupport::bankIsCurrent (*processor));
    processor->setPlayHead (&head);
    processor->setSectionPlaybackMode (0);
    tick();
    playBlocks (4);
    tick();
    clickRow (chip (1));
    expectSong ({ "A", "Chorus", "C" }, 1);
    EXPECT_EQ (status(), "Chorus plays after the current section. Double-click to play it now");
    const auto shared = tavrin::applicationDataFolder ("TAVRIN/Shared").getChildFile ("auto-advance.json");
    const auto message = tavrin::SharedAutoAdvance::parseAutoAdvanceFile (shared.loadFileAsString());
    EXPECT_TRUE (message.valid);
    EXPECT_EQ (message.section, 1);
    EXPECT_FALSE (message.autoAdvance);

    harness->doubleClick (chip (1), &row());
    harness->separateGestures();
    playBlocks (2);
    tick();
    EXPECT_EQ (status(), "Playing Chorus now");
    EXPECT_EQ (processor->getDisplayedSectionIndex(), 1);
    EXPECT_EQ (row().getPlayingIndex(), 1);
    EXPECT_EQ (editor->sectionSummaryLabel.getText().upToFirstOccurrenceOf (",", false, false), "Playing Chorus");

    // Looking at another section offers the playing one; "Show it" selects it.
    clickRow (chip (2));
    playBlocks (1);
    tick();
    ASSERT_TRUE (editor->followPlayingToggle.isVisible()) << processor->getDisplayedSectionIndex();
    EXPECT_EQ (editor->followPlayingToggle.getButtonText(), "Chorus is playing. Show it");
    harness->clickOn (editor->followPlayingToggle);
    harness->separateGestures();
    tick();
    expectSong ({ "A", "Chorus", "C" }, 1);
    EXPECT_FALSE (editor->followPlayingToggle.isVisible());

    // Auto-Advance: the sections play in turn and the other plug-ins hear of it.
    harness->clickOn (editor->autoAdvanceButton);
    harness->separateGestures();
    tick();
    expectKeyAndMode ("F#", true);
    EXPECT_EQ (status(), "Following the DAW playhead through Sections");
    EXPECT_TRUE (tavrin::SharedAutoAdvance::parseAutoAdvanceFile (shared.loadFileAsString()).autoAdvance);
}

TEST_F (SectionActionsOnScreen, AFullSongTakesNoThirtyThirdSectionAndTheOnlySectionResetsToA)
{
    SectionList full;
    for (int i = 0; i < maxSections; ++i)
    {
        SectionMode::SectionData section;
        section.name = juce::String (i + 1);
        full.add (section);
    }

    processor->replaceSections (full, 0, true);
    tick();
    const auto before = status();
    editor->addEmptySection();
    editor->copySection (0);
    EXPECT_EQ (processor->getSections().size(), maxSections);
    EXPECT_EQ (status(), before);
    EXPECT_FALSE (SectionMenu::items (maxSections)[1].enabled);

    SectionList one;
    SectionMode::SectionData only;
    only.name = "Verse";
    only.progression = "C G Am F";
    one.add (only);
    processor->replaceSections (one, 0, true);
    tick();

    chooseFromMenu (0, SectionMenu::remove);
    EXPECT_EQ (editor->confirmationDialog.getMessage(), "Delete the only section? It will reset to an empty A section.");
    harness->clickOn (editor->confirmationDialog.confirmButton);
    harness->separateGestures();
    expectSong ({ "A" }, 0);
    EXPECT_TRUE (processor->getSections()[0].progression.isEmpty());
    EXPECT_EQ (status(), "Status: Section reset to A");

    EXPECT_TRUE (undoKey (false));
    tick();
    expectSong ({ "Verse" }, 0);
    EXPECT_EQ (processor->getSections()[0].progression, "C G Am F");
}

TEST_F (SectionActionsOnScreen, PickingAnotherKeyMovesTheSongAndGivesEverySectionTheSelectedTempo)
{
    SectionList song;
    for (auto [name, bpm] : { std::pair { "A", "90 BPM" }, std::pair { "B", "120 BPM" } })
    {
        SectionMode::SectionData section;
        section.name = name;
        section.suggestedBpm = bpm;
        song.add (section);
    }

    processor->replaceSections (song, 1, true);
    tick();

    pickKey ("D");
    EXPECT_EQ (status(), "Status: Song scale updated");
    for (const auto& section : processor->getSections())
        EXPECT_EQ (section.suggestedBpm, "120 BPM") << section.name;
    expectSong ({ "A", "B" }, 1);
}

// A pick in the key or scale box reaches the song through the box's asynchronous change message: a refresh
// tick that comes first must not put the song's old value back, and a change from outside still shows.
TEST_F (SectionActionsOnScreen, AKeyOrScalePickSurvivesATickBeforeItsChangeMessage)
{
    processor->setSongScale ("C", "Major");
    tick();

    struct Case { const char* name; juce::ComboBox& box; std::function<juce::String()> songValue; };
    const Case cases[] { { "key", editor->keyCombo, [this] { return processor->getSongRootKey(); } },
                         { "scale", editor->scaleCombo, [this] { return processor->getSongScaleName(); } } };

    for (const auto& c : cases)
    {
        ASSERT_TRUE (harness->focus (c.box)) << c.name;
        const auto before = c.songValue();
        ASSERT_TRUE (harness->key (juce::KeyPress::downKey)) << c.name;
        const auto picked = c.box.getText();
        ASSERT_NE (picked, before) << c.name;

        tick();
        ComponentHarness::pump (50);
        EXPECT_EQ (c.songValue(), picked) << c.name;
        EXPECT_EQ (c.box.getText(), picked) << c.name;
    }

    savePng (*editor, "sections/key-and-scale-picked");
    processor->setSongScale ("E", "Dorian");
    tick();
    EXPECT_EQ (editor->keyCombo.getText(), "E");
    EXPECT_EQ (editor->scaleCombo.getText(), "Dorian");
}

namespace
{
    juce::String presetJson (const juce::String& name, int chords)
    {
        juce::StringArray tokens;
        for (int i = 0; i < chords; ++i)
            tokens.add (i % 2 == 0 ? "Am" : "F");
        return "{ \"name\": \"" + name + "\", \"progression\": \"" + tokens.joinIntoString (" ") + "\" }";
    }

    juce::String paletteJson (int presets)
    {
        juce::StringArray items;
        for (int i = 0; i < presets; ++i)
            items.add (presetJson ("P" + juce::String (i + 1), 4));
        return "[" + items.joinIntoString (",") + "]";
    }
}

TEST_F (SectionActionsOnScreen, PresetsPalettesAndGenerateFiveReplaceTheSongAndTooManyChordsChangeNothing)
{
    SectionList song;
    for (auto* name : { "Verse", "Chorus" })
    {
        SectionMode::SectionData section;
        section.name = name;
        section.progression = "C G Am F";
        song.add (section);
    }
    processor->replaceSections (song, 1, true);
    tick();
    EXPECT_EQ (editor->keyCombo.getTooltip(), "Song key and scale. Sections follow it unless they have their own");

    // "{}" opens on the song as JSON, one object per section, and the tick rests while it shows.
    auto& overlay = editor->chordJsonOverlay;
    harness->clickOn (editor->chordPresetButton);
    harness->separateGestures();
    ASSERT_TRUE (overlay.isVisible());
    EXPECT_FALSE (editor->isTimerRunning (VeltraneEditor::refreshTimer));
    const auto shown = juce::JSON::parse (overlay.jsonEditor.getText());
    ASSERT_TRUE (shown.isArray());
    ASSERT_EQ (shown.size(), 2);
    EXPECT_EQ (shown[1]["name"].toString(), "Chorus");
    savePng (*editor, "sections/preset-overlay-open");

    // Bad text, then a progression over the limits: the overlay stays open with the reason and the song stays.
    struct Refusal { juce::String text, message; };
    const Refusal refusals[] {
        { "{ \"progression\": ", "Invalid JSON syntax." },
        { presetJson ("Big", maxProgressionTokens + 1), "Section Big contains too many chords." },
        { "[" + presetJson ("Fine", 4) + "," + presetJson ("Huge", maxProgressionTokens + 1) + "]",
          "Section Huge contains too many chords." },
    };
    for (const auto& refusal : refusals)
    {
        overlay.setJsonText (refusal.text);
        harness->clickOn (overlay.applyButton);
        harness->separateGestures();
        EXPECT_TRUE (overlay.isVisible());
        EXPECT_EQ (overlay.statusLabel.getText(), refusal.message);
        EXPECT_EQ (overlay.jsonEditor.getText(), refusal.text);
        expectSong ({ "Verse", "Chorus" }, 1);
    }

    // The same limits hold for a caller that skips the overlay; the reason shows in the error colour.
    ChordPreset big;
    big.name = "Big";
    big.progression = juce::String::repeatedString ("C ", maxProgressionTokens + 1).trim();
    EXPECT_FALSE (editor->applyChordPreset (big));
    EXPECT_EQ (status(), "Section Big contains too many chords.");
    expectSong ({ "Verse", "Chorus" }, 1);

    // A preset replaces the song with one section in its key; the overlay closes and the tick resumes.
    overlay.setJsonText (R"({ "name": "Intro", "scale": "D Dorian", "bpm": 96, "progression": "Dm7 G7" })");
    harness->clickOn (overlay.applyButton);
    harness->separateGestures();
    EXPECT_FALSE (overlay.isVisible());
    EXPECT_TRUE (editor->isTimerRunning (VeltraneEditor::refreshTimer));
    expectSong ({ "Intro" }, 0);
    EXPECT_EQ (processor->getSections()[0].suggestedBpm, "96 BPM");
    EXPECT_EQ (processor->getSongRootKey(), "D");
    EXPECT_EQ (status(), "Status: JSON preset applied");

    // One undo step gives the song back; redo applies the preset again.
    EXPECT_TRUE (undoKey (false));
    tick();
    expectSong ({ "Verse", "Chorus" }, 1);
    EXPECT_TRUE (undoKey (true));
    tick();
    expectSong ({ "Intro" }, 0);

    // With one section "{}" shows that section alone.
    harness->clickOn (editor->chordPresetButton);
    harness->separateGestures();
    EXPECT_EQ (juce::JSON::parse (overlay.jsonEditor.getText())["name"].toString(), "Intro");

    // A palette of 40 keeps the first 32; an empty palette leaves one empty section "A".
    struct Palette { juce::String text; int count; const char* first; };
    for (const auto& palette : { Palette { paletteJson (40), maxSections, "P1" }, Palette { "[]", 1, "A" } })
    {
        if (! overlay.isVisible())
        {
            harness->clickOn (editor->chordPresetButton);
            harness->separateGestures();
        }
        overlay.setJsonText (palette.text);
        harness->clickOn (overlay.applyButton);
        harness->separateGestures();
        tick();
        EXPECT_FALSE (overlay.isVisible());
        ASSERT_EQ (processor->getSections().size(), palette.count);
        EXPECT_EQ (processor->getSections()[0].name, palette.first);
        EXPECT_EQ (row().getSections().size(), palette.count);
        EXPECT_EQ (status(), "Status: Section Palette imported");
    }

    // Each palette was one undo step.
    EXPECT_TRUE (undoKey (false));
    tick();
    EXPECT_EQ (processor->getSections().size(), maxSections);
    EXPECT_TRUE (undoKey (false));
    tick();
    expectSong ({ "Intro" }, 0);
    EXPECT_TRUE (undoKey (true));
    EXPECT_TRUE (undoKey (true));
    tick();
    EXPECT_TRUE (processor->getSections()[0].progression.isEmpty());
}

TEST_F (SectionActionsOnScreen, GenerateFiveAsksBeforeReplacingAndTheDialogKeepsItsSettings)
{
    auto& mood = editor->moodGenerator;
    processor->setSongScale ("E", "Minor");
    tick();

    harness->clickOn (editor->moodGeneratorButton);
    harness->separateGestures();
    ASSERT_TRUE (mood.isVisible());
    EXPECT_TRUE (processor->isMoodVisible());
    EXPECT_EQ (mood.getSelectedKeyId(), 5);   // E, the song's key
    EXPECT_EQ (processor->getMoodKeyId(), 5);

    harness->clickOn (mood.fifthOfFifthToggle);
    harness->separateGestures();
    EXPECT_TRUE (processor->getMoodFifthOfFifth());
    savePng (*editor, "sections/mood-generator-open");

    // Generated sections named Verse, Verse, Chorus... join the song as A, B, C...
    const char* names[] { "Verse", "Verse", "Chorus", "Bridge", "Outro" };
    int drawn = 0;
    mood.sectionGenerator = [&] (const juce::String&, const juce::String&, int, HarmonicOptions)
    {
        SectionMode::SectionData section;
        section.name = names[drawn % 5];
        section.progression = "Em C G D Am:" + juce::String (++drawn);
        return section;
    };

    harness->clickOn (mood.generateButton);
    harness->separateGestures();
    EXPECT_FALSE (mood.isVisible());
    EXPECT_FALSE (processor->isMoodVisible());
    ASSERT_TRUE (editor->confirmationDialog.isVisible());
    savePng (*editor, "sections/replace-all-confirmation");
    EXPECT_EQ (editor->confirmationDialog.getTitle(), "Replace All Sections");
    EXPECT_EQ (editor->confirmationDialog.getMessage(), "Generate 5 replaces every section with new mood ideas. Ctrl+Z undoes it.");
    EXPECT_EQ (editor->confirmationDialog.confirmButton.getButtonText(), "Replace");
    expectSong ({ "A" }, 0);

    harness->clickOn (editor->confirmationDialog.confirmButton);
    harness->separateGestures();
    tick();
    expectSong ({ "A", "B", "C", "D", "E" }, 0);
    EXPECT_EQ (status(), "Status: 5 mood sections generated");
    EXPECT_EQ (processor->getSections()[2].progression, "Em C G D Am:3");

    EXPECT_TRUE (undoKey (false));
    tick();
    expectSong ({ "A" }, 0);
    EXPECT_TRUE (processor->getSections()[0].progression.isEmpty());
    EXPECT_TRUE (undoKey (true));
    tick();
    expectSong ({ "A", "B", "C", "D", "E" }, 0);

    // An empty song takes generated sections at once, without asking.
    processor->assignSections ({}, true);
    SectionList two;
    two.add (processor->getWorkspaceSection());
    two.add (processor->getWorkspaceSection());
    editor->confirmReplaceAllSections (two);
    EXPECT_FALSE (editor->confirmationDialog.isVisible());
    expectSong ({ "A", "B" }, 0);

    // The dialog's Close hides it and remembers that it is closed.
    harness->clickOn (editor->moodGeneratorButton);
    harness->separateGestures();
    ASSERT_TRUE (mood.isVisible());
    harness->clickOn (mood.closeButton);
    harness->separateGestures();
    EXPECT_FALSE (mood.isVisible());
    EXPECT_FALSE (processor->isMoodVisible());
}

TEST_F (SectionActionsOnScreen, AFollowerChangesNoSectionButKeepsAutoAdvance)
{
    harness->clickOn (editor->moodGeneratorButton);
    harness->separateGestures();
    ASSERT_TRUE (editor->moodGenerator.isVisible());
    ASSERT_TRUE (processor->setSyncMode (2));
    tick();
    editor->syncControlsFromProcessor (false);
    EXPECT_FALSE (editor->moodGenerator.isVisible()) << "the follower lock closes the Mood Generator";

    const auto before = processor->getSections();
    ChordPreset preset;
    preset.name = "Intro";
    preset.progression = "C G";

    editor->addEmptySection();
    editor->copySection (0);
    editor->deleteSection (0);
    editor->renameSection (0, "X");
    EXPECT_FALSE (editor->applyChordPreset (preset));
    EXPECT_FALSE (editor->importSectionPalette ({ preset, preset }));
    editor->openChordJsonOverlay();
    editor->toggleMoodGenerator();
    EXPECT_TRUE (processor->getSections() == before);
    EXPECT_FALSE (editor->chordJsonOverlay.isVisible());
    EXPECT_FALSE (editor->moodGenerator.isVisible());

    harness->clickOn (editor->autoAdvanceButton);
    harness->separateGestures();
    EXPECT_TRUE (processor->isAutoAdvanceSelected());
}

// Undoing a whole-list replacement gives the old song back whole: its key, scale and playback mode with its
// sections, not the old chords in the new key; redo gives the new song back whole.
TEST_F (SectionActionsOnScreen, UndoOfAWholeListReplacementRestoresTheKeyScaleAndMode)
{
    const auto section = [] (const char* name, const char* progression, const char* root, const char* scale)
    {
        SectionMode::SectionData s;
        s.name = name;
        s.progression = progression;
        s.rootKey = root;
        s.scale = scale;
        return s;
    };

    const auto installStartSong = [&]
    {
        processor->replaceAllSections ({ section ("Verse", "C G Am F", "C", "Major"), section ("Chorus", "F G C C", "C", "Major") }, 1);
        processor->setSongScale ("C", "Major");
        processor->setSectionPlaybackMode (0);
        editor->syncControlsFromProcessor (true);   // an unguarded re-read: the history starts here
        tick();
    };

    // Saves the sections in place in E Minor with Auto-Advance, and returns the project's file.
    const auto saveInEMinorAutoAdvancing = [&] (const juce::String& name)
    {
        processor->setSongScale ("E", "Minor");
        processor->setSectionPlaybackMode (1);
        editor->syncControlsFromProcessor (true);
        editor->projectLibraryService->saveProject (name, {});
        return ProjectFiles::projectsFolder().getChildFile (name + ".json");
    };

    // A saved project in another key, scale and playback mode.
    processor->replaceAllSections ({ section ("Bridge", "Em C G D", "E", "Minor") }, 0);
    const auto saved = saveInEMinorAutoAdvancing ("Other key");
    ASSERT_TRUE (saved.existsAsFile());

    // The start song's chords saved in another key and playback mode: only the song's settings differ.
    installStartSong();
    const auto sameChords = saveInEMinorAutoAdvancing ("Same chords");
    ASSERT_TRUE (sameChords.existsAsFile());

    ChordPreset dorian;
    dorian.name = "Intro";
    dorian.scale = "D Dorian";
    dorian.progression = "Dm7 G7";
    ChordPreset lydian = dorian;
    lydian.name = "Lift";
    lydian.scale = "F Lydian";
    lydian.progression = "F G";

    struct Case
    {
        const char* name;
        std::function<void()> replace;
    };

    const Case cases[] {
        { "project load", [&] { EXPECT_TRUE (editor->projectLibraryService->loadProjectFile (saved)); } },
        { "project load of the same chords", [&] { EXPECT_TRUE (editor->projectLibraryService->loadProjectFile (sameChords)); } },
        { "chord preset", [&] { EXPECT_TRUE (editor->applyChordPreset (dorian)); } },
        { "section palette", [&] { EXPECT_TRUE (editor->importSectionPalette ({ lydian, lydian, dorian })); } },
        { "Generate 5", [&]
          {
              SectionList generated;
              for (auto* progression : { "F#m D A E", "Bm D A E", "F#m E D C#" })
                  generated.add (section ("Verse", progression, "F#", "Minor"));
              editor->confirmReplaceAllSections (generated);
              harness->clickOn (editor->confirmationDialog.confirmButton);
              harness->separateGestures();
          } },
    };

    const auto songText = [this]
    {
        return juce::JSON::toString (processor->getPortableProject()) + " key " + processor->getSongRootKey() + " "
             + processor->getSongScaleName() + " mode " + juce::String (processor->getSectionPlaybackMode());
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        installStartSong();
        const auto before = songText();

        c.replace();
        tick();
        const auto after = songText();
        ASSERT_NE (processor->getSongRootKey(), "C") << after;

        EXPECT_TRUE (undoKey (false));
        tick();
        EXPECT_EQ (songText(), before);
        EXPECT_EQ (editor->keyCombo.getText(), "C");

        EXPECT_TRUE (undoKey (true));
        tick();
        EXPECT_EQ (songText(), after);

        // Back and forth again: the step keeps restoring whole songs both ways.
        EXPECT_TRUE (undoKey (false));
        tick();
        EXPECT_EQ (songText(), before);
    }
}

// An ordinary step taken after a replacement leaves a key picked since then alone.
TEST_F (SectionActionsOnScreen, UndoOfAnEditAfterAReplacementKeepsTheKeyPickedSince)
{
    ChordPreset dorian;
    dorian.name = "Intro";
    dorian.scale = "D Dorian";
    dorian.progression = "Dm7 G7";
    ASSERT_TRUE (editor->applyChordPreset (dorian));
    tick();

    pickKey ("A");
    tick();
    const auto keyed = processor->getSections()[0];
    editor->openSectionScalePopover (0);
    editor->setSectionScale (0, true, "B", "Minor");
    ASSERT_TRUE (processor->getSections()[0].ownScale);
    tick();

    EXPECT_TRUE (undoKey (false));
    tick();
    EXPECT_EQ (processor->getSongRootKey(), "A");
    EXPECT_FALSE (processor->getSections()[0].ownScale);
    EXPECT_EQ (processor->getSections()[0].rootKey, "A");
}

// "Copy section" makes an exact twin. When something outside removes the original while a dialog about it is
// open, the twin stands at its place: confirming must not delete, rename or rescale the twin.
TEST_F (SectionActionsOnScreen, ConfirmationsActOnlyOnTheSectionTheyAskedAbout)
{
    struct Case
    {
        const char* name;
        int menuItem;
        std::function<void()> confirm;
        const char* status;
    };

    const Case cases[] {
        { "delete", SectionMenu::remove, [this]
          {
              ASSERT_TRUE (editor->confirmationDialog.isVisible());
              harness->clickOn (editor->confirmationDialog.confirmButton);
          },
          "Status: Sections changed meanwhile - nothing deleted" },
        { "rename", SectionMenu::rename, [this]
          {
              ASSERT_TRUE (editor->sectionRenameDialog.isVisible());
              editor->sectionRenameDialog.nameField.selectAll();
              harness->typeText ("Intro");
              harness->clickOn (editor->sectionRenameDialog.renameButton);
          },
          "Status: Sections changed meanwhile - section not renamed" },
        { "scale", SectionMenu::scale, [this]
          {
              // Apply straight away, before a tick notices the change and closes the popover.
              editor->setSectionScale (1, true, "D", "Dorian");
          },
          "Status: Sections changed meanwhile - scale not changed" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        SectionList song;
        for (auto* name : { "Chorus", "Verse" })
        {
            auto s = processor->getWorkspaceSection();
            s.name = name;
            s.progression = "C G Am F";
            song.add (s);
        }
        processor->replaceSections (song, 0, true);
        editor->syncControlsFromProcessor (true);
        tick();
        chooseFromMenu (1, SectionMenu::copy);
        expectSong ({ "Chorus", "Verse", "Verse" }, 2);

        // The dialog opens on the original; an MCP client removes the original meanwhile, so its twin moves
        // into its place.
        chooseFromMenu (1, c.menuItem);
        auto outside = processor->getSections();
        outside.remove (1);
        processor->replaceSections (outside, 0, false);
        const auto untouched = processor->getSections();

        c.confirm();
        harness->separateGestures();
        EXPECT_TRUE (processor->getSections() == untouched) << "the twin was changed";
        EXPECT_EQ (status(), c.status);
        tick();
        expectSong ({ "Chorus", "Verse" }, 0);
    }

    // With the list as it was, each dialog does its work.
    chooseFromMenu (1, SectionMenu::rename);
    editor->sectionRenameDialog.nameField.selectAll();
    harness->typeText ("Outro");
    harness->clickOn (editor->sectionRenameDialog.renameButton);
    harness->separateGestures();
    expectSong ({ "Chorus", "Outro" }, 0);
    chooseFromMenu (1, SectionMenu::remove);
    harness->clickOn (editor->confirmationDialog.confirmButton);
    harness->separateGestures();
    tick();
    expectSong ({ "Chorus" }, 0);
}

// The row writes its reordered copy back at the release; a list changed meanwhile outside is kept instead.
TEST_F (SectionActionsOnScreen, AnOutsideChangeDuringARowDragSurvivesTheRelease)
{
    SectionList song;
    for (auto* name : { "Verse", "Chorus", "Bridge" })
    {
        auto s = processor->getWorkspaceSection();
        s.name = name;
        song.add (s);
    }
    processor->replaceSections (song, 0, true);
    tick();
    expectSong ({ "Verse", "Chorus", "Bridge" }, 0);

    // A drag alone reorders the song.
    harness->press (chip (0), &row());
    harness->dragTo (chip (1), &row());
    harness->release (chip (1), &row());
    harness->separateGestures();
    tick();
    expectSong ({ "Chorus", "Verse", "Bridge" }, 1);

    // A leader or an MCP client replaces the list while a drag is under way.
    harness->press (chip (0), &row());
    harness->dragTo (chip (2), &row());
    ASSERT_EQ (namesOf (row().getSections()), juce::StringArray ({ "Verse", "Bridge", "Chorus" }));

    auto outside = song;
    outside.getReference (1).name = "Solo";
    outside.add (song[0]);
    outside.getReference (3).name = "Outro";
    processor->replaceSections (outside, 0, false);
    tick();

    harness->release (chip (2), &row());
    harness->separateGestures();
    tick();
    expectSong ({ "Verse", "Solo", "Bridge", "Outro" }, 0);
    EXPECT_EQ (status(), "Status: Sections changed meanwhile - order not changed");
}

// A preset applied after the instance became a follower is refused in the overlay: it stays open, keeps the
// text and says why.
TEST_F (SectionActionsOnScreen, ARefusedPresetKeepsTheOverlayOpenWithItsText)
{
    auto& overlay = editor->chordJsonOverlay;
    harness->clickOn (editor->chordPresetButton);
    harness->separateGestures();
    ASSERT_TRUE (overlay.isVisible());

    const juce::String text (R"({ "name": "Intro", "scale": "D Dorian", "progression": "Dm7 G7" })");
    overlay.setJsonText (text);
    const auto before = processor->getSections();
    ASSERT_TRUE (processor->setSyncMode (2));

    harness->clickOn (overlay.applyButton);
    harness->separateGestures();
    EXPECT_TRUE (overlay.isVisible());
    EXPECT_EQ (overlay.jsonEditor.getText(), text);
    EXPECT_EQ (overlay.statusLabel.getText(), "Not applied: this instance now follows a leader. Set Sync to Off to apply it.");
    EXPECT_TRUE (processor->getSections() == before);
    savePng (*editor, "sections/preset-refused-follower");

    // Once the instance leads or stands alone again, the same text applies.
    ASSERT_TRUE (processor->setSyncMode (0));
    harness->clickOn (overlay.applyButton);
    harness->separateGestures();
    EXPECT_FALSE (overlay.isVisible());
    expectSong ({ "Intro" }, 0);
}
