#include "editing/LayerColours.h"
#include "editor/EditorTestSupport.h"
#include "kit/interface/ColourRules.h"
#include "kit/interface/InterfaceTestSupport.h"
#include "kit/interface/ThemeSettings.h"
#include "processor/ProcessorTestSupport.h"

#include <algorithm>
#include <cmath>
#include <functional>

/*  What the live editor feeds its piano roll: the playhead while the host plays, the output layers the pills
    choose, the legato ties, the fit into the viewport, the title, and the popover's theme. Each is read from
    the roll (or the popover) itself and from its pixels, after the user's click or the host's play. */

namespace
{
    struct Legato { bool bass, body, shimmer; };

    SectionMode::SectionData sectionOf (const char* name, const char* progression, Legato legato = { false, true, true })
    {
        auto section = sectionWithChords (name, progression);
        section.arrangeBassLegato = legato.bass;
        section.arrangeBodyLegato = legato.body;
        section.arrangeShimmerLegato = legato.shimmer;
        return section;
    }

    bool contains (const std::vector<int>& notes, int note)
    {
        return std::find (notes.begin(), notes.end(), note) != notes.end();
    }
}

class RollFeedOnScreen : public EditorOnScreenFixture
{
protected:
    void SetUp() override
    {
        EditorOnScreenFixture::SetUp();

        if (editor == nullptr)
            return;

        dismissWelcome();
        editor->stopTimer (VeltraneEditor::refreshTimer);   // the test runs every tick itself
    }

    void TearDown() override
    {
        if (processor != nullptr)
            processor->setPlayHead (nullptr);

        EditorOnScreenFixture::TearDown();
    }

    void setSong (std::initializer_list<SectionMode::SectionData> sections)
    {
        SectionList list;

        for (const auto& s : sections)
            list.add (s);

        processor->replaceSections (list, 0, true);
        ASSERT_TRUE (ProcessorTestSupport::bankIsCurrent (*processor));
        tick();
        ComponentHarness::pump (30);
    }

    void click (juce::Component& target)
    {
        harness->clickOn (target);
        harness->separateGestures();
    }

    PianoRollComponent& roll() const { return editor->pianoRoll; }

    /** The middle of a note's row in the roll, from the roll's own range and height. */
    int rowMiddle (int note) const
    {
        const auto gridHeight = (float) roll().getHeight() - PianoRollComponent::gridTop;
        const auto pitch = gridHeight / (float) (roll().getHighNote() - roll().getLowNote() + 1);
        const auto top = PianoRollComponent::gridTop + gridHeight - (float) (note - roll().getLowNote() + 1) * pitch;
        return (int) (top + (pitch - 1.0f) / 2.0f);
    }

    /** A note that only the Body layer holds in each of these chords. */
    int bodyOnlyNote (std::initializer_list<int> chords) const
    {
        for (const auto note : processor->getChordLayerNotes (*chords.begin(), 2))
            if (std::all_of (chords.begin(), chords.end(), [&] (int c)
                             {
                                 return contains (processor->getChordLayerNotes (c, 2), note)
                                     && ! contains (processor->getChordLayerNotes (c, 1), note)
                                     && ! contains (processor->getChordLayerNotes (c, 3), note);
                             }))
                return note;

        return -1;
    }

    PlayingHead head;
};

TEST_F (RollFeedOnScreen, ThePlayheadMovesWithTheHostAndStopsWithIt)
{
    setSong ({ sectionOf ("Verse", "C G Am F") });
    ASSERT_EQ (roll().getPlayheadBars(), -1.0);
    processor->setPlayHead (&head);

    // Half a bar played: the roll's playhead stands there (the display callback runs ahead by a block at most).
    head.playBlocks (*processor, 94);
    editor->updatePlayheadFromTransport();
    const auto first = roll().getPlayheadBars();
    EXPECT_NEAR (first, head.ppq / 4.0, 0.05);
    const auto playing = paintToImage (roll());
    savePng (roll(), "roll/playhead");

    head.playBlocks (*processor, 94);
    editor->updatePlayheadFromTransport();
    EXPECT_NEAR (roll().getPlayheadBars(), head.ppq / 4.0, 0.05);
    EXPECT_GT (roll().getPlayheadBars(), first + 0.4);

    // The host stops: the playhead goes.
    head.playing = false;
    head.playBlocks (*processor, 1);
    editor->updatePlayheadFromTransport();
    EXPECT_EQ (roll().getPlayheadBars(), -1.0);
    const auto stopped = paintToImage (roll());

    // The playhead's pixels: a bright line at its place in the bottom (empty) row, nothing beside it.
    const auto& geometry = roll().getPaintGeometry();
    ASSERT_TRUE (geometry.valid);
    const auto x = (int) (first * geometry.pixelsPerBar), y = roll().getHeight() - 3;
    auto brightest = 0.0f;

    for (int dx = -1; dx <= 1; ++dx)
        brightest = std::max (brightest, playing.getPixelAt (x + dx, y).getBrightness() - stopped.getPixelAt (x + dx, y).getBrightness());

    EXPECT_GT (brightest, 0.2f) << "the playhead is drawn in the roll";
    EXPECT_EQ (playing.getPixelAt (x + 20, y), stopped.getPixelAt (x + 20, y));
}

TEST_F (RollFeedOnScreen, NothingMovesUnderThePresetOverlay)
{
    setSong ({ sectionOf ("Verse", "C G Am F") });
    processor->setPlayHead (&head);
    head.playBlocks (*processor, 20);
    editor->updatePlayheadFromTransport();
    const auto before = roll().getPlayheadBars();
    ASSERT_GE (before, 0.0);

    click (editor->chordPresetButton);
    ASSERT_TRUE (editor->chordJsonOverlay.isVisible());
    head.playBlocks (*processor, 94);
    editor->updatePlayheadFromTransport();
    EXPECT_EQ (roll().getPlayheadBars(), before) << "the roll is not drawn under the overlay";

    click (editor->chordJsonOverlay.closeButton);
    ASSERT_FALSE (editor->chordJsonOverlay.isVisible());
    editor->updatePlayheadFromTransport();
    EXPECT_NEAR (roll().getPlayheadBars(), head.ppq / 4.0, 0.05);
}

TEST_F (RollFeedOnScreen, OutputPillsFadeTheOtherLayersAndAChordEditShowsThemAll)
{
    setSong ({ sectionOf ("Verse", "C G Am F") });
    const auto note = bodyOnlyNote ({ 0 });
    ASSERT_GE (note, 0);

    using namespace tavrin::theme;
    const auto column = tavrin::themeColour (mantle).overlaidWith (tavrin::themeColour (base).withAlpha (0.26f));
    const auto x = (int) (roll().getChordEvents()[0].lengthTicks / 1024.0 * roll().getContentWidth() / roll().getTotalBars());
    const auto bodyPixel = [&] { return paintToImage (roll()).getPixelAt (x, rowMiddle (note)); };

    EXPECT_EQ (roll().getOutputLayerMode(), 0);
    EXPECT_TRUE (coloursClose (bodyPixel(), column.overlaidWith (bodyLayerColour().withAlpha (0.7f)), 6));

    click (editor->outputBassPill);
    EXPECT_EQ (processor->getOutputLayerMode(), 1);
    EXPECT_EQ (roll().getOutputLayerMode(), 1);
    EXPECT_TRUE (coloursClose (bodyPixel(), column.overlaidWith (bodyLayerColour().withAlpha (0.16f)), 6))
        << "a Body note is faint while channel 1 carries Bass";
    savePng (roll(), "roll/output-bass");

    click (editor->outputAllPill);
    EXPECT_EQ (roll().getOutputLayerMode(), 0);
    EXPECT_TRUE (coloursClose (bodyPixel(), column.overlaidWith (bodyLayerColour().withAlpha (0.7f)), 6));

    // A chord edit previews every layer; each way of leaving it shows the chosen layers again.
    click (editor->outputBassPill);
    ASSERT_EQ (roll().getOutputLayerMode(), 1);

    const struct { const char* name; std::function<void()> leave; } leavings[] {
        { "cancelled", [this] { click (editor->chordEditPopover.cancelButton); } },
        { "applied without a change", [this] { click (editor->chordEditPopover.applyButton); } },
        { "abandoned for another dialog", [this]
          {
              click (editor->projectsButton);
              ASSERT_TRUE (editor->confirmationDialog.isVisible());
              click (editor->confirmationDialog.confirmButton);
          } },
    };

    for (const auto& c : leavings)
    {
        harness->click ({ (float) x, 100.0f }, &roll());
        harness->separateGestures();
        ASSERT_TRUE (editor->chordEditPopover.isVisible()) << c.name;
        EXPECT_TRUE (editor->isDraftActive()) << c.name;
        EXPECT_EQ (roll().getOutputLayerMode(), 0) << c.name;
        EXPECT_EQ (processor->getOutputLayerMode(), 1) << c.name;

        c.leave();
        EXPECT_FALSE (editor->chordEditPopover.isVisible()) << c.name;
        EXPECT_FALSE (editor->isDraftActive()) << c.name;
        EXPECT_EQ (roll().getOutputLayerMode(), 1) << c.name;
    }
}

TEST_F (RollFeedOnScreen, LegatoTiesNotesAndEachSectionBringsItsOwn)
{
    setSong ({ sectionOf ("Verse", "C C G G", { false, false, false }), sectionOf ("Chorus", "Am F", { true, false, true }) });
    click (editor->bodyTab);
    EXPECT_FALSE (roll().isBassLegato());
    EXPECT_FALSE (roll().isBodyLegato());
    EXPECT_FALSE (roll().isShimmerLegato());

    const auto note = bodyOnlyNote ({ 0, 1 });
    ASSERT_GE (note, 0);
    const auto y = rowMiddle (note);
    const auto end = roll().getChordEvents()[1].startTick / 512.0 * roll().getContentWidth() / roll().getTotalBars();
    const auto gapX = (int) std::floor (end - 0.5), middleX = (int) (end / 2.0);

    // Not legato: the cell stops short of the next chord's; legato: it runs on into it.
    auto image = paintToImage (roll());
    EXPECT_FALSE (coloursClose (image.getPixelAt (gapX, y), image.getPixelAt (middleX, y), 6));

    click (editor->legatoToggle);
    EXPECT_TRUE (processor->getBodyLegato());
    EXPECT_TRUE (roll().isBodyLegato());
    EXPECT_FALSE (roll().isBassLegato());
    image = paintToImage (roll());
    EXPECT_TRUE (coloursClose (image.getPixelAt (gapX, y), image.getPixelAt (middleX, y), 6)) << "the tie is drawn";
    savePng (roll(), "roll/legato-body");

    // Loading another section shows that section's flags.
    harness->click (editor->sectionRow.getChipBounds (1).getCentre().toFloat(), &editor->sectionRow);
    harness->separateGestures();
    tick();
    ASSERT_EQ (processor->getSelectedSectionIndex(), 1);
    EXPECT_TRUE (roll().isBassLegato());
    EXPECT_FALSE (roll().isBodyLegato());
    EXPECT_TRUE (roll().isShimmerLegato());
    EXPECT_EQ (editor->progressionStrip.getTokens().size(), 2u) << "the strip holds the loaded section's chords";
    EXPECT_EQ (roll().getCellLabels().size(), 2u);
}

TEST_F (RollFeedOnScreen, TheStripAndTheHeaderLabelsStartFromTheSong)
{
    closeEditor();
    SectionList song;
    song.add (sectionOf ("Verse", "C G Am F"));
    processor->replaceSections (song, 0, true);

    editorHolder.reset (processor->createEditorIfNeeded());
    editor = dynamic_cast<VeltraneEditor*> (editorHolder.get());
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->progressionStrip.getTokens().size(), 4u) << "before the first tick";
    EXPECT_EQ (roll().getCellLabels().size(), 4u);
    harness = std::make_unique<ComponentHarness> (*editor);
}

TEST_F (RollFeedOnScreen, AViewAtTheBottomStaysThereAsTheRollGrowsAndTheTitleCountsTheDraft)
{
    // Low Bass and high Shimmer: the notes need more rows than the view shows.
    auto verse = sectionOf ("Verse", "C");
    verse.bassOctave = -2;
    verse.shimmerOctave = 2;
    setSong ({ verse });
    auto& view = editor->pianoRollViewport;
    EXPECT_EQ (editor->pianoRollTitle.getText(), "Piano Roll | 1 bar");

    // A chord added in the popover counts in the title while it is only a draft.
    harness->click ({ 20.0f, 200.0f }, &roll());
    harness->separateGestures();
    ASSERT_TRUE (editor->chordEditPopover.isVisible());
    ASSERT_TRUE (roll().isAddChordEnabled());
    const auto add = roll().getAddChordArea();
    harness->click ({ add.getCentreX(), add.getY() + 40.0f }, &roll());
    harness->separateGestures();
    EXPECT_EQ (roll().getChordEvents().size(), 2u);
    EXPECT_EQ (editor->pianoRollTitle.getText(), "Piano Roll | 2 bars");
    click (editor->chordEditPopover.cancelButton);
    EXPECT_EQ (editor->pianoRollTitle.getText(), "Piano Roll | 1 bar");

    // Scrolled to the bottom, the view stays there when a chord with a wider range arrives.
    const auto before = roll().getHeight();
    ASSERT_GT (before, view.getHeight()) << "the roll scrolls";
    view.setViewPosition (0, before - view.getHeight());
    editor->commitProgressionTokens (tokenizeProgression ("C E7/G# B13"), "Status: Chord updated");
    ASSERT_TRUE (ProcessorTestSupport::bankIsCurrent (*processor));
    tick();
    ASSERT_GT (roll().getHeight(), before) << "the new chords widen the range";
    EXPECT_EQ (view.getViewPositionY(), roll().getHeight() - view.getHeight()) << "still at the bottom";
    EXPECT_EQ (editor->pianoRollTitle.getText(), "Piano Roll | 3 bars");
    savePng (*editor, "roll/pinned-bottom");

    // Higher up, the view keeps its place as the roll changes.
    view.setViewPosition (0, 10);
    editor->commitProgressionTokens (tokenizeProgression ("C"), "Status: Chord updated");
    ASSERT_TRUE (ProcessorTestSupport::bankIsCurrent (*processor));
    tick();
    EXPECT_EQ (view.getViewPositionY(), juce::jmin (10, roll().getHeight() - view.getHeight()));
}

TEST_F (RollFeedOnScreen, ThePopoverTakesANewPalette)
{
    using namespace tavrin::theme;
    auto& apply = editor->chordEditPopover.applyButton;
    const auto before = apply.findColour (juce::TextButton::buttonColourId);
    ASSERT_EQ (before, tavrin::themeColour (surface0));

    // The other mode of the current family (always another palette) arrives as the user's choice does: the
    // stored setting changes, and the editor's theme poll applies it.
    const auto& theme = tavrin::currentTheme();
    ASSERT_TRUE (tavrin::writeThemeSetting (editor->themeAttachment.getSettingsStore(),
                                            { theme.family, theme.isDark ? light : dark }));
    editor->themeAttachment.pollThemeSettings();
    ComponentHarness::pump (30);
    ASSERT_NE (tavrin::themeColour (surface0), before);

    EXPECT_EQ (apply.findColour (juce::TextButton::buttonColourId), tavrin::themeColour (surface0));
    EXPECT_EQ (apply.findColour (juce::TextButton::textColourOffId), tavrin::accentTextColour());
    EXPECT_EQ (editor->chordEditPopover.rootChips[0].findColour (juce::TextButton::buttonColourId), tavrin::themeColour (surface0));
    EXPECT_EQ (editor->chordEditPopover.lengthField.findColour (juce::TextEditor::textColourId), tavrin::themeColour (text));
}
