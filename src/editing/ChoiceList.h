#pragma once

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

#include <functional>

/** An ordered list of texts with one selection, holding one part of the chord being edited (root, quality
    family, extension or bass). Like a combo box that is never shown: selecting by text that no item has
    keeps that text as the list's text, so an unusual chord part ("Bb", an unknown suffix) survives.

    Selections made by code are silent unless asked to notify; only a notifying change runs `onChange`.
    Message thread only. */
class ChoiceList
{
public:
    ChoiceList() = default;

    /** Removes every item and the text. */
    void clear();

    /** Appends an item with its id (ids start at 1, like a combo box's). */
    void addItem (const juce::String& itemText, int itemId);

    int size() const noexcept { return items.size(); }
    juce::String getItemText (int index) const { return items[index]; }
    int getItemId (int index) const { return ids[index]; }
    int indexOfText (const juce::String& itemText) const { return items.indexOf (itemText); }

    /** The index of the selected item, or -1 when the text is not an item. */
    int getSelectedIndex() const noexcept { return selected; }

    /** The selected item's text, or the text set when no item has it. */
    juce::String getText() const { return text; }

    /** Selects an item by index (out of range selects nothing, keeping the text). */
    void setSelectedIndex (int index, juce::NotificationType notification = juce::dontSendNotification);

    /** Selects the first item whose text equals the text; when none does, the text is kept as the list's
        text with no item selected. */
    void selectText (const juce::String& newText, juce::NotificationType notification = juce::dontSendNotification);

    /** Run after a notifying change of the selection or text. */
    std::function<void()> onChange;

private:
    void changed (juce::NotificationType notification, bool differs);

    juce::StringArray items;
    juce::Array<int> ids;
    int selected = -1;
    juce::String text;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChoiceList)
};
