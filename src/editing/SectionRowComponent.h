#pragma once

#include "editing/SectionChipLayout.h"
#include "processor/model/SongModel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The editor's row of section chips: up to five chips with the section's letter (and a short scale label
    for a section with its own scale), a "More sections" button listing the sections without a chip and a
    "+" button that adds a section while the song has room. It marks the selected, the playing and the next
    section. Click selects, double-click plays, dragging a chip over another reorders, right click opens the
    section menu.

    The row keeps a copy of the sections and never changes the song: every gesture goes out through the
    callbacks, and the editor decides and feeds the row again. Message thread only. */
class SectionRowComponent : public juce::Component,
                            public juce::TooltipClient
{
public:
    SectionRowComponent();

    //==============================================================================
    /** A chip was clicked, or a section was picked in the "More sections" menu (also when already selected). */
    std::function<void (int index)> onSectionSelected;

    /** A chip was double-clicked with the left button: the editor plays that section. */
    std::function<void (int index)> onSectionDoubleClicked;

    /** A drag that swapped chips ended: the editor reads sections and selectedIndex and stores them. */
    std::function<void()> onSectionsReordered;

    /** Left click on "+". */
    std::function<void()> onAddSectionClicked;

    /** The hovered item changed or the pointer left the row: the editor refreshes its hint. */
    std::function<void()> onSectionHoverChanged;

    /** Right click on a chip, with the row and the screen position to open the section menu at. */
    std::function<void (int index, juce::Component* source, juce::Point<int> screenPosition)> onSectionContextMenu;

    //==============================================================================
    /** Takes a copy of the song's sections and repaints. A drag that has already swapped chips ends first,
        so the new list is never reordered under the pointer; a drag that has not swapped yet goes on (the
        editor feeds the list back as soon as the press selected a section). */
    void setSections (const SectionList& newSections);

    /** The row's copy of the sections; after a reorder, the order the user made. */
    const SectionList& getSections() const noexcept { return sections; }

    /** The list the last reorder started from, as the owner gave it before the drag's first swap: the owner
        compares it with the song's list to see whether the song changed under the drag. */
    const SectionList& getSectionsBeforeDrag() const noexcept { return sectionsBeforeDrag; }

    /** The section shown as playing (-1 for none). The owner repaints. */
    void setPlayingIndex (int index) noexcept { playingIndex = index; }
    int getPlayingIndex() const noexcept { return playingIndex; }

    /** The selected section (-1 for none). The owner repaints. */
    void setSelectedIndex (int index) noexcept { selectedIndex = index; }
    int getSelectedIndex() const noexcept { return selectedIndex; }

    /** The section that plays next (-1 for none). The owner repaints. */
    void setNextIndex (int index) noexcept { nextIndex = index; }
    int getNextIndex() const noexcept { return nextIndex; }

    /** The item under the pointer (codes of itemAt). */
    int getHoveredItem() const noexcept { return hoveredItem; }

    /** The chip being dragged, -1 when no drag is going on. */
    int getDragIndex() const noexcept { return dragIndex; }

    //==============================================================================
    /** The chips for the row's current width, sections and selection. */
    SectionChipLayout computeChipLayout() const;

    /** The height of the chips and buttons. */
    int getChipHeight() const;

    /** The item at a point of the row: a section index, SectionRowGeometry::addItem, moreItem or noItem. */
    int itemAt (juce::Point<int> point) const;

    /** The sections that have no chip in a layout. */
    juce::Array<int> hiddenSectionIndexes (const SectionChipLayout& layout) const;

    /** The area of a section's chip in the row; empty when the section has no chip. */
    juce::Rectangle<int> getChipBounds (int sectionIndex) const;

    /** What a popover about a section points at: its chip, or the whole row (chip height) when it has none. */
    juce::Rectangle<int> getAnchorBounds (int sectionIndex) const;

    //==============================================================================
    /** The hidden sections as a menu: item id = section index + 1, text = its title, ticked when selected. */
    juce::PopupMenu createMoreSectionsMenu() const;

    /** Opens the "More sections" menu under its button; does nothing when every section has a chip. */
    void showMoreSectionsMenu();

    /** A choice in the "More sections" menu (0 = dismissed): selects the section and reports it. */
    void moreSectionsItemChosen (int result);

    /** Hands a menu result to the row, unless the row has gone since the menu opened. */
    static void moreSectionsMenuFinished (juce::Component::SafePointer<SectionRowComponent> row, int result);

    //==============================================================================
    juce::String getTooltip() override;

    void paint (juce::Graphics& g) override;
    void mouseMove (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void mouseDoubleClick (const juce::MouseEvent& event) override;

private:
    void paintChip (juce::Graphics& g, const SectionChipLayout& layout, int slot, int chipHeight) const;
    void paintRowButton (juce::Graphics& g, juce::Rectangle<float> area, const juce::String& text, bool active) const;

    SectionList sections;
    SectionList sectionsBeforeDrag;
    int playingIndex = -1;
    int selectedIndex = -1;
    int nextIndex = -1;
    int hoveredItem = SectionRowGeometry::noItem;
    int dragIndex = -1;
    bool reorderedByDrag = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SectionRowComponent)
};
