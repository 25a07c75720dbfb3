/*
 * Tests the project library panel in three ways. computeProjectLibraryLayout is checked as a pure
 * function of the window size and of whether a question is showing. The overlay's control states
 * are driven by direct calls. In ProjectLibraryOverlayOnScreen, text is typed and controls are
 * clicked through ComponentHarness. While a question is open, the layout gives save, load and
 * delete empty rectangles and puts the question and its two buttons in their place, and the
 * component tests see this as disabled or hidden controls.
 */
#include "editor/ProjectLibraryLayout.h"
#include "editor/ProjectLibraryOverlay.h"
#include "kit/interface/ThemeTestSupport.h"
#include "support/ComponentHarness.h"

#include <gtest/gtest.h>

namespace
{
    // Two rows given as path, name and description; the second has an empty description.
    std::vector<ProjectFiles::ProjectEntry> twoRows()
    {
        return { { "/p/Ballad.json", "Ballad", "slow, in A minor" }, { "/p/Groove.json", "Groove", "" } };
    }
}

TEST (ProjectLibraryLayout, PanelAndColumnsAtEditorAndMinimumSizes)
{
    const auto big = computeProjectLibraryLayout (600, 860, false);
    // The 520 by 520 panel is centred: (600 - 520) / 2 = 40 and (860 - 520) / 2 = 170.
    EXPECT_EQ (big.panel, juce::Rectangle<int> (40, 170, 520, 520));
    // L = min(476, clamp(196, 220, 380)) = 220; G = 20; RX = 40 + 22 + 220 + 20 = 302; RW = 236.
    EXPECT_EQ (big.list, juce::Rectangle<int> (62, 267, 220, 405));
    EXPECT_EQ (big.nameField, juce::Rectangle<int> (302, 269, 236, 32));
    EXPECT_EQ (big.descriptionLabel, juce::Rectangle<int> (302, 311, 236, 18));
    EXPECT_EQ (big.descriptionField, juce::Rectangle<int> (302, 333, 236, 185));
    // The three buttons step down by 38, a 30-pixel button plus an 8-pixel gap, and the message
    // ends at 650 + 22 = 672, the list's bottom edge of 267 + 405.
    EXPECT_EQ (big.save, juce::Rectangle<int> (302, 536, 236, 30));
    EXPECT_EQ (big.load, juce::Rectangle<int> (302, 574, 236, 30));
    EXPECT_EQ (big.remove, juce::Rectangle<int> (302, 612, 236, 30));
    EXPECT_EQ (big.message, juce::Rectangle<int> (302, 650, 236, 22));
    EXPECT_EQ (big.close, juce::Rectangle<int> (465, 184, 70, 27));
    EXPECT_EQ (big.folderLink, juce::Rectangle<int> (156, 243, 126, 24));
    EXPECT_TRUE (big.confirm.isEmpty());

    const auto asking = computeProjectLibraryLayout (600, 860, true);
    EXPECT_TRUE (asking.save.isEmpty() && asking.load.isEmpty() && asking.remove.isEmpty());
    // The question takes the save button's rectangle, and its two buttons split the column as 113
    // + 10 + 113 = 236.
    EXPECT_EQ (asking.confirmLabel, juce::Rectangle<int> (302, 536, 236, 30));
    EXPECT_EQ (asking.cancel, juce::Rectangle<int> (302, 577, 113, 30));
    EXPECT_EQ (asking.confirm, juce::Rectangle<int> (425, 577, 113, 30));

    const auto small = computeProjectLibraryLayout (200, 200, false);
    // At 200 by 200 the panel keeps a 320 by 300 size, larger than the window, and its right
    // column runs out of height.
    EXPECT_EQ (small.panel.getWidth(), 320);
    EXPECT_EQ (small.panel.getHeight(), 300);
    // H = 300: NH = min(29, 32) = 29, nothing left for gaps or the description.
    EXPECT_EQ (small.nameField.getHeight(), 29);
    EXPECT_EQ (small.descriptionField.getHeight(), 0);
}

TEST (ProjectLibraryOverlay, ControlStatesFollowRowsSelectionAndConfirmation)
{
    juce::Component parent;
    parent.setSize (600, 860);
    ProjectLibraryOverlay overlay;
    parent.addChildComponent (overlay);

    // An empty list shows the empty label instead of the list and leaves nothing to load or
    // delete.
    overlay.open ({});
    EXPECT_TRUE (overlay.isVisible());
    EXPECT_TRUE (overlay.emptyLabel.isVisible());
    EXPECT_FALSE (overlay.list.isVisible());
    EXPECT_FALSE (overlay.loadButton.isEnabled());
    EXPECT_FALSE (overlay.deleteButton.isEnabled());

    // The second argument selects the row whose path matches and copies its name and description
    // into the fields.
    overlay.open (twoRows(), juce::File ("/p/Ballad.json"));
    EXPECT_EQ (overlay.getSelectedRow(), 0);
    EXPECT_EQ (overlay.nameField.getText(), "Ballad");
    EXPECT_EQ (overlay.descriptionField.getText(), "slow, in A minor");
    EXPECT_TRUE (overlay.loadButton.isEnabled());

    bool wrote = false;
    // The write callback is held until the question is confirmed; Escape cancels it below, so
    // wrote stays false.
    overlay.confirmOverwrite ("Ballad", [&] { wrote = true; });
    EXPECT_TRUE (overlay.isConfirming());
    EXPECT_EQ (overlay.confirmLabel.getText(), "Overwrite existing project \"Ballad\"?");
    EXPECT_EQ (overlay.confirmButton.getButtonText(), "Overwrite");
    EXPECT_FALSE (overlay.saveButton.isEnabled());
    EXPECT_FALSE (overlay.loadButton.isVisible());

    // Escape cancels the question, a second Escape closes.
    EXPECT_TRUE (overlay.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (overlay.isConfirming());
    EXPECT_TRUE (overlay.isVisible());
    EXPECT_FALSE (wrote);
    // Outside a question, Return and shift-Escape return false and are left to the parent; only
    // plain Escape is taken, and it hides the overlay.
    EXPECT_FALSE (overlay.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));   // not confirming: the parent's
    EXPECT_FALSE (overlay.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_TRUE (overlay.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (overlay.isVisible());

    // Refreshing keeps the selection by path; a vanished row leaves none.
    overlay.open (twoRows(), juce::File ("/p/Groove.json"));
    // The rows come back in reverse order, so Groove moves from row 1 to row 0 and stays selected.
    overlay.refreshProjects ({ twoRows()[1], twoRows()[0] });
    EXPECT_EQ (overlay.getSelectedRow(), 0);
    overlay.refreshProjects ({ twoRows()[0] });
    EXPECT_EQ (overlay.getSelectedRow(), -1);
    EXPECT_EQ (overlay.nameField.getText(), "");
}

class ProjectLibraryOverlayOnScreen : public ::testing::Test
{
protected:
    void SetUp() override
    {
        VELTRANE_REQUIRE_DISPLAY();
        parent.setSize (600, 860);
        parent.addChildComponent (overlay);
        // Each callback only appends a line to calls, so the tests see which actions fired, in
        // what order and with which arguments.
        overlay.onSave = [this] (const juce::String& n, const juce::String& d) { calls.add ("save " + n + " / " + d); };
        overlay.onLoad = [this] (const juce::String& p) { calls.add ("load " + p); };
        overlay.onDelete = [this] (const juce::String& p) { calls.add ("delete " + p); };
    }

    tavrin::testing::ScopedThemeReset themeReset;
    juce::Component parent;
    ProjectLibraryOverlay overlay;
    juce::StringArray calls;
};

TEST_F (ProjectLibraryOverlayOnScreen, TypeSaveSelectDeleteAndLoad)
{
    ComponentHarness window (parent, { 100, 50, 600, 860 });
    overlay.open (twoRows());
    ASSERT_TRUE (window.focus (overlay.nameField));

    window.typeText ("New Song");
    window.key (juce::KeyPress::returnKey);   // Return in the name field saves
    // The save from Return completes after the key event, hence the wait; it carries an empty
    // description.
    ASSERT_TRUE (waitUntil ([this] { return calls.size() == 1; }));
    ASSERT_TRUE (window.focus (overlay.descriptionField));
    window.typeText ("line one");
    // The description field takes Return as a newline instead of a save, as the text check below
    // confirms.
    window.key (juce::KeyPress::returnKey);   // ... and starts a new line in the description
    window.typeText ("two");
    EXPECT_EQ (overlay.descriptionField.getText(), "line one\ntwo");
    window.clickOn (overlay.saveButton);
    EXPECT_EQ (calls, (juce::StringArray { "save New Song / ", "save New Song / line one\ntwo" }));

    // Delete asks first; clicking another row cancels the question and selects it.
    window.clickOn (*overlay.getRowButton (0));
    window.clickOn (overlay.deleteButton);
    ASSERT_TRUE (overlay.isConfirming());
    EXPECT_EQ (overlay.confirmLabel.getText(), "Delete \"Ballad\" from the local project library?");
    savePng (parent, "projects/library-confirm-delete");
    window.clickOn (*overlay.getRowButton (1));
    EXPECT_FALSE (overlay.isConfirming());
    EXPECT_EQ (overlay.getSelectedRow(), 1);

    window.clickOn (overlay.deleteButton);
    // Confirming passes the selected row's path to onDelete and leaves the overlay open, while
    // Load below closes it.
    window.clickOn (overlay.confirmButton);
    EXPECT_EQ (calls[2], "delete /p/Groove.json");
    EXPECT_TRUE (overlay.isVisible());

    window.clickOn (overlay.loadButton);
    EXPECT_EQ (calls[3], "load /p/Groove.json");
    EXPECT_FALSE (overlay.isVisible());
}

TEST_F (ProjectLibraryOverlayOnScreen, InputErrorsAndEscapeInTheFields)
{
    ComponentHarness window (parent, { 100, 50, 600, 860 });
    overlay.open (twoRows());
    savePng (parent, "projects/library-open");

    // open without a file selects no row and leaves the name empty, so Save only shows an error
    // and no callback runs.
    window.clickOn (overlay.saveButton);
    EXPECT_EQ (overlay.messageLabel.getText(), "Name cannot be empty.");
    window.clickOn (overlay.loadButton);   // disabled without a selection: nothing happens
    EXPECT_TRUE (calls.isEmpty());

    overlay.showMessage ("Saved: Ballad", false);
    EXPECT_EQ (overlay.messageLabel.getText(), "Saved: Ballad");

    ASSERT_TRUE (window.focus (overlay.descriptionField));
    // Escape inside the description field also closes the overlay; pump lets the key event be
    // handled before the check.
    window.key (juce::KeyPress::escapeKey);
    window.pump (50);
    EXPECT_FALSE (overlay.isVisible());
}
