#pragma once

#include "editor/ProjectFiles.h"

#include <functional>

/** The project library as a service of the editor, free of any window: saves the current song under a name,
    loads and deletes saved songs, and guards the file last loaded or written against changes made outside.
    Outcomes go to a report sink (status line and the overlay's message line); the song comes and goes through
    callbacks into the processor; what the editor must do around a load comes through hooks.
    Message thread only; owned by the editor. */
class ProjectLibrary
{
public:
    /** How an outcome is coloured: green, yellow or red. */
    enum class Tone { ok, warning, error };

    /** One outcome: the status text (held holdMs), and the overlay's message when there is one. */
    struct Report
    {
        juce::String status;
        Tone tone = Tone::ok;
        int holdMs = 2000;
        juce::String overlayMessage;
        bool overlayError = false;
    };

    /** The processor's side of the song. */
    struct Song
    {
        std::function<juce::var()> getProject;
        std::function<juce::Result (const juce::var&)> validate;
        std::function<juce::Result (const juce::var&)> apply;
        std::function<bool()> isFollower;
    };

    /** A save prepared when Save was pressed: what an overwrite confirmation writes later. */
    struct PendingSave
    {
        juce::File target;
        juce::var project;
        juce::String name, description;
        bool targetExisted = false;
    };

    ProjectLibrary (juce::File folder, Song song);

    /** Every outcome. */
    std::function<void (const Report&)> onReport;

    /** Asks before an existing project is replaced: the name being saved, the display name of the project
        whose file it replaces, and the write to run when the user confirms. */
    std::function<void (const juce::String& name, const juce::String& replacedName, std::function<void()> write)> onConfirmOverwrite;

    /** The rows after a save, with the saved file to select. */
    std::function<void (const std::vector<ProjectFiles::ProjectEntry>&, const juce::File& select)> onSaved;

    /** The rows after a delete (the overlay keeps its selection by path). */
    std::function<void (const std::vector<ProjectFiles::ProjectEntry>&)> onDeleted;

    /** Before a checked project is applied: the editor takes its undo baseline. */
    std::function<void()> beforeLoad;

    /** After a project was applied: the editor ends chord editing, re-reads the processor and records the
        undo step. Runs before the "loaded" report. */
    std::function<void()> afterLoad;

    /** The library's rows as the folder holds them now. */
    std::vector<ProjectFiles::ProjectEntry> rows() const;

    /** Save by name: the file of a saved project with that name, else the name's own file. */
    void saveProject (const juce::String& name, const juce::String& description);

    /** Prepares a save to a chosen file; asks first when it exists and `askBeforeOverwrite` holds. */
    void confirmAndSaveProject (const juce::String& name, const juce::String& description, const juce::File& target,
                                bool askBeforeOverwrite);

    /** Writes one prepared save, unless the file changed outside since it was last loaded or written, or is a
        link to a place outside the folder. */
    void writeProjectFile (const PendingSave& save);

    /** Replaces the song with a saved project as one undo step. Returns whether it was applied. */
    bool loadProjectFile (const juce::File& file);

    /** Deletes a saved project. */
    void deleteProjectFile (const juce::File& file);

    /** The current song as envelope text for a support request; empty when the song is not valid. */
    juce::String makeSupportSnapshot() const;

    const juce::File& getFolder() const noexcept { return folder; }
    const juce::File& getLastProjectFile() const noexcept { return lastProjectFile; }
    const juce::String& getLastProjectHash() const noexcept { return lastProjectHash; }

private:
    void report (Report r) const;
    void report (const juce::String& status, Tone tone, const juce::String& overlay = {}, bool overlayError = true,
                 int holdMs = 2000) const;
    bool ensureFolder (const juce::File& target) const;
    bool isInsideFolder (const juce::File& file) const;

    const juce::File folder;
    const Song song;
    juce::File lastProjectFile;
    juce::String lastProjectHash;

    JUCE_DECLARE_WEAK_REFERENCEABLE (ProjectLibrary)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ProjectLibrary)
};
