/*
 * Copies the popup menu's five colours and its font from the look-and-feel of the component that
 * opens the menu, so popups drawn later use whatever prepare last copied.
 */
#include "kit/interface/ThemeMenuLookAndFeel.h"

namespace tavrin
{

void ThemeMenuLookAndFeel::prepare (juce::Component& source)
{
    auto& from = source.getLookAndFeel();

    for (auto id : { juce::PopupMenu::backgroundColourId, juce::PopupMenu::textColourId,
                     juce::PopupMenu::headerTextColourId, juce::PopupMenu::highlightedBackgroundColourId,
                     juce::PopupMenu::highlightedTextColourId })
        setColour (id, from.findColour (id));

    popupFont = from.getPopupMenuFont();
}

} // namespace tavrin
