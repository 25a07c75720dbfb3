#pragma once

#include "kit/interface/EditorScaling.h"
#include "kit/interface/KeyboardFocusButton.h"
#include "kit/interface/OpenGLRendering.h"
#include "kit/interface/ThemeButton.h"
#include "kit/interface/ThemeMenu.h"
#include "kit/interface/ThemeMenuLookAndFeel.h"
#include "kit/interface/ThemeState.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace tavrin
{

/** The editor's "Display" button: one popup with the UI size presets and the OpenGL switch, with the
    nested theme button beside it. Drawn in the compact style of the status card. Message thread only;
    the scaling, theme menu and OpenGL switch outlive it. */
class DisplayMenu : public KeyboardFocusButton,
                    public theme::Listener
{
public:
    /** `openGL` may be null: the menu then has no OpenGL item. */
    DisplayMenu (EditorScaling& scaling, ThemeMenu& themeMenu, OpenGLRendering* openGL);
    ~DisplayMenu() override;

    /** The nested "Theme" button; the editor adds it beside this one. */
    ThemeButton& getThemeButton() noexcept { return *themeButton; }

    /** Set by the editor's layout for the compact style docked in the status card. */
    void setEmbedded (bool shouldBeEmbedded) { embedded = shouldBeEmbedded; }

    /** The menu as it would show now (items, ticks and enabled states). */
    juce::PopupMenu buildMenu() const;

    /** Shows the menu asynchronously beside the button. */
    void showMenu();

    /** Acts on a menu result: the OpenGL item, a size preset, or nothing. */
    void handleMenuResult (int result);

    bool isMenuOpen() const noexcept { return menuOpen; }

    static constexpr int openGLItemId = 2001;

    void themeChanged() override;
    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

private:
    EditorScaling& scaling;
    ThemeMenu& themeMenu;
    OpenGLRendering* openGL;
    ThemeMenuLookAndFeel menuLookAndFeel;
    std::unique_ptr<ThemeButton> themeButton;
    bool menuOpen = false;
    bool embedded = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DisplayMenu)
};

} // namespace tavrin
