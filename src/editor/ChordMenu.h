#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

/** The items of the piano roll's chord menu. Ids are what the menu returns. */
namespace ChordMenu
{
    enum Id
    {
        separator = 0,
        addBefore = 1,
        addAfter = 2,
        editChord = 3,
        addChord = 4,
        deleteChord = 5,
        removeAll = 6,
        editProgression = 7
    };

    struct Item
    {
        int id = separator;
        juce::String text;
    };

    /** The rows for the state when the menu opens: a draft or not, a click on a chord or beside them, and
        whether the draft still holds tokens. A separator is an item with id 0. */
    std::vector<Item> items (bool draftActive, bool onChord, bool draftHasTokens);

    /** The menu made from those rows. */
    juce::PopupMenu build (bool draftActive, bool onChord, bool draftHasTokens);
}
