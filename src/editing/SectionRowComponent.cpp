/*
 * Draws the section chips from a private copy of the sections and turns pointer gestures into
 * callbacks. Every layout question goes through SectionRowGeometry with the current count,
 * selection and size, recomputed on each call: chip positions, the item under a point and the
 * hidden sections. This way painting, hit testing and the More menu share one layout. A press on a
 * chip sets dragIndex. Each drag onto another chip swaps the copy and keeps the list from before
 * the first swap, and the release reports onSectionsReordered. setSections ends a drag that has
 * already swapped, so the owner's new list is not swapped further under the pointer.
 */
#include "editing/SectionRowComponent.h"

#include "editing/SectionChipText.h"
#include "kit/interface/ColourRules.h"
#include "kit/interface/PopupMenuPlacement.h"
#include "kit/juce7/Fonts.h"

namespace Geometry = SectionRowGeometry;

namespace
{
    using tavrin::themeColour;

    int textWidth (const juce::Font& font, const juce::String& text)
    {
        // Rounded up so a box sized from the result is not narrower than the text.
        return (int) std::ceil (tavrin::stringWidth (font, text));
    }
}

SectionRowComponent::SectionRowComponent()
{
    // Hover and press shading depend on the pointer, so the row repaints when the mouse enters,
    // leaves, presses or releases.
    setRepaintsOnMouseActivity (true);
}

//==============================================================================
void SectionRowComponent::setSections (const SectionList& newSections)
{
    // Once a drag has swapped, a list from the owner ends it. Clearing dragIndex stops mouseDrag
    // from swapping the new list, and clearing the flag keeps mouseUp from reporting the reorder a
    // second time.
    if (reorderedByDrag)
    {
        dragIndex = -1;
        reorderedByDrag = false;
    }

    // The owner may hand back the reference from getSections; this check skips assigning the list
    // to itself.
    if (&newSections != &sections)
        sections = newSections;

    repaint();
}

SectionChipLayout SectionRowComponent::computeChipLayout() const
{
    // The layout depends on the selection as well as the width and count, so changing the
    // selection can change which chips are visible.
    return Geometry::computeChipLayout (sections.size(), selectedIndex, getWidth());
}

int SectionRowComponent::getChipHeight() const
{
    return Geometry::chipHeight (getHeight());
}

int SectionRowComponent::itemAt (juce::Point<int> point) const
{
    return Geometry::itemAt (computeChipLayout(), sections.size(), getChipHeight(), point);
}

juce::Array<int> SectionRowComponent::hiddenSectionIndexes (const SectionChipLayout& layout) const
{
    return Geometry::hiddenSectionIndexes (layout, sections.size());
}

juce::Rectangle<int> SectionRowComponent::getChipBounds (int sectionIndex) const
{
    return Geometry::chipArea (computeChipLayout(), sectionIndex, getChipHeight()).getSmallestIntegerContainer();
}

juce::Rectangle<int> SectionRowComponent::getAnchorBounds (int sectionIndex) const
{
    const auto chip = getChipBounds (sectionIndex);
    // A section without a chip has an empty area. A popover about it then points at the row from
    // its left edge, full width and chip height.
    return chip.isEmpty() ? juce::Rectangle<int> (0, 0, getWidth(), getChipHeight()) : chip;
}

//==============================================================================
juce::PopupMenu SectionRowComponent::createMoreSectionsMenu() const
{
    juce::PopupMenu menu;

    // Ids are section index + 1 because a PopupMenu result of 0 means the menu was dismissed.
    for (auto index : hiddenSectionIndexes (computeChipLayout()))
        menu.addItem (index + 1, sectionChipTitle (sections.getReference (index), index), true, index == selectedIndex);

    return menu;
}

void SectionRowComponent::showMoreSectionsMenu()
{
    const auto layout = computeChipLayout();

    // The menu opens only when some section has no chip.
    if (hiddenSectionIndexes (layout).isEmpty())
        return;

    const auto button = Geometry::moreButtonArea (layout, getChipHeight()).getSmallestIntegerContainer();
    const auto options = juce::PopupMenu::Options()
                             .withTargetComponent (this)
                             .withTargetScreenArea (localAreaToGlobal (button))
                             .withMaximumNumColumns (1)
                             .withStandardItemHeight (24);

    // The menu runs asynchronously. The SafePointer lets the callback find out whether the row was
    // deleted while the menu was open.
    createMoreSectionsMenu().showMenuAsync (tavrin::placePopupInHost (options),
                                            [row = juce::Component::SafePointer<SectionRowComponent> (this)] (int result)
                                            { moreSectionsMenuFinished (row, result); });
}

void SectionRowComponent::moreSectionsMenuFinished (juce::Component::SafePointer<SectionRowComponent> row, int result)
{
    if (row != nullptr)
        row->moreSectionsItemChosen (result);
}

void SectionRowComponent::moreSectionsItemChosen (int result)
{
    // A dismissal (result 0) gives -1, which the range check below rejects.
    const auto index = result - 1;

    // The list may have shrunk while the menu was open.
    if (! juce::isPositiveAndBelow (index, sections.size()))
        return;

    // The owner is told even when the picked section was already selected.
    if (index != selectedIndex)
    {
        selectedIndex = index;
        repaint();
    }

    if (onSectionSelected)
        onSectionSelected (index);
}

//==============================================================================
juce::String SectionRowComponent::getTooltip()
{
    return sectionRowTooltip (sections, hoveredItem);
}

void SectionRowComponent::paint (juce::Graphics& g)
{
    const auto layout = computeChipLayout();
    const auto height = getChipHeight();

    // A slot is a chip position; visibleIndexes maps each slot to the section index it shows.
    for (int slot = 0; slot < layout.visibleIndexes.size(); ++slot)
        paintChip (g, layout, slot, height);

    if (layout.hasOverflow)
        paintRowButton (g, Geometry::moreButtonArea (layout, height),
                        "+" + juce::String (sections.size() - layout.visibleIndexes.size()),
                        hoveredItem == Geometry::moreItem);

    // The "+" button is drawn only while the list is below maxSections.
    if (sections.size() < maxSections)
        paintRowButton (g, Geometry::addButtonArea (layout, sections.size(), height), "+",
                        hoveredItem == Geometry::addItem);
}

void SectionRowComponent::paintChip (juce::Graphics& g, const SectionChipLayout& layout, int slot, int chipHeight) const
{
    using namespace tavrin::theme;

    const auto index = layout.visibleIndexes.getUnchecked (slot);
    const auto& section = sections.getReference (index);
    const auto selected = index == selectedIndex;
    const auto hovered = index == hoveredItem;

    const auto x = Geometry::chipX (layout, slot);
    const auto w = layout.chipWidth;
    const auto h = (float) chipHeight;
    const juce::Rectangle<float> chip (x, 0.0f, w, h);
    // The outline and hover fill sit half a pixel in, so the 1-pixel stroke stays inside the
    // filled chip.
    const auto inset = chip.reduced (0.5f);

    g.setColour (themeColour (selected ? surface1 : surface0));
    g.fillRoundedRectangle (chip, 4.0f);

    if (hovered)
    {
        g.setColour (themeColour (surface1).withAlpha (0.72f));
        g.fillRoundedRectangle (inset, 4.0f);
    }

    if (selected)
    {
        g.setColour (themeColour (mauve).withAlpha (0.82f));
        g.drawRoundedRectangle (inset, 4.0f, 1.0f);
        g.setColour (themeColour (mauve));
        // The selection mark is a 24-pixel bar centred near the chip's bottom edge.
        g.fillRoundedRectangle (x + w * 0.5f - 12.0f, h - 4.0f, 24.0f, 2.0f, 2.0f);
    }
    else
    {
        g.setColour (themeColour (surface2).withAlpha (hovered ? 0.7f : 0.46f));
        g.drawRoundedRectangle (inset, 4.0f, 1.0f);
    }

    // Playing takes precedence over next. A chip that is both shows only the playing mark, a
    // filled bar at the top. Next gets an outlined bar in the same place.
    if (index == playingIndex)
    {
        g.setColour (themeColour (text).withAlpha (0.12f));
        g.fillRoundedRectangle (chip, 4.0f);
        g.setColour (themeColour (mauve));
        g.fillRoundedRectangle (x + w * 0.5f - 12.0f, 3.0f, 24.0f, 3.0f, 2.0f);
    }
    else if (index == nextIndex)
    {
        g.setColour (themeColour (mauve));
        g.drawRoundedRectangle (x + w * 0.5f - 11.5f, 3.5f, 23.0f, 2.0f, 2.0f, 1.0f);
    }

    const auto letter = sectionChipLetter (section, index);
    const auto letterFont = tavrin::makeFont (12.0f, true);
    g.setFont (letterFont);
    // Selected and hovered chips sit on the lighter surface, so their letter is lifted to a 4.5
    // contrast ratio against it.
    g.setColour (selected || hovered ? tavrin::ensureContrast (themeColour (text), themeColour (surface1), 4.5f)
                                     : themeColour (subtext1));

    // A section that follows the song scale shows only its centred letter. The letter is squeezed
    // horizontally down to 0.72 of its width if it does not fit.
    if (! section.ownScale)
    {
        g.drawFittedText (letter, (int) (x + 3.0f), 0, juce::jmax ((int) w - 6, 0), chipHeight,
                          juce::Justification::centred, 1, 0.72f);
        return;
    }

    const auto label = sectionScaleLabel (section);
    const auto labelFont = tavrin::makeFont (10.0f);
    // The geometry splits the chip into a letter box and a label box from the measured text
    // widths. The letter is right-aligned in its box so it sits next to the label.
    const auto boxes = Geometry::scaledChipBoxes (x, w, chipHeight, textWidth (letterFont, letter),
                                                  textWidth (labelFont, label));

    g.drawFittedText (letter, boxes.letter.getSmallestIntegerContainer(), juce::Justification::centredRight, 1, 0.72f);

    g.setFont (labelFont);
    g.setColour (tavrin::ensureContrast (tavrin::focusRingColour(), themeColour (surface0), 4.5f)
                     .withAlpha (selected || hovered ? 0.88f : 0.68f));
    g.drawText (label, boxes.label, juce::Justification::centredLeft, true);
}

void SectionRowComponent::paintRowButton (juce::Graphics& g, juce::Rectangle<float> area, const juce::String& label,
                                          bool active) const
{
    using namespace tavrin::theme;
    const auto inset = area.reduced (0.5f);

    g.setColour (themeColour (surface0));
    g.fillRoundedRectangle (area, 4.0f);

    if (active)
    {
        g.setColour (themeColour (mauve).withAlpha (0.1f));
        g.fillRoundedRectangle (inset, 4.0f);
    }

    g.setColour (themeColour (mauve).withAlpha (active ? 0.6f : 0.2f));
    g.drawRoundedRectangle (inset, 4.0f, 1.0f);

    // The "+" and "+N" labels keep a 4.5 contrast ratio on the button fill and dim slightly when
    // not hovered.
    g.setColour (tavrin::ensureContrast (themeColour (mauve), themeColour (surface0), 4.5f).withAlpha (active ? 1.0f : 0.8f));
    g.setFont (tavrin::makeFont (14.0f, true));
    g.drawFittedText (label, (int) area.getX() + 2, (int) area.getY(), juce::jmax ((int) area.getWidth() - 4, 0),
                      (int) area.getHeight(), juce::Justification::centred, 1);
}

//==============================================================================
void SectionRowComponent::mouseMove (const juce::MouseEvent& event)
{
    const auto item = itemAt (event.getPosition());
    // The pointing hand shows over any chip or button, and the normal cursor over gaps.
    setMouseCursor (item == Geometry::noItem ? juce::MouseCursor::NormalCursor : juce::MouseCursor::PointingHandCursor);

    // Only a change of item repaints and tells the owner, so moving within one chip stays quiet.
    if (item != hoveredItem)
    {
        hoveredItem = item;
        repaint();

        if (onSectionHoverChanged)
            onSectionHoverChanged();
    }
}

void SectionRowComponent::mouseExit (const juce::MouseEvent&)
{
    hoveredItem = Geometry::noItem;
    setMouseCursor (juce::MouseCursor::NormalCursor);
    repaint();

    if (onSectionHoverChanged)
        onSectionHoverChanged();
}

void SectionRowComponent::mouseDown (const juce::MouseEvent& event)
{
    const auto item = itemAt (event.getPosition());

    if (item == Geometry::noItem)
        return;

    // Only the left button adds a section; other buttons on "+" do nothing.
    if (item == Geometry::addItem)
    {
        if (event.mods.isLeftButtonDown() && onAddSectionClicked)
            onAddSectionClicked();

        return;
    }

    // Tested before the popup-menu gesture, so a right click here opens the More menu rather than
    // a section menu.
    if (item == Geometry::moreItem)
    {
        if (event.mods.isLeftButtonDown() || event.mods.isRightButtonDown())
            showMoreSectionsMenu();

        return;
    }

    // The popup-menu gesture: the right button, or Ctrl with a click on a Mac.
    if (event.mods.isPopupMenu())
    {
        if (onSectionContextMenu)
            onSectionContextMenu (item, this, event.getScreenPosition());

        return;
    }

    // Every plain press on a chip sets dragIndex, so mouseDrag knows which chip moves.
    dragIndex = item;

    if (item != selectedIndex)
    {
        selectedIndex = item;
        repaint();
    }

    // Reported even when the chip was already selected.
    if (onSectionSelected)
        onSectionSelected (item);
}

void SectionRowComponent::mouseDrag (const juce::MouseEvent& event)
{
    // Without a press on a chip, or after setSections ended the drag, dragIndex is -1 and nothing
    // moves.
    if (! juce::isPositiveAndBelow (dragIndex, sections.size()))
        return;

    const auto target = itemAt (event.getPosition());

    // Over a button, a gap or the dragged chip itself, nothing swaps.
    if (! juce::isPositiveAndBelow (target, sections.size()) || target == dragIndex)
        return;

    if (! reorderedByDrag)
        sectionsBeforeDrag = sections;

    // Dragging chip 1 over chip 2 with section 1 selected swaps sections 1 and 2, moves the
    // selection to 2 and sets dragIndex to 2. Moving on over chip 3 then swaps sections 2 and 3.
    sections.swap (dragIndex, target);

    // The selection follows the sections it named, so the editor stores the dragged section where it went
    // instead of copying it over the neighbour that took its old place.
    if (selectedIndex == dragIndex)
        selectedIndex = target;
    else if (selectedIndex == target)
        selectedIndex = dragIndex;

    dragIndex = target;
    reorderedByDrag = true;
    repaint();
}

void SectionRowComponent::mouseUp (const juce::MouseEvent&)
{
    // The drag is cleared on every release, and the owner is told only when at least one swap
    // happened.
    dragIndex = -1;

    if (reorderedByDrag)
    {
        reorderedByDrag = false;

        if (onSectionsReordered)
            onSectionsReordered();
    }
}

void SectionRowComponent::mouseDoubleClick (const juce::MouseEvent& event)
{
    const auto item = itemAt (event.getPosition());

    // Only a non-negative item reaches the callback, as a section index; a double-click on a
    // button or a gap is ignored.
    if (item >= 0 && event.mods.isLeftButtonDown() && onSectionDoubleClicked)
        onSectionDoubleClicked (item);
}
