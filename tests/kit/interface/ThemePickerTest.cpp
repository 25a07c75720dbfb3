/*
 * Exercises the theme picker through the ThemeButton that opens it. Keys preview a family and
 * mode, Escape or finish(false) cancels, and Return or a backdrop click applies and stores. The
 * fixture builds a 600 by 860 content with a popup host, a hidden ThemeMenu bound to the Veltrane
 * settings and a button at its top right, and it fixes the system to dark. Sibling product folders
 * are written beside Veltrane's to test sharing: previews are written into each sibling's file and
 * put back on cancel. Layout and painting are checked by exact bounds and sampled pixels.
 */
#include "kit/interface/ColourRules.h"
#include "kit/interface/PopupMenuPlacement.h"
#include "kit/interface/SiblingThemeShare.h"
#include "kit/interface/ThemeButton.h"
#include "InterfaceTestSupport.h"
#include "ThemeTestSupport.h"
#include "support/ComponentHarness.h"

#include <gtest/gtest.h>

namespace tavrin
{
namespace
{

/** An editor-like window content with a popup host, a hidden theme menu and a theme button. */
struct ThemePickerTest : ::testing::Test
{
    ThemePickerTest()
    {
        // A dark system makes system mode resolve to the dark palette, which the key test relies
        // on.
        theme::setSystemDarkModeSource ([] { return true; });
        content.setSize (600, 860);
        content.addAndMakeVisible (host);
        // The button is built on the menu, so the menu must outlive it; declaring the button last
        // makes it the first member destroyed.
        content.addChildComponent (*menu);
        button = std::make_unique<ThemeButton> (*menu);
        content.addAndMakeVisible (*button);
        button->setBounds (480, 20, 100, 24);
    }

    ~ThemePickerTest() override
    {
        // The button is destroyed here, before the dark-mode source is cleared, so a picker that
        // is still open cancels while the source set in the constructor is in place.
        button.reset();
        theme::setSystemDarkModeSource ({});
    }

    void addSibling (const char* folder, const juce::String& json)
    {
        // The sibling's folder must exist before its settings file can be written.
        root.get().getChildFile (folder).createDirectory();
        root.settingsFile (folder).replaceWithText (json);
    }

    juce::String fileText (const char* folder = "TAVRIN/Veltrane") const
    {
        return root.settingsFile (folder).loadFileAsString();
    }

    ThemePicker& open()
    {
        button->triggerClick();
        // Runs the message loop for 20 ms after the click, so messages posted while opening are
        // handled before getPicker is read.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        EXPECT_NE (button->getPicker(), nullptr);
        return *button->getPicker();
    }

    // Sends one key straight to the picker's keyPressed, without needing keyboard focus.
    static void press (ThemePicker& picker, int key) { picker.keyPressed (juce::KeyPress (key)); }

    testing::ScopedThemeReset reset;
    TempSettingsRoot root;
    juce::Component content;
    PopupMenuPlacement::Host host;
    std::unique_ptr<ThemeMenu> menu = std::make_unique<ThemeMenu> ("TAVRIN/Veltrane", root.get());
    std::unique_ptr<ThemeButton> button;
};

TEST_F (ThemePickerTest, EscapeRightAfterOpeningChangesNothing)
{
    root.writeSettings (R"({"ui":{"theme":"catppuccin"}})");
    const juce::String senka (R"({"ui":{"theme":"gruvbox","themeMode":"light"}})");
    addSibling ("TAVRIN/Senka", senka);

    auto& picker = open();
    // Opening raises the shared open-picker counter that pauses ThemeAttachment polling.
    EXPECT_EQ (theme::themePickersOpen(), 1);
    // A sibling with a settings file exists, so the share toggle is offered.
    EXPECT_TRUE (picker.hasShareToggle());
    EXPECT_EQ (picker.getParentComponent(), &content);
    // The picker is placed in the button's top-level content, and a backdrop covers the whole
    // content to catch clicks outside the picker.
    EXPECT_EQ (button->getBackdrop()->getBounds(), content.getLocalBounds());

    press (picker, juce::KeyPress::escapeKey);
    EXPECT_EQ (button->getPicker(), nullptr);
    EXPECT_EQ (currentTheme().paletteIndex, 0);
    // Neither Veltrane's file nor the sibling's file is touched.
    EXPECT_EQ (fileText(), R"({"ui":{"theme":"catppuccin"}})");
    EXPECT_EQ (fileText ("TAVRIN/Senka"), senka);

    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    // Once the loop has run, the count is back to zero, so polling is no longer paused.
    EXPECT_EQ (theme::themePickersOpen(), 0);
}

TEST_F (ThemePickerTest, KeysMoveTheSelectionAndPreviewIt)
{
    auto& picker = open();

    struct Step { int key; int family, mode; };
    // Up and down move through the ten families and wrap at both ends; right and left cycle the
    // three modes 0, 1 and 2, also wrapping, so left from 0 gives 2.
    const Step steps[] {
        { juce::KeyPress::upKey, 9, 0 },     // from catppuccin up wraps to redmond
        { juce::KeyPress::downKey, 0, 0 },   // and down from redmond back to catppuccin
        { juce::KeyPress::downKey, 1, 0 },
        { juce::KeyPress::rightKey, 1, 1 },
        { juce::KeyPress::rightKey, 1, 2 },
        { juce::KeyPress::rightKey, 1, 0 },
        { juce::KeyPress::leftKey, 1, 2 },
    };

    for (const auto& step : steps)
    {
        press (picker, step.key);
        EXPECT_EQ (picker.getSelection(), (ThemeSetting { step.family, step.mode }));
        // Each move is applied at once as the live theme.
        EXPECT_EQ (currentTheme().setting(), picker.getSelection());
    }

    // Dracula (family 1) in system mode, with a dark system, gives palette 2.
    EXPECT_EQ (currentTheme().paletteIndex, 2);  // system mode with a dark system
    // A key the picker does not handle returns false, so it can be passed on.
    EXPECT_FALSE (picker.keyPressed (juce::KeyPress ('a')));
    // The file was never created, so no preview stored anything.
    EXPECT_FALSE (root.settingsFile().exists());  // previews never store
}

TEST_F (ThemePickerTest, BackdropClickAppliesAndStores)
{
    root.writeSettings ("{}");
    auto& picker = open();
    // Two downs reach everforest, family 2, and right picks light.
    press (picker, juce::KeyPress::downKey);
    press (picker, juce::KeyPress::downKey);
    press (picker, juce::KeyPress::rightKey);

    // A click outside the picker applies the choice rather than cancelling it.
    button->getBackdrop()->onClick();
    EXPECT_EQ (button->getPicker(), nullptr);
    EXPECT_EQ (root.storedValue ("ui", "theme").toString(), "everforest");
    EXPECT_EQ (root.storedValue ("ui", "themeMode").toString(), "light");
    // Everforest light is palette 2 * 2 + 1 = 5.
    EXPECT_EQ (currentTheme().paletteIndex, 5);
}

TEST_F (ThemePickerTest, CancelAfterSharingPutsEverySiblingBack)
{
    const juce::String senka (R"({"ui":{"theme":"gruvbox","themeMode":"light"}})");
    const juce::String pelvan (R"({"ui":{"theme":"retro","themeMode":"system","other":1}})");
    addSibling ("TAVRIN/Senka", senka);
    addSibling ("TAVRIN/Pelvan", pelvan);

    auto& picker = open();

    // Three downs reach gruvbox, family 3.
    for (int i = 0; i < 3; ++i)
        press (picker, juce::KeyPress::downKey);

    // The test never switches sharing on, yet the preview has already reached Pelvan's file.
    EXPECT_EQ (SettingsStore ("TAVRIN/Pelvan", root.get()).getValue ("ui", "theme").toString(), "gruvbox");
    // finish(false) cancels: both siblings get their stored choices back and the live theme
    // returns to catppuccin.
    button->getPicker()->finish (false);

    for (auto [folder, theme, mode] : { std::tuple { "TAVRIN/Senka", "gruvbox", "light" },
                                        std::tuple { "TAVRIN/Pelvan", "retro", "system" } })
    {
        SettingsStore store (folder, root.get());
        EXPECT_EQ (store.getValue ("ui", "theme").toString(), theme) << folder;
        EXPECT_EQ (store.getValue ("ui", "themeMode").toString(), mode) << folder;
    }

    // Keys other than theme and themeMode survive the preview and the restore.
    EXPECT_EQ ((int) SettingsStore ("TAVRIN/Pelvan", root.get()).getValue ("ui", "other"), 1);
    EXPECT_EQ (currentTheme().paletteIndex, 0);
}

TEST_F (ThemePickerTest, SharingLeavesAnUnreadableSiblingFileAsItIs)
{
    const juce::String broken (R"({"ui":{"theme":"gruvbox")");
    addSibling ("TAVRIN/Senka", broken);
    addSibling ("TAVRIN/Pelvan", R"({"ui":{"theme":"retro"}})");

    // SiblingThemeShare is driven directly here, without a picker.
    SiblingThemeShare share (findSiblingSettingsFiles ("TAVRIN/Veltrane", root.get()), root.get());
    // Switching on, off and on again runs both the write path and the restore path against the
    // broken file.
    share.setEnabled (true, ThemeSetting { 4, theme::light });
    share.setEnabled (false, ThemeSetting { 4, theme::light });
    share.setEnabled (true, ThemeSetting { 5, theme::dark });

    // The broken file keeps its exact text and no renamed copy appears beside it, while the
    // readable Pelvan takes the last shared family.
    EXPECT_EQ (fileText ("TAVRIN/Senka"), broken);
    EXPECT_EQ (root.get().getChildFile ("TAVRIN/Senka").getNumberOfChildFiles (juce::File::findFiles, "*.unreadable-*"), 0);
    EXPECT_EQ (SettingsStore ("TAVRIN/Pelvan", root.get()).getValue ("ui", "theme").toString(),
               theme::families()[5].id);
}

TEST_F (ThemePickerTest, ApplyWithSharingLeavesTheSiblingsOnTheChoice)
{
    addSibling ("TAVRIN/Norvaine", "{}");
    auto& picker = open();
    // Up from catppuccin wraps to redmond, family 9, and Return applies it.
    press (picker, juce::KeyPress::upKey);
    press (picker, juce::KeyPress::returnKey);

    // With sharing on, Return stores the choice in the sibling as well as in Veltrane's own file.
    EXPECT_EQ (readThemeSetting (SettingsStore ("TAVRIN/Norvaine", root.get())), (ThemeSetting { 9, theme::dark }));
    EXPECT_EQ (readThemeSetting (menu->getSettingsStore()), (ThemeSetting { 9, theme::dark }));
}

TEST_F (ThemePickerTest, TenFamilyRowsDecideThePreferredHeight)
{
    auto& alone = open();
    EXPECT_FALSE (alone.hasShareToggle());
    // 256 = 16 + 10 * 24, that is ten family rows of 24 px plus 16 px.
    EXPECT_EQ (alone.preferredSize (24).getHeight(), 256);
    EXPECT_EQ (alone.getHeight(), 256);  // room enough below the button
    EXPECT_EQ (alone.getRight(), 580);   // right-aligned with the button
    // The button's bottom is at 20 + 24 = 44, so the picker starts 4 px below it; its right edge
    // equals the button's 480 + 100.
    EXPECT_EQ (alone.getY(), 48);
    press (alone, juce::KeyPress::escapeKey);

    addSibling ("TAVRIN/Senka", "{}");
    auto& shared = open();
    EXPECT_TRUE (shared.hasShareToggle());
    EXPECT_EQ (shared.preferredSize (24).getHeight(), 256);
    // The share toggle adds no height: with 18 px rows the picker is still 16 + 10 * 18 = 196 px.
    EXPECT_EQ (shared.preferredSize (18).getHeight(), 16 + 10 * 18);
    press (shared, juce::KeyPress::escapeKey);
}

TEST_F (ThemePickerTest, ShortAreaLowersTheRowHeight)
{
    // With a 240 px content and the button spanning 100 to 124, there is not room for 256 px
    // either above or below the button.
    content.setSize (600, 240);
    button->setBounds (480, 100, 100, 24);
    auto& picker = open();

    // 108 px below the button (236 - 128) beat 92 above; even 18 px rows need 196, so the height is cut.
    EXPECT_EQ (picker.getRowHeight(), 18);
    EXPECT_EQ (picker.getHeight(), 108);
    EXPECT_EQ (picker.getY(), 128);
}

TEST_F (ThemePickerTest, DestroyingTheButtonWithAPickerOpenCancels)
{
    const juce::String senka (R"({"ui":{"theme":"gruvbox"}})");
    addSibling ("TAVRIN/Senka", senka);
    auto& picker = open();
    press (picker, juce::KeyPress::downKey);
    // One down previews dracula, palette 2.
    ASSERT_EQ (currentTheme().paletteIndex, 2);

    // Destroying the button while a picker is open acts as a cancel.
    button.reset();
    EXPECT_EQ (currentTheme().paletteIndex, 0);
    EXPECT_EQ (theme::themePickersOpen(), 0);
    // The sibling's gruvbox, stored with no mode, reads back as gruvbox dark, its original choice.
    EXPECT_EQ (readThemeSetting (SettingsStore ("TAVRIN/Senka", root.get())), (ThemeSetting { 3, theme::dark }));
    // Only the host and the menu remain; the picker and its backdrop have been removed from the
    // content.
    EXPECT_EQ (content.getNumChildComponents(), 2);
}

TEST_F (ThemePickerTest, PaintsTheSelectedRowAndTheSwatches)
{
    // Gruvbox dark is set first, so the picker opens with family row 3 and mode row 0 selected.
    theme::setTheme ({ 3, theme::dark }, true);
    auto& picker = open();
    const auto image = paintToImage (picker);
    // Also saves the painting as a PNG under the name kit/theme-picker.
    savePng (picker, "kit/theme-picker");

    const auto& state = currentTheme();
    // rowBounds takes a column, 0 for families and 1 for modes, and then a row.
    const auto gruvbox = picker.rowBounds (0, 3);
    const auto dark = picker.rowBounds (1, 0);
    const auto plain = picker.rowBounds (0, 5);

    // Just inside the rounded highlight, left of the tick.
    EXPECT_TRUE (coloursClose (image.getPixelAt (gruvbox.getX() + 3, gruvbox.getY() + 3), state.colour (theme::surface1)));
    EXPECT_TRUE (coloursClose (image.getPixelAt (dark.getX() + 3, dark.getY() + 3), state.colour (theme::surface1)));
    // Unselected family row 5 shows mantle instead of the highlight colour.
    EXPECT_TRUE (coloursClose (image.getPixelAt (plain.getX() + 3, plain.getY() + 3), state.colour (theme::mantle)));

    // The third swatch of the Dracula row is Dracula's dark mauve.
    const auto dracula = picker.rowBounds (0, 1);
    // For 24 px rows the swatch side is min(0.46 * 24, 11) = min(11.04, 11) = 11 px.
    const auto side = juce::jmin (0.46f * 24.0f, 11.0f);
    // Swatches start 76 px left of the row's right edge and step by side + 3 = 14 px, so the third
    // swatch's centre is at 2 * 14 + 5.5 = 33.5, truncated to 33.
    const auto swatchX = dracula.getRight() - 76 + (int) (2 * (side + 3.0f) + side / 2.0f);
    EXPECT_TRUE (coloursClose (image.getPixelAt (swatchX, dracula.getCentreY()),
                               theme::paletteFor (1, true).colour (theme::mauve)));
    // Escape closes the picker so it does not outlive the test body.
    press (picker, juce::KeyPress::escapeKey);
}

} // namespace
} // namespace tavrin
