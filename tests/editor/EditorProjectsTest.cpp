#include "editor/EditorTestSupport.h"

class EditorProjectsOnScreen : public EditorOnScreenFixture
{
protected:
    juce::File projectFile (const juce::String& name) const
    {
        return ProjectFiles::projectsFolder().getChildFile (name + ".json");
    }

    /** Changes the song as an edit in the editor does: the workspace, then the selected section. */
    void setSong (const juce::String& progression)
    {
        processor->setProgression (progression);
        editor->storeWorkspaceIntoSelectedSection();
    }

    /** Fills the fields by code (other windows on the test display may hold the keyboard), then clicks Save. */
    void saveFromOverlay (const juce::String& name, const juce::String& description)
    {
        auto& overlay = editor->projectLibrary;
        overlay.nameField.setText (name, false);
        overlay.descriptionField.setText (description, false);
        harness->clickOn (overlay.saveButton);
    }
};

TEST_F (EditorProjectsOnScreen, SaveOverwriteLoadDeleteAndCloseTheLibrary)
{
    dismissWelcome();
    auto& overlay = editor->projectLibrary;

    setSong ("C G Am F");
    harness->clickOn (editor->projectsButton);
    ASSERT_TRUE (overlay.isVisible());
    EXPECT_TRUE (overlay.emptyLabel.isVisible());

    saveFromOverlay ("Ballad", "first take");
    ASSERT_TRUE (projectFile ("Ballad").existsAsFile());
    EXPECT_EQ (editor->statusLabel.getText(), "Status: Project saved - Ballad");
    EXPECT_EQ (overlay.messageLabel.getText(), "Saved: Ballad");
    EXPECT_TRUE (overlay.isVisible());

    // The same name again asks before overwriting; Overwrite writes the new song.
    setSong ("Dm G C");
    saveFromOverlay ("Ballad", "second take");
    ASSERT_TRUE (overlay.isConfirming());
    EXPECT_EQ (overlay.confirmLabel.getText(), "Overwrite existing project \"Ballad\"?");
    harness->clickOn (overlay.confirmButton);
    EXPECT_EQ (editor->statusLabel.getText(), "Status: Project overwritten - Ballad");
    EXPECT_TRUE (projectFile ("Ballad").loadFileAsString().contains ("second take"));

    saveFromOverlay ("Groove", "");
    ASSERT_EQ (overlay.getRows().size(), 2u);
    harness->pump (50);
    savePng (*editor, "projects/editor-with-library");

    // Load the first project back: the overlay closes and the song changes.
    setSong ("E");
    harness->clickOn (*overlay.getRowButton (0));
    harness->clickOn (overlay.loadButton);
    EXPECT_FALSE (overlay.isVisible());
    EXPECT_EQ (processor->getProgression(), "Dm G C");
    EXPECT_EQ (editor->statusLabel.getText(), "Status: Project loaded - Ballad");

    // Delete asks first, then removes the file; Escape closes the overlay.
    harness->clickOn (editor->projectsButton);
    ASSERT_TRUE (overlay.isVisible());
    EXPECT_EQ (overlay.getSelectedRow(), 0);   // the loaded project is selected
    harness->clickOn (overlay.deleteButton);
    harness->clickOn (overlay.confirmButton);
    EXPECT_FALSE (projectFile ("Ballad").exists());
    EXPECT_EQ (editor->statusLabel.getText(), "Status: Project deleted - Ballad");
    ASSERT_EQ (overlay.getRows().size(), 1u);

    harness->clickOn (overlay.closeButton);
    EXPECT_FALSE (overlay.isVisible());
}

TEST_F (EditorProjectsOnScreen, FolderLinkOpensThroughTheSeamAndFollowersGetNoLibrary)
{
    dismissWelcome();
    juce::File revealed;
    editor->revealFolder = [&] (const juce::File& folder) { revealed = folder; return true; };

    harness->clickOn (editor->projectsButton);
    harness->clickOn (editor->projectLibrary.folderLink);
    EXPECT_EQ (revealed, ProjectFiles::projectsFolder());
    EXPECT_TRUE (revealed.isDirectory());

    editor->revealFolder = [] (const juce::File&) { return false; };
    harness->clickOn (editor->projectLibrary.folderLink);
    EXPECT_EQ (editor->projectLibrary.messageLabel.getText(), "Could not open project folder.");

    // The support request carries the song in the library's envelope.
    const auto snapshot = juce::JSON::parse (editor->supportDialog->getProjectJson());
    EXPECT_EQ (snapshot["format"].toString(), "tavrin-plugin-project");
    EXPECT_EQ (snapshot["name"].toString(), "Veltrane Support Snapshot");

    ASSERT_TRUE (processor->setSyncMode (2));
    editor->applySyncModeToUi();
    EXPECT_FALSE (editor->projectLibrary.isVisible());
    editor->openProjectLibrary();
    EXPECT_FALSE (editor->projectLibrary.isVisible());
}
