/*
 * Keeps a selection as both an index and a text, so that text which matches no item can still be
 * held. `setSelectedIndex` and `selectText` each work out whether the index or the text really
 * changed and pass that to `changed`. `changed` runs `onChange` only when something differs, a
 * notification was asked for and a handler is set.
 */
#include "editing/ChoiceList.h"

void ChoiceList::clear()
{
    items.clear();
    ids.clear();
    selected = -1;
    text = {};
}

void ChoiceList::addItem (const juce::String& itemText, int itemId)
{
    items.add (itemText);
    ids.add (itemId);
}

void ChoiceList::setSelectedIndex (int index, juce::NotificationType notification)
{
    // An out-of-range index returns at once, leaving the index, the text and any handler
    // untouched.
    if (! juce::isPositiveAndBelow (index, items.size()))
        return;

    const bool differs = index != selected || text != items[index];
    selected = index;
    text = items[index];
    changed (notification, differs);
}

void ChoiceList::selectText (const juce::String& newText, juce::NotificationType notification)
{
    const auto index = items.indexOf (newText);

    if (index >= 0)
    {
        setSelectedIndex (index, notification);
        return;
    }

    // For example, `selectText ("Bb")` with no "Bb" item counts as a change only if an item was
    // selected or the text held before was not "Bb".
    const bool differs = selected != -1 || text != newText;
    selected = -1;
    text = newText;
    changed (notification, differs);
}

void ChoiceList::changed (juce::NotificationType notification, bool differs)
{
    if (differs && notification != juce::dontSendNotification && onChange != nullptr)
        onChange();
}
