/*
 * Tests the popover that lets a section follow the song scale or take its own root and scale. The
 * offline tests cover the combo contents, how setScaleState normalises keys, and what the combos
 * and the song-scale toggle then show. They also cover the layout for a size and where
 * sectionScalePopoverBounds places the popover relative to its anchor chip. The on-screen fixture
 * opens the popover the way an owner does and records onApply and onClosed as text. This shows
 * that the close is reported before any apply, and that Apply reports only after the user has
 * changed the selection.
 */
#include "editing/ChordVocabulary.h"
#include "editing/SectionScalePopover.h"
#include "kit/interface/ColourRules.h"
#include "kit/interface/InterfaceTestSupport.h"
#include "kit/interface/ThemeTestSupport.h"
#include "processor/model/ScaleTable.h"
#include "support/ComponentHarness.h"

namespace
{
    // Lists each entry as its ID and text, so the check also covers IDs running from 1 in order.
    juce::StringArray itemsOf (const juce::ComboBox& box)
    {
        juce::StringArray items;
        for (int i = 0; i < box.getNumItems(); ++i)
            items.add (juce::String (box.getItemId (i)) + " " + box.getItemText (i));
        return items;
    }

    juce::Colour applyTextColour (const SectionScalePopover& popover)
    {
        return popover.applyButton.findColour (juce::TextButton::textColourOffId);
    }

    // The text colour of a button in its plain state: the theme text made readable against
    // surface0 at a contrast of 4.5.
    juce::Colour plainButtonText()
    {
        using namespace tavrin::theme;
        const auto fill = tavrin::currentTheme().colour (surface0);
        return tavrin::readableTextColour (tavrin::currentTheme().colour (text), fill, { fill }, 4.5f, 1.0f);
    }
}

TEST (SectionScalePopover, CombosListNotesAndScalesInTableOrder)
{
    SectionScalePopover popover;
    EXPECT_EQ (popover.songScaleButton.getButtonText(), "Song scale");
    EXPECT_EQ (popover.applyButton.getButtonText(), "Apply");
    EXPECT_EQ (popover.applyButton.getTooltip(), "Give this Section the chosen scale");
    EXPECT_TRUE (popover.getWantsKeyboardFocus());

    juce::StringArray notes, scales;
    for (int i = 0; i < 12; ++i)
        notes.add (juce::String (i + 1) + " " + noteNameList()[i]);
    for (int i = 0; i < scaleTable().size(); ++i)
        scales.add (juce::String (i + 1) + " " + scaleTable().getReference (i).name);

    EXPECT_EQ (itemsOf (popover.rootCombo), notes);
    EXPECT_EQ (itemsOf (popover.scaleCombo), scales);
    EXPECT_EQ (scales.size(), 20);
}

TEST (SectionScalePopover, ScaleStateNormalisesKeysAndFillsTheCombos)
{
    struct Case
    {
        bool own; const char *root, *scale, *songRoot, *songScale;
        const char *sectionRootWant, *sectionScaleWant, *songRootWant, *songScaleWant, *tooltip;
    };
    // The columns are: own flag; section root and scale; song root and scale; then the expected
    // section and song values and the toggle tooltip. Unknown roots (H, Q) become C, and flat or
    // lower-case spellings become sharps (Db as C#, bb as A#). Long scale names take their short
    // table names, and an empty song key becomes C Major. When the section has no scale of its
    // own, its shown values are the song's.
    const Case cases[] {
        { true, "D", "Dorian", "C", "Major", "D", "Dorian", "C", "Major", "Follow the song scale again (C Major)" },
        { true, "H", "Natural Minor", "Db", "Natural Minor", "C", "Minor", "C#", "Minor",
          "Follow the song scale again (C# Minor)" },
        { true, "bb", "Harmonic Minor", "", "", "A#", "Harm. Minor", "C", "Major",
          "Follow the song scale again (C Major)" },
        { false, "E", "Lydian", "G", "Blues", "G", "Blues", "G", "Blues", "This Section follows the song scale" },
        { false, "", "", "Q", "Natural Minor", "C", "Minor", "C", "Minor", "This Section follows the song scale" },
    };

    for (const auto& c : cases)
    {
        SectionScalePopover popover;
        popover.setScaleState (c.own, c.root, c.scale, c.songRoot, c.songScale);
        const auto where = juce::String (c.root) + " " + c.scale;

        EXPECT_EQ (popover.getSectionRoot(), c.sectionRootWant) << where;
        EXPECT_EQ (popover.getSectionScale(), c.sectionScaleWant) << where;
        EXPECT_EQ (popover.getSongRoot(), c.songRootWant) << where;
        EXPECT_EQ (popover.getSongScale(), c.songScaleWant) << where;
        EXPECT_EQ (popover.rootCombo.getText(), c.sectionRootWant) << where;
        EXPECT_EQ (popover.scaleCombo.getText(), c.sectionScaleWant) << where;
        EXPECT_EQ (popover.songScaleButton.getToggleState(), ! c.own) << where;
        EXPECT_EQ (popover.songScaleButton.getTooltip(), c.tooltip) << where;
        // Filling in state is not a user change, so the popover starts with nothing to apply.
        EXPECT_FALSE (popover.hasChanges()) << where;
        EXPECT_FALSE (popover.hasUserChangedSelection()) << where;
    }
}

TEST (SectionScalePopover, LayoutFollowsTheSize)
{
    struct Case { int w, h; juce::Rectangle<int> root, scale, song, apply; };
    // Each side keeps a 12 px margin. At width 248 the root combo is 64 wide, the scale combo
    // fills 84 to 236, and Apply takes 76 px at the right of the lower row. Narrower sizes shrink
    // the right-hand pieces first, so the scale combo gets 100 - 12 - 84 = 4 px, and so on down to
    // 0. The lower row's height is whatever remains below y 70.
    const Case cases[] {
        { 248, 112, { 12, 34, 64, 26 }, { 84, 34, 152, 26 }, { 12, 70, 100, 26 }, { 160, 70, 76, 26 } },
        { 100, 80, { 12, 34, 64, 26 }, { 84, 34, 4, 26 }, { 12, 70, 76, 10 }, { 88, 70, 0, 10 } },
        { 20, 50, { 12, 34, 0, 26 }, { 12, 34, 0, 26 }, { 12, 70, 0, 0 }, { 12, 70, 0, 0 } },
    };

    for (const auto& c : cases)
    {
        SectionScalePopover popover;
        popover.setSize (c.w, c.h);
        EXPECT_EQ (popover.rootCombo.getBounds(), c.root) << c.w;
        EXPECT_EQ (popover.scaleCombo.getBounds(), c.scale) << c.w;
        EXPECT_EQ (popover.songScaleButton.getBounds(), c.song) << c.w;
        EXPECT_EQ (popover.applyButton.getBounds(), c.apply) << c.w;
    }
}

TEST (SectionScalePopover, PlacementUnderTheAnchorOrAboveItNearTheBottom)
{
    struct Case { juce::Rectangle<int> anchor, bounds; };
    // The popover is 248 by 112 and opens 6 px under the anchor (300 + 24 + 6 = 330), with x held
    // between 8 and 344. It goes above the anchor when its bottom would pass 852: y 711 would give
    // 741 + 112 = 853, so it is placed at 711 - 6 - 112 = 593.
    const Case cases[] {
        { { 20, 300, 50, 24 }, { 20, 330, 248, 112 } },
        { { 0, 300, 50, 24 }, { 8, 330, 248, 112 } },       // x clamped into the content
        { { 400, 300, 50, 24 }, { 344, 330, 248, 112 } },
        { { 100, 710, 50, 24 }, { 100, 740, 248, 112 } },   // ends exactly at 852
        { { 100, 711, 50, 24 }, { 100, 593, 248, 112 } },   // would pass 852: above the chip
        { { 20, 800, 330, 24 }, { 20, 682, 248, 112 } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (sectionScalePopoverBounds (c.anchor), c.bounds) << c.anchor.toString();
}

//==============================================================================
class SectionScalePopoverOnScreen : public ::testing::Test
{
protected:
    void SetUp() override
    {
        VELTRANE_REQUIRE_DISPLAY();
        popover.onApply = [this] (int index, bool own, const juce::String& root, const juce::String& scale)
        {
            calls.add ("apply " + juce::String (index) + (own ? " own " : " song ") + root + " " + scale);
        };
        popover.onClosed = [this] { calls.add ("closed"); };
        window = std::make_unique<ComponentHarness> (popover, juce::Rectangle<int> (100, 100, 248, 112));
    }

    /** What the owner does to open the popover for a section. */
    void open (int index, bool own, const char* root, const char* scale)
    {
        popover.setSectionIndex (index);
        // The letter comes from the index, so index 3 gives the title Section D scale.
        popover.setTitle ("Section " + juce::String::charToString ((juce::juce_wchar) ('A' + index)) + " scale");
        popover.setScaleState (own, root, scale, "C", "Major");
        popover.setVisible (true);
        popover.takeFocusIfNeeded();
        ComponentHarness::pump();
    }

    /** A choice the user makes in a combo box: it notifies asynchronously, as a click in its menu does. */
    void userPicks (juce::ComboBox& box, const juce::String& text)
    {
        // The asynchronous notification matches a menu click; the helper then waits until the
        // popover has seen the change.
        for (int i = 0; i < box.getNumItems(); ++i)
            if (box.getItemText (i) == text)
                box.setSelectedItemIndex (i, juce::sendNotificationAsync);

        ASSERT_TRUE (waitUntil ([&] { return popover.hasUserChangedSelection(); }));
    }

    // After a close the popover is hidden, forgets its section and drops the pending user change.
    void expectClosedAndReset()
    {
        EXPECT_FALSE (popover.isVisible());
        EXPECT_EQ (popover.getSectionIndex(), -1);
        EXPECT_FALSE (popover.hasUserChangedSelection());
    }

    tavrin::testing::ScopedThemeReset themeReset;
    SectionScalePopover popover;
    juce::StringArray calls;
    std::unique_ptr<ComponentHarness> window;
};

TEST_F (SectionScalePopoverOnScreen, ApplyReportsOnlyAChangedKey)
{
    open (3, true, "D", "Dorian");
    EXPECT_EQ (popover.getHeading(), "Section D scale");
    EXPECT_EQ (popover.getTitle(), "Section D scale");
    // With no user change, Apply uses the plain button text colour; after a change it turns to the
    // accent text colour.
    EXPECT_EQ (applyTextColour (popover), plainButtonText());
    savePng (popover, "editing/section-scale-popover");

    window->clickOn (popover.applyButton);   // nothing changed: just closes
    EXPECT_EQ (calls, juce::StringArray ({ "closed" }));
    expectClosedAndReset();

    calls.clear();
    open (3, true, "D", "Dorian");
    userPicks (popover.rootCombo, "E");
    EXPECT_EQ (applyTextColour (popover), tavrin::accentTextColour());
    savePng (popover, "editing/section-scale-popover-changed");

    // A refresh from the song keeps the user's choice.
    popover.setScaleState (true, "F", "Lydian", "C", "Major");
    EXPECT_EQ (popover.rootCombo.getText(), "E");
    EXPECT_EQ (popover.scaleCombo.getText(), "Dorian");

    window->separateGestures();
    window->clickOn (popover.applyButton);
    // Only the root was changed, so the reported scale is still the section's Dorian.
    EXPECT_EQ (calls, juce::StringArray ({ "closed", "apply 3 own E Dorian" }));
    expectClosedAndReset();

    // After the close, a refresh follows the section again.
    popover.setScaleState (true, "F", "Lydian", "C", "Major");
    EXPECT_EQ (popover.rootCombo.getText(), "F");
    EXPECT_EQ (popover.scaleCombo.getText(), "Lydian");
}

TEST_F (SectionScalePopoverOnScreen, SongScaleReportsOnlyForASectionWithItsOwnScale)
{
    open (1, false, "", "");
    // The section already follows the song, so the button only closes.
    window->clickOn (popover.songScaleButton);
    EXPECT_EQ (calls, juce::StringArray ({ "closed" }));
    expectClosedAndReset();

    calls.clear();
    open (1, true, "A", "Minor");
    userPicks (popover.scaleCombo, "Blues");
    window->separateGestures();
    window->clickOn (popover.songScaleButton);
    // Switching back reports the song's root and scale, C Major, even though the user had picked
    // another scale first.
    EXPECT_EQ (calls, juce::StringArray ({ "closed", "apply 1 song C Major" }));
    expectClosedAndReset();
}

TEST_F (SectionScalePopoverOnScreen, WithoutASectionApplyOnlyCloses)
{
    open (0, true, "A", "Minor");
    // Clearing the index after opening leaves no section for the change to go to.
    popover.setSectionIndex (-1);
    userPicks (popover.rootCombo, "B");
    window->clickOn (popover.applyButton);
    EXPECT_EQ (calls, juce::StringArray ({ "closed" }));
    expectClosedAndReset();
}

TEST_F (SectionScalePopoverOnScreen, EscapeClosesReturnAppliesOtherKeysPassOn)
{
    open (2, true, "D", "Dorian");
    ASSERT_TRUE (window->focus (popover));

    // key returns whether the popover consumed the key: a plain letter and Escape with Shift pass
    // on without any effect.
    EXPECT_FALSE (window->key ('a', {}, 'a'));
    EXPECT_FALSE (window->key (juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier));
    EXPECT_TRUE (calls.isEmpty());
    EXPECT_TRUE (popover.isVisible());

    EXPECT_TRUE (window->key (juce::KeyPress::escapeKey));
    EXPECT_EQ (calls, juce::StringArray ({ "closed" }));
    expectClosedAndReset();

    calls.clear();
    open (2, true, "D", "Dorian");
    userPicks (popover.scaleCombo, "Mixolydian");
    ASSERT_TRUE (window->focus (popover));
    // Return applies the pending change, as the Apply button does.
    EXPECT_TRUE (window->key (juce::KeyPress::returnKey));
    EXPECT_EQ (calls, juce::StringArray ({ "closed", "apply 2 own D Mixolydian" }));
    expectClosedAndReset();
}
