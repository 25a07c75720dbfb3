/*
 * A text button that opens one popup holding the EditorScaling size presets and, when an OpenGL
 * switch was given, an OpenGL item. The chosen result is routed back to the scaling or the switch.
 * It owns the nested theme button and repaints on theme changes. menuOpen is true while the popup
 * is up: it keeps the button drawn highlighted and lets the destructor dismiss the menu.
 */
#include "kit/interface/DisplayMenu.h"

#include "kit/interface/ColourRules.h"
#include "kit/interface/PopupMenuPlacement.h"

#include <cmath>

namespace tavrin
{

DisplayMenu::DisplayMenu (EditorScaling& scalingToUse, ThemeMenu& menu, OpenGLRendering* openGLSwitch)
    : scaling (scalingToUse), themeMenu (menu), openGL (openGLSwitch)
{
    // The theme button is owned here but its parent is the editor, so the destructor detaches it
    // from whatever parent it has before freeing it.
    themeButton = std::make_unique<ThemeButton> (themeMenu);
    themeButton->setName ("Theme");
    themeButton->setButtonText ("Theme");
    themeButton->setTooltip ("Try the colour themes; Apply keeps the one you like.");
    themeButton->setWantsKeyboardFocus (true);
    themeButton->setMouseCursor (juce::MouseCursor::PointingHandCursor);

    setName ("Display");
    setButtonText ("Display");
    setTooltip ("UI size and rendering. Drag the bottom-right corner to resize.");
    setWantsKeyboardFocus (true);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    onClick = [this] { showMenu(); };
    // Paired with the removal at the top of the destructor, so theme callbacks stop before any
    // member is torn down.
    theme::addListener (this);
}

DisplayMenu::~DisplayMenu()
{
    theme::removeListener (this);

    if (menuOpen)
        juce::PopupMenu::dismissAllActiveMenus();

    if (auto* parent = themeButton->getParentComponent())
        parent->removeChildComponent (themeButton.get());

    themeButton.reset();
}

juce::PopupMenu DisplayMenu::buildMenu() const
{
    juce::PopupMenu menu;
    menu.addSectionHeader ("UI size");

    // Preset item ids are presetIdBase plus the percent; e.g. 1000 + 125 = 1125, which applyPreset
    // matches the same way. Presets outside the limits are shown disabled.
    for (auto percent : EditorScaling::presetPercents)
        menu.addItem (EditorScaling::presetIdBase + percent, juce::String (percent) + "%",
                      scaling.isPresetEnabled (percent), scaling.isPresetTicked (percent));

    if (openGL != nullptr)
    {
        menu.addSeparator();
        menu.addItem (openGLItemId, "OpenGL rendering", true, openGL->isOpenGLEnabled());
    }

    return menu;
}

void DisplayMenu::showMenu()
{
    // The popup's look and feel is prepared from this button on each opening, before the menu is
    // built.
    menuLookAndFeel.prepare (*this);
    auto menu = buildMenu();
    menu.setLookAndFeel (&menuLookAndFeel);

    const auto options = placePopupInHost (juce::PopupMenu::Options()
                                               .withTargetComponent (this)
                                               .withMaximumNumColumns (1)
                                               .withStandardItemHeight (24));
    menuOpen = true;
    repaint();

    juce::Component::SafePointer<DisplayMenu> safeThis (this);
    // The menu is asynchronous, so the button may be gone by the time a result arrives; the
    // SafePointer then makes the callback return without touching it.
    menu.showMenuAsync (options, [safeThis] (int result)
                        {
                            if (safeThis == nullptr)
                                return;

                            safeThis->menuOpen = false;
                            safeThis->handleMenuResult (result);
                            safeThis->repaint();
                        });
}

void DisplayMenu::handleMenuResult (int result)
{
    // The OpenGL id 2001 is tested first because it is also at least presetIdBase (1000). Every
    // other result from 1000 up goes to applyPreset, which ignores ids that match no enabled
    // preset, and 0 (dismissed) does nothing.
    if (result == openGLItemId && openGL != nullptr)
        openGL->setOpenGLEnabled (! openGL->isOpenGLEnabled(), true);
    else if (result >= EditorScaling::presetIdBase)
        scaling.applyPreset (result);
}

void DisplayMenu::themeChanged()
{
    repaint();
}

void DisplayMenu::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    auto colour = findColour (juce::TextButton::textColourOffId);
    const auto textArea = getLocalBounds().reduced (4, 0);

    // While hovered, pressed or open, the button draws a surface1 pill and raises its text to 4.5
    // contrast against it.
    if (highlighted || down || menuOpen)
    {
        const auto fill = currentTheme().colour (theme::surface1);
        g.setColour (fill);
        g.fillRoundedRectangle (getLocalBounds().toFloat(), 4.0f);
        colour = ensureContrast (colour, fill, 4.5f);
    }

    if (! isEnabled())
        colour = colour.withMultipliedAlpha (0.5f);

    g.setColour (colour);
    // The label uses the text-button font of the theme button's look and feel, at this button's
    // height.
    g.setFont (themeButton->getLookAndFeel().getTextButtonFont (*themeButton, getHeight()));
    g.drawFittedText (getButtonText(), textArea, juce::Justification::centredLeft, 1);

    paintKeyboardFocusRing (g);
}

} // namespace tavrin
