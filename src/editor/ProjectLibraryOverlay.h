#pragma once

#include "editor/ProjectFiles.h"
#include "kit/interface/SmoothViewport.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The "Project Library" panel over the whole editor: saved projects on the left, name and description with
    Save, Load and Delete on the right, an inline confirmation, a message line and a link to the folder.
    It touches no files: it reports through callbacks and shows what the library tells it.
    Message thread only; the editor creates it once, hidden. */
class ProjectLibraryOverlay : public juce::Component
{
public:
    ProjectLibraryOverlay();
    ~ProjectLibraryOverlay() override;

    std::function<void (const juce::String& name, const juce::String& description)> onSave;
    std::function<void (const juce::String& path)> onLoad;
    std::function<void (const juce::String& path)> onDelete;
    std::function<void()> onOpenFolder;

    /** Shows the overlay over its parent with fresh rows, selecting the given file when listed. */
    void open (const std::vector<ProjectFiles::ProjectEntry>& rows, const juce::File& select = {});

    /** New rows, selecting the given file; the message stays. */
    void setProjects (const std::vector<ProjectFiles::ProjectEntry>& rows, const juce::File& select);

    /** New rows, keeping the selection by path. */
    void refreshProjects (const std::vector<ProjectFiles::ProjectEntry>& rows);

    /** The message line, red for an error, green otherwise. */
    void showMessage (const juce::String& text, bool isError);

    /** Asks before a save replaces a project of that name; the action runs once on Confirm. */
    void confirmOverwrite (const juce::String& name, std::function<void()> action);

    /** Re-colours everything from the current theme. */
    void applyThemeColours();

    // Read by tests and the editor.
    int getSelectedRow() const noexcept { return selectedRow; }
    bool isConfirming() const noexcept { return confirming; }
    const std::vector<ProjectFiles::ProjectEntry>& getRows() const noexcept { return rows; }
    juce::TextButton* getRowButton (int index) const { return rowButtons[index]; }

    juce::Label nameLabel { {}, "Name" };
    juce::TextEditor nameField;
    juce::Label descriptionLabel { {}, "Description" };
    juce::TextEditor descriptionField;
    juce::TextButton saveButton { "Save" };
    tavrin::SmoothViewport list;
    juce::HyperlinkButton folderLink { "Open Projects Folder", {} };
    juce::Label emptyLabel { {}, "No saved projects" };
    juce::TextButton loadButton { "Load" };
    juce::TextButton deleteButton { "Delete" };
    juce::Label confirmLabel;
    juce::TextButton confirmButton { "Confirm" };
    juce::TextButton cancelButton { "Cancel" };
    juce::Label messageLabel;
    juce::TextButton closeButton { "Close" };

    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    void resized() override;
    bool keyPressed (const juce::KeyPress& key) override;

private:
    void installRows (const std::vector<ProjectFiles::ProjectEntry>& newRows, const juce::String& selectPath);
    void selectRow (int index);
    void fillFieldsFromSelection();
    void colourRows();
    void updateControls();
    void showConfirmation (const juce::String& message, const juce::String& buttonText, std::function<void()> action,
                           bool destructive);
    void endConfirmation();
    void confirmPending();
    void save();
    void load();
    void askDelete();
    void close();

    juce::Component listContent;
    juce::OwnedArray<juce::TextButton> rowButtons;
    std::vector<ProjectFiles::ProjectEntry> rows;
    int selectedRow = -1;
    bool messageIsError = false;
    bool confirming = false, destructive = false;
    std::function<void()> pendingAction;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ProjectLibraryOverlay)
};
