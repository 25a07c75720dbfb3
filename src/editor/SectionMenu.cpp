/*
 * Lists the section chip's menu items in display order and turns that list into a popup menu; Copy
 * is disabled once the song holds maxSections.
 */
#include "editor/SectionMenu.h"

#include "processor/model/SongModel.h"

namespace SectionMenu
{

std::vector<Item> items (int sectionCount)
{
    return { { rename, "Rename section..." },
             { copy, "Copy section", sectionCount < maxSections },
             { scale, "Scale..." },
             { remove, "Delete section..." } };
}

juce::PopupMenu build (int sectionCount)
{
    juce::PopupMenu menu;
    for (const auto& item : items (sectionCount))
        menu.addItem (item.id, item.text, item.enabled);

    return menu;
}

} // namespace SectionMenu
