/*
 * Connects the editor to a project library service that saves, loads and deletes portable project
 * files in the projects folder, and to the library panel that lists them. buildProjectLibrary
 * gives the service callbacks into the processor: read, validate and apply the portable project,
 * plus the follower check. It also routes the service's reports, overwrite questions and list
 * changes back to the panel. The panel's save, load, delete and open-folder requests go to the
 * service. A load runs between beforeLoad, which sets the undo baseline, and afterLoad, which
 * re-syncs the controls and records the step.
 */
#include "editor/VeltraneEditor.h"

#include "kit/platform/ExternalOpener.h"

void VeltraneEditor::buildProjectLibrary()
{
    // Held as a replaceable function: openProjectsFolder treats an empty one, or a false return,
    // as a failure to open.
    revealFolder = [] (const juce::File& folder) { return tavrin::openExternally (folder); };

    // The Song callbacks let the service read, check and apply the processor's portable project
    // without holding the processor itself.
    projectLibraryService = std::make_unique<ProjectLibrary> (
        ProjectFiles::projectsFolder(),
        ProjectLibrary::Song { [this] { return processor.getPortableProject(); },
                               [this] (const juce::var& project) { return processor.validatePortableProjectResult (project); },
                               [this] (const juce::var& project) { return processor.applyPortableProjectResult (project); },
                               [this] { return isFollower(); } });

    auto& service = *projectLibraryService;
    service.onReport = [this] (const ProjectLibrary::Report& report) { reportProjectOutcome (report); };

    // The question names the project whose file a save would replace, also when that project is called
    // otherwise than the name typed.
    service.onConfirmOverwrite = [this] (const juce::String& name, const juce::String& replaced, std::function<void()> write)
    {
        // The names are compared ignoring case, so saving "Intro" over a file called "intro" asks
        // about the typed name "Intro".
        projectLibrary.confirmOverwrite (replaced.equalsIgnoreCase (name) ? name : replaced, std::move (write));
    };
    service.onSaved = [this] (const std::vector<ProjectFiles::ProjectEntry>& rows, const juce::File& saved)
    {
        projectLibrary.setProjects (rows, saved);
    };
    service.onDeleted = [this] (const std::vector<ProjectFiles::ProjectEntry>& rows) { projectLibrary.refreshProjects (rows); };
    // A load is one undo step: the song before it is the baseline, the loaded song the step recorded.
    service.beforeLoad = [this] { progressionHistory.setBaseline (makeWholeSongSnapshot()); };
    service.afterLoad = [this]
    {
        // This load is ours: the tick must not announce it as an outside update.
        rememberedProjectReplaced = processor.getProjectReplacedCount();
        cancelChordEditing();
        // True loads the selected section into the controls, and the history is kept so the next
        // line records the load against the baseline set in beforeLoad.
        syncControlsKeepingHistory (true);
        recordProgressionChange();
        updateLayout();
    };

    projectLibrary.onSave = [this] (const juce::String& name, const juce::String& description)
    {
        projectLibraryService->saveProject (name, description);
    };
    projectLibrary.onLoad = [this] (const juce::String& path)
    {
        updateLayout();
        projectLibraryService->loadProjectFile (juce::File (path));
    };
    projectLibrary.onDelete = [this] (const juce::String& path) { projectLibraryService->deleteProjectFile (juce::File (path)); };
    projectLibrary.onOpenFolder = [this] { openProjectsFolder(); };

    addChildComponent (projectLibrary);
}

void VeltraneEditor::reportProjectOutcome (const ProjectLibrary::Report& report)
{
    // Any tone other than ok or warning shows in the error colour.
    const auto colour = report.tone == ProjectLibrary::Tone::ok      ? StatusColour::ok
                      : report.tone == ProjectLibrary::Tone::warning ? StatusColour::warning
                                                                     : StatusColour::error;
    setStatusLine ({ report.status, colour }, true, (juce::uint32) report.holdMs);

    // The panel shows an overlay message only when the report carries one; overlayError picks its
    // error style.
    if (report.overlayMessage.isNotEmpty())
        projectLibrary.showMessage (report.overlayMessage, report.overlayError);
}

void VeltraneEditor::openProjectLibrary()
{
    if (isFollower())
        return;

    const auto& last = projectLibraryService->getLastProjectFile();
    // The last saved or loaded file is marked only if it still exists; otherwise an empty File
    // marks none.
    projectLibrary.open (projectLibraryService->rows(), last.existsAsFile() ? last : juce::File());
    updateLayout();
}

void VeltraneEditor::openProjectsFolder()
{
    const auto folder = projectLibraryService->getFolder();

    // A missing folder is created first; a failed create, an empty revealFolder or a failed reveal
    // all end in the same message.
    if (! folder.isDirectory())
        folder.createDirectory();

    if (! folder.isDirectory() || ! revealFolder || ! revealFolder (folder))
        projectLibrary.showMessage ("Could not open project folder.", true);
}
