/*
 * Tests the chord edit popover at three levels. Pure layout arithmetic goes through
 * layOutChordEditPopover with a fixed six-pixel-a-character measure. State and history are driven
 * by direct calls. On-screen behaviour is exercised in a ComponentHarness window where real
 * clicks, keys and right-clicks reach the popover. Every callback the popover raises is appended
 * to a string log in firing order, so each test compares the exact sequence of reports. Menus are
 * never shown: the fixture's presenter records their items and ticks and keeps the result
 * callback, and each test answers it later with a chosen result.
 */
#include "editing/ChordEditPopover.h"
#include "editing/PopoverTestLookAndFeel.h"
#include "kit/interface/InterfaceTestSupport.h"
#include "kit/interface/ThemeTestSupport.h"
#include "support/ComponentHarness.h"

namespace
{
    using Rect = juce::Rectangle<int>;

    /** Six pixels a character at any size, so widths in the tables can be worked out by hand. */
    float fixedWidth (const juce::String& text, float, bool)
    {
        // Ignores the size and flag arguments and returns six times the character count, so
        // "Am7/G" measures 30 and every expected width below can be checked by hand.
        return 6.0f * (float) text.length();
    }

    // Height 335, an Am7/G caption, no bass rows and an open chord are the defaults. Tests vary
    // only width, mode, rows, the bass in force, caption and whether a chord is open, so every
    // expected rectangle follows from these and fixedWidth.
    ChordEditLayout layOut (int width, bool expert, std::vector<BassChipChoice> rows = {}, juce::String bass = "None",
                            juce::String caption = "Am7/G", bool hasChord = true)
    {
        ChordEditLayoutInput input;
        input.width = width;
        input.height = 335;
        input.expertMode = expert;
        input.hasChord = hasChord;
        input.caption = caption;
        input.bassChoices = std::move (rows);
        input.bass = bass;
        return layOutChordEditPopover (input, fixedWidth);
    }

    // Five bass rows with "Other" last at index 4; the packing tests expect that last row to keep
    // its place even when rows before it are dropped.
    const std::vector<BassChipChoice> gRows { { "Root", "None", "" }, { "3rd B", "B", "" }, { "5th D", "D", "" },
                                              { "Pedal C", "C", "" }, { "Other", "", "" } };

    /** What the popover reported, in order. */
    struct Calls
    {
        // One entry per callback, formatted with its arguments, so a test can compare the whole
        // ordered sequence in one assertion.
        std::vector<juce::String> log;

        void install (ChordEditPopover& p)
        {
            p.onApply = [this] (int i, const juce::String& t) { log.push_back ("apply " + juce::String (i) + " " + t); };
            // Records visibility at the moment onCancel runs, which lets a test show the popover
            // hid itself before reporting.
            p.onCancel = [this, &p] { log.push_back (juce::String ("cancel") + (p.isVisible() ? " shown" : " hidden")); };
            p.onDraftChanged = [this] (int i, const juce::String& t) { log.push_back ("draft " + juce::String (i) + " " + t); };
            p.onLayoutChanged = [this] { log.push_back ("layout"); };
            p.onHoldStart = [this] { log.push_back ("holdStart"); };
            p.onHoldEnd = [this] { log.push_back ("holdEnd"); };
            p.onPreview = [this] (int i, const juce::String& t) { log.push_back ("preview " + juce::String (i) + " " + t); };
            p.onStopPreview = [this] { log.push_back ("stopPreview"); };
            p.onInsertBeside = [this] (int i, bool before) { log.push_back ("insert " + juce::String (i) + (before ? " before" : " after")); };
            p.onRemove = [this] (int i) { log.push_back ("remove " + juce::String (i)); };
        }

        std::vector<juce::String> take()
        {
            // The clear follows the move because a moved-from vector is valid but has unspecified
            // contents, and take() must leave the log empty for the next comparison.
            auto taken = std::move (log);
            log.clear();
            return taken;
        }
    };

    using Log = std::vector<juce::String>;

    /** A popover in a window, opened on a chord, with every callback recorded and menus captured. */
    class ChordEditPopoverOnScreen : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // Runs before anything touches the screen, because this fixture relies on a real
            // display for focus, clicks and key presses.
            VELTRANE_REQUIRE_DISPLAY();
            popover.setLookAndFeel (&lookAndFeel);
            // An empty source limits the idea rows to what the popover adds itself; the idea tests
            // install their own source.
            popover.setSuggestionSource ([] (const SuggestionContext&) { return std::vector<ChordSuggestion> {}; });
            // Replaces showing a menu: the presenter stores the target, items and ticks of the
            // last menu, so a test can inspect and answer it synchronously.
            popover.setMenuPresenter ([this] (const juce::PopupMenu& menu, juce::Component& target, std::function<void (int)> onResult)
            {
                menuTarget = &target;
                menuItems.clear();
                menuTicks.clear();

                // Items and ticks are stored in the same menu order, so a test can find an item by
                // text and read which one is ticked.
                for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
                {
                    menuItems.add (it.getItem().text);
                    menuTicks.add (it.getItem().isTicked);
                }

                // By the way these tests answer it, result 0 means a dismissed menu and a pick is
                // the item's position plus one.
                menuResult = std::move (onResult);
            });
            calls.install (popover);
            // The 580 by 335 window matches the width and height the layout tables use, so
            // on-screen bounds agree with them.
            window = std::make_unique<ComponentHarness> (popover, Rect (60, 60, 580, 335));
        }

        void TearDown() override
        {
            // The window goes first so the popover is out of its window before its look-and-feel
            // pointer is cleared.
            window.reset();
            popover.setLookAndFeel (nullptr);
        }

        void open (const juce::String& token, int index = 3)
        {
            // The final false opens an existing chord; tests pass true for a chord not yet in the
            // draft, which hides the insert and remove controls.
            popover.openForChord (index, parseProgressionToken (token), false);
            // Pumping lets queued messages from opening arrive, and take() then drops whatever
            // opening reported, so each test starts with an empty log. The default index 3 is why
            // logs read "draft 3".
            ComponentHarness::pump (20);
            calls.take();
        }

        /** Types over the whole length field (focusing it again should the window have lost focus). */
        void type (const juce::String& text)
        {
            // A failed ASSERT here returns only from this helper: the calling test carries on with
            // the failure recorded.
            ASSERT_TRUE (window->focus (popover.lengthField));
            // Selecting all first makes the typed text replace the field's contents instead of
            // being inserted at the caret.
            popover.lengthField.selectAll();
            window->typeText (text);
            ComponentHarness::pump (30);
        }

        void leaveField()
        {
            // Focusing the popover itself takes focus from the field, which then shows its label
            // again.
            popover.grabKeyboardFocus();
            ComponentHarness::pump (30);
        }

        void click (juce::Component& target)
        {
            // Successive clicks are kept as separate gestures, so each one reaches its target as a
            // click of its own.
            window->separateGestures();
            window->clickOn (target);
        }

        // Declared first so it is destroyed last, after the window, popover and look-and-feel are
        // gone.
        tavrin::testing::ScopedThemeReset themeReset;
        PopoverTestLookAndFeel lookAndFeel;
        ChordEditPopover popover;
        Calls calls;
        std::unique_ptr<ComponentHarness> window;

        // Set by the presenter to the control that asked for the last menu, so tests can check
        // which control opened it.
        juce::Component* menuTarget = nullptr;
        juce::StringArray menuItems;
        juce::Array<bool> menuTicks;
        // Result callback of the last captured menu; calling it stands in for the user's pick.
        std::function<void (int)> menuResult;
    };
}

//==============================================================================
TEST (ChordEditPopoverLayout, PlacesTheHeaderAndContentColumn)
{
    // The header runs right to left: Cancel 78 wide at the content's right edge, then Apply 128,
    // Expert 72 and Easy 72, with 8 between buttons except Easy and Expert, which touch. At 580
    // that gives 555 - 78 = 477, 477 - 8 - 128 = 341, 341 - 8 - 72 = 261 and 261 - 72 = 189.
    struct Case { int width; Rect cancel, apply, easy, expert; int contentX, contentWidth; };
    // Content is the width less 25 a side, up to 880, and is centred beyond that, so 1000 gives
    // (1000 - 880) / 2 = 60. At 300 Easy shrinks to 28 and Expert to zero. At 100 only Cancel
    // remains, cut to the 50-pixel content width.
    const Case cases[] {
        { 580, { 477, 8, 78, 29 }, { 341, 8, 128, 29 }, { 189, 8, 72, 29 }, { 261, 8, 72, 29 }, 25, 530 },
        { 1000, { 897, 8, 78, 29 }, { 761, 8, 128, 29 }, { 609, 8, 72, 29 }, { 681, 8, 72, 29 }, 60, 880 },
        { 300, { 197, 8, 78, 29 }, { 61, 8, 128, 29 }, { 25, 8, 28, 29 }, { 53, 8, 0, 29 }, 25, 250 },
        { 100, { 25, 8, 50, 29 }, {}, {}, {}, 25, 50 },
    };

    for (const auto& c : cases)
    {
        const auto layout = layOut (c.width, false);
        EXPECT_EQ (layout.cancel, c.cancel) << c.width;
        EXPECT_EQ (layout.apply, c.apply) << c.width;
        EXPECT_EQ (layout.easy, c.easy) << c.width;
        EXPECT_EQ (layout.expert, c.expert) << c.width;
        EXPECT_EQ (layout.contentX, c.contentX) << c.width;
        EXPECT_EQ (layout.contentWidth, c.contentWidth) << c.width;
    }

    // Easy mode at 580: "More ideas" flush right, five rows of 27 from y 137.
    const auto easy = layOut (580, false);
    // "More ideas" is 96 wide against the right edge, 555 - 96 = 459. Rows follow 27 apart, so row
    // 4 starts at 137 + 4 * 27 = 245.
    EXPECT_EQ (easy.moreIdeas, Rect (459, 116, 96, 18));
    EXPECT_EQ (easy.suggestionRows[0], Rect (25, 137, 530, 27));
    EXPECT_EQ (easy.suggestionRows[4], Rect (25, 245, 530, 27));
    // Easy mode gives the expert chips and quick-chords button no bounds.
    EXPECT_TRUE (easy.rootChips[0].isEmpty());
    EXPECT_TRUE (easy.quickChords.isEmpty());

    // Without a chord only the header has room.
    const auto empty = layOut (580, false, gRows, "None", "C", false);
    // With hasChord false the header is placed exactly as with a chord, while preview, length
    // group, bass chips and idea rows all get empty bounds.
    EXPECT_EQ (empty.cancel, Rect (477, 8, 78, 29));
    EXPECT_TRUE (empty.preview.isEmpty());
    EXPECT_TRUE (empty.lengthGroup.isEmpty());
    EXPECT_TRUE (empty.bassChips[0].isEmpty());
    EXPECT_TRUE (empty.suggestionRows[0].isEmpty());
}

TEST (ChordEditPopoverLayout, SplitsTheExpertChipRows)
{
    // Expert mode at 580 stacks root chips in two rows, then qualities at y 172, extensions at 202
    // and quick chords at 233, each block starting at x 109.
    const auto layout = layOut (580, true);

    // Sharps over the naturals like a keyboard: C# D# F# G# A#, then C D E F G A B.
    EXPECT_EQ (layout.rootChips[1], Rect (140, 116, 71, 20));
    // Chip indices count semitones from C, so indices 1, 3 and 10 are sharps in the upper row and
    // 0, 2 and 11 are naturals in the lower one.
    EXPECT_EQ (layout.rootChips[3], Rect (217, 116, 71, 20));
    EXPECT_EQ (layout.rootChips[10], Rect (448, 116, 75, 20));
    EXPECT_EQ (layout.rootChips[0], Rect (109, 139, 59, 24));
    EXPECT_EQ (layout.rootChips[2], Rect (173, 139, 59, 24));
    EXPECT_EQ (layout.rootChips[11], Rect (493, 139, 62, 24));
    EXPECT_EQ (layout.qualityChips[0], Rect (109, 172, 60, 24));
    EXPECT_EQ (layout.qualityChips[6], Rect (493, 172, 62, 24));
    EXPECT_EQ (layout.extensionChips[1], Rect (173, 202, 60, 24));
    EXPECT_EQ (layout.extensionChips[6], Rect (493, 202, 62, 24));
    EXPECT_EQ (layout.quickChords, Rect (109, 233, 260, 22));
    // Expert mode leaves the ideas area without room.
    EXPECT_TRUE (layout.moreIdeas.isEmpty());
    EXPECT_TRUE (layout.suggestionRows[0].isEmpty());

    const auto wide = layOut (1000, true);
    // At 1000 the chip block moves right by 35, the same amount the content's left edge moves from
    // 25 to 60.
    EXPECT_EQ (wide.qualityChips[0].getX(), 144);
    EXPECT_EQ (wide.quickChords, Rect (144, 233, 260, 22));
}

TEST (ChordEditPopoverLayout, SizesTheCaptionAndItsNeighbours)
{
    // Preview width is the caption's measured width plus 40, kept between 120 and half the
    // content, and the preview is centred. "Am7/G" gives 30 + 40 = 70, raised to 120 at (580 -
    // 120) / 2 = 230. The 19-character caption gives 154 at 213. The long caption is capped at 530
    // / 2 = 265 at 158.
    struct Case { const char* caption; int width; Rect preview; };
    const Case cases[] {
        { "Am7/G", 580, { 230, 52, 120, 40 } },                                   // narrow caption: 120
        { "Cmaj13(#11)/G#{V/V}", 580, { 213, 52, 154, 40 } },                     // 114 + 40
        { "Cmaj13(#11)/G#{V/V} with a much longer tail", 580, { 158, 52, 265, 40 } }, // half the content
        { "", 580, { 230, 52, 120, 40 } },
    };

    for (const auto& c : cases)
    {
        const auto layout = layOut (c.width, false, {}, "None", c.caption);
        EXPECT_EQ (layout.preview, c.preview) << c.caption;
        // Both insert buttons are 22 square at y 61 and sit 21 pixels clear of the preview on
        // either side, whatever the caption's width.
        EXPECT_EQ (layout.addBefore, Rect (c.preview.getX() - 43, 61, 22, 22)) << c.caption;
        EXPECT_EQ (layout.addAfter, Rect (c.preview.getRight() + 21, 61, 22, 22)) << c.caption;
    }
}

TEST (ChordEditPopoverLayout, PacksTheBottomRowAndBassChips)
{
    // The bottom row packs from the right edge at 555. Remove is 54 wide at 501 and Rest is 42
    // wide at 501 - 6 - 42 = 453. The 128-wide length group sits 10 further left at 315 and splits
    // into a 28-pixel minus, the 72-wide field inset 2 top and bottom, and a 28-pixel plus.
    const auto layout = layOut (580, false, gRows, "None");
    EXPECT_EQ (layout.remove, Rect (501, 294, 54, 26));
    EXPECT_EQ (layout.rest, Rect (453, 294, 42, 26));
    EXPECT_EQ (layout.lengthGroup, Rect (315, 294, 128, 26));
    EXPECT_EQ (layout.shorter, Rect (315, 294, 28, 26));
    EXPECT_EQ (layout.lengthField, Rect (343, 296, 72, 22));
    EXPECT_EQ (layout.longer, Rect (415, 294, 28, 26));
    // The length label sits 6 left of the group, 315 - 6 - 50 = 259. The bass label starts the row
    // at the content edge, so chips begin at 25 + 44 = 69.
    EXPECT_EQ (layout.lengthLabel, Rect (259, 294, 50, 26));
    EXPECT_EQ (layout.bassLabel, Rect (25, 294, 44, 26));

    // The bass area (69..247) keeps room for "Other": only "Root" fits before it.
    struct Case { const char* bass; const char* otherText; bool otherOn; };
    // For every bass in force only "Root", 42 wide, fits before Other, which lands at 69 + 42 + 4
    // = 115. A bass whose row was dropped (D), or that has no row at all (F#), turns Other on and
    // puts its name in Other's text.
    const Case cases[] {
        { "None", "Other \xe2\x96\xbe", false },
        { "D", "Other: D \xe2\x96\xbe", true },    // 5th D did not fit: Other names it
        { "F#", "Other: F# \xe2\x96\xbe", true },
    };

    for (const auto& c : cases)
    {
        const auto packed = layOut (580, false, gRows, c.bass);
        // "3rd B" and "Pedal C" do not fit in the gap and get empty bounds.
        EXPECT_EQ (packed.bassChips[0], Rect (69, 294, 42, 26)) << c.bass;
        EXPECT_TRUE (packed.bassChips[1].isEmpty());
        EXPECT_TRUE (packed.bassChips[3].isEmpty());
        EXPECT_EQ (packed.otherText, juce::String::fromUTF8 (c.otherText));
        EXPECT_EQ (packed.otherOn, c.otherOn) << c.bass;
        // Other's width is measured from its current text with the same measure, so the chip grows
        // with the bass it names.
        EXPECT_EQ (packed.bassChips[4], Rect (115, 294, quietChipWidth (packed.otherText, fixedWidth), 26));
    }

    // A shorter row later in the list still fits where a longer one did not.
    const std::vector<BassChipChoice> skipping { { "Root", "None", "" }, { "Pedal C#", "C#", "" }, { "5th", "G", "" }, { "Other", "", "" } };
    // "Pedal C#" is too long for the gap after Root, but the shorter "5th" row after it still fits
    // at 115, 36 wide. Since G has a chip of its own, Other stays off.
    const auto skipped = layOut (580, false, skipping, "G");
    EXPECT_TRUE (skipped.bassChips[1].isEmpty());
    EXPECT_EQ (skipped.bassChips[2], Rect (115, 294, 36, 26));
    EXPECT_FALSE (skipped.otherOn);

    // Wide enough, every row is placed in order.
    const auto wide = layOut (1000, false, gRows, "D");
    // At 1000 chips follow one another 4 pixels apart and D's own row is placed, so Other is off.
    EXPECT_EQ (wide.bassChips[1].getX(), wide.bassChips[0].getRight() + 4);
    EXPECT_FALSE (wide.bassChips[3].isEmpty());
    EXPECT_FALSE (wide.otherOn);
}

//==============================================================================
TEST (ChordEditPopover, StartsHiddenInEasyModeForACMajorChord)
{
    // A fresh popover holds chord C at index -1 with a one-bar length and starts hidden in Easy
    // mode with the expert chips hidden. Quick chords offer the seven chords of C Major.
    ChordEditPopover popover;
    EXPECT_FALSE (popover.isVisible());
    EXPECT_EQ (popover.getTitle(), "Chord Progression Editor");
    EXPECT_EQ (popover.getPanelTitle(), "Chord Progression Editor");
    EXPECT_TRUE (popover.getWantsKeyboardFocus());
    EXPECT_TRUE (popover.easyButton.getToggleState());
    EXPECT_FALSE (popover.expertButton.getToggleState());
    EXPECT_FALSE (popover.isExpertMode());
    EXPECT_TRUE (popover.hasChordSelected());
    EXPECT_EQ (popover.getChordIndex(), -1);
    EXPECT_EQ (popover.getChordText(), "C");
    EXPECT_EQ (popover.lengthField.getText(), "1 bar");
    EXPECT_EQ (popover.quickChordsButton.getButtonText(), "Quick chords in C Major");
    EXPECT_EQ (popover.quickChordsButton.getTooltip(), "Choose a chord from C Major");
    EXPECT_TRUE (popover.quickChordsButton.isEnabled());
    EXPECT_EQ (popover.getQuickChoices().size(), 7u);
    EXPECT_FALSE (popover.quickChordsButton.isVisible());
    EXPECT_FALSE (popover.rootChips[0].isVisible());
    EXPECT_TRUE (popover.previewButton.isVisible());
    EXPECT_TRUE (popover.removeButton.isVisible());

    // The texts the controls carry.
    const std::pair<juce::Component*, const char*> tooltips[] {
        { &popover.shorterButton, "Shorter chord; right-click for shortcuts" },
        { &popover.longerButton, "Longer chord; right-click for shortcuts" },
        { &popover.lengthField, "Type any positive bar length; right-click for shortcuts" },
        { &popover.restButton, "Turn this chord into a rest" },
        { &popover.moreIdeasButton, "Show more chord ideas" },
        { &popover.addBeforeButton, "Add a chord before this one" },
        { &popover.addAfterButton, "Add a chord after this one" },
        { &popover.removeButton, "Remove this chord from the progression" },
        { &popover.easyButton, "Guided chord suggestions" },
        { &popover.expertButton, "Detailed chord controls" },
        { &popover.previewButton, "Hold to hear this chord in context" },
    };

    // The cast relies on each listed control being a SettableTooltipClient.
    for (const auto& [component, tip] : tooltips)
        EXPECT_EQ (dynamic_cast<juce::SettableTooltipClient*> (component)->getTooltip(), tip);

    EXPECT_EQ (popover.shorterButton.getButtonText(), juce::String::fromUTF8 ("\xe2\x88\x92"));
    EXPECT_EQ (popover.moreIdeasButton.getButtonText(), juce::String::fromUTF8 ("More ideas \xe2\x80\xba"));
    EXPECT_EQ (popover.applyButton.getButtonText(), "Apply & Close");
    EXPECT_EQ (popover.qualityChips[6].getButtonText(), "Dim");
    EXPECT_EQ (popover.extensionChipButtons[6].getButtonText(), "More");
    EXPECT_EQ (popover.rootChips[1].getButtonText(), "C#");
}

TEST (ChordEditPopover, ChipsTellWhatFitsTheKey)
{
    ChordEditPopover popover;
    // Opening E in C Major: chip tooltips say whether each note or quality belongs to the key, and
    // the chips matching the open chord are toggled on.
    popover.openForChord (0, parseProgressionToken ("E"), false);

    // Root chip 4 is E and chip 1 is C#, counting semitones from C.
    EXPECT_EQ (popover.rootChips[4].getTooltip(), "E fits C Major");
    EXPECT_EQ (popover.rootChips[1].getTooltip(), "C# is outside C Major");
    EXPECT_TRUE (popover.rootChips[4].getToggleState());
    EXPECT_EQ (popover.qualityChips[2].getTooltip(), "Min fits C Major");
    EXPECT_EQ (popover.qualityChips[0].getTooltip(), "Maj is outside C Major");
    EXPECT_TRUE (popover.qualityChips[0].getToggleState());
    EXPECT_EQ (popover.extensionChipButtons[4].getTooltip(), "maj7 is outside C Major");
    EXPECT_EQ (popover.extensionChipButtons[6].getTooltip(), "More colors");
    // Chips outside the key draw their text in a different colour from chips that fit it.
    EXPECT_NE (popover.rootChips[1].findColour (juce::TextButton::textColourOffId),
               popover.rootChips[4].findColour (juce::TextButton::textColourOffId));

    // An extension only "More" offers: "More" is on and names it.
    popover.openForChord (0, parseProgressionToken ("C13#11"), false);
    EXPECT_TRUE (popover.extensionChipButtons[6].getToggleState());
    EXPECT_EQ (popover.extensionChipButtons[6].getTooltip(), "More colors; selected: 13#11");

    // "dim" has no extension chips beyond "None" and "7": the others are disabled, "More" too.
    popover.openForChord (0, parseProgressionToken ("Bdim"), false);
    // Chip 3 is the "7" extension, which stays usable for dim.
    EXPECT_TRUE (popover.extensionChipButtons[3].isEnabled());
    EXPECT_FALSE (popover.extensionChipButtons[1].isEnabled());
    EXPECT_FALSE (popover.extensionChipButtons[6].isEnabled());

    // A rest disables every chip.
    popover.openForChord (0, parseProgressionToken ("R"), false);
    EXPECT_FALSE (popover.rootChips[0].isEnabled());
    EXPECT_FALSE (popover.previewButton.isEnabled());
    EXPECT_TRUE (popover.getBassChoices().empty());
    EXPECT_EQ (popover.previewButton.captionText, "REST");

    // Changing the key renames the quick-chords button and rebuilds its menu, with each item
    // giving the Roman numeral in A natural minor followed by the chord.
    popover.setKey ("A", "Natural Minor");
    EXPECT_EQ (popover.quickChordsButton.getButtonText(), "Quick chords in A Minor");
    const auto menu = popover.buildQuickChordsMenu();
    juce::StringArray items;

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        items.add (it.getItem().text);

    EXPECT_EQ (items.joinIntoString (","), "i Am,iidim Bdim,III C,iv Dm,v Em,VI F,VII G");
}

TEST (ChordEditPopover, RecordsHistoryOnlyForChangesItMade)
{
    ChordEditPopover popover;
    Calls calls;
    calls.install (popover);

    // Opening at index 2 makes the opened text C the history baseline without reporting anything.
    popover.openForChord (2, parseProgressionToken ("C"), false);
    EXPECT_TRUE (calls.take().empty()); // opening reports nothing

    // A change refreshes the bass rows and caption first, then records, then reports.
    popover.onDraftChanged = [&] (int index, const juce::String& text)
    {
        // This handler reads the caption and the baseline while the report is being made, which
        // shows both were updated before onDraftChanged ran.
        calls.log.push_back ("draft " + juce::String (index) + " " + text + " caption " + popover.previewButton.captionText
                             + " recorded " + popover.getHistory().getBaseline());
    };
    // Duration chip 3 sets two bars, so C becomes C:2.
    popover.selectDurationChip (3);
    EXPECT_EQ (calls.take(), (Log { "draft 2 C:2 caption C recorded C:2" }));
    // A bass is chosen by its position in the state's bass list, looked up here by text.
    popover.selectBassChoice (popover.getState().bassList.indexOfText ("E"));
    EXPECT_EQ (calls.take(), (Log { "draft 2 C/E:2 caption C/E recorded C/E:2" }));
    EXPECT_TRUE (popover.bassChips[1].getToggleState()); // "3rd E"
    popover.selectBassChoice (0);
    calls.take();
    calls.install (popover);
    // The undo stack holds earlier texts oldest first; the current C:2 is the baseline and is not
    // on the stack.
    EXPECT_EQ (popover.getHistory().getUndoStack(), (std::vector<juce::String> { "C", "C:2", "C/E:2" }));

    // 65 changes keep 64 steps.
    for (int i = 0; i < 65; ++i)
        popover.selectDurationChip (i % 2 == 0 ? 4 : 3);

    // Three entries plus 65 changes, each alternating between four and two bars and so each a real
    // change, would make 68, but the stack keeps only the newest 64.
    EXPECT_EQ (popover.getHistory().getUndoStack().size(), 64u);
    calls.take();

    // The popover's own undo (no onUndoRedo installed) loads the text and reports it without a new step.
    const auto before = popover.getHistory().getUndoStack().size();
    // The loop ended on chip 4 (C:4), so one undo restores C:2, reports it as a draft, and moves
    // C:4 onto the redo stack.
    EXPECT_TRUE (popover.keyPressed (juce::KeyPress ('Z', juce::ModifierKeys::ctrlModifier, 0)));
    EXPECT_EQ (popover.getChordText(), "C:2");
    EXPECT_EQ (popover.lengthField.getText(), "2 bars");
    EXPECT_EQ (calls.take(), (Log { "draft 2 C:2" }));
    EXPECT_EQ (popover.getHistory().getUndoStack().size(), before - 1);
    EXPECT_EQ (popover.getHistory().getRedoStack().size(), 1u);

    // A change after an undo empties the redo stack.
    popover.selectDurationChip (0);
    EXPECT_TRUE (popover.getHistory().getRedoStack().empty());
}

//==============================================================================
TEST_F (ChordEditPopoverOnScreen, OpensAChordAndBuildsItWithChips)
{
    // Opened at the fixture's default index 3 with a slash bass and a two-bar length. The state
    // splits the chord into root, family, extension and bass.
    open ("Am7/G:2");
    EXPECT_TRUE (popover.isShowing());
    EXPECT_TRUE (popover.hasKeyboardFocus (false));
    EXPECT_EQ (popover.getState().root(), "A");
    EXPECT_EQ (popover.getState().family(), "m");
    EXPECT_EQ (popover.getState().extension(), "7");
    EXPECT_EQ (popover.getState().bass(), "G");
    EXPECT_EQ (popover.lengthField.getText(), "2 bars");
    EXPECT_EQ (popover.getChordText(), "Am7/G:2");
    EXPECT_EQ (popover.previewButton.captionText, "Am7/G");
    EXPECT_EQ (popover.previewButton.getButtonText(), "Am7/G");

    // The bass chips: the seventh G is on, "Other" plain.
    EXPECT_EQ (popover.bassChips[2].getButtonText(), "7th G");
    EXPECT_TRUE (popover.bassChips[2].getToggleState());
    EXPECT_FALSE (popover.bassChips[0].getToggleState());

    // Switching mode reports only a layout change, never a draft.
    click (popover.expertButton);
    EXPECT_EQ (calls.take(), (Log { "layout" }));
    EXPECT_TRUE (popover.isExpertMode());
    EXPECT_TRUE (popover.rootChips[9].isShowing());
    EXPECT_TRUE (popover.rootChips[9].getToggleState());
    EXPECT_FALSE (popover.easyButton.getToggleState());

    click (popover.rootChips[2]);       // D
    click (popover.qualityChips[0]);    // Maj: the extension goes back to None
    click (popover.extensionChipButtons[3]); // 7
    click (popover.bassChips[0]);       // Root: no slash bass
    // Each click reports the whole chord. D keeps the minor family, seventh and bass. Maj resets
    // the extension. 7 adds one back. Root removes the slash bass.
    EXPECT_EQ (calls.take(), (Log { "draft 3 Dm7/G:2", "draft 3 D/G:2", "draft 3 D7/G:2", "draft 3 D7:2" }));

    // "More" lists the family's other colours, the current one ticked once chosen.
    click (popover.extensionChipButtons[6]);
    ASSERT_EQ (menuTarget, &popover.extensionChipButtons[6]);
    EXPECT_EQ (menuItems[0], "6/9");
    EXPECT_EQ (menuItems.size(), 23);
    // The pick is answered with the item's position plus one, as the presenter expects.
    menuResult (menuItems.indexOf ("13#11") + 1);
    EXPECT_EQ (calls.take(), (Log { "draft 3 D13#11:2" }));
    EXPECT_TRUE (popover.extensionChipButtons[6].getToggleState());
    popover.buildMoreColoursMenu();

    // "Other" picks any bass note from the menu.
    const auto other = popover.getBassChoices().size() - 1;
    // Other is always the last bass row, so its chip index is the number of choices less one.
    click (popover.bassChips[other]);
    ASSERT_EQ (menuTarget, &popover.bassChips[other]);
    // The bass menu starts with None, ticked because D13#11 has no slash bass at this point.
    EXPECT_EQ (menuItems[0], "None");
    EXPECT_TRUE (menuTicks[0]);
    menuResult (menuItems.indexOf ("F#") + 1);
    EXPECT_EQ (calls.take(), (Log { "draft 3 D13#11/F#:2" }));

    // Quick chords: a dismissed menu does nothing, a pick takes the chord and keeps the bass and length.
    click (popover.quickChordsButton);
    ASSERT_EQ (menuTarget, &popover.quickChordsButton);
    // Result 0 is a dismissed menu and changes nothing. Result 2 picks the second quick chord of C
    // Major, Dm, which keeps the F# bass and the two bars.
    menuResult (0);
    EXPECT_TRUE (calls.take().empty());
    menuResult (2);
    EXPECT_EQ (calls.take(), (Log { "draft 3 Dm/F#:2" }));

    click (popover.easyButton);
    EXPECT_EQ (calls.take(), (Log { "layout" }));
    EXPECT_FALSE (popover.rootChips[9].isVisible());

    // Clicks left the keyboard focus with the popover: Return applies the chord built.
    EXPECT_TRUE (popover.hasKeyboardFocus (false));
    // Return reaches the popover because the clicked chips did not take the keyboard focus from
    // it.
    EXPECT_TRUE (window->key (juce::KeyPress::returnKey));
    EXPECT_EQ (calls.take(), (Log { "apply 3 Dm/F#:2" }));
}

TEST_F (ChordEditPopoverOnScreen, PreviewHoldsAndRestEndsTheHoldOnce)
{
    open ("Am7/G:2");
    const auto centre = popover.previewButton.getLocalBounds().getCentre().toFloat();

    // With onPreview installed, a press previews the full chord text and the release stops the
    // preview and ends the hold.
    window->press (centre, &popover.previewButton);
    window->release (centre, &popover.previewButton);
    EXPECT_EQ (calls.take(), (Log { "preview 3 Am7/G:2", "stopPreview", "holdEnd" }));

    // Without an in-context preview the editor is asked to audition the chord itself.
    auto preview = std::move (popover.onPreview);
    popover.onPreview = nullptr;
    window->separateGestures();
    window->press (centre, &popover.previewButton);
    EXPECT_EQ (calls.take(), (Log { "holdStart" }));

    // Turning "Rest" on during the hold ends it once; the release adds nothing.
    popover.restButton.triggerClick();
    ComponentHarness::pump (30);
    window->release (centre, &popover.previewButton);
    EXPECT_EQ (calls.take(), (Log { "stopPreview", "holdEnd", "draft 3 R:2" }));
    EXPECT_FALSE (popover.previewButton.isEnabled());

    // A rest cannot be held.
    popover.onPreview = std::move (preview);
    window->separateGestures();
    // The preview button is disabled for a rest, so even with the handler back the click reports
    // nothing.
    window->click (centre, &popover.previewButton);
    EXPECT_TRUE (calls.take().empty());

    // "+", "+" and "Remove" report the chord's index.
    click (popover.addBeforeButton);
    click (popover.addAfterButton);
    click (popover.removeButton);
    EXPECT_EQ (calls.take(), (Log { "insert 3 before", "insert 3 after", "remove 3" }));

    // A new chord not yet in the draft has none of them.
    popover.openForChord (4, parseProgressionToken ("F"), true);
    EXPECT_FALSE (popover.addBeforeButton.isVisible());
    EXPECT_FALSE (popover.removeButton.isVisible());
    EXPECT_TRUE (popover.getLayout().remove.isEmpty());
}

TEST_F (ChordEditPopoverOnScreen, LengthStepsTypesAndCommits)
{
    open ("Am7/G:2");

    // Each minus halves the length, 2 to 1 to 0.5 to 0.25, and minus is disabled at 0.25. Plus
    // then doubles back to 0.5.
    click (popover.shorterButton);
    click (popover.shorterButton);
    click (popover.shorterButton);
    EXPECT_EQ (calls.take(), (Log { "draft 3 Am7/G:1", "draft 3 Am7/G:0.5", "draft 3 Am7/G:0.25" }));
    EXPECT_FALSE (popover.shorterButton.isEnabled());
    EXPECT_EQ (popover.lengthField.getText(), "0.25 bar");
    click (popover.longerButton);
    EXPECT_EQ (calls.take(), (Log { "draft 3 Am7/G:0.5" }));
    // Unfocused labels below one bar show two decimals and the singular "bar".
    EXPECT_EQ (popover.lengthField.getText(), "0.50 bar");

    // Focusing the field shows the length as typed; a typed lower-case tick length is stored with a "T".
    ASSERT_TRUE (window->focus (popover.lengthField));
    EXPECT_EQ (popover.lengthField.getText(), "0.5");
    // The tick length is stored with an upper-case T. Both steps are enabled because T96 sits at
    // neither end of the range.
    type ("t96");
    EXPECT_EQ (popover.getState().durationText, "T96");
    EXPECT_EQ (popover.getChordText(), "Am7/G:T96");
    EXPECT_TRUE (popover.shorterButton.isEnabled());
    EXPECT_TRUE (popover.longerButton.isEnabled());

    // The field's change messages arrive after the typing and all read the final text: one history step.
    const auto drafts = calls.take();
    ASSERT_FALSE (drafts.empty());
    for (const auto& draft : drafts)
        EXPECT_EQ (draft, "draft 3 Am7/G:T96");
    EXPECT_EQ (popover.getHistory().getBaseline(), "Am7/G:T96");
    EXPECT_EQ (popover.getHistory().getUndoStack().back(), "Am7/G:0.5");

    // Return in the field applies once.
    window->key (juce::KeyPress::returnKey);
    ComponentHarness::pump (30);
    EXPECT_EQ (calls.take(), (Log { "apply 3 Am7/G:T96" }));
    // After Return applies, the field keeps focus and still shows the raw text.
    EXPECT_EQ (popover.lengthField.getText(), "T96");

    // An unusable length changes nothing; leaving the field shows the length in force again.
    type ("0");
    EXPECT_TRUE (calls.take().empty());
    leaveField();
    EXPECT_EQ (popover.lengthField.getText(), "T96");

    // "2 bars" keeps its first word.
    type ("2");
    // A bare number is read as bars.
    EXPECT_EQ (popover.getChordText(), "Am7/G:2");

    // From a typed 10, "−" gives 8, where "+" is disabled.
    type ("10");
    leaveField();
    EXPECT_FALSE (popover.longerButton.isEnabled());
    click (popover.shorterButton);
    EXPECT_EQ (popover.getChordText(), "Am7/G:8");

    // The field shows the length as typed while it has the focus (a window manager may hand it back), else its label.
    EXPECT_EQ (popover.lengthField.getText(), popover.lengthField.hasKeyboardFocus (true) ? "8" : "8 bars");
}

TEST_F (ChordEditPopoverOnScreen, RightClicksOpenTheLengthShortcuts)
{
    open ("Am7/G:2");
    // Replacing onClick counts real clicks, because a right-click must open the menu without
    // clicking the button.
    int clicks = 0;
    popover.shorterButton.onClick = [&] { ++clicks; };

    for (auto* target : std::initializer_list<juce::Component*> { &popover.shorterButton, &popover.lengthField, &popover.longerButton })
    {
        menuTarget = nullptr;
        // Putting the caret at 0 before each right-click lets the test check that a right-click on
        // the field leaves the caret where it was.
        popover.lengthField.setCaretPosition (0);
        window->separateGestures();
        window->rightClick (target->getLocalBounds().getCentre().toFloat(), target);
        ComponentHarness::pump (30);

        EXPECT_EQ (menuTarget, target);
        EXPECT_EQ (menuItems.joinIntoString (","), "0.25 bar,0.50 bar,1 bar,2 bars,4 bars,8 bars");
        // Item 3, two bars, is ticked because the open chord is Am7/G:2.
        EXPECT_EQ (menuTicks.indexOf (true), 3);
        EXPECT_EQ (popover.lengthField.getCaretPosition(), 0);
        EXPECT_FALSE (juce::PopupMenu::dismissAllActiveMenus()); // the field's own menu did not open
    }

    EXPECT_EQ (clicks, 0);
    EXPECT_TRUE (calls.take().empty());

    // Result 5 is the fifth item, 4 bars, reported as a draft like any other length change.
    menuResult (5);
    EXPECT_EQ (calls.take(), (Log { "draft 3 Am7/G:4" }));
}

TEST_F (ChordEditPopoverOnScreen, KeysUndoRedoAndCommit)
{
    open ("C");
    // Together with opening C, these two chips give the history C, C:2, C:4.
    popover.selectDurationChip (3);   // C:2
    popover.selectDurationChip (4);   // C:4
    calls.take();
    ASSERT_TRUE (window->focus (popover));

    const juce::KeyPress undo ('Z', juce::ModifierKeys::ctrlModifier, 0);
    const juce::KeyPress redo ('Z', juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier, 0);

    // Two undos walk back from C:4 to C:2 to C, each reported as a draft.
    EXPECT_TRUE (window->key (undo));
    EXPECT_TRUE (window->key (undo));
    EXPECT_EQ (popover.getChordText(), "C");
    EXPECT_TRUE (window->key (undo));  // nothing left, still consumed
    EXPECT_TRUE (window->key (redo));
    EXPECT_TRUE (window->key (redo));
    EXPECT_EQ (popover.getChordText(), "C:4");
    EXPECT_EQ (calls.take(), (Log { "draft 3 C:2", "draft 3 C", "draft 3 C:2", "draft 3 C:4" }));

    // With the editor's history installed the keys go there instead.
    popover.onUndoRedo = [this] (bool isRedo) { calls.log.push_back (isRedo ? "redo" : "undo"); };
    // With onUndoRedo set, lower-case Ctrl+z still counts as undo, and the popover's text stays
    // C:4 because the handler owns history. Ctrl+Alt+Z and Escape are left unconsumed.
    EXPECT_TRUE (window->key (juce::KeyPress ('z', juce::ModifierKeys::ctrlModifier, 0)));
    EXPECT_TRUE (window->key (redo));
    EXPECT_FALSE (window->key (juce::KeyPress ('Z', juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::altModifier, 0)));
    EXPECT_FALSE (window->key (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_EQ (calls.take(), (Log { "undo", "redo" }));
    EXPECT_EQ (popover.getChordText(), "C:4");

    EXPECT_TRUE (window->key (juce::KeyPress::returnKey));
    EXPECT_EQ (calls.take(), (Log { "apply 3 C:4" }));
}

TEST_F (ChordEditPopoverOnScreen, ApplyStaysOpenAndCancelHidesFirst)
{
    open ("Am7/G:2");
    // Apply reports the text and leaves the popover open. Cancel hides it before calling onCancel,
    // as "hidden" in the log shows.
    click (popover.applyButton);
    EXPECT_EQ (calls.take(), (Log { "apply 3 Am7/G:2" }));
    EXPECT_TRUE (popover.isVisible());

    click (popover.cancelButton);
    EXPECT_EQ (calls.take(), (Log { "cancel hidden" }));
    EXPECT_FALSE (popover.isVisible());

    // Without a chord: only the header, and Apply reports an empty text.
    popover.openWithoutChord();
    ComponentHarness::pump (20);
    EXPECT_TRUE (popover.isVisible());
    EXPECT_FALSE (popover.hasChordSelected());
    EXPECT_EQ (popover.getChordIndex(), -1);
    EXPECT_FALSE (popover.previewButton.isVisible());
    EXPECT_FALSE (popover.easyButton.isVisible());
    EXPECT_FALSE (popover.lengthField.isVisible());
    EXPECT_TRUE (popover.applyButton.isVisible());
    // Without a chord, Apply reports index -1 and an empty text, hence the trailing space in the
    // log entry.
    click (popover.applyButton);
    EXPECT_EQ (calls.take(), (Log { "apply -1 " }));
}

TEST_F (ChordEditPopoverOnScreen, DrawsExpertAndEmptyStates)
{
    using namespace tavrin::theme;
    const auto& theme = tavrin::currentTheme();

    // A four-chord draft with Am7/G:2 at position 1, so the neighbours are the tokens on either
    // side, C and F.
    std::vector<ProgressionToken> draft;
    for (const auto* text : { "C", "Am7/G:2", "F", "G7" })
        draft.push_back (parseProgressionToken (text));

    popover.setSuggestionContext (draft, 1, true, "Space");
    open ("Am7/G:2", 1);
    // Neighbour texts come from the suggestion context's draft at the opened position.
    EXPECT_EQ (popover.previousNeighbourText(), "C");
    EXPECT_EQ (popover.nextNeighbourText(), "F");

    click (popover.expertButton);
    // Chip 10 is A#, outside C Major, which makes the chip drawn below a toggled out-of-key one.
    click (popover.rootChips[10]);  // A#: outside C Major
    // D# has no bass row of its own for this chord, so Other turns on and names it.
    popover.selectBassChoice (popover.getState().bassList.indexOfText ("D#"));
    ComponentHarness::pump (30);
    const auto otherChip = popover.getBassChoices().size() - 1;
    EXPECT_TRUE (popover.bassChips[otherChip].getToggleState());
    EXPECT_EQ (popover.bassChips[otherChip].getButtonText(), juce::String::fromUTF8 ("Other: D# \xe2\x96\xbe"));
    // Writes the painted popover to an image file for inspection; the assertions below check
    // pixels directly.
    savePng (popover, "editing/chord-edit-popover-expert");

    const auto image = paintToImage (popover);
    EXPECT_TRUE (coloursClose (image.getPixelAt (12, 30), theme.colour (base)));           // header band
    EXPECT_TRUE (coloursClose (image.getPixelAt (12, 200), theme.colour (mantle)));        // body
    const auto group = popover.getLayout().lengthGroup;
    // Sampled 31 pixels into the group, just clear of the 28-pixel minus button, so the group's
    // own background shows.
    EXPECT_TRUE (coloursClose (image.getPixelAt (group.getX() + 31, group.getY() + 4), theme.colour (surface0))); // length group
    const auto chip = popover.rootChips[10].getBounds();
    EXPECT_TRUE (popover.rootChips[10].getToggleState());
    // A toggled chip draws mauve at 32% opacity over the body colour, matched within a tolerance
    // of 4.
    EXPECT_TRUE (coloursClose (image.getPixelAt (chip.getX() + 3, chip.getCentreY()),
                               theme.colour (mantle).overlaidWith (theme.colour (mauve).withAlpha (0.32f)), 4)); // toggled chip

    popover.openWithoutChord();
    ComponentHarness::pump (20);
    savePng (popover, "editing/chord-edit-popover-no-chord");
    const auto empty = paintToImage (popover);
    // Without a chord the body holds only background colour at this point.
    EXPECT_TRUE (coloursClose (empty.getPixelAt (290, 200), theme.colour (mantle)));
    EXPECT_TRUE (coloursClose (empty.getPixelAt (12, 30), theme.colour (base)));
}

//==============================================================================
namespace
{
    // Builds suggestions in the given order from degree, root offset and quality, with no role, so
    // a test controls the ranking exactly.
    std::vector<ChordSuggestion> ranked (std::initializer_list<std::tuple<int, int, const char*>> ideas)
    {
        std::vector<ChordSuggestion> list;

        for (const auto& [degree, rootOffset, quality] : ideas)
        {
            ChordSuggestion s;
            s.degree = degree;
            s.rootOffset = rootOffset;
            s.quality = quality;
            s.role = SuggestionRole::None;
            list.push_back (s);
        }

        return list;
    }

    // Collects the chord texts of visible rows only, top to bottom, so hidden rows do not count.
    juce::StringArray shownChords (const ChordEditPopover& popover)
    {
        juce::StringArray chords;

        for (const auto& row : popover.suggestionRows)
            if (row.isVisible())
                chords.add (row.getChordText());

        return chords;
    }
}

TEST (ChordEditPopover, AsksItsOwnMoodTable)
{
    std::vector<ProgressionToken> draft;
    for (const auto* text : { "C", "Am", "F", "G7" })
        draft.push_back (parseProgressionToken (text));

    // No source is set on this popover, so its ideas come from its own mood table for D Dorian and
    // the Melancholy mood.
    ChordEditPopover popover;
    popover.setKey ("D", "Dorian");
    popover.setSuggestionContext (draft, 2, true, "Melancholy");
    popover.openForChord (2, parseProgressionToken ("F"), false);

    SuggestionDraft same;
    same.tokens = draft;
    same.tokenPosition = 2;
    same.editingExisting = true;
    same.moodName = "Melancholy";
    same.keyRoot = "D";
    same.scaleName = "Dorian";
    MoodTable table;
    // The expected list is built independently from the same draft fields and a fresh MoodTable,
    // so equality shows the popover asked the same question.
    const auto expected = buildPopoverSuggestions (same, [&table] (const SuggestionContext& c) { return table.suggestChords (c); });

    ASSERT_GE (expected.size(), 7u);
    EXPECT_TRUE (popover.getSuggestions() == expected);
    EXPECT_EQ (popover.suggestionRows[0].getLabelText(), expected[0].label);
    // The first idea in the list carries the best-fit badge.
    EXPECT_EQ (popover.suggestionRows[0].getBadge(), ContextualChordSuggestionButton::bestFit);
}

TEST_F (ChordEditPopoverOnScreen, IdeasRotateBadgeAndApply)
{
    // Seven ideas in C Major: C, G7, Am, Ab (outside), F, Dm, Em.
    popover.setSuggestionSource ([] (const SuggestionContext&)
    {
        // The fourth entry, Ab with degree -1, is the one outside C Major.
        return ranked ({ { 0, 0, "" }, { 4, 7, "7" }, { 5, 9, "m" }, { -1, 8, "major" }, { 3, 5, "" }, { 1, 2, "m" }, { 2, 4, "m" } });
    });
    std::vector<ProgressionToken> draft;
    for (const auto* text : { "C", "Am", "F", "G7" })
        draft.push_back (parseProgressionToken (text));
    // Position 2 is where F sits in the draft, matching the chord opened below.
    popover.setSuggestionContext (draft, 2, true, "Space");
    open ("F", 2);

    // Seven entries plus the key's B diminished: five rows and "More ideas".
    ASSERT_EQ (popover.getSuggestions().size(), 8u);
    EXPECT_EQ (shownChords (popover).joinIntoString (" "), "C G7 Am Ab F");
    EXPECT_TRUE (popover.moreIdeasButton.isVisible());

    // Badge numbers follow badgeText below: 1 best fit, 2 current, 3 outside key. F is current
    // because it is the open chord.
    const int badges[] { 1, 0, 0, 3, 2 };   // Best fit, none, none, Outside key, Current (F is the chord)
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ (popover.suggestionRows[i].getBadge(), badges[i]) << i;

    EXPECT_TRUE (popover.suggestionRows[4].getToggleState());
    EXPECT_EQ (popover.suggestionRows[1].getButtonText(), "V G7");
    EXPECT_EQ (popover.suggestionRows[1].getTooltip(), "Builds tension toward home. Click to use, hold to hear it in context.");
    // Ab is labelled "bVI" relative to C.
    EXPECT_EQ (popover.suggestionRows[3].getLabelText(), "bVI");
    savePng (popover, "editing/chord-edit-popover-easy");

    {
        using namespace tavrin::theme;
        const auto& theme = tavrin::currentTheme();
        const auto image = paintToImage (popover);
        const auto current = popover.suggestionRows[4].getBounds();
        EXPECT_TRUE (coloursClose (image.getPixelAt (12, 30), theme.colour (base)));
        // The current row is filled with surface1, while a plain row shows the body colour.
        EXPECT_TRUE (coloursClose (image.getPixelAt (current.getX() + 4, current.getCentreY()), theme.colour (surface1)));
        EXPECT_TRUE (coloursClose (image.getPixelAt (popover.suggestionRows[1].getX() + 4, popover.suggestionRows[1].getBounds().getCentreY()),
                                   theme.colour (mantle)));
    }

    const char* badgeTexts[] { "", "Best fit", "Current", "Outside key" };
    for (int b = 0; b < 4; ++b)
        EXPECT_EQ (ContextualChordSuggestionButton::badgeText (b), badgeTexts[b]);

    // "More ideas" rotates by five; "Best fit" stays with entry 0 wherever it shows.
    click (popover.moreIdeasButton);
    EXPECT_EQ (shownChords (popover).joinIntoString (" "), "Dm Em Bdim C G7");
    EXPECT_EQ (popover.suggestionRows[3].getBadge(), ContextualChordSuggestionButton::bestFit);
    click (popover.moreIdeasButton);
    EXPECT_EQ (shownChords (popover).joinIntoString (" "), "Am Ab F Dm Em");
    EXPECT_EQ (popover.getSuggestionOffset(), 2);

    // Expert hides the rows; Easy shows them again at the same offset.
    click (popover.expertButton);
    EXPECT_TRUE (shownChords (popover).isEmpty());
    EXPECT_FALSE (popover.moreIdeasButton.isVisible());
    click (popover.easyButton);
    EXPECT_EQ (shownChords (popover).joinIntoString (" "), "Am Ab F Dm Em");
    calls.take();

    // A quick click uses the idea and keeps the length and bass.
    click (popover.suggestionRows[3]);
    EXPECT_EQ (calls.take(), (Log { "draft 2 Dm" }));
    EXPECT_TRUE (popover.suggestionRows[3].getToggleState());
    EXPECT_EQ (popover.suggestionRows[3].getBadge(), ContextualChordSuggestionButton::current);

    // Held for 250 ms it plays in context instead, and the release does not select it.
    auto& row = popover.suggestionRows[1];
    const auto centre = row.getLocalBounds().getCentre().toFloat();
    window->separateGestures();
    window->press (centre, &row);
    // The press starts the hold timer, and calling timerCallback directly stands in for the 250 ms
    // wait.
    EXPECT_TRUE (row.isTimerRunning());
    row.timerCallback();
    EXPECT_TRUE (row.isHolding());
    window->release (centre, &row);
    // Row 1 at offset 2 is Ab. It previews at index 2 and stops on release, while the chord stays
    // Dm.
    EXPECT_EQ (calls.take(), (Log { "preview 2 Ab", "stopPreview" }));
    EXPECT_EQ (popover.getChordText(), "Dm");

    // With "Rest" on no row is current.
    click (popover.restButton);
    calls.take();
    for (const auto& r : popover.suggestionRows)
        EXPECT_NE (r.getBadge(), ContextualChordSuggestionButton::current);
}

TEST_F (ChordEditPopoverOnScreen, FewIdeasShowFewRows)
{
    // C pentatonic major has four usable triads (E has none): four rows, no "More ideas".
    popover.setKey ("C", "Pent. Major");
    // Index 0 opens C at the start of the progression.
    open ("C", 0);
    EXPECT_EQ (shownChords (popover).joinIntoString (" "), "C Dsus4 Gsus4 Am");
    // The unused fifth row is hidden and holds no chord text.
    EXPECT_FALSE (popover.suggestionRows[4].isVisible());
    EXPECT_EQ (popover.suggestionRows[4].getChordText(), "");
    EXPECT_FALSE (popover.moreIdeasButton.isVisible());

    // One ranked idea more makes exactly five: still no "More ideas".
    popover.setSuggestionSource ([] (const SuggestionContext&) { return ranked ({ { -1, 8, "major" } }); });
    // rebuildSuggestions asks the new source again, and the ranked idea is listed before the key's
    // four chords.
    popover.rebuildSuggestions();
    EXPECT_EQ (shownChords (popover).joinIntoString (" "), "Ab C Dsus4 Gsus4 Am");
    EXPECT_FALSE (popover.moreIdeasButton.isVisible());

    // An unknown key root gives no ideas at all (the key falls back to C, so only a bad draft key can).
    SuggestionDraft bad;
    bad.keyRoot = "H";
    // The ranked idea is dropped as well, so the whole list is empty, not only the key's own
    // chords.
    EXPECT_TRUE (buildPopoverSuggestions (bad, [] (const SuggestionContext&) { return ranked ({ { 0, 0, "" } }); }).empty());
}

