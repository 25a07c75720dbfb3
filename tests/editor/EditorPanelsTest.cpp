/*
 * Tests the panel, confirmation dialog and modal scrim: title handling, theme colours read back
 * from painted images, button placement at several dialog sizes, and click handling in a real
 * window. Theme-dependent tests hold a ScopedThemeReset, and the scrim test asserts the theme is
 * dark before switching it to light. Tests that open a window run in a fixture that checks for a
 * display first.
 */
#include "editor/ConfirmationDialog.h"
#include "editor/ModalScrimComponent.h"
#include "editing/PanelComponent.h"
#include "kit/interface/InterfaceTestSupport.h"
#include "kit/interface/ThemeTestSupport.h"
#include "support/ComponentHarness.h"

TEST (PanelComponent, TitleIsAlsoTheAccessibleTitle)
{
    PanelComponent panel;
    panel.setTitle ("Rename Section");
    EXPECT_EQ (panel.getPanelTitle(), "Rename Section");
    EXPECT_EQ (panel.getTitle(), "Rename Section");
}

TEST (PanelComponent, PaintsBodyBandAndOutlineInThemeColours)
{
    tavrin::testing::ScopedThemeReset themeReset;
    using namespace tavrin::theme;
    const auto& theme = tavrin::currentTheme();

    PanelComponent panel;
    panel.setSize (300, 200);
    const auto image = paintToImage (panel);

    // The centre reads mantle, the band near the top reads base, and the outline on row 1 reads
    // overlay2, checked with a wider tolerance of 40.
    EXPECT_TRUE (coloursClose (image.getPixelAt (150, 150), theme.colour (mantle)));
    EXPECT_TRUE (coloursClose (image.getPixelAt (150, 30), theme.colour (base)));
    EXPECT_TRUE (coloursClose (image.getPixelAt (150, 1), theme.colour (overlay2), 40));
}

TEST (ConfirmationDialog, ButtonsSitBottomRight)
{
    struct Case { int w, h; juce::Rectangle<int> confirm, cancel; };
    // At 500 by 170, Cancel (88 wide) ends 25 from the right and 18 from the bottom (387 + 88 =
    // 475, 124 + 28 = 152), and Confirm (120 wide) sits 10 to its left. At 200 wide Confirm
    // shrinks to 52 (25..77). At 100 wide Cancel narrows to 50 and Confirm has zero width.
    const Case cases[] {
        { 500, 170, { 257, 124, 120, 28 }, { 387, 124, 88, 28 } },
        { 100, 120, { 25, 74, 0, 28 }, { 25, 74, 50, 28 } },     // too narrow: Confirm collapses
        { 200, 150, { 25, 104, 52, 28 }, { 87, 104, 88, 28 } },
    };

    for (const auto& c : cases)
    {
        ConfirmationDialog dialog;
        dialog.setSize (c.w, c.h);
        EXPECT_EQ (dialog.confirmButton.getBounds(), c.confirm) << c.w;
        EXPECT_EQ (dialog.cancelButton.getBounds(), c.cancel) << c.w;
        EXPECT_EQ (dialog.confirmButton.getButtonText(), "Confirm");
        EXPECT_EQ (dialog.cancelButton.getButtonText(), "Cancel");
    }
}

class ConfirmationDialogOnScreen : public ::testing::Test
{
protected:
    // Checks for a display before any window in this fixture is made.
    void SetUp() override { VELTRANE_REQUIRE_DISPLAY(); }
    tavrin::testing::ScopedThemeReset themeReset;
};

TEST_F (ConfirmationDialogOnScreen, ConfirmRunsTheActionOnceThenDismisses)
{
    ConfirmationDialog dialog;
    dialog.setTitle ("Delete Section");
    dialog.setMessage ("Delete section A? Ctrl+Z undoes it.");
    dialog.confirmButton.setButtonText ("Delete");

    std::vector<juce::String> calls;
    dialog.onConfirm = [&] { calls.push_back ("confirm"); };
    dialog.onDismissed = [&] { calls.push_back ("dismissed"); };

    ComponentHarness window (dialog, { 100, 100, 500, 170 });
    savePng (dialog, "editor/confirmation-dialog");

    // Confirm calls onConfirm, then onDismissed, hides the dialog and clears onConfirm, so the
    // action runs once.
    window.clickOn (dialog.confirmButton);
    EXPECT_EQ (calls, (std::vector<juce::String> { "confirm", "dismissed" }));
    EXPECT_FALSE (dialog.isVisible());
    EXPECT_FALSE ((bool) dialog.onConfirm);

    // Shown again without a new action: a second Confirm runs nothing.
    dialog.setVisible (true);
    window.separateGestures();
    window.clickOn (dialog.confirmButton);
    // onDismissed survives the first confirm while onConfirm does not, so the second click adds
    // only "dismissed".
    EXPECT_EQ (calls, (std::vector<juce::String> { "confirm", "dismissed", "dismissed" }));
}

TEST_F (ConfirmationDialogOnScreen, CancelDropsTheAction)
{
    ConfirmationDialog dialog;
    bool confirmed = false, dismissed = false;
    dialog.onConfirm = [&] { confirmed = true; };
    dialog.onDismissed = [&] { dismissed = true; };

    ComponentHarness window (dialog, { 100, 100, 500, 170 });
    window.clickOn (dialog.cancelButton);

    EXPECT_FALSE (confirmed);
    EXPECT_TRUE (dismissed);
    // Cancel clears onConfirm without calling it, so the dropped action is not run later.
    EXPECT_FALSE ((bool) dialog.onConfirm);
}

TEST_F (ConfirmationDialogOnScreen, ScrimCatchesClicksMeantForWhatLiesBelow)
{
    juce::Component host;
    juce::TextButton below ("Below");
    ModalScrimComponent scrim;
    host.addAndMakeVisible (below);
    host.addAndMakeVisible (scrim);
    below.setBounds (10, 10, 100, 30);
    scrim.setBounds (0, 0, 300, 200);

    int belowClicks = 0, scrimClicks = 0;
    below.onClick = [&] { ++belowClicks; };
    scrim.onClick = [&] (const juce::MouseEvent&) { ++scrimClicks; };

    ComponentHarness window (host, { 100, 100, 300, 200 });
    // The point (50, 25) lies inside the button below (10..110 by 10..40). The scrim was added
    // after the button and covers the whole host, so only the scrim counts the click.
    window.click ({ 50.0f, 25.0f });
    EXPECT_EQ (scrimClicks, 1);
    EXPECT_EQ (belowClicks, 0);

    // A clear scrim still catches the click but paints nothing.
    scrim.setDimming (false);
    const auto image = paintToImage (scrim);
    EXPECT_EQ (image.getPixelAt (150, 150).getAlpha(), 0);
}

TEST (ModalScrimComponent, DimsInDarkAndLightThemes)
{
    tavrin::testing::ScopedThemeReset themeReset;
    ModalScrimComponent scrim;
    scrim.setSize (40, 40);

    const auto& theme = tavrin::currentTheme();
    ASSERT_TRUE (theme.isDark);
    // 217 is 0.85 of 255 rounded (216.75). In the light theme, 107 is 0.42 of 255 (107.1).
    EXPECT_EQ (paintToImage (scrim).getPixelAt (20, 20).getAlpha(), 217);   // mantle at 0.85

    tavrin::theme::setTheme ({ 0, tavrin::theme::light }, false);
    ASSERT_FALSE (tavrin::currentTheme().isDark);
    EXPECT_EQ (paintToImage (scrim).getPixelAt (20, 20).getAlpha(), 107);   // text at 0.42
}
