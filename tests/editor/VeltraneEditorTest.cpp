/*
 * Tests of the Veltrane editor shown on a real display, built on a fixture that gives each test an
 * `editor`, its `processor` and a `harness` that sends mouse, wheel and key gestures. They check
 * that widget bounds match `computeEditorLayout` on every tab and scale, and that arrangement
 * toggles, knobs and shimmer modes reach the processor and the selected section. They also cover
 * hover hints in the status card, which keys the editor consumes, the resize corner storing its
 * scale, and theme recolouring. Most tests call `dismissWelcome` first, because the welcome card
 * takes keys while it is visible, as the welcome test shows.
 */
#include "editor/EditorTestSupport.h"

#include "kit/interface/ColourRules.h"
#include "kit/services/SettingsStore.h"

class VeltraneEditorOnScreen : public EditorOnScreenFixture
{
protected:
    /** The layout function's answer for the editor's own state. */
    EditorLayout expectedLayout() const { return computeEditorLayout (editor->makeLayoutInput()); }

    // Only widgets that the editor finds by name and that the layout marks as placed are compared;
    // any other entry is skipped silently. The comparison is in logical coordinates, which holds
    // at any scale because the content wrapper stays 600 by 860 while the editor's own size
    // scales.
    void expectBoundsMatchLayout (const juce::String& context)
    {
        const auto layout = expectedLayout();

        for (const auto& [name, placement] : layout.widgets)
        {
            if (auto* component = editor->findNamed (name); component != nullptr && placement.placed)
            {
                EXPECT_EQ (component->getBounds(), placement.bounds) << context << " " << name;
                // Logical bounds mean something only inside the scaled content.
                EXPECT_TRUE (editor->contentWrapper.isParentOf (component)) << context << " " << name;
            }
        }
    }

    // An index outside the section list, such as -1 or any index into an empty list, yields a
    // default SectionData instead of reading out of range, so the stored-value checks then compare
    // against defaults.
    SectionMode::SectionData selectedSection() const
    {
        const auto sections = processor->getSections();
        const auto index = processor->getSelectedSectionIndex();
        return juce::isPositiveAndBelow (index, sections.size()) ? sections[index] : SectionMode::SectionData {};
    }
};

// Each tab click must move the editor's tab and the processor's arrangement tab together, and
// every widget must still sit where the layout function puts it. A PNG of each tab is saved as
// editor-1.0-bass, editor-1.0-body and editor-1.0-shimmer.
TEST_F (VeltraneEditorOnScreen, WindowMatchesTheLayoutFunctionOnEveryTab)
{
    dismissWelcome();
    EXPECT_EQ (editor->getWidth(), 600);
    EXPECT_EQ (editor->getHeight(), 860);
    EXPECT_TRUE (editor->statusLabel.getText().startsWith ("Status: "));

    const char* names[] { "bass", "body", "shimmer" };
    juce::TextButton* tabs[] { &editor->bassTab, &editor->bodyTab, &editor->shimmerTab };

    for (int tab = 0; tab < 3; ++tab)
    {
        harness->clickOn (*tabs[tab]);
        harness->separateGestures();
        // Pumping lets the work queued by the click run before the tab and bounds are read.
        ComponentHarness::pump (30);
        EXPECT_EQ (editor->getSelectedVoiceTab(), tab);
        EXPECT_EQ (processor->getSelectedArrangementVoiceTab(), tab);
        expectBoundsMatchLayout (names[tab]);
        savePng (*editor, juce::String ("editor/editor-1.0-") + names[tab]);

        // The selected tab clicked again stays selected (it must not toggle itself off).
        harness->clickOn (*tabs[tab]);
        harness->separateGestures();
        EXPECT_EQ (editor->getSelectedVoiceTab(), tab);

        // The tabs act as a radio group: after the repeat click exactly one of the three is on,
        // the clicked one.
        for (int other = 0; other < 3; ++other)
            EXPECT_EQ (tabs[other]->getToggleState(), other == tab) << names[tab] << " clicked twice";
    }

    // The Display menu and the theme button dock in the status card; the kit's own buttons stay hidden.
    EXPECT_TRUE (editor->displayMenu->isVisible());
    EXPECT_TRUE (editor->displayMenu->getThemeButton().isShowing());
    EXPECT_FALSE (editor->editorScaling->isVisible());
    EXPECT_FALSE (editor->openGLRendering->isVisible());
    EXPECT_FALSE (editor->themeMenu->isVisible());
}

TEST_F (VeltraneEditorOnScreen, ScaledWindowsKeepTheLogicalLayout)
{
    dismissWelcome();

    // Ending on 1.0 leaves the editor at its normal size for the later checks. At 2.0 the window
    // is 1200 wide, and the 18-pixel resize corner sits at (1182, 1702).
    for (const auto scale : { 2.0, 0.5, 1.0 })
    {
        editor->editorScaling->setScale (scale);
        ComponentHarness::pump (30);
        EXPECT_EQ (editor->getWidth(), juce::roundToInt (600 * scale));
        EXPECT_EQ (editor->contentWrapper.getBounds(), juce::Rectangle<int> (0, 0, 600, 860));
        expectBoundsMatchLayout (juce::String (scale));
        EXPECT_EQ (editor->resizeCorner->getBounds(),
                   juce::Rectangle<int> (editor->getWidth() - 18, editor->getHeight() - 18, 18, 18));

        // Only the non-unit scales are saved, as editor-2.0-body and editor-0.5-body; the 1.0
        // picture comes from the tab test.
        if (scale != 1.0)
            savePng (*editor, "editor/editor-" + juce::String (scale, 1) + "-body");
    }
}

TEST_F (VeltraneEditorOnScreen, ArrangementControlsChangeTheSongAtOnce)
{
    dismissWelcome();

    // The pointer-to-member `toggle` lets one table drive different buttons. `read` takes the live
    // value from the processor, and `stored` takes the copy kept in the selected section.
    struct Case
    {
        int tab;
        juce::TextButton VeltraneEditor::* toggle;
        std::function<bool (VeltraneProcessor&)> read;
        std::function<bool (const SectionMode::SectionData&)> stored;
    };

    // `legatoToggle` appears twice, once on tab 0 and once on tab 2. It is the same button, and it
    // drives bass legato or shimmer legato depending on the selected tab.
    const Case cases[] {
        { 0, &VeltraneEditor::bassAddOctaveToggle, [] (VeltraneProcessor& p) { return p.getArrangeBassAddOctave(); },
          [] (const SectionMode::SectionData& s) { return s.arrangeBassAddOctave; } },
        { 0, &VeltraneEditor::bassAddFifthToggle, [] (VeltraneProcessor& p) { return p.getArrangeBassAddFifth(); },
          [] (const SectionMode::SectionData& s) { return s.arrangeBassAddFifth; } },
        { 1, &VeltraneEditor::bodyAddRootToggle, [] (VeltraneProcessor& p) { return p.getArrangeBodyAddRoot(); },
          [] (const SectionMode::SectionData& s) { return s.arrangeBodyAddRoot; } },
        { 1, &VeltraneEditor::bodyAddFifthToggle, [] (VeltraneProcessor& p) { return p.getArrangeBodyAddFifth(); },
          [] (const SectionMode::SectionData& s) { return s.arrangeBodyAddFifth; } },
        { 1, &VeltraneEditor::bodyShimmerTonesToggle, [] (VeltraneProcessor& p) { return p.getArrangeBodyWithShimmer(); },
          [] (const SectionMode::SectionData& s) { return s.arrangeBodyWithShimmer; } },
        { 0, &VeltraneEditor::legatoToggle, [] (VeltraneProcessor& p) { return p.getBassLegato(); },
          [] (const SectionMode::SectionData& s) { return s.arrangeBassLegato; } },
        { 2, &VeltraneEditor::legatoToggle, [] (VeltraneProcessor& p) { return p.getShimmerLegato(); },
          [] (const SectionMode::SectionData& s) { return s.arrangeShimmerLegato; } },
    };

    for (const auto& c : cases)
    {
        // The tab is selected before the click because each toggle belongs to one tab's controls.
        editor->selectVoiceTab (c.tab);
        auto& toggle = editor->*(c.toggle);
        const auto before = c.read (*processor);
        harness->clickOn (toggle);
        harness->separateGestures();
        // Three checks follow each click: the value flipped, the selected section stores the new
        // value at once, and the button's toggle state shows it.
        EXPECT_NE (c.read (*processor), before) << toggle.getButtonText() << " tab " << c.tab;
        EXPECT_EQ (c.stored (selectedSection()), c.read (*processor)) << toggle.getButtonText();
        EXPECT_EQ (toggle.getToggleState(), c.read (*processor)) << toggle.getButtonText();
    }

    // Shimmer modes: Off, Top, Color, Halo.
    editor->selectVoiceTab (2);
    struct Mode { juce::TextButton VeltraneEditor::* button; bool top, colour; };
    // In this order each click changes at least one flag: Halo (top and colour), then Top, then
    // Color, then Off. Halo is the mode that sets both flags.
    const Mode modes[] { { &VeltraneEditor::shimmerHaloButton, true, true }, { &VeltraneEditor::shimmerTopButton, true, false },
                         { &VeltraneEditor::shimmerColorButton, false, true }, { &VeltraneEditor::shimmerOffButton, false, false } };

    for (const auto& m : modes)
    {
        harness->clickOn (editor->*(m.button));
        harness->separateGestures();
        EXPECT_EQ (processor->getArrangeShimmerTopNoteEnabled(), m.top);
        EXPECT_EQ (processor->getArrangeShimmerColorNotesEnabled(), m.colour);
        // Only the top-note flag is compared against the stored section.
        EXPECT_EQ (selectedSection().arrangeShimmerTopNoteEnabled, m.top);
        EXPECT_TRUE ((editor->*(m.button)).getToggleState());
    }
}

// The body voicing knob is dragged 120 pixels up in 8 steps. Its value moves during the drag, but
// the processor must see only the final value, and only at release.
TEST_F (VeltraneEditorOnScreen, KnobDragReachesTheProcessorOnceAtRelease)
{
    dismissWelcome();
    editor->selectVoiceTab (1);
    auto& knob = editor->bodyVoicingKnob;
    const auto before = processor->getBodyVoicing();
    const auto centre = knob.getLocalBounds().getCentre().toFloat();

    harness->press (centre, &knob);
    harness->dragTo (centre.translated (0.0f, -120.0f), &knob, 8);
    // The knob's value is one above the processor's voicing index, so this checks that the drag
    // moved the knob off the processor's current value.
    EXPECT_NE (juce::roundToInt (knob.getValue()), before + 1);
    EXPECT_EQ (processor->getBodyVoicing(), before) << "nothing reaches the processor during the drag";
    const auto revision = processor->getStateRevision();
    harness->release (centre.translated (0.0f, -120.0f), &knob);

    EXPECT_EQ (processor->getBodyVoicing() + 1, juce::roundToInt (knob.getValue()));
    EXPECT_NE (processor->getBodyVoicing(), before);
    // The section stores the voicing as its style name, looked up by the processor's index.
    EXPECT_EQ (selectedSection().bodyVoicing, voicingStyleNames()[processor->getBodyVoicing()]);
    EXPECT_GT (processor->getStateRevision(), revision);

    // A right click offers the exact choices and starts no drag.
    harness->separateGestures();
    // A right click must leave the value as it was. `dismissAllActiveMenus` returns true only when
    // a menu was open to close.
    const auto value = knob.getValue();
    harness->rightClick (centre, &knob);
    ComponentHarness::pump (50);
    EXPECT_EQ (knob.getValue(), value);
    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus()) << "the quick-choice menu was open";
    ComponentHarness::pump (50);

    // The octave knob reaches the processor on wheel steps at once.
    editor->selectVoiceTab (0);
    // Unlike the voicing knob, the octave knob's value equals the processor's octave with no
    // offset, and one wheel step commits at once.
    auto& octave = editor->bassOctaveKnob;
    const auto octaveBefore = processor->getBassOctave();
    harness->wheel (octave.getLocalBounds().getCentre().toFloat(), 1.0f, &octave);
    EXPECT_NE (processor->getBassOctave(), octaveBefore);
    EXPECT_EQ (processor->getBassOctave(), juce::roundToInt (octave.getValue()));
}

TEST_F (VeltraneEditorOnScreen, HoverHintsShowInTheStatusCard)
{
    dismissWelcome();
    editor->selectVoiceTab (2);

    struct Case { juce::Component* widget; const char* hint; };
    const Case cases[] {
        { &editor->shimmerTopButton, "One high note from the voicing." },
        { &editor->shimmerVoicingKnob, "Drag to change voicing; right-click for exact choices" },
        { &editor->shimmerTab, "Show Shimmer arrangement controls" },
        { &editor->helpButton, "Show Help" },
        { &editor->syncOffButton, "Keep this Veltrane instance independent" },
        { editor->shimmerChip.get(), "Shimmer MIDI clip is unavailable for this progression" },
    };

    for (const auto& c : cases)
    {
        // Hovering a widget puts its hint in the dock label and hides the status line. Moving to
        // (300, 600), away from these widgets, clears the hint and brings the status line back.
        harness->move (c.widget->getLocalBounds().getCentre().toFloat(), c.widget);
        EXPECT_EQ (editor->dockTipLabel.getText(), c.hint);
        EXPECT_FALSE (editor->statusLabel.isVisible()) << "the hint takes the status line's place";
        harness->move ({ 300.0f, 600.0f });
        EXPECT_EQ (editor->dockTipLabel.getText(), "") << c.hint;
        EXPECT_TRUE (editor->statusLabel.isVisible());
    }

    // The output pills use their own description label rather than the dock hint.
    harness->move (editor->outputBassPill.getLocalBounds().getCentre().toFloat(), &editor->outputBassPill);
    EXPECT_EQ (editor->outputDescriptionLabel.getText(), "Bass output voice");
    harness->move ({ 300.0f, 600.0f });
    EXPECT_EQ (editor->outputDescriptionLabel.getText(), "");
}

TEST_F (VeltraneEditorOnScreen, WelcomeTakesKeysSpaceGoesToTheHost)
{
    // While the welcome card shows, the editor consumes Ctrl+Z and Space itself.
    ASSERT_TRUE (editor->welcomeDialog->isVisible()) << "a new user sees the welcome card first";
    harness->focus (*editor);
    EXPECT_TRUE (editor->keyPressed (juce::KeyPress ('z', juce::ModifierKeys::ctrlModifier, 'z')));
    EXPECT_TRUE (editor->keyPressed (juce::KeyPress (juce::KeyPress::spaceKey)));

    dismissWelcome();
    ASSERT_TRUE (harness->focus (*editor));
    // Once the card is dismissed, Space is passed on unconsumed, and the editor then no longer
    // holds keyboard focus.
    EXPECT_FALSE (harness->key (juce::KeyPress::spaceKey)) << "Space goes on to the host";
    EXPECT_FALSE (editor->hasKeyboardFocus (false));

    struct Case { juce::KeyPress key; bool consumed; };
    // After the welcome card is dismissed, the editor consumes only Ctrl+Z and Ctrl+Shift+Z.
    // Adding Alt, dropping Ctrl, or pressing another letter with Ctrl is passed on.
    const Case cases[] {
        { juce::KeyPress ('z', juce::ModifierKeys::ctrlModifier, 'z'), true },
        { juce::KeyPress ('z', juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier, 'Z'), true },
        { juce::KeyPress ('z', juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::altModifier, 'z'), false },
        { juce::KeyPress ('z', {}, 'z'), false },
        { juce::KeyPress ('a', juce::ModifierKeys::ctrlModifier, 'a'), false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (editor->keyPressed (c.key), c.consumed) << c.key.getTextDescription();

    // A click on a button gives the keys back to the editor afterwards.
    harness->clickOn (editor->bodyTab);
    ComponentHarness::pump (30);
    EXPECT_TRUE (editor->hasKeyboardFocus (false));
}

TEST_F (VeltraneEditorOnScreen, CornerDragStoresTheScale)
{
    dismissWelcome();
    auto& corner = *editor->resizeCorner;
    const auto start = corner.getLocalBounds().getCentre().toFloat();
    harness->press (start, &corner);
    // The drag adds 300 by 430 pixels, half of 600 by 860, which asks for about 1.5 times the
    // size. The check below only needs more than 1.2.
    harness->dragTo (editor->getLocalPoint (&corner, start) + juce::Point<float> (300.0f, 430.0f), nullptr, 6);
    harness->release (harness->component().getLocalBounds().getBottomRight().toFloat(), nullptr);
    ComponentHarness::pump (30);

    EXPECT_GT (editor->editorScaling->getScale(), 1.2);
    EXPECT_EQ (editor->getHeight(), juce::roundToInt (860 * editor->editorScaling->getScale()));
    // The scale is saved explicitly and then read back through a fresh store under the same name,
    // so the value on disk is checked rather than the editor's memory.
    editor->editorScaling->saveScaleSettings();

    const tavrin::SettingsStore store ("TAVRIN/Veltrane");
    EXPECT_NEAR ((double) store.getValue ("ui", "scale"), editor->editorScaling->getScale(), 1.0e-6);
}

TEST_F (VeltraneEditorOnScreen, ThemeChangeRecoloursTheWindow)
{
    dismissWelcome();
    const auto darkBase = tavrin::currentTheme().colour (tavrin::theme::base);
    const auto before = editor->keyCombo.findColour (juce::ComboBox::backgroundColourId);

    // The callback is cleared so that the only recolour is the explicit `applyThemeToWidgets` call
    // below.
    editor->themeAttachment.onThemeChanged = nullptr;
    tavrin::theme::setTheme ({ 0, tavrin::theme::light }, false);
    editor->applyThemeToWidgets();

    const auto& theme = tavrin::currentTheme();
    // If the light palette has the same base colour as the dark one, nothing observable changed
    // and the test is skipped.
    if (theme.colour (tavrin::theme::base) == darkBase)
        GTEST_SKIP() << "the palette did not change";
    EXPECT_NE (editor->keyCombo.findColour (juce::ComboBox::backgroundColourId), before);
    EXPECT_EQ (editor->keyCombo.findColour (juce::ComboBox::backgroundColourId), theme.colour (tavrin::theme::surface0));
    EXPECT_EQ (editor->bodyTab.findColour (juce::TextButton::buttonColourId), theme.colour (tavrin::theme::surface0));
    // A one-pixel snapshot at (300, 500) must show the window's mantle background in the new
    // theme.
    const auto image = editor->createComponentSnapshot ({ 300, 500, 1, 1 });
    EXPECT_EQ (image.getPixelAt (0, 0), theme.colour (tavrin::theme::mantle));
    savePng (*editor, "editor/editor-1.0-light");
}
