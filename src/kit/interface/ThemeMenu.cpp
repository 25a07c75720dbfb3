/*
 * Holds the product id, override folder and settings store for the picker, and repaints itself on
 * every theme change.
 */
#include "kit/interface/ThemeMenu.h"

namespace tavrin
{

ThemeMenu::ThemeMenu (const juce::String& id, const juce::File& overrideFolder)
    : productId (id), settingsLocationOverride (overrideFolder), store (id, overrideFolder)
{
    theme::addListener (this);
}

ThemeMenu::~ThemeMenu()
{
    theme::removeListener (this);
}

void ThemeMenu::themeChanged()
{
    repaint();
}

} // namespace tavrin
