#include "editor/VeltraneEditor.h"

int VeltraneEditor::getSelectedSectionIndex() const
{
    // The section row's selection once the row is part of the window.
    return processor.getSelectedSectionIndex();
}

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
        processor.queueSection (0);
        selected = 0;
    }

    updateSectionRowText();

    if (loadIntoWorkspace && juce::isPositiveAndBelow (selected, sections.size()))
        processor.loadSectionIntoWorkspace (sections[selected]);
}

void VeltraneEditor::storeWorkspaceIntoSelectedSection()
{
    ensureSectionSelection (false);
    auto sections = processor.getSections();
    const auto selected = getSelectedSectionIndex();

    if (juce::isPositiveAndBelow (selected, sections.size()))
    {
        auto updated = processor.getWorkspaceSection();
        updated.name = sections[selected].name;
        sections.set (selected, updated);
    }

    processor.assignSections (sections, true);
    updateSectionRowText();
}

void VeltraneEditor::updateSectionRowText()
{
    // The section row fills the hover and summary lines once it is part of the window; until then the
    // summary names the section being edited.
    const auto sections = processor.getSections();
    const auto selected = getSelectedSectionIndex();
    const auto summary = juce::isPositiveAndBelow (selected, sections.size())
                             ? "Editing " + sections[selected].name + " (" + juce::String (selected + 1) + " of "
                                   + juce::String (sections.size()) + ")"
                             : juce::String();

    if (sectionSummaryLabel.getText() != summary)
        sectionSummaryLabel.setText (summary, juce::dontSendNotification);
}
