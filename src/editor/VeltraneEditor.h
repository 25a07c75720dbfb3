#pragma once

#include "editing/ChordEditPopover.h"
#include "editing/PianoRollComponent.h"
#include "editing/ProgressionStripComponent.h"
#include "editor/ArrangementKnob.h"
#include "editor/ChordDraftHistory.h"
#include "editor/ChordDraftPlacement.h"
#include "editor/ContextPreview.h"
#include "editor/ProgressionHistory.h"
#include "editor/AutoAdvanceButton.h"
#include "editor/ClipChips.h"
#include "editor/ConfirmationDialog.h"
#include "editor/ContentWrapper.h"
#include "editor/CustomLookAndFeel.h"
#include "editor/DockTipLabel.h"
#include "editor/EditorLayout.h"
#include "editor/EditorStatus.h"
#include "editor/ModalScrimComponent.h"
#include "editor/OutputPillLookAndFeel.h"
#include "editing/PanelComponent.h"
#include "editor/PianoRollViewport.h"
#include "editor/ProjectLibrary.h"
#include "editor/ProjectLibraryOverlay.h"
#include "editor/RoleTabLookAndFeel.h"
#include "editing/ChordJsonOverlay.h"
#include "editing/MoodGeneratorComponent.h"
#include "editing/SectionRenameDialog.h"
#include "editing/SectionRowComponent.h"
#include "editing/SectionScalePopover.h"
#include "kit/interface/ArrangementHelpComponent.h"
#include "kit/interface/BrandTitle.h"
#include "kit/interface/DisplayMenu.h"
#include "kit/interface/EditorScaling.h"
#include "kit/interface/HelpComponent.h"
#include "kit/interface/KeyboardNavigationFocus.h"
#include "kit/interface/OpenGLRendering.h"
#include "kit/interface/PopupMenuPlacement.h"
#include "kit/interface/SupportDialog.h"
#include "kit/interface/ThemeAttachment.h"
#include "kit/interface/ThemeMenu.h"
#include "kit/interface/WelcomeDialog.h"
#include "kit/services/FileDragController.h"
#include "kit/services/MidiFileSaveController.h"
#include "processor/VeltraneProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_gui_extra/juce_gui_extra.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

/** The plug-in's editor window. The processor creates it when the host opens the view and the host deletes it
    when the view closes; the processor outlives it. It owns every widget, overlay, dialog, look-and-feel and
    kit component of the window, lays them out in one 600 x 860 logical area scaled to the window, follows
    the processor on a 33 ms tick and moves the playhead at display rate. It never changes the song except
    through the processor's setters.

    Its work is split by job across files: construction and teardown (VeltraneEditor.cpp), layout
    (VeltraneEditorLayout.cpp), the tick and status line (VeltraneEditorTick.cpp), what the piano roll is fed
    besides its chords (VeltraneEditorRollFeed.cpp), input
    (VeltraneEditorInput.cpp), theme colours (VeltraneEditorTheme.cpp), the arrangement panel
    (VeltraneEditorArrangement.cpp), sync-mode controls (VeltraneEditorSync.cpp) and the section list
    (VeltraneEditorSections.cpp).

    Message thread only. The constructor runs while the host holds the processor's editor lock. */
class VeltraneEditor : public juce::AudioProcessorEditor,
                       public juce::Button::Listener,
                       public juce::TextEditor::Listener,
                       public juce::ComboBox::Listener,
                       public juce::Slider::Listener,
                       public juce::DragAndDropContainer,
                       public juce::MultiTimer,
                       public juce::ChangeListener
{
public:
    explicit VeltraneEditor (VeltraneProcessor& owner);
    ~VeltraneEditor() override;

    /** Timer ids of the editor's MultiTimer. */
    enum TimerId
    {
        refreshTimer = 1,
        typingTimer = 2,
        holdTimer = 3,
        previewStepTimer = 4
    };

    static constexpr int refreshIntervalMs = 33;

    //==============================================================================
    // Layout (VeltraneEditorLayout.cpp)

    /** Places every widget for the current state and brings open overlays to the front. */
    void updateLayout();

    /** The state the layout reads, gathered from the widgets, the processor and the fonts. */
    EditorLayoutInput makeLayoutInput() const;

    //==============================================================================
    // Tick and status line (VeltraneEditorTick.cpp)

    void timerCallback (int timerId) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    /** Key, scale and tempo widgets and the compile-state text. */
    void refreshStatus();

    /** A transient status text in the ok colour, held for 2000 ms. */
    void showStatusMessage (const juce::String& text);

    /** Sets the status line's text and colour; with `hold` the compile-state texts leave it for 2000 ms. */
    void setStatusLine (const StatusLine& line, bool hold, juce::uint32 holdMs = statusHoldMs);

    /** The help button and status line for the update checker's state. */
    void refreshUpdateNotice();

    /** Replaces the millisecond clocks (tests); empty functions restore the system's. */
    void setClocksForTests (std::function<juce::uint32()> milliseconds, std::function<double()> highResolution);

    //==============================================================================
    // What the piano roll shows besides its chords (VeltraneEditorRollFeed.cpp): each is fed from one place.

    /** The display callback: moves the roll's playhead from the transport snapshot, repainting only the columns
        of its old and new position. Does nothing while the preset overlay covers the roll. */
    void updatePlayheadFromTransport();

    /** True while a chord is being edited: the popover is open or a draft exists. */
    bool isEditingChord() const;

    /** Gives the roll the layers channel 1 carries (All while a chord is being edited); refits and repaints it
        on a change. The second form takes whether the section has Shimmer notes, when the caller knows. */
    void refreshRollOutputMode();
    void refreshRollOutputMode (bool hasShimmer);

    /** Gives the roll a section's three legato flags; repaints it on a change. */
    void refreshRollLegato (const SectionMode::SectionData& section);

    /** Fits the roll into its viewport after the roll changed its height or range (a view scrolled to the
        bottom stays there), and titles it with its length in bars. */
    void fitRollIntoViewport();

    //==============================================================================
    // Input (VeltraneEditorInput.cpp)

    bool keyPressed (const juce::KeyPress& key) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseEnter (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void buttonClicked (juce::Button* button) override;
    void comboBoxChanged (juce::ComboBox* box) override;
    void sliderValueChanged (juce::Slider* slider) override;
    void sliderDragEnded (juce::Slider* slider) override;
    void textEditorTextChanged (juce::TextEditor& editor) override;
    void textEditorReturnKeyPressed (juce::TextEditor& editor) override;

    /** Shows a voice tab's controls: 0 Bass, 1 Body, 2 Shimmer. */
    void selectVoiceTab (int tab);

    /** Sends a knob's value to its combo box (and so to the processor) when it differs. */
    void syncComboFromKnob (juce::Slider& knob);

    /** Each knob takes its combo box's value. */
    void syncKnobsFromCombos();

    /** The exact choices of a knob as a popup menu placed inside the editor. */
    void showKnobQuickChoices (ArrangementKnob& knob, juce::ComboBox& box);

    //==============================================================================
    // Theme (VeltraneEditorTheme.cpp)

    /** Recolours every widget from the current theme. */
    void applyThemeToWidgets();
    void recolourHelpButton();

    //==============================================================================
    // Arrangement panel (VeltraneEditorArrangement.cpp)

    bool hasShimmerNotes() const;
    void updateVoiceTabs();
    void updateLegatoToggle (const SectionMode::SectionData& section);
    void setShimmerMode (int mode);
    void updateShimmerControls();
    void updateOutputControls (int mode, bool apply);
    void updateClipTooltips();

    //==============================================================================
    // Sync-mode controls (VeltraneEditorSync.cpp)

    bool isFollower() const;
    void setSyncButtons (int mode);
    void syncControlsFromProcessor (bool loadSelected);
    void applySyncModeToUi();

    //==============================================================================
    // Sync buttons, take-over and the tick's follow-up (VeltraneEditorSyncControls.cpp)

    /** The Off, Leader and Follower buttons (takeOver false) and the take-over confirmation (Leader, true). */
    void setSyncModeFromUi (int mode, bool takeOver);

    /** Asks before kicking another instance's leader off. */
    void confirmLeaderTakeOver();

    /** Each tick: Auto-Advance follows the playing section, a leader whose lease another instance took drops to
        Off, and changes from host automation or other instances reach the controls and the selected section. */
    void checkSyncLeadership();

    /** The processor values last shown, so the tick redraws and stores only what changed. */
    struct SyncMirror
    {
        int syncMode = 0;
        bool leaseHeldByOther = false;
        int outputLayerMode = 0;
        bool bassLegato = false, bodyLegato = false, shimmerLegato = false;
        int bodyVoicing = 0, shimmerVoicing = 0;
        int selectedSection = -1;
    };

    SyncMirror readSyncMirror() const;

    //==============================================================================
    // Clip chips: copy and save (VeltraneEditorOutputs.cpp)

    /** "Copy" (1) and "Save to Disk" (2) for one of the four clip chips, placed inside the editor. */
    void showClipMenu (juce::Component* chip);

    /** Runs a clip menu choice: 1 copies the chip's MIDI file to the clipboard, 2 saves it to disk. */
    void handleClipMenuResult (juce::Component* chip, int result);

    /** Offers the file's bytes to the save dialog, named after the file. */
    void saveClipToDisk (const juce::File& file, const juce::String& label);

    /** Adds the arrangement panel's "?" button, which shows the MIDI routing help; Escape or a click beside
        the help hides it again. */
    void buildArrangementHelpButton();
    void showArrangementHelp (bool shown);


    //==============================================================================
    // Sections (VeltraneEditorSections.cpp)

    /** The section being edited: the section row's selection once the row exists, else the processor's. */
    int getSelectedSectionIndex() const;
    void ensureSectionSelection (bool loadIntoWorkspace);
    SectionMode::SectionData makeResetSection() const;
    void storeWorkspaceIntoSelectedSection();
    void updateSectionRowText();

    //==============================================================================
    // Project library (VeltraneEditorProjects.cpp)

    /** Opens the library overlay on this user's saved projects (not for a follower). */
    void openProjectLibrary();

    /** Creates the projects folder when needed and shows it in the file manager. */
    void openProjectsFolder();

    /** Shows the folder in the file manager; replaceable so tests open nothing. */
    std::function<bool (const juce::File&)> revealFolder;

    //==============================================================================
    // Section actions (VeltraneEditorSectionActions.cpp)

    /** Installs the section row's, rename dialog's and scale popover's callbacks and adds them to the window. */
    void buildSectionActions();
    void selectSectionFromRow (int index);
    void playSectionNowFromRow (int index);
    void reorderSectionsFromRow();
    void addEmptySection();
    void copySection (int index);
    void confirmDeleteSection (int index);
    void deleteSection (int index);
    void renameSection (int index, const juce::String& name);
    void openSectionScalePopover (int index);
    void refreshScalePopover();
    void dismissScalePopover();
    void setSectionScale (int index, bool ownScale, const juce::String& rootKey, const juce::String& scale);
    void showSectionContextMenu (int index, juce::Component* target, juce::Point<int> screenPosition);
    void handleSectionMenuResult (int index, int result);

    /** The key or scale box changed: the song takes the new key and every section the selected one's tempo. */
    void onSongKeyOrScaleChanged();
    void setSongKeyAndScale (const juce::String& key, const juce::String& scale, const juce::String& bpm);

    /** A transient text without the "Status: " prefix, in the colour the status line already has. */
    void showPlainStatusMessage (const juce::String& text);

    /** The tick's row step: the processor's list, selection, playing and next section into the row. */
    void tickSectionRow();

    /** Gives the row the processor's list and selection. */
    void refreshSectionRow();

    /** True while the processor's list is still `asked`, the list a dialog opened on, and `index` names one of
        its sections: any change meanwhile (a copy may have taken the asked section's place) refuses the
        dialog's action, which then shows `refusal` as a warning. */
    bool sectionStillAsked (int index, const SectionList& asked, const juce::String& refusal);

    /** Re-reads the processor inside an undo step, without starting the undo history afresh. */
    void syncControlsKeepingHistory (bool loadSelected);

    /** After a key or scale change: the open chord popover's key, then the strip or the draft's preview. */
    void refreshChordViewsForKey();

    //==============================================================================
    // Replacing every section: presets and palettes (VeltraneEditorReplaceAll.cpp), mood sections
    // (VeltraneEditorMood.cpp). Each is checked against the progression limits first; a refusal changes nothing
    // and shows the reason in the error colour. Each replacement is one undo step.

    /** Opens the "{}" overlay filled with the song as JSON (not for a follower); timer 1 rests while it shows. */
    void openChordJsonOverlay();

    /** One section from the preset replaces the song; false when refused. */
    bool applyChordPreset (const ChordPreset& preset);

    /** One section per preset (the first 32) replaces the song; an empty palette leaves one empty section "A". */
    bool importSectionPalette (const std::vector<ChordPreset>& presets);

    /** Generate 5: asks first when the song has sections, then applyMoodSections. */
    void confirmReplaceAllSections (const SectionList& sections);

    /** The generated sections, renamed A, B, C... (the first 32), replace the song; nothing for an empty list. */
    bool applyMoodSections (const SectionList& sections);

    /** The Mood Generator button: shows or hides the dialog (not for a follower), keyed to the current key. */
    void toggleMoodGenerator();
    void storeMoodSettings();

    /** The dialog's visibility, mood and key from the processor. */
    void syncMoodFromProcessor();

    /** Closes the section and song dialogs a follower may not use; true when one was open. */
    bool closeSectionDialogsForFollower();

    //==============================================================================
    // Chord editing: the roll's gestures, the chord draft, both undo histories (VeltraneEditorChordEditing.cpp)

    void buildChordEditing();
    void refreshRollFromProcessor();
    void chordPressed (int index, juce::Component* source, juce::Point<int> point);
    void chordDragged (int index, juce::Component* source, juce::Point<int> point);
    void chordReleased (int index, juce::Component* source, juce::Point<int> point);
    void stopChordHold();
    void previewHeldChord (int index);
    void holdTimerFired();
    void setChordHover (int index, int source);
    void openChordEditor (int index);
    void addChord();
    void beginChordInsert (int index, bool before);
    void removeChordFromDraft (int index);
    void removeAllChordsFromDraft();
    void beginChordDraft (const std::vector<ProgressionToken>& tokens, int position, const juce::String& chordText);
    /** The draft with the popover's chord placed at `position`; false while no draft is being edited. */
    bool mergePendingChord (int position, const juce::String& chordText, std::vector<ProgressionToken>& tokens,
                            int& placedAt) const;
    CompiledProgression compileDraftTokens (const std::vector<ProgressionToken>& tokens) const;
    void previewDraftEdit (int position, const juce::String& chordText);
    bool commitPendingChord();
    void refreshDraftPreview();
    /** Recompiles an active draft after a voicing, key or scale change. */
    void refreshDraftViews();
    void clearChordEditState();
    bool applyChordDraft (const juce::String& statusText);
    void commitProgressionTokens (const std::vector<ProgressionToken>& tokens, const juce::String& statusText);
    void discardChordDraft (bool restoreViews);
    void cancelChordEditing();
    void requestAbandonChordEdit (std::function<void()> action);
    void updateCellLabels (const std::vector<ProgressionToken>& tokens);
    /** True (after cancelling the edit) when the section or project an open edit began on has changed. */
    bool dropEditOfAnotherSection();
    void anchorEditToSection();
    void hideMoodGeneratorForChordEdit();
    /** The typing (2), hold (3) and preview-step (4) timers. */
    void chordEditingTimerFired (int timerId);

    /** The chord menu (right-click on the roll) and what its choice does, read against the draft as it is
        when the choice arrives. */
    void showChordContextMenu (int index, juce::Component* source, juce::Point<int> screenPosition);
    void handleChordMenuResult (int index, int result);
    /** Shows a chord menu and hands its result on; empty: shown asynchronously inside the editor. A seam for
        tests, which answer the menu later by hand. */
    std::function<void (const juce::PopupMenu& menu, const juce::PopupMenu::Options& options,
                        std::function<void (int result)> onResult)> chordMenuPresenter;

    /** The progression text panel: typing commits in canonical form 500 ms after the last key, on Return
        and on Close. */
    void openProgressionTextEditor();
    /** How long typing rests before it is committed; tests lengthen it and fire the timer themselves. */
    int typingCommitDelayMs = 500;
    void closeProgressionTextEditor();
    void progressionTextChanged();
    void commitTypedProgression();
    void setStripTokensFromText (const juce::String& text);

    /** The in-context preview: the chord before, the edited chord and the chord after, one after another. */
    void previewChordInContext (int position, const juce::String& chordText);
    void advancePreviewStep();
    void stopPreviewSequence();
    const std::vector<PreviewStep>& getPreviewSteps() const noexcept { return previewSteps; }
    int getPreviewStepIndex() const noexcept { return previewStepIndex; }

    ProgressionSnapshot makeProgressionSnapshot() const;
    /** The undo baseline before a whole-list replacement: going back to it restores the key and mode too. */
    ProgressionSnapshot makeWholeSongSnapshot() const;
    void applyProgressionSnapshot (const ProgressionSnapshot& snapshot);
    void recordProgressionChange();
    bool undoProgression();
    bool redoProgression();
    bool stepProgressionHistory (bool redo);
    ChordDraftSnapshot makeChordDraftSnapshot() const;
    void recordChordDraftChange();
    void setChordDraftBaseline (const ChordDraftSnapshot& snapshot);
    bool undoChordDraft();
    bool redoChordDraft();
    void applyChordDraftSnapshot (const ChordDraftSnapshot& snapshot);

    bool isDraftActive() const noexcept { return chordDraftActive; }
    const std::vector<ProgressionToken>& getDraftTokens() const noexcept { return draftTokens; }
    const CompiledProgression& getDraftPreview() const noexcept { return draftPreview; }
    const ProgressionHistory& getProgressionHistory() const noexcept { return progressionHistory; }
    const ChordDraftHistory& getChordDraftHistory() const noexcept { return chordDraftHistory; }
    bool isHoldPreviewing() const noexcept { return holdPreviewing; }

    //==============================================================================
    void paint (juce::Graphics& g) override;
    void resized() override;

    /** A component of the window by its member name (nullptr when the editor has none of that name). */
    juce::Component* findNamed (const std::string& name) const;

    /** The member name of a component of the window (empty when it is not one of the named ones). */
    std::string nameOf (const juce::Component* component) const;

    /** The selected voice tab: 0 Bass, 1 Body, 2 Shimmer. */
    int getSelectedVoiceTab() const noexcept { return selectedVoiceTab; }

    VeltraneProcessor& getProcessor() noexcept { return processor; }

    //==============================================================================
    /** Gives the editor the keyboard focus back after any click outside a text field. */
    class KeyboardFocusMouseListener : public juce::MouseListener
    {
    public:
        explicit KeyboardFocusMouseListener (VeltraneEditor& editorToFocus) : editor (editorToFocus) {}
        void mouseDown (const juce::MouseEvent& event) override;

    private:
        VeltraneEditor& editor;
    };

    //==============================================================================
    // The widgets, public so that tests drive and inspect them like a user would.

    tavrin::ThemeAttachment themeAttachment;
    VeltraneProcessor& processor;
    tavrin::FileDragController fileDragController;
    tavrin::MidiFileSaveController midiFileSaveController;

    // The look-and-feels come before every widget that uses them, so they outlive those widgets.
    CustomLookAndFeel customLookAndFeel;
    RoleTabLookAndFeel roleTabLookAndFeel;
    OutputPillLookAndFeel outputPillLookAndFeel;

    std::unique_ptr<KeyboardFocusMouseListener> keyboardFocusListener;
    tavrin::BrandTitle brandTitle { "Veltrane" };
    juce::TextEditor progressionEditor;
    juce::TextButton closeProgressionButton { "Close" };
    PanelComponent progressionPanel;
    ModalScrimComponent modalScrim;
    ConfirmationDialog confirmationDialog;

    juce::TextButton bassTab { "Bass" }, bodyTab { "Body" }, shimmerTab { "Shimmer" };
    std::unique_ptr<juce::DrawableButton> bassChip, bodyChip, shimmerChip;
    juce::TextButton bassAddFifthToggle { "+5th" };
    juce::TextButton bodyAddRootToggle { "Root" }, bodyAddFifthToggle { "5th" }, bodyShimmerTonesToggle { "Shimmer" };
    juce::TextButton shimmerOffButton { "Off" }, shimmerTopButton { "Top" }, shimmerColorButton { "Color" },
                     shimmerHaloButton { "Halo" };
    juce::Label bassOctaveLabel, bodyOctaveLabel, shimmerOctaveLabel;
    juce::ComboBox bassOctaveCombo, bodyOctaveCombo, shimmerOctaveCombo;
    ArrangementKnob bassOctaveKnob, bodyOctaveKnob, shimmerOctaveKnob;
    juce::TextButton legatoToggle { "Legato" };
    juce::Label bodyVoicingLabel, shimmerVoicingLabel;
    juce::ComboBox bodyVoicingCombo, shimmerVoicingCombo;
    ArrangementKnob bodyVoicingKnob, shimmerVoicingKnob;
    juce::Label outputsLabel, outputDescriptionLabel;
    juce::TextButton outputAllPill { "All" }, outputBassPill { "Bass" }, outputBodyPill { "Body" },
                     outputShimmerPill { "Shimmer" };
    juce::TextButton bassAddOctaveToggle { "+Oct" };
    juce::Label keyLabel, scaleLabel;
    juce::ComboBox keyCombo, scaleCombo;
    /** The key and scale texts the tick last put into the combos. */
    juce::String shownSongKey, shownSongScale;
    juce::Label bpmLabel, bpmValueLabel;
    juce::Label syncLabel;
    juce::TextButton syncOffButton { "Off" }, syncLeaderButton { "Leader" }, syncFollowerButton { "Follower" };
    juce::Label pianoRollTitle, pianoRollCaption;
    juce::TextButton followPlayingToggle { "Follow Playing" };
    std::unique_ptr<juce::DrawableButton> dragMidiButton;
    PianoRollViewport pianoRollViewport;
    PianoRollComponent pianoRoll { &processor };
    ProgressionStripComponent progressionStrip;
    ChordEditPopover chordEditPopover;
    juce::Label statusLabel;
    DockTipLabel dockTipLabel;
    juce::TextButton helpButton { "?" };
    HelpComponent helpComponent;
    std::unique_ptr<tavrin::SupportDialog> supportDialog;
    std::unique_ptr<tavrin::WelcomeDialog> welcomeDialog;
    ArrangementHelpComponent arrangementHelp;
    juce::TextButton arrangementHelpButton { "?" };
    juce::TextButton moodGeneratorButton { "Mood Generator" };
    juce::TextButton chordPresetButton { "{}" }, projectsButton { "Projects" };
    juce::Label sectionsLabel, sectionHoverLabel, sectionSummaryLabel;
    AutoAdvanceButton autoAdvanceButton;
    ProjectLibraryOverlay projectLibrary;
    std::unique_ptr<ProjectLibrary> projectLibraryService;
    SectionRowComponent sectionRow;
    SectionRenameDialog sectionRenameDialog;
    SectionScalePopover sectionScalePopover;
    MoodGeneratorComponent moodGenerator;
    ChordJsonOverlay chordJsonOverlay;
    std::unique_ptr<tavrin::KeyboardNavigationFocus::Tracker> focusTracker;
    ContentWrapper contentWrapper;
    tavrin::PopupMenuPlacement::Host popupHost;
    std::unique_ptr<juce::ResizableCornerComponent> resizeCorner;
    std::unique_ptr<tavrin::EditorScaling> editorScaling;
    std::unique_ptr<tavrin::OpenGLRendering> openGLRendering;
    std::unique_ptr<tavrin::ThemeMenu> themeMenu;
    std::unique_ptr<tavrin::DisplayMenu> displayMenu;
    std::unique_ptr<juce::VBlankAttachment> vblankAttachment;

private:
    void buildWidgets();
    void buildArrangementControls();
    void buildHeaderAndDialogs();
    void buildProjectLibrary();
    void reportProjectOutcome (const ProjectLibrary::Report& report);
    void buildPresetOverlay();
    void buildMoodGenerator();
    bool refuseReplacement (const SectionList& sections);
    void replaceAllSectionsWith (const SectionList& sections, const juce::String& statusText);
    void registerNamedComponents();
    void setUpButton (juce::Button& button, const juce::String& tooltip, bool togglesItself);
    void setUpKnob (ArrangementKnob& knob, juce::ComboBox& box, double minimum, double maximum,
                    const juce::String& tooltip, bool octave);
    void setClipChipIcon (juce::DrawableButton& chip, juce::Colour colour);
    void applyLayout (const EditorLayout& layout);
    void updateStatusLineVisibility();
    void showUpdateStatusLine();
    void stopPreviewOnClose();
    juce::uint32 nowMs() const;
    double nowHiResMs() const;
    juce::Component* dragHandleOf (juce::Component* component) const;
    ClipChip chipOf (const juce::Component* handle) const;
    void setOutputLayerModeFromMenu (int mode);
    void toggleOutputLayer (int layer);
    juce::File createClipFile (juce::Component* handle);

    // Editor state
    bool pendingFirstSync = true;
    juce::uint32 statusDeadline = 0;
    juce::int64 rememberedProjectReplaced = 0;
    int selectedVoiceTab = 1;
    bool takeOverPending = false;
    SyncMirror syncMirror;
    bool mirrorValid = false;
    int lastFollowedSection = -1;
    bool chordDraftActive = false;
    int fittedRollHeight = 0;               // the roll's height when it was last fitted into its viewport
    int hoveredChordIndex = -1;
    SectionList renameAskedSections, scaleAskedSections;   // the lists the rename dialog and scale popover opened on

    // The chord draft and the hold gesture (VeltraneEditorChordEditing.cpp)
    std::vector<ProgressionToken> draftTokens;
    bool draftDirty = false, draftEditing = false;
    int draftEditedIndex = -1;
    juce::String draftEditedText;
    PendingInsert draftInsert;
    CompiledProgression draftPreview;
    int editSectionIndex = -1;               // where an open draft or text panel began
    juce::int64 editProjectReplaced = 0;
    std::vector<PreviewStep> previewSteps;
    int previewStepIndex = 0;
    int holdIndex = -1;
    juce::Component* holdSource = nullptr;
    juce::Point<int> holdPoint;
    bool holdPressed = false, holdPreviewing = false, holdMoved = false;
    int hoverSource = 0;
    ProgressionHistory progressionHistory;
    ChordDraftHistory chordDraftHistory;
    bool applyingProgressionSnapshot = false, applyingChordDraftSnapshot = false;
    std::vector<std::pair<std::string, juce::Component*>> namedComponents;
    std::function<juce::uint32()> millisecondClock;
    std::function<double()> highResolutionClock;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VeltraneEditor)
};
