/*
 * Tests for the Display menu button, which builds a menu from an EditorScaling, a ThemeMenu and an
 * optional OpenGLRendering that all share one temporary settings root. The tests check which items
 * are listed and ticked, how each result id resizes the editor or switches OpenGL and stores it,
 * and the hover fill.
 */
#include "kit/interface/DisplayMenu.h"

#include "InterfaceTestSupport.h"

#include <gtest/gtest.h>

namespace
{
    // Members are built in the order they are declared, so root exists before the objects that
    // take root.get(). The constructor gives the editor its 600 × 860 base size before activating
    // the scaling.
    struct DisplayFixture
    {
        DisplayFixture()
        {
            editor.setSize (600, 860);
            scaling.activate();
        }

        TempSettingsRoot root;
        juce::Component editor;
        juce::ComponentBoundsConstrainer constrainer;
        tavrin::EditorScaling scaling { editor, constrainer, "TAVRIN/Veltrane", {}, root.get() };
        tavrin::OpenGLRendering openGL { editor, "TAVRIN/Veltrane", root.get() };
        tavrin::ThemeMenu themeMenu { "TAVRIN/Veltrane", root.get() };
    };

    struct Item { int id; juce::String text; bool enabled, ticked; };

    // Gathers section headers into headers and skips separators, so the returned items are only
    // the selectable entries.
    std::vector<Item> itemsOf (const juce::PopupMenu& menu, juce::StringArray& headers)
    {
        std::vector<Item> items;
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            const auto& item = it.getItem();
            if (item.isSectionHeader)
                headers.add (item.text);
            else if (! item.isSeparator)
                items.push_back ({ item.itemID, item.text, item.isEnabled, item.isTicked });
        }
        return items;
    }
}

TEST (DisplayMenu, MenuListsThePresetsAndTheOpenGLSwitch)
{
    DisplayFixture f;
    f.scaling.setScale (1.25);
    tavrin::DisplayMenu display (f.scaling, f.themeMenu, &f.openGL);

    EXPECT_EQ (display.getButtonText(), "Display");
    EXPECT_EQ (display.getThemeButton().getButtonText(), "Theme");
    EXPECT_EQ (display.getThemeButton().getTooltip(), "Try the colour themes; Apply keeps the one you like.");

    juce::StringArray headers;
    const auto items = itemsOf (display.buildMenu(), headers);
    EXPECT_EQ (headers, juce::StringArray ("UI size"));

    const int percents[] { 75, 90, 100, 115, 125, 150, 175, 200 };
    // Eight size presets plus the OpenGL switch.
    ASSERT_EQ (items.size(), 9u);
    for (size_t i = 0; i < 8; ++i)
    {
        // Preset ids are 1000 plus the percent, so 125 % is 1125.
        EXPECT_EQ (items[i].id, 1000 + percents[i]);
        EXPECT_EQ (items[i].text, juce::String (percents[i]) + "%");
        EXPECT_TRUE (items[i].enabled);
        // Only 125 is ticked because the scale was set to 1.25 before the menu was built.
        EXPECT_EQ (items[i].ticked, percents[i] == 125) << percents[i];
    }
    EXPECT_EQ (items[8].id, 2001);
    EXPECT_EQ (items[8].text, "OpenGL rendering");
    EXPECT_FALSE (items[8].ticked);

    tavrin::DisplayMenu withoutOpenGL (f.scaling, f.themeMenu, nullptr);
    juce::StringArray unused;
    // Without an OpenGLRendering only the eight presets remain.
    EXPECT_EQ (itemsOf (withoutOpenGL.buildMenu(), unused).size(), 8u);
}

TEST (DisplayMenu, ResultsSwitchOpenGLWithPersistenceAndApplyPresets)
{
    DisplayFixture f;
    tavrin::DisplayMenu display (f.scaling, f.themeMenu, &f.openGL);

    // 2001 toggles OpenGL each time, and each toggle writes the new state under ui/openGL.
    display.handleMenuResult (2001);
    EXPECT_TRUE (f.openGL.isOpenGLEnabled());
    EXPECT_EQ (f.root.storedValue ("ui", "openGL"), juce::var (true));
    display.handleMenuResult (2001);
    EXPECT_FALSE (f.openGL.isOpenGLEnabled());
    EXPECT_EQ (f.root.storedValue ("ui", "openGL"), juce::var (false));

    // 1150 selects 150 %, so the 600-pixel base width becomes 900.
    display.handleMenuResult (1150);
    EXPECT_EQ (f.editor.getWidth(), 900);
    // A result of 0 changes nothing.
    display.handleMenuResult (0);   // dismissed
    EXPECT_EQ (f.editor.getWidth(), 900);
}

TEST (DisplayMenu, PaintsTheHoverFillOnlyWhenHighlighted)
{
    DisplayFixture f;
    tavrin::DisplayMenu display (f.scaling, f.themeMenu, &f.openGL);
    display.setEmbedded (true);
    display.setSize (80, 24);
    const auto surface1 = tavrin::currentTheme().colour (tavrin::theme::surface1);

    juce::Image plain (juce::Image::ARGB, 80, 24, true), highlighted (juce::Image::ARGB, 80, 24, true);
    { juce::Graphics g (plain); display.paintButton (g, false, false); }
    { juce::Graphics g (highlighted); display.paintButton (g, true, false); }

    // Near the right edge the plain button is fully transparent. Only the highlighted one is
    // filled with surface1.
    EXPECT_EQ (plain.getPixelAt (78, 12).getAlpha(), 0);
    EXPECT_TRUE (coloursClose (highlighted.getPixelAt (78, 12), surface1));
}
