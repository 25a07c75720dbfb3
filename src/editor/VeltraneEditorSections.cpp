/*
 * Keeps the editor's section row and the processor's section list in step. ensureSectionSelection
 * makes sure there is at least one section and an in-range selection before the row is refreshed.
 * storeWorkspaceIntoSelectedSection writes the processor's workspace back into the selected
 * section and keeps that section's name. updateSectionRowText rebuilds the hover and summary
 * labels from the row's copy of the sections. The selected index the editor reads comes from the
 * row, not from the processor.
 */
#include "editor/VeltraneEditor.h"

#include "editing/SectionChipText.h"
#include "editor/SectionListText.h"

int VeltraneEditor::getSelectedSectionIndex() const
{
    return sectionRow.getSelectedIndex();
}

// Starts from the current workspace so its other settings carry over. It then clears the chords
// and makes the section follow the song's key and scale instead of a scale of its own.
SectionMode::SectionData VeltraneEditor::makeResetSection() const
{
    auto section = processor.getWorkspaceSection();
    section.name = "A";
    section.progression = {};
    section.ownScale = false;
    section.rootKey = processor.getSongRootKey();
    section.scale = processor.getSongScaleName();
    return section;
}

void VeltraneEditor::ensureSectionSelection (bool loadIntoWorkspace)
{
    auto sections = processor.getSections();
    auto selected = processor.getSelectedSectionIndex();

    if (sections.isEmpty())
    {
        sections.add (makeResetSection());
        processor.replaceSections (sections, 0, false);
        selected = 0;
    }
    else if (! juce::isPositiveAndBelow (selected, sections.size()))
    {
        // A selection outside the list, such as -1 or 3 when there are two sections, is moved to
        // the first section through queueSection.
        processor.queueSection (0);
        selected = 0;
    }

    sectionRow.setSections (sections);
    sectionRow.setSelectedIndex (selected);
    sectionRow.repaint();
    updateSectionRowText();

    // The bounds check still guards the load, because the else branch only repairs the index
    // without adding a section.
    if (loadIntoWorkspace && juce::isPositiveAndBelow (selected, sections.size()))
        processor.loadSectionIntoWorkspace (sections[selected]);
}

void VeltraneEditor::storeWorkspaceIntoSelectedSection()
{
    // Runs first so that an empty list gets its reset section and the row's selection is in range
    // before it is read.
    ensureSectionSelection (false);
    auto sections = processor.getSections();
    const auto selected = getSelectedSectionIndex();

    if (juce::isPositiveAndBelow (selected, sections.size()))
    {
        auto updated = processor.getWorkspaceSection();
        // Only the workspace's contents replace the section; the section keeps the name already
        // shown in the row.
        updated.name = sections[selected].name;
        sections.set (selected, updated);
    }

    processor.assignSections (sections, true);
    sectionRow.setSections (sections);
    updateSectionRowText();
}

void VeltraneEditor::updateSectionRowText()
{
    const auto& sections = sectionRow.getSections();
    const auto hovered = sectionRow.getHoveredItem();
    juce::String hover;

    if (juce::isPositiveAndBelow (hovered, sections.size()))
        hover = sectionChipTitle (sections[hovered], hovered);
    else if (hovered == SectionRowGeometry::addItem)
        hover = "Add empty section";
    else if (hovered == SectionRowGeometry::moreItem)
        hover = "More sections";

    // A label is set only when its text changed, so a tick with nothing new leaves it untouched.
    if (sectionHoverLabel.getText() != hover)
        sectionHoverLabel.setText (hover, juce::dontSendNotification);

    const auto selected = getSelectedSectionIndex();
    const auto title = juce::isPositiveAndBelow (selected, sections.size()) ? sectionChipTitle (sections[selected], selected)
                                                                            : juce::String();
    const auto summary = playingLineText (sections, selected, title, processor.getPlaybackInfo().isPlaying,
                                          processor.getDisplayedSectionIndex(), processor.getNextSectionIndex(),
                                          processor.getBeatsToNextSection());

    if (sectionSummaryLabel.getText() != summary)
        sectionSummaryLabel.setText (summary, juce::dontSendNotification);
}
