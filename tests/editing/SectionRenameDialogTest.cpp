/*
 * Checks the section rename dialog: its fixed texts, how its name field and two buttons are laid
 * out for a given size, and that its colours come from the current theme. On a real display, it
 * also checks the order of the dialog's callbacks. The on-screen fixture records every onClosed,
 * onRenamed and onStatus call as text in one list, so each test can compare the whole sequence.
 * That sequence shows that closing is reported before the rename and that the dialog is already
 * hidden when onRenamed runs.
 */
#include "editing/SectionRenameDialog.h"
#include "kit/interface/ColourRules.h"
#include "kit/interface/InterfaceTestSupport.h"
#include "kit/interface/ThemeTestSupport.h"
#include "support/ComponentHarness.h"

TEST (SectionRenameDialog, TitleTextsAndLayout)
{
    SectionRenameDialog dialog;
    EXPECT_EQ (dialog.getPanelTitle(), "Rename Section");
    EXPECT_EQ (dialog.getTitle(), "Rename Section");
    EXPECT_EQ (dialog.renameButton.getButtonText(), "Rename");
    EXPECT_EQ (dialog.cancelButton.getButtonText(), "Cancel");
    // A fresh dialog is tied to no section, which shows as index -1.
    EXPECT_EQ (dialog.getSectionIndex(), -1);

    // Each side keeps a 25 px margin. At width 420 the field spans 25 to 395, Cancel keeps 88 px
    // ending at 395, a 10 px gap comes before it, and Rename gets 100 px. At width 200 Rename
    // takes what is left, 150 - 88 - 10 = 52. At width 100 Cancel is narrowed to the 50 px content
    // width and Rename to 0. The button row's top sits 46 px above the bottom edge (170 - 46 =
    // 124).
    struct Case { int w, h; juce::Rectangle<int> field, rename, cancel; };
    const Case cases[] {
        { 420, 170, { 25, 82, 370, 28 }, { 197, 124, 100, 28 }, { 307, 124, 88, 28 } },
        { 200, 150, { 25, 82, 150, 28 }, { 25, 104, 52, 28 }, { 87, 104, 88, 28 } },
        { 100, 120, { 25, 82, 50, 28 }, { 25, 74, 0, 28 }, { 25, 74, 50, 28 } },   // Rename collapses
    };

    for (const auto& c : cases)
    {
        dialog.setSize (c.w, c.h);
        EXPECT_EQ (dialog.nameField.getBounds(), c.field) << c.w;
        EXPECT_EQ (dialog.renameButton.getBounds(), c.rename) << c.w;
        EXPECT_EQ (dialog.cancelButton.getBounds(), c.cancel) << c.w;
    }
}

TEST (SectionRenameDialog, ColoursComeFromTheTheme)
{
    tavrin::testing::ScopedThemeReset themeReset;
    using namespace tavrin::theme;
    const auto& theme = tavrin::currentTheme();

    SectionRenameDialog dialog;
    EXPECT_EQ (dialog.nameField.findColour (juce::TextEditor::backgroundColourId), theme.colour (base));
    EXPECT_EQ (dialog.nameField.findColour (juce::TextEditor::outlineColourId), theme.colour (overlay2));
    EXPECT_EQ (dialog.nameField.findColour (juce::TextEditor::focusedOutlineColourId), theme.colour (mauve));
    EXPECT_EQ (dialog.renameButton.findColour (juce::TextButton::buttonColourId), theme.colour (surface0));
    EXPECT_EQ (dialog.renameButton.findColour (juce::TextButton::textColourOffId), tavrin::accentTextColour());
    EXPECT_EQ (dialog.cancelButton.findColour (juce::TextButton::textColourOffId),
               tavrin::readableTextColour (theme.colour (text), theme.colour (surface0), { theme.colour (surface0) },
                                           4.5f, 1.0f));
}

class SectionRenameDialogOnScreen : public ::testing::Test
{
protected:
    void SetUp() override
    {
        VELTRANE_REQUIRE_DISPLAY();
        dialog.onRenamed = [this] (int index, const juce::String& name)
        {
            // The suffix records whether the dialog was still visible when the rename arrived;
            // none of the expected strings carry it.
            calls.add ("renamed " + juce::String (index) + " [" + name + "]" + (dialog.isVisible() ? " visible" : ""));
        };
        dialog.onClosed = [this] { calls.add ("closed"); };
        dialog.onStatus = [this] (const juce::String& message) { calls.add (message); };
        dialog.setSection (2, "C - Chorus");
        window = std::make_unique<ComponentHarness> (dialog, juce::Rectangle<int> (90, 345, 420, 170));
        dialog.focusNameField();
    }

    /** Typed keys go to the focused field; other windows on the test display may have taken the focus since. */
    void typeIntoField (const juce::String& text)
    {
        ASSERT_TRUE (window->focus (dialog.nameField));
        dialog.nameField.selectAll();
        window->typeText (text);
        ASSERT_EQ (dialog.nameField.getText(), text);
    }

    tavrin::testing::ScopedThemeReset themeReset;
    SectionRenameDialog dialog;
    juce::StringArray calls;
    std::unique_ptr<ComponentHarness> window;
};

TEST_F (SectionRenameDialogOnScreen, RenameCommitsTheTrimmedNameAfterClosing)
{
    // Opening selects the whole current name, so typing replaces it rather than appending to it.
    EXPECT_TRUE (waitUntil ([this] { return dialog.nameField.hasKeyboardFocus (false); }));
    EXPECT_EQ (dialog.nameField.getHighlightedText(), "C - Chorus");
    savePng (dialog, "editing/section-rename-dialog");

    typeIntoField ("  Hook  ");
    window->clickOn (dialog.renameButton);

    // The close is reported first, and the spaces around the typed name are trimmed from the
    // reported name.
    EXPECT_EQ (calls, juce::StringArray ({ "closed", "renamed 2 [Hook]" }));
    EXPECT_FALSE (dialog.isVisible());
}

TEST_F (SectionRenameDialogOnScreen, ABlankNameIsRefusedAndTheDialogStaysOpen)
{
    dialog.nameField.setText ("   ", juce::dontSendNotification);
    window->clickOn (dialog.renameButton);
    EXPECT_EQ (calls, juce::StringArray ({ "Status: Section name required" }));
    EXPECT_TRUE (dialog.isVisible());

    // Without a status callback nothing breaks.
    dialog.onStatus = nullptr;
    window->separateGestures();
    window->clickOn (dialog.renameButton);
    EXPECT_TRUE (dialog.isVisible());
    // The count is still the single earlier status message: with onStatus null, the refused click
    // records nothing.
    EXPECT_EQ (calls.size(), 1);
}

TEST_F (SectionRenameDialogOnScreen, ReturnInTheFieldCommitsAndEscapeCancels)
{
    typeIntoField ("Verse 2");
    window->key (juce::KeyPress::returnKey);
    // The test waits for a recorded call rather than assuming the key is handled before key()
    // returns.
    waitUntil ([&] { return ! calls.isEmpty(); });
    EXPECT_EQ (calls, juce::StringArray ({ "closed", "renamed 2 [Verse 2]" }));

    calls.clear();
    // Reopening for another section takes both setSection and setVisible; Escape then reports only
    // the close.
    dialog.setSection (4, "E");
    dialog.setVisible (true);
    ASSERT_TRUE (window->focus (dialog.nameField));
    window->key (juce::KeyPress::escapeKey);
    waitUntil ([&] { return ! calls.isEmpty(); });
    EXPECT_EQ (calls, juce::StringArray ({ "closed" }));
    EXPECT_FALSE (dialog.isVisible());
}

TEST_F (SectionRenameDialogOnScreen, CancelClosesWithoutRenaming)
{
    // Text set without notification is still thrown away by Cancel, so no rename is reported.
    dialog.nameField.setText ("Never", juce::dontSendNotification);
    window->clickOn (dialog.cancelButton);
    EXPECT_EQ (calls, juce::StringArray ({ "closed" }));
    EXPECT_FALSE (dialog.isVisible());
}
