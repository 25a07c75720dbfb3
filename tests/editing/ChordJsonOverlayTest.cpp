/*
 * Tests for the overlay where chord preset JSON is typed or pasted. They cover the pure layout
 * arithmetic, the texts and field setup, the word-wrap rule for long unbroken runs, the themed
 * paste icon SVG and the painted colours in dark and light themes. On-screen tests then drive
 * clicks, keys and pointer moves through ComponentHarness. Reports records the onPresetApplied,
 * onPaletteApplied and onClosed callbacks in order, so a test can check that APPLY hands the data
 * over, hides the overlay and only then reports closed. The fixture swaps clipboardText for a
 * lambda that returns its clipboard string, so paste tests read the system clipboard only where
 * one test restores the default.
 */
#include "editing/ChordJsonOverlay.h"
#include "editing/HostilePresetTexts.h"
#include "kit/interface/ColourRules.h"
#include "kit/interface/InterfaceTestSupport.h"
#include "kit/interface/LookAndFeelColours.h"
#include "kit/interface/RoundedShapes.h"
#include "kit/interface/ThemeTestSupport.h"
#include "support/ComponentHarness.h"

namespace
{
    juce::Colour themeColour (tavrin::theme::ColourSlot slot)
    {
        // Reads the slot from whichever theme is current, so the value changes after setTheme.
        return tavrin::currentTheme().colour (slot);
    }

    // Exact status text that paste shows for any clipboard text it refuses; tests compare it
    // literally.
    const juce::String notRecognized ("Clipboard JSON is not recognized by Veltrane.");

    /** What the overlay reported, in order. */
    struct Reports
    {
        // Callback names in the order they fired.
        juce::StringArray events;
        // The last preset or palette handed over; a single preset is stored as a one-item list.
        std::vector<ChordPreset> presets;

        void attach (ChordJsonOverlay& overlay)
        {
            overlay.onPresetApplied = [this] (const ChordPreset& preset)
            {
                events.add ("preset");
                presets = { preset };
            };
            overlay.onPaletteApplied = [this] (const std::vector<ChordPreset>& palette)
            {
                events.add ("palette");
                presets = palette;
            };
            // Records whether the overlay was still visible when onClosed ran, so tests can tell
            // that it hid before reporting.
            overlay.onClosed = [this, &overlay] { events.add (overlay.isVisible() ? "closed while visible" : "closed"); };
        }
    };

    /** Stands in for the editor window behind the overlay, so screenshots show what a musician sees. */
    struct EditorBackdrop : juce::Component
    {
        void paint (juce::Graphics& g) override
        {
            // Fills the base colour, then draws twelve rounded rows 56 px apart starting at y 120,
            // with 20 px margins.
            g.fillAll (themeColour (tavrin::theme::base));
            g.setColour (themeColour (tavrin::theme::surface1));
            for (int row = 0; row < 12; ++row)
                g.fillRoundedRectangle (20.0f, 120.0f + (float) row * 56.0f, (float) getWidth() - 40.0f, 44.0f, 6.0f);
        }
    };
}

//==============================================================================
TEST (ChordJsonOverlay, LayoutAtTheEditorsSizeAndWhenSquashed)
{
    // At 600 x 860 the content spans x 50 to 550. Close is 70 wide at the right edge, and apply is
    // 90 wide with a 10 px gap before close. The field runs from y 99 to 776, and an 8 px gap sits
    // above the 32 px status row. The 22 px paste button sits 3 px in from the row's right end,
    // and the 112 px hint ends 6 px before it.
    const auto full = ChordJsonOverlayLayout::forBounds ({ 0, 0, 600, 860 });
    EXPECT_EQ (full.closeButton, juce::Rectangle<int> (480, 44, 70, 27));
    EXPECT_EQ (full.applyButton, juce::Rectangle<int> (380, 44, 90, 27));
    EXPECT_EQ (full.textField, juce::Rectangle<int> (50, 99, 500, 677));
    EXPECT_EQ (full.statusRow, juce::Rectangle<int> (50, 784, 500, 32));
    EXPECT_EQ (full.pasteButton, juce::Rectangle<int> (525, 789, 22, 22));
    EXPECT_EQ (full.statusLabel, juce::Rectangle<int> (58, 784, 448, 32));
    EXPECT_EQ (full.pasteHint, juce::Rectangle<int> (407, 789, 112, 22));

    // Too small for everything: nothing gets a negative size, and the buttons give way from the left.
    const auto tiny = ChordJsonOverlayLayout::forBounds ({ 0, 0, 160, 120 });
    // Here the content is only 60 px wide: close shrinks from 70 to take all of it, and apply gets
    // nothing. The status label keeps 60 - 8 left inset - 19 gap - 22 paste button - 3 right inset
    // = 8 px.
    EXPECT_EQ (tiny.closeButton, juce::Rectangle<int> (50, 44, 60, 27));
    EXPECT_EQ (tiny.applyButton.getWidth(), 0);
    EXPECT_EQ (tiny.textField.getHeight(), 0);
    EXPECT_EQ (tiny.statusRow, juce::Rectangle<int> (50, 99, 60, 0));
    EXPECT_EQ (tiny.statusLabel.getWidth(), 8);

    const auto none = ChordJsonOverlayLayout::forBounds ({ 0, 0, 40, 40 });
    // Even at 40 x 40 every area is clamped to a width and height of zero or more.
    for (const auto& area : { none.closeButton, none.applyButton, none.textField, none.statusRow, none.statusLabel })
    {
        EXPECT_GE (area.getWidth(), 0);
        EXPECT_GE (area.getHeight(), 0);
    }
}

TEST (ChordJsonOverlay, TextsAndTheFieldsSetUp)
{
    ChordJsonOverlay overlay;
    EXPECT_EQ (overlay.applyButton.getButtonText(), "APPLY");
    EXPECT_EQ (overlay.closeButton.getButtonText(), "Close");
    EXPECT_EQ (overlay.pasteButton.getTooltip(), "Paste recognized Veltrane JSON from clipboard");
    EXPECT_EQ (overlay.pasteHint.getText(), "Paste from clipboard");
    // The hint starts hidden and shows only while the pointer is over the paste button, as tested
    // on screen below.
    EXPECT_FALSE (overlay.pasteHint.isVisible());
    EXPECT_EQ (overlay.statusLabel.getText(), "");
    EXPECT_TRUE (overlay.jsonEditor.isMultiLine());
    EXPECT_TRUE (overlay.jsonEditor.getReturnKeyStartsNewLine());
    EXPECT_EQ (overlay.jsonEditor.getFont().getTypefaceName(), juce::Font::getDefaultMonospacedFontName());
    EXPECT_FLOAT_EQ (overlay.jsonEditor.getFont().getHeight(), 13.0f);
    EXPECT_EQ (overlay.pasteButton.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
}

TEST (ChordJsonOverlay, LongUnbrokenRunsAreShownUnwrapped)
{
    struct Case { juce::String text; bool wraps; };
    // suitsWordWrap is true unless some run with no space or line break is longer than
    // maxWrappedRun. A run of exactly maxWrappedRun still wraps and one more does not, and line
    // breaks split the bracket runs in the last case.
    const Case cases[] {
        { "", true },
        { repeated ("Cmaj7 Am7 ", ChordJsonOverlay::maxShownLength / 10), true },
        { repeated ("x", ChordJsonOverlay::maxWrappedRun), true },
        { repeated ("x", ChordJsonOverlay::maxWrappedRun + 1), false },
        { "{ \"name\": \"" + repeated ("a", 5000) + "\" }", false },
        { repeated (repeated ("[", ChordJsonOverlay::maxWrappedRun) + "\n", 50), true },
    };

    ChordJsonOverlay overlay;
    for (const auto& c : cases)
    {
        EXPECT_EQ (ChordJsonOverlay::suitsWordWrap (c.text), c.wraps) << c.text.substring (0, 40);
        // setJsonText applies the same rule to the field, so isWordWrapping matches suitsWordWrap
        // for each case.
        overlay.setJsonText (c.text);
        EXPECT_EQ (overlay.isWordWrapping(), c.wraps) << c.text.substring (0, 40);
        // The field keeps "\n" line ends; the JSON writer puts "\r\n".
        EXPECT_TRUE (overlay.jsonEditor.getText() == c.text.replace ("\r\n", "\n")) << c.text.substring (0, 40);
    }
}

TEST (ChordJsonOverlay, PasteIconIsAClipboardStrokedInTheThemesText)
{
    // Restores the theme when the test ends, so the setTheme calls here do not leak into later
    // tests.
    tavrin::testing::ScopedThemeReset themeReset;

    for (const auto setting : { tavrin::ThemeSetting { 0, tavrin::theme::dark }, tavrin::ThemeSetting { 0, tavrin::theme::light } })
    {
        tavrin::theme::setTheme (setting, true);
        const auto svgText = ChordJsonOverlay::pasteIconSvg (themeColour (tavrin::theme::text));
        const auto svg = juce::XmlDocument::parse (svgText);
        ASSERT_NE (svg, nullptr);

        EXPECT_EQ (svg->getStringAttribute ("xmlns"), "http://www.w3.org/2000/svg");
        EXPECT_EQ (svg->getStringAttribute ("viewBox"), "0 0 24 24");
        EXPECT_EQ (svg->getStringAttribute ("fill"), "none");
        // The stroke is the theme's text colour as lowercase hex without alpha, so the icon
        // follows each theme.
        EXPECT_EQ (svg->getStringAttribute ("stroke"), "#" + themeColour (tavrin::theme::text).toDisplayString (false).toLowerCase());
        EXPECT_EQ (svg->getStringAttribute ("stroke-width"), "2");
        EXPECT_EQ (svg->getStringAttribute ("stroke-linecap"), "round");
        EXPECT_EQ (svg->getStringAttribute ("stroke-linejoin"), "round");

        juce::StringArray paths;
        for (auto* path : svg->getChildWithTagNameIterator ("path"))
            paths.add (path->getStringAttribute ("d"));

        // The path data must match exactly and in this order, so any change to the drawing must
        // update this list.
        EXPECT_EQ (paths, juce::StringArray ({ "M9 4h6", "M10 2h4a2 2 0 0 1 2 2v2H8V4a2 2 0 0 1 2-2Z",
                                               "M8 5H6a2 2 0 0 0-2 2v12a2 2 0 0 0 2 2h12a2 2 0 0 0 2-2V7a2 2 0 0 0-2-2h-2",
                                               "M8 12h8", "M8 16h5" }));
        // The markup must also build into a JUCE Drawable, not just parse as XML.
        EXPECT_NE (juce::Drawable::createFromSVG (*svg), nullptr);
    }
}

TEST (ChordJsonOverlay, ScrimPanelAndStatusBarInDarkAndLightPalettes)
{
    tavrin::testing::ScopedThemeReset themeReset;

    for (const auto mode : { tavrin::theme::dark, tavrin::theme::light })
    {
        tavrin::theme::setTheme ({ 0, mode }, true);
        const auto& theme = tavrin::currentTheme();
        ChordJsonOverlay overlay;
        overlay.setSize (600, 860);
        const auto image = paintToImage (overlay);

        // Pixel (10, 400) lies in the scrim: a mantle colour at 0.94 alpha in dark themes and the
        // text colour at 0.42 in light ones, with alpha checked to within 2.
        const auto scrim = image.getPixelAt (10, 400);
        const auto expected = theme.isDark ? themeColour (tavrin::theme::mantle).withAlpha (0.94f)
                                           : themeColour (tavrin::theme::text).withAlpha (0.42f);
        EXPECT_TRUE (coloursClose (scrim, expected)) << mode << " " << scrim.toDisplayString (true);
        EXPECT_NEAR (scrim.getAlpha(), expected.getAlpha(), 2) << mode;

        // Samples: x 40 is in the mantle panel fill, and (300, 80) falls in a base-coloured band
        // with mantle again at y 90. (53, 800) is in the surface0 status row, and x 31 is compared
        // with overlay2 at a looser tolerance of 40.
        EXPECT_TRUE (coloursClose (image.getPixelAt (40, 400), themeColour (tavrin::theme::mantle))) << mode;
        EXPECT_TRUE (coloursClose (image.getPixelAt (300, 80), themeColour (tavrin::theme::base))) << mode;
        EXPECT_TRUE (coloursClose (image.getPixelAt (300, 90), themeColour (tavrin::theme::mantle))) << mode;
        EXPECT_TRUE (coloursClose (image.getPixelAt (53, 800), themeColour (tavrin::theme::surface0))) << mode;
        EXPECT_TRUE (coloursClose (image.getPixelAt (31, 400), themeColour (tavrin::theme::overlay2), 40)) << mode;
    }
}

//==============================================================================
class ChordJsonOverlayOnScreen : public ::testing::Test
{
protected:
    void SetUp() override
    {
        VELTRANE_REQUIRE_DISPLAY();
        // The look-and-feel is themed before the overlay is given it, and the clipboard lambda is
        // set before any click can read it.
        tavrin::applyThemeToLookAndFeel (lookAndFeel);
        overlay = std::make_unique<ChordJsonOverlay>();
        overlay->setLookAndFeel (&lookAndFeel);
        reports.attach (*overlay);
        overlay->clipboardText = [this] { return clipboard; };
        // Hosts the overlay at 600 x 860, the size the layout test checks.
        harness = std::make_unique<ComponentHarness> (*overlay, juce::Rectangle<int> (0, 0, 600, 860));
    }

    void TearDown() override
    {
        // Drops the harness first, then detaches the look-and-feel before the overlay is
        // destroyed.
        harness.reset();
        if (overlay != nullptr)
            overlay->setLookAndFeel (nullptr);
        overlay.reset();
    }

    void clickApply()
    {
        // Each click is made a gesture separate from the one before, so repeated clicks in a loop
        // are each handled on their own.
        harness->separateGestures();
        harness->clickOn (overlay->applyButton);
    }

    void clickPaste()
    {
        harness->separateGestures();
        harness->clickOn (overlay->pasteButton);
    }

    // The field's outline colour shows the error state: red while an error outline is up, surface2
    // otherwise.
    juce::Colour fieldOutline() const { return overlay->jsonEditor.findColour (juce::TextEditor::outlineColourId); }

    tavrin::testing::ScopedThemeReset themeReset;
    // Members are destroyed in reverse order (clipboard, reports, harness, overlay, then
    // lookAndFeel), so the look-and-feel outlives the overlay.
    tavrin::theme::RoundedShapes<juce::LookAndFeel_V4> lookAndFeel;
    std::unique_ptr<ChordJsonOverlay> overlay;
    std::unique_ptr<ComponentHarness> harness;
    Reports reports;
    juce::String clipboard;
};

TEST_F (ChordJsonOverlayOnScreen, HostileTextThroughApplyAndPasteGivesItsMessageAndKeepsTheField)
{
    auto cases = hostilePresetTexts();

    for (const auto& c : cases)
    {
        // APPLY on each text must show that case's own message, leave the overlay open and keep
        // the text exactly as set.
        overlay->setJsonText (c.text);
        clickApply();
        EXPECT_EQ (overlay->statusLabel.getText(), c.expected) << "APPLY: " << c.name;
        EXPECT_TRUE (overlay->isVisible()) << c.name;
        EXPECT_TRUE (overlay->getJsonText() == c.text) << c.name;
    }

    // The oversized text is only pasted, so its expected APPLY message is left empty and never
    // used.
    cases.push_back ({ "one byte over the size cap", oversizedPresetText(), "" });

    for (const auto& c : cases)
    {
        // The status is cleared and the field reset for each case, so the refusal message and the
        // untouched field are produced anew every time.
        overlay->statusLabel.setText ({}, juce::dontSendNotification);
        overlay->jsonEditor.setText ("{ \"progression\": \"Dm G C\" }", false);
        clipboard = c.text;
        clickPaste();
        EXPECT_EQ (overlay->statusLabel.getText(), notRecognized) << "Paste: " << c.name;
        EXPECT_EQ (overlay->jsonEditor.getText(), "{ \"progression\": \"Dm G C\" }") << c.name;
    }

    // No case, by either path, reached any callback.
    EXPECT_TRUE (reports.events.isEmpty());
}

TEST_F (ChordJsonOverlayOnScreen, ApplyHandsOverThenHidesThenReportsClosed)
{
    struct Case { const char* name; juce::String text; const char* event; size_t count; };
    const Case cases[] {
        { "one preset", R"({ "name": "Verse", "progression": " Am F C G ", "bpm": 92 })", "preset", 1 },
        { "a palette", R"([ { "progression": "C" }, { "progression": "F", "voicing": "Jazz" } ])", "palette", 2 },
        { "an empty palette", "[]", "palette", 0 },
        { "the largest song", largestSongText(), "palette", 32 },
    };

    for (const auto& c : cases)
    {
        // Each case clears the reports and shows the overlay again, since every successful APPLY
        // hides it.
        reports = {};
        reports.attach (*overlay);
        overlay->setVisible (true);
        overlay->setJsonText (c.text);
        clickApply();

        // The second event must be "closed", not "closed while visible", which shows the overlay
        // hid before reporting.
        EXPECT_EQ (reports.events, juce::StringArray ({ c.event, "closed" })) << c.name;
        EXPECT_EQ (reports.presets.size(), c.count) << c.name;
        EXPECT_FALSE (overlay->isVisible()) << c.name;
    }

    reports = {};
    reports.attach (*overlay);
    overlay->setVisible (true);
    // APPLY reads the field's text; the progression's outer spaces are trimmed and bpm arrives as
    // a number.
    overlay->jsonEditor.setText (R"({ "name": "Verse", "progression": " Am F C G ", "bpm": 92 })", false);
    clickApply();
    ASSERT_EQ (reports.presets.size(), 1u);
    EXPECT_EQ (reports.presets[0].name, "Verse");
    EXPECT_EQ (reports.presets[0].progression, "Am F C G");
    EXPECT_EQ (reports.presets[0].bpm, 92);
}

TEST_F (ChordJsonOverlayOnScreen, ApplyFailureShowsTheMessageAndARedOutlineForAMoment)
{
    overlay->jsonEditor.setText (R"([ { "progression": "C" }, { "name": "B" } ])", false);
    clickApply();

    // The bad entry is the second one, reported as item 1, so array items are counted from 0.
    EXPECT_EQ (overlay->statusLabel.getText(), "Error in array item 1: Missing required field: \"progression\".");
    EXPECT_EQ (fieldOutline(), themeColour (tavrin::theme::red));
    EXPECT_TRUE (overlay->isShowingErrorOutline());
    EXPECT_TRUE (overlay->isVisible());
    EXPECT_TRUE (reports.events.isEmpty());

    // The red outline is temporary: waitUntil polls until it clears, after which the normal
    // surface2 outline and the focus ring colour are back.
    EXPECT_TRUE (waitUntil ([this] { return ! overlay->isShowingErrorOutline(); }));
    EXPECT_EQ (fieldOutline(), themeColour (tavrin::theme::surface2));
    EXPECT_EQ (overlay->jsonEditor.findColour (juce::TextEditor::focusedOutlineColourId), tavrin::focusRingColour());
    EXPECT_EQ (overlay->statusLabel.getText(), "Error in array item 1: Missing required field: \"progression\".")
        << "the message stays until something replaces it";
}

TEST_F (ChordJsonOverlayOnScreen, ClosingTheOverlayBeforeTheOutlineResetIsSafe)
{
    overlay->jsonEditor.setText ("", false);
    clickApply();
    EXPECT_EQ (overlay->statusLabel.getText(), "Invalid JSON syntax.");

    // The overlay is destroyed while its outline reset is still pending.
    harness.reset();
    overlay->setLookAndFeel (nullptr);
    overlay.reset();

    // The reset is due while nothing is left to reset: it must find the overlay gone and do nothing.
    ComponentHarness::pump (ChordJsonOverlay::errorOutlineMilliseconds + 300);
    SUCCEED();
}

TEST_F (ChordJsonOverlayOnScreen, PasteTakesRecognizedTextAndRefusesTheRest)
{
    overlay->jsonEditor.setText ("{ broken", false);
    clickApply();
    // An error outline must be showing before the paste, so the test can see paste clear it.
    ASSERT_EQ (overlay->statusLabel.getText(), "Invalid JSON syntax.");

    clipboard = R"([ { "progression": "Em C G D" }, { "progression": "Am F" } ])";
    clickPaste();
    // A recognized paste clears the status and the red outline, puts the clipboard text in the
    // field and focuses it.
    EXPECT_EQ (overlay->statusLabel.getText(), "");
    EXPECT_FALSE (overlay->isShowingErrorOutline());
    EXPECT_EQ (fieldOutline(), themeColour (tavrin::theme::surface2));
    EXPECT_EQ (overlay->jsonEditor.getText(), clipboard);
    EXPECT_TRUE (overlay->jsonEditor.hasKeyboardFocus (true));

    // Refused texts: an empty palette, a palette with an empty progression, plain words and empty
    // text. Each one sets the message and the red outline but keeps the earlier text and focus.
    const juce::String refused[] {
        "[]",
        R"([ { "progression": "Em" }, { "progression": "" } ])",
        "plain words",
        "",
    };

    for (const auto& text : refused)
    {
        clipboard = text;
        clickPaste();
        EXPECT_EQ (overlay->statusLabel.getText(), notRecognized) << text;
        EXPECT_TRUE (overlay->isShowingErrorOutline()) << text;
        EXPECT_EQ (overlay->jsonEditor.getText(), R"([ { "progression": "Em C G D" }, { "progression": "Am F" } ])") << text;
        EXPECT_TRUE (overlay->jsonEditor.hasKeyboardFocus (true)) << text;
    }

    EXPECT_TRUE (reports.events.isEmpty());
}

TEST_F (ChordJsonOverlayOnScreen, CloseAndEscapeInTheFieldHideAndReportClosed)
{
    harness->clickOn (overlay->closeButton);
    EXPECT_EQ (reports.events, juce::StringArray ({ "closed" }));
    EXPECT_FALSE (overlay->isVisible());

    reports.events.clear();
    overlay->setVisible (true);
    ASSERT_TRUE (harness->focus (overlay->jsonEditor));
    harness->key (juce::KeyPress::escapeKey);
    // The Escape report is awaited rather than checked at once, so it may arrive after the key
    // event returns.
    EXPECT_TRUE (waitUntil ([this] { return ! reports.events.isEmpty(); }));
    EXPECT_EQ (reports.events, juce::StringArray ({ "closed" }));
    EXPECT_FALSE (overlay->isVisible());
}

TEST_F (ChordJsonOverlayOnScreen, ReturnTypesANewLineInTheField)
{
    ASSERT_TRUE (harness->focus (overlay->jsonEditor));
    overlay->jsonEditor.setText ("", false);
    harness->typeText ("{");
    harness->key (juce::KeyPress::returnKey);
    harness->typeText ("}");
    // Return inserts a newline instead of applying, and the field stores it as "\n".
    EXPECT_EQ (overlay->jsonEditor.getText(), "{\n}");
    EXPECT_TRUE (reports.events.isEmpty());
}

TEST_F (ChordJsonOverlayOnScreen, HintShowsOnlyWhileThePointerIsOverPaste)
{
    harness->move (overlay->pasteButton.getBounds().getCentre().toFloat());
    EXPECT_TRUE (overlay->pasteHint.isVisible());
    // While shown, the hint is the last child, so it paints above its siblings.
    EXPECT_EQ (overlay->getIndexOfChildComponent (&overlay->pasteHint), overlay->getNumChildComponents() - 1);

    harness->move ({ 300.0f, 400.0f });
    EXPECT_FALSE (overlay->pasteHint.isVisible());

    harness->move (overlay->pasteButton.getBounds().getCentre().toFloat());
    EXPECT_TRUE (overlay->pasteHint.isVisible());
    // The pointer leaving the overlay altogether also hides the hint.
    harness->exit();
    EXPECT_FALSE (overlay->pasteHint.isVisible());
}

TEST_F (ChordJsonOverlayOnScreen, PasteReadsTheRealClipboard)
{
    // Copies a new overlay's own clipboardText back in, so this test reads the system clipboard.
    overlay->clipboardText = ChordJsonOverlay().clipboardText;
    const juce::String copied (R"({ "name": "Chorus", "progression": "F G Em Am" })");
    juce::SystemClipboard::copyTextToClipboard (copied);

    clickPaste();
    EXPECT_EQ (overlay->jsonEditor.getText(), copied);
    EXPECT_EQ (overlay->statusLabel.getText(), "");

    juce::SystemClipboard::copyTextToClipboard ("not a preset");
    clickPaste();
    EXPECT_EQ (overlay->jsonEditor.getText(), copied);
    EXPECT_EQ (overlay->statusLabel.getText(), notRecognized);

    // Hostile text pasted straight into the field with the keyboard: a long run is shown unwrapped and
    // refused by APPLY; text too large for the field is not pasted at all, and the selection stays.
    const auto deep = repeated ("[", ChordJsonOverlay::maxShownRun);
    juce::SystemClipboard::copyTextToClipboard (deep);
    ASSERT_TRUE (harness->focus (overlay->jsonEditor));
    overlay->jsonEditor.selectAll();
    harness->key ('v', juce::ModifierKeys::commandModifier);
    EXPECT_TRUE (overlay->jsonEditor.getText() == deep);
    EXPECT_FALSE (overlay->isWordWrapping());
    clickApply();
    EXPECT_EQ (overlay->statusLabel.getText(), "Invalid JSON syntax.");
    EXPECT_TRUE (reports.events.isEmpty());

    overlay->setJsonText (copied);
    // Both texts are too large for a keyboard paste: 100000 brackets, and maxShownLength copies of
    // a two-character pair, which is twice maxShownLength characters.
    for (const auto& tooLarge : { repeated ("[", 100000), repeated ("[ ", ChordJsonOverlay::maxShownLength) })
    {
        juce::SystemClipboard::copyTextToClipboard (tooLarge);
        ASSERT_TRUE (harness->focus (overlay->jsonEditor));
        overlay->jsonEditor.selectAll();
        harness->key ('v', juce::ModifierKeys::commandModifier);
        EXPECT_EQ (overlay->jsonEditor.getText(), copied);
        EXPECT_EQ (overlay->statusLabel.getText(), "Too large to paste into the field. Use the Paste button.");
    }
}

TEST_F (ChordJsonOverlayOnScreen, ScreenshotWithAnErrorShowing)
{
    // The fixture's harness is dropped so the overlay can be placed in the backdrop and shown
    // through a new harness.
    harness.reset();
    EditorBackdrop backdrop;
    backdrop.setSize (600, 860);
    backdrop.addAndMakeVisible (*overlay);
    overlay->setBounds (backdrop.getLocalBounds());
    ComponentHarness shown (backdrop);

    // The parsed JSON is written back out by StrictJson::toText, so the screenshot shows that
    // writer's layout.
    overlay->jsonEditor.setText (tavrin::StrictJson::toText (juce::JSON::parse (
        R"([ { "name": "Intro", "progression": "Cmaj7 Am7 Dm7 G7", "voicing": "Smooth", "bpm": 96 },
             { "name": "Verse", "progression": "Am F C G", "voicing": "Lounge",
               "arrangement": { "bass_octave": 0, "shimmer_mode": "Halo" } } ])")), false);
    shown.focus (overlay->jsonEditor);
    shown.separateGestures();
    shown.clickOn (overlay->applyButton);
    // "Lounge" fails on item 1, and the message lists every voicing name accepted.
    EXPECT_EQ (overlay->statusLabel.getText(), "Error in array item 1: Unknown voicing: \"Lounge\". Valid: None, First Inversion, "
                                               "Smooth, Guitarist, Pianist, Bassist, Jazz");
    shown.move (overlay->pasteButton.getBounds().getCentre().toFloat(), overlay.get());
    EXPECT_TRUE (overlay->pasteHint.isVisible());
    EXPECT_TRUE (savePng (backdrop, "editing/chord-json-overlay-error").existsAsFile());

    // The overlay is taken out before the local backdrop is destroyed, because the fixture still
    // owns it and deletes it in TearDown.
    backdrop.removeChildComponent (overlay.get());
}

// Text the field could not take quickly (the largest song, a large pasted palette) is held: the field shows
// a note, APPLY reads the held text, and typing over the note starts a text of the user's own.
TEST_F (ChordJsonOverlayOnScreen, TextTooLargeForTheFieldIsHeldAndApplied)
{
    const auto song = largestSongText();
    // suitsField is false for the largest song, so setJsonText holds it instead of putting it in
    // the field.
    ASSERT_FALSE (ChordJsonOverlay::suitsField (song));

    overlay->setJsonText (song);
    EXPECT_TRUE (overlay->isHoldingText());
    EXPECT_TRUE (overlay->jsonEditor.getText().startsWith ("This text is too large to show here ("));
    // getJsonText returns the held text, not the note shown in the field.
    EXPECT_TRUE (overlay->getJsonText() == song);

    // Typing replaces it.
    ASSERT_TRUE (harness->focus (overlay->jsonEditor));
    overlay->jsonEditor.selectAll();
    harness->typeText ("{");
    // A short message-loop pump lets the edit take effect before holding is checked.
    ComponentHarness::pump (20);
    EXPECT_FALSE (overlay->isHoldingText());
    EXPECT_EQ (overlay->getJsonText(), "{");

    // A large palette from the clipboard through the Paste button is held, and APPLY takes all of it.
    clipboard = song;
    clickPaste();
    EXPECT_TRUE (overlay->isHoldingText());
    // A held paste sets no status, and APPLY then hands over all 32 presets.
    EXPECT_EQ (overlay->statusLabel.getText(), "");
    clickApply();
    EXPECT_EQ (reports.events, juce::StringArray ({ "palette", "closed" }));
    EXPECT_EQ (reports.presets.size(), 32u);

    // A text the field can take is shown again.
    overlay->setJsonText ("{}");
    // Text the field can take ends holding and is shown directly.
    EXPECT_FALSE (overlay->isHoldingText());
    EXPECT_EQ (overlay->jsonEditor.getText(), "{}");
}
