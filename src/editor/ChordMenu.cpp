/*
 * Chooses the menu rows from three flags, tested from the most specific case to the least, and
 * turns them into a PopupMenu.
 */
#include "editor/ChordMenu.h"

namespace ChordMenu
{

std::vector<Item> items (bool draftActive, bool onChord, bool draftHasTokens)
{
    // A click on a draft's chord offers Remove all whatever draftHasTokens says; outside a draft
    // that flag is never read.
    if (draftActive && onChord)
        return { { addBefore, "Add chord before" }, { addAfter, "Add chord after" }, { editChord, "Edit chord" },
                 { deleteChord, "Delete chord" }, { separator, {} }, { removeAll, "Remove all chords" } };

    if (draftActive && draftHasTokens)
        return { { addChord, "Add chord" }, { separator, {} }, { removeAll, "Remove all chords" } };

    if (draftActive)
        return { { addChord, "Add chord" } };

    if (onChord)
        return { { editChord, "Edit chord" }, { editProgression, "Edit progression" } };

    return { { editProgression, "Edit progression" } };
}

juce::PopupMenu build (bool draftActive, bool onChord, bool draftHasTokens)
{
    juce::PopupMenu menu;

    for (const auto& item : items (draftActive, onChord, draftHasTokens))
    {
        // Id 0 only marks separators; real items use non-zero ids, since a PopupMenu result of 0
        // means nothing was chosen.
        if (item.id == separator)
            menu.addSeparator();
        else
            menu.addItem (item.id, item.text);
    }

    return menu;
}

} // namespace ChordMenu
