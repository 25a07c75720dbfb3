/*
 * Connects the mood generator dialog to the processor. Its settings are restored from the
 * processor when it is built, written back on every settings change, and pulled again by
 * syncMoodFromProcessor. Generated sections pass through confirmReplaceAllSections, which asks
 * first only when the song already has sections, and then applyMoodSections, which names them and
 * replaces the song. The dialog's visibility is stored in the processor and is forced off for a
 * follower.
 */
#include "editor/VeltraneEditor.h"

#include "editor/SectionListText.h"
#include "harmony/ChordEngine.h"

/*  The Mood Generator dialog: its button, its settings stored in the processor, and Generate 5 replacing
    every section after a confirmation. Message thread only. */

void VeltraneEditor::buildMoodGenerator()
{
    // The dialog starts hidden and is registered by name so the layout can place it.
    contentWrapper.addChildComponent (moodGenerator);
    namedComponents.push_back ({ "moodGenerator", &moodGenerator });

    moodGenerator.setSelectedMoodId (processor.getMoodId());
    moodGenerator.setSelectedKeyId (processor.getMoodKeyId());
    moodGenerator.setFifthOfFifthEnabled (processor.getMoodFifthOfFifth());
    moodGenerator.setTritoneSubEnabled (processor.getMoodTritone());
    moodGenerator.setChromaticMediantEnabled (processor.getMoodChromaticMediant());
    moodGenerator.setSlashChordsEnabled (processor.getMoodSlashChords());

    // A stored bar count of zero or less keeps the dialog's own default.
    if (processor.getMoodBars() > 0)
        moodGenerator.setBars (processor.getMoodBars());

    moodGenerator.setVisible (processor.isMoodVisible() && ! isFollower());

    // The dialog's callbacks run as they come: a follower never sees the dialog (the follower lock hides it).
    moodGenerator.onGenerate = [this] (const std::vector<SectionMode::SectionData>& generated)
    {
        SectionList sections;

        for (const auto& section : generated)
            sections.add (section);

        // Generated sections are not applied directly; they go through the confirmation step.
        confirmReplaceAllSections (sections);
    };

    // Each settings change writes the full set of settings back to the processor.
    moodGenerator.onSettingsChanged = [this] { storeMoodSettings(); };
    moodGenerator.onClose = [this]
    {
        moodGenerator.setVisible (false);
        processor.setMoodVisible (false);
        updateLayout();
    };
}

void VeltraneEditor::toggleMoodGenerator()
{
    if (isFollower())
        return;

    const auto show = ! moodGenerator.isVisible();

    // Opening the dialog preselects the song's current root key. The key id is the pitch class
    // plus 1, so pitch class 0 gives id 1 and 11 gives 12. A root that cannot be read leaves the
    // key as it was.
    if (show)
        if (const auto pitchClass = ChordEngine::noteNameToPitchClass (processor.getCurrentRootKey()))
        {
            moodGenerator.setSelectedKeyId (*pitchClass + 1);
            processor.setMoodKeyId (*pitchClass + 1);
        }

    moodGenerator.setVisible (show);
    processor.setMoodVisible (show);
    updateLayout();
}

void VeltraneEditor::storeMoodSettings()
{
    processor.setMoodId (moodGenerator.getSelectedMoodId());
    processor.setMoodKeyId (moodGenerator.getSelectedKeyId());
    processor.setMoodFifthOfFifth (moodGenerator.isFifthOfFifthEnabled());
    processor.setMoodTritone (moodGenerator.isTritoneSubEnabled());
    processor.setMoodChromaticMediant (moodGenerator.isChromaticMediantEnabled());
    processor.setMoodSlashChords (moodGenerator.isSlashChordsEnabled());
    processor.setMoodBars (moodGenerator.getBars());
}

void VeltraneEditor::syncMoodFromProcessor()
{
    const auto visible = processor.isMoodVisible() && ! isFollower();

    // The layout is recomputed only when visibility actually changes, and the mood and key ids are
    // copied only when they differ.
    if (moodGenerator.isVisible() != visible)
    {
        moodGenerator.setVisible (visible);
        updateLayout();
    }

    if (moodGenerator.getSelectedMoodId() != processor.getMoodId())
        moodGenerator.setSelectedMoodId (processor.getMoodId());

    if (moodGenerator.getSelectedKeyId() != processor.getMoodKeyId())
        moodGenerator.setSelectedKeyId (processor.getMoodKeyId());
}

void VeltraneEditor::confirmReplaceAllSections (const SectionList& sections)
{
    // An empty song has nothing to lose, so the sections are applied without asking.
    if (processor.getSections().isEmpty())
    {
        applyMoodSections (sections);
        return;
    }

    confirmationDialog.setTitle ("Replace All Sections");
    confirmationDialog.setMessage ("Generate 5 replaces every section with new mood ideas. Ctrl+Z undoes it.");
    confirmationDialog.confirmButton.setButtonText ("Replace");
    // The sections are captured by value so they stay available until the user confirms.
    confirmationDialog.onConfirm = [safe = juce::Component::SafePointer<VeltraneEditor> (this), sections]
    {
        if (safe != nullptr)
            safe->applyMoodSections (sections);
    };

    confirmationDialog.setVisible (true);
    updateLayout();
}

bool VeltraneEditor::applyMoodSections (const SectionList& sections)
{
    const auto named = nameGeneratedSections (sections);

    // Returns false and changes nothing when naming yields no sections or the replacement is
    // refused. Five sections give the status "5 mood sections generated".
    if (named.isEmpty() || refuseReplacement (named))
        return false;

    replaceAllSectionsWith (named, "Status: " + juce::String (named.size()) + " mood sections generated");
    return true;
}
