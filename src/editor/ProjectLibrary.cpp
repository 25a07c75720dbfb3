/*
 * Saves, loads and deletes the library's project files for the editor, reporting each outcome
 * through onReport. A save by name picks its target, confirmAndSaveProject captures the song and
 * may ask before overwriting, and writeProjectFile does the write. Loads and writes both record
 * lastProjectFile with a hash of its bytes; later writes to that file compare against the hash and
 * refuse to overwrite changes made elsewhere. The song passes only through the Song callbacks, and
 * beforeLoad and afterLoad bracket an applied load.
 */
#include "editor/ProjectLibrary.h"

#include "kit/services/AtomicTextFile.h"

using namespace ProjectFiles;

namespace
{
    // How long the status line holds the outside-change warnings, longer than the default 2000 ms.
    constexpr int outsideChangeHoldMs = 4000;

    juce::String newProjectId()
    {
        return juce::Uuid().toDashedString().toLowerCase();
    }
}

ProjectLibrary::ProjectLibrary (juce::File projectsFolderToUse, Song songCallbacks)
    : folder (std::move (projectsFolderToUse)), song (std::move (songCallbacks))
{
}

void ProjectLibrary::report (Report r) const
{
    if (onReport)
        onReport (r);
}

void ProjectLibrary::report (const juce::String& status, Tone tone, const juce::String& overlay, bool overlayError,
                             int holdMs) const
{
    // The overlay error flag counts only when there is an overlay message to show it on.
    report (Report { status, tone, holdMs, overlay, overlay.isNotEmpty() && overlayError });
}

std::vector<ProjectEntry> ProjectLibrary::rows() const
{
    return makeProjectRows (listProjectFiles (folder));
}

bool ProjectLibrary::isInsideFolder (const juce::File& file) const
{
    // A direct child, named through the folder or through the folder's own link target.
    const auto parent = file.getParentDirectory();
    return parent == folder || (folder.isSymbolicLink() && parent == folder.getLinkedTarget());
}

bool ProjectLibrary::ensureFolder (const juce::File& target) const
{
    const auto parent = target.getParentDirectory();
    // Only the target's parent is made, on the first save that needs it.
    if (parent.isDirectory() || parent.createDirectory().wasOk())
        return true;

    report ("Status: Could not create project folder", Tone::error, "Could not create project folder");
    return false;
}

// The case-insensitive display-name match checks the last project first, so it wins over other
// files showing the same name; otherwise the first match in listing order is taken. An unusable
// name stops before any folder is created or listed.
void ProjectLibrary::saveProject (const juce::String& nameText, const juce::String& descriptionText)
{
    const auto name = nameText.trim();
    auto target = fileForName (folder, name);

    if (target == juce::File())
    {
        report ("Status: Project name required", Tone::warning, "Project name required");
        return;
    }

    if (! ensureFolder (target))
        return;

    // A name that matches a saved project's name goes to that project's file, whatever its file name.
    if (lastProjectFile.existsAsFile() && projectDisplayName (lastProjectFile).equalsIgnoreCase (name))
    {
        target = lastProjectFile;
    }
    else
    {
        for (const auto& file : listProjectFiles (folder))
        {
            if (projectDisplayName (file).equalsIgnoreCase (name))
            {
                target = file;
                break;
            }
        }
    }

    confirmAndSaveProject (name, descriptionText, target, true);
}

void ProjectLibrary::confirmAndSaveProject (const juce::String& nameText, const juce::String& descriptionText,
                                            const juce::File& target, bool askBeforeOverwrite)
{
    // Trimmed again because callers can reach this directly with a chosen file.
    const auto name = nameText.trim();
    if (name.isEmpty())
    {
        report ("Status: Project name required", Tone::warning, "Project name required");
        return;
    }

    if (! ensureFolder (target))
        return;

    const auto project = song.getProject ? song.getProject() : juce::var();
    const auto valid = song.validate ? song.validate (project) : juce::Result::fail ("No song");
    if (valid.failed())
    {
        report ("Status: Current project is invalid", Tone::error, "Current project is invalid: " + valid.getErrorMessage());
        return;
    }

    // The song and whether the file exists are captured now, so a confirmed overwrite writes the
    // song as it was when Save was pressed.
    const PendingSave save { target, project, name, cleanDescription (descriptionText), target.exists() };

    if (askBeforeOverwrite && save.targetExisted && onConfirmOverwrite)
    {
        // The confirmation may run after the library is gone; the weak reference then skips the
        // write.
        juce::WeakReference<ProjectLibrary> self (this);
        onConfirmOverwrite (name, projectDisplayName (target), [self, save]
        {
            if (auto* library = self.get())
                library->writeProjectFile (save);
        });
        return;
    }

    // Without a confirmation hook, or when asking is off, the write happens at once.
    writeProjectFile (save);
}

void ProjectLibrary::writeProjectFile (const PendingSave& save)
{
    const auto& target = save.target;

    // The outside-change guard applies only to the file last loaded or written, and only once its
    // hash is known.
    if (lastProjectFile != juce::File() && lastProjectFile == target && lastProjectHash.isNotEmpty())
    {
        if (! target.exists())
        {
            report ("Status: Project was deleted outside Veltrane", Tone::warning,
                    "Project was deleted outside Veltrane. Reload or save with a new name.", true, outsideChangeHoldMs);
            return;
        }

        // An unreadable file hashes to an empty string, so it is refused here as changed.
        if (fileContentHash (target) != lastProjectHash)
        {
            report ("Status: Project changed outside Veltrane", Tone::warning,
                    "Project changed outside Veltrane. Reload it before saving.", true, outsideChangeHoldMs);
            return;
        }
    }

    // A file that did not exist when the save was prepared but exists now appeared in the
    // meantime; it is not overwritten.
    if (! save.targetExisted && target.exists())
    {
        report ("Status: Project file appeared outside Veltrane", Tone::warning,
                "A project with this name was created outside Veltrane. Choose another name.", true, outsideChangeHoldMs);
        return;
    }

    // A listed link is written at its target, so the link stays what the user made it; but a save never
    // leaves the projects folder through one.
    const auto writeTo = target.isSymbolicLink() ? target.getLinkedTarget() : target;
    if (writeTo != target && ! isInsideFolder (writeTo))
    {
        report ("Status: Project file links outside the projects folder", Tone::error,
                "This project's file links outside the projects folder. Save with a new name.");
        return;
    }

    // Overwriting keeps the existing envelope's id when it is reusable, so the project keeps its
    // identity. New files, and files without a reusable id, get a fresh one.
    const auto existsNow = target.exists();
    auto id = existsNow ? readReusableProjectId (target) : juce::String();
    if (id.isEmpty())
        id = newProjectId();

    const auto text = envelopeText (makeProjectEnvelope (id, save.name, save.description, save.project));

    if (! tavrin::writeTextAtomically (writeTo, text))
    {
        report ("Status: Could not save project", Tone::error, "Could not save project");
        return;
    }

    // The target, not the link's destination, is remembered. Its hash is read back from disk, so
    // the next guard compares against what was written.
    lastProjectFile = target;
    lastProjectHash = fileContentHash (target);

    if (existsNow)
        report ("Status: Project overwritten - " + save.name, Tone::ok, "Overwritten: " + save.name, false);
    else
        report ("Status: Project saved - " + save.name, Tone::ok, "Saved: " + save.name, false);

    if (onSaved)
        onSaved (rows(), target);
}

bool ProjectLibrary::loadProjectFile (const juce::File& file)
{
    // When isFollower reports true, the load is refused without any report.
    if (song.isFollower && song.isFollower())
        return false;

    juce::MemoryBlock bytes;
    if (! isLibraryFile (folder, file) || ! readProjectBytes (file, bytes))
    {
        report ("Status: Could not read project file", Tone::error);
        return false;
    }

    // Both the envelope and the project are checked before beforeLoad runs. If apply then fails,
    // afterLoad does not run.
    const auto envelope = parseProjectBytes (bytes);
    const auto checked = validateProjectEnvelope (envelope);
    if (checked.failed())
    {
        report ("Status: " + checked.getErrorMessage(), Tone::error);
        return false;
    }

    const auto project = envelope.getProperty (Keys::project, {});
    if (! song.validate || song.validate (project).failed())
    {
        report ("Status: Project data is invalid", Tone::error);
        return false;
    }

    if (beforeLoad)
        beforeLoad();

    if (! song.apply || song.apply (project).failed())
    {
        report ("Status: Could not apply project", Tone::error);
        return false;
    }

    lastProjectFile = file;
    // Hashing the bytes that were applied means any change to the file after this load is caught
    // before the next save.
    lastProjectHash = bytesHash (bytes);

    if (afterLoad)
        afterLoad();

    auto name = envelope.getProperty (Keys::name, {}).toString().trim();
    if (name.isEmpty())
        name = file.getFileNameWithoutExtension();

    report ("Status: Project loaded - " + name, Tone::ok);
    return true;
}

void ProjectLibrary::deleteProjectFile (const juce::File& file)
{
    if (! isLibraryFile (folder, file))
    {
        report ("Status: Could not delete project", Tone::error, "Could not delete project");
        return;
    }

    // Read before deleting, since the name comes from the file's contents.
    const auto name = projectDisplayName (file);

    if (! file.deleteFile())
    {
        report ("Status: Could not delete project", Tone::error, "Could not delete project");
        return;
    }

    // Forgetting the deleted file keeps a later save under the same name from being refused as
    // deleted outside.
    if (lastProjectFile != juce::File() && lastProjectFile == file)
    {
        lastProjectFile = juce::File();
        lastProjectHash.clear();
    }

    report ("Status: Project deleted - " + name, Tone::ok, "Deleted: " + name, false);

    if (onDeleted)
        onDeleted (rows());
}

juce::String ProjectLibrary::makeSupportSnapshot() const
{
    // Missing callbacks or an invalid song give empty text.
    if (! song.getProject || ! song.validate)
        return {};

    const auto project = song.getProject();
    if (song.validate (project).failed())
        return {};

    const auto hasFile = lastProjectFile.existsAsFile();
    const auto name = hasFile ? projectDisplayName (lastProjectFile) : juce::String ("Veltrane Support Snapshot");
    const auto description = hasFile ? readProjectDescription (lastProjectFile) : juce::String();

    // A fresh id each time, so a snapshot carries no saved project's identity. The name and
    // description come from the last file while it still exists.
    return envelopeText (makeProjectEnvelope (newProjectId(), name, description, project));
}
