#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

/** The items of a section chip's menu. Ids are what the menu returns; they are not in display order. */
namespace SectionMenu
{
    enum Id
    {
        rename = 1,
        copy = 2,
        remove = 3,
        scale = 4
    };

    struct Item
    {
        int id = 0;
        juce::String text;
        bool enabled = true;
    };

    /** "Copy section" is enabled only while the song has room for another section. */
    std::vector<Item> items (int sectionCount);

    juce::PopupMenu build (int sectionCount);
}
