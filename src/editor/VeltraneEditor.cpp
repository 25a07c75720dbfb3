/*
 * Builds and tears down the plugin's main editor window. The constructor creates every widget in
 * fixed build steps, moves them into a content wrapper that is scaled as one piece, then adds
 * scaling, OpenGL, theme and display menus and starts the refresh timer and per-frame playhead
 * updates. Widgets report back to this editor as button, combo box, slider, text and mouse
 * listener, and hidden combo boxes hold the octave and voicing values that the knobs show. A table
 * of names maps strings to components in both directions. The destructor detaches callbacks,
 * look-and-feels, timers and listeners before the members they point at are destroyed.
 */
#include "editor/VeltraneEditor.h"

#include "editor/EditorDrawing.h"
#include "editor/KnobChoices.h"
#include "editor/OutputLayers.h"
#include "harmony/NoteNames.h"
#include "kit/interface/MakerLinks.h"
#include "kit/juce7/Fonts.h"
#include "processor/KitServiceConfigs.h"
#include "processor/model/ScaleTable.h"
#include "processor/model/SongModel.h"

namespace
{

// The same folder string goes to the theme attachment, the scaling, the OpenGL rendering and the
// theme menu.
const char* const productFolder = "TAVRIN/Veltrane";

void setLabelFont (juce::Label& label, float height, bool bold, juce::Justification justification)
{
    label.setFont (tavrin::makeFont (height, bold));
    label.setJustificationType (justification);
}

} // namespace

//==============================================================================
void VeltraneEditor::KeyboardFocusMouseListener::mouseDown (const juce::MouseEvent& event)
{
    // Walks from the pressed component up through its parents; a press anywhere inside a text
    // editor leaves the focus where it is, so typing there is not interrupted.
    for (auto* c = event.originalComponent; c != nullptr; c = c->getParentComponent())
        if (dynamic_cast<juce::TextEditor*> (c) != nullptr)
            return;

    // Taken once the press has been handled: a button that took the focus for its own press and lost it
    // inside the press would forget that it is held, and the click would be lost.
    juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<VeltraneEditor> (&editor)]
    {
        // By the time the async call runs the editor may be deleted or hidden; the SafePointer is
        // null after deletion, and a hidden editor should not take focus.
        if (safe != nullptr && safe->isShowing())
            safe->grabKeyboardFocus();
    });
}

//==============================================================================
VeltraneEditor::VeltraneEditor (VeltraneProcessor& owner)
    : juce::AudioProcessorEditor (owner),
      themeAttachment (*this, productFolder),
      processor (owner),
      fileDragController (tavrin::FileDragController::Backend {}),
      midiFileSaveController (tavrin::MidiFileSaveController::Backend {})
{
    // Set before any widget is built, so the children drawn inside the editor can find this
    // look-and-feel through their parent.
    setLookAndFeel (&customLookAndFeel);
    setWantsKeyboardFocus (true);
    keyboardFocusListener = std::make_unique<KeyboardFocusMouseListener> (*this);
    // Registered for all nested children as well, so a press on any widget reaches the focus
    // listener.
    addMouseListener (keyboardFocusListener.get(), true);

    selectedVoiceTab = processor.getSelectedArrangementVoiceTab();
    // The stored tab is clamped: 0 and 2 are kept and any other value becomes 1, so a stale 5 or
    // -1 shows tab 1.
    selectedVoiceTab = (selectedVoiceTab == 0 || selectedVoiceTab == 2) ? selectedVoiceTab : 1;

    // These steps add their widgets straight to the editor; the loop below moves them into
    // contentWrapper, so every widget meant to be scaled must already exist by then.
    buildWidgets();
    buildArrangementControls();
    buildHeaderAndDialogs();
    buildChordEditing();

    ensureSectionSelection (true);
    applySyncModeToUi();
    helpButton.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    applySyncModeToUi();

    // Everything so far becomes a child of the scaled content, topmost first (the layout restores the
    // order that matters).
    addAndMakeVisible (contentWrapper);
    // Any resize of the wrapper lays the content out again.
    contentWrapper.onResized = [this] { updateLayout(); };

    // Counting down keeps the lower indices valid while each child leaves the editor for the
    // wrapper; contentWrapper itself is skipped because it cannot become its own child.
    for (int i = getNumChildComponents() - 1; i >= 0; --i)
        if (auto* child = getChildComponent (i); child != &contentWrapper)
        {
            // Visibility is read before the move and set again afterwards, so hidden dialogs stay
            // hidden and shown widgets stay shown whatever the reparenting does.
            const auto visible = child->isVisible();
            contentWrapper.addChildComponent (child);
            child->setVisible (visible);
        }

    // Added after the moved widgets, so the popup host sits above all of them.
    contentWrapper.addAndMakeVisible (popupHost);

    // Resizable without the built-in corner resizer; the editor adds its own corner below.
    setResizable (true, false);

    tavrin::EditorScaling::Config scalingConfig;
    // Scaling works on the editor and its constrainer, so it must be created after setResizable
    // has set up the constrainer.
    editorScaling = std::make_unique<tavrin::EditorScaling> (*this, *getConstrainer(), productFolder, scalingConfig);
    contentWrapper.addChildComponent (*editorScaling);
    openGLRendering = std::make_unique<tavrin::OpenGLRendering> (*this, productFolder);
    themeMenu = std::make_unique<tavrin::ThemeMenu> (productFolder);
    // Added hidden: they live in the wrapper but are not drawn until something shows them.
    contentWrapper.addChildComponent (*openGLRendering);
    contentWrapper.addChildComponent (*themeMenu);
    // The display menu takes references to the scaling, the theme menu and the OpenGL rendering,
    // so it is built after all three and must be destroyed before them.
    displayMenu = std::make_unique<tavrin::DisplayMenu> (*editorScaling, *themeMenu, openGLRendering.get());
    contentWrapper.addAndMakeVisible (*displayMenu);
    resizeCorner = std::make_unique<juce::ResizableCornerComponent> (this, getConstrainer());
    // The corner is a child of the editor, not of the wrapper, so the wrapper's scale transform
    // does not touch it and resized places it in real pixels.
    addAndMakeVisible (*resizeCorner);
    // The table stores raw pointers from unique_ptr members and dereferences displayMenu, so it
    // must follow the creation of the chips, the drag button, both dialogs and the display menu.
    registerNamedComponents();
    buildSectionActions();
    buildArrangementHelpButton();

    applyThemeToWidgets();
    // Every later theme change repaints the widgets with new colours; the destructor clears this
    // callback first.
    themeAttachment.onThemeChanged = [this] { applyThemeToWidgets(); };

    // Starts at design size, that is scale 1, before scaling is activated and may pick another
    // size.
    setSize (editorContentWidth, editorContentHeight);
    editorScaling->activate();
    openGLRendering->applyStartupChoice();

    startTimer (refreshTimer, refreshIntervalMs);
    // Ties the playhead update to display refresh rather than to the refresh timer.
    vblankAttachment = std::make_unique<juce::VBlankAttachment> (this, [this] { updatePlayheadFromTransport(); });

    // The editor listens for update-check results; the destructor removes it again.
    processor.getUpdateChecker().addChangeListener (this);
    refreshUpdateNotice();
    helpComponent.setTelemetryToggle (processor.getTelemetryClient().isTelemetryEnabled());

    // The welcome dialog covers the whole content area in unscaled design coordinates, because it
    // lives inside the scaled wrapper.
    welcomeDialog->setBounds (0, 0, editorContentWidth, editorContentHeight);

    // Relayout only when the dialog actually appears.
    if (welcomeDialog->showIfNeeded())
        updateLayout();

    // Telemetry starts 250 ms after opening; the SafePointer skips the call if the editor is
    // closed within that time.
    juce::Timer::callAfterDelay (250, [safe = juce::Component::SafePointer<VeltraneEditor> (this)]
    {
        if (safe != nullptr)
            safe->processor.startTelemetryNow();
    });

    updateLayout();
    // The undo history starts from the progression as the editor finds it, so undo cannot step
    // past the opening state.
    progressionHistory.reset (makeProgressionSnapshot());
}

VeltraneEditor::~VeltraneEditor()
{
    // Callbacks that capture this are cleared first, so neither the processor nor the theme
    // attachment can call into a half-destroyed editor.
    processor.onSharedAutoAdvanceApplied = nullptr;
    themeAttachment.onThemeChanged = nullptr;

    // Frame callbacks stop before any of the members they read go away.
    vblankAttachment.reset();
    // Display menu first, because it holds references to the OpenGL rendering and the theme menu
    // reset after it.
    displayMenu.reset();
    openGLRendering.reset();
    themeMenu.reset();

    // Stops held or stepped previews and the timers that drive them before the window is gone.
    stopPreviewOnClose();
    // A save still running would otherwise outlive the editor it reports to.
    midiFileSaveController.cancel();

    removeMouseListener (keyboardFocusListener.get());
    // The look-and-feel objects are members of this editor; every component that points at one
    // must let go of it before those members are destroyed.
    setLookAndFeel (nullptr);

    // The tab and pill buttons were given member look-and-feels during the build; every button in
    // this list is reset to none.
    for (auto* b : std::initializer_list<juce::Button*> { &bassTab, &bodyTab, &shimmerTab, &bassAddOctaveToggle,
                                                          &bassAddFifthToggle, &bodyAddRootToggle, &bodyAddFifthToggle,
                                                          &bodyShimmerTonesToggle, &shimmerOffButton, &shimmerTopButton,
                                                          &shimmerColorButton, &shimmerHaloButton, &legatoToggle,
                                                          &outputAllPill, &outputBassPill, &outputBodyPill,
                                                          &outputShimmerPill })
        b->setLookAndFeel (nullptr);

    // Each knob was set to the custom look-and-feel in setUpKnob.
    for (auto* knob : { &bassOctaveKnob, &bodyOctaveKnob, &shimmerOctaveKnob, &bodyVoicingKnob, &shimmerVoicingKnob })
        knob->setLookAndFeel (nullptr);

    // Each timer id is stopped so that no callback fires during teardown.
    stopTimer (refreshTimer);
    stopTimer (typingTimer);
    stopTimer (holdTimer);
    stopTimer (previewStepTimer);

    processor.flushInstanceSync();

    // Every listener registered in the build steps is removed here, one group per widget kind.
    progressionEditor.removeListener (this);

    for (auto* box : { &bassOctaveCombo, &bodyOctaveCombo, &shimmerOctaveCombo, &bodyVoicingCombo, &shimmerVoicingCombo,
                       &keyCombo, &scaleCombo })
        box->removeListener (this);

    for (auto* knob : { &bassOctaveKnob, &bodyOctaveKnob, &shimmerOctaveKnob, &bodyVoicingKnob, &shimmerVoicingKnob })
        knob->removeListener (this);

    for (auto* pill : { &outputAllPill, &outputBassPill, &outputBodyPill, &outputShimmerPill })
        pill->removeListener (this);

    moodGeneratorButton.removeListener (this);
    bpmValueLabel.removeMouseListener (this);
    statusLabel.removeMouseListener (this);
    dockTipLabel.removeMouseListener (this);
    processor.getUpdateChecker().removeChangeListener (this);
}

void VeltraneEditor::stopPreviewOnClose()
{
    // Whatever the editor started must not sound on once its window is gone: a chord held for preview
    // as much as an in-context preview step.
    stopTimer (holdTimer);
    stopTimer (previewStepTimer);
    processor.stopPreview();
}

//==============================================================================
void VeltraneEditor::setUpButton (juce::Button& button, const juce::String& tooltip, bool togglesItself)
{
    // Shared setup for toggles, tabs and segment buttons: with togglesItself false a click does
    // not flip the toggle state by itself.
    addAndMakeVisible (button);
    button.setClickingTogglesState (togglesItself);
    button.setTooltip (tooltip);
    button.addListener (this);
    // The editor hears the button both as a button listener for clicks and as a mouse listener for
    // raw mouse events on it.
    button.addMouseListener (this, false);
    button.setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void VeltraneEditor::buildWidgets()
{
    addAndMakeVisible (brandTitle);

    // The progression panel starts hidden and is shown only when opened.
    addChildComponent (progressionPanel);
    progressionPanel.setTitle ("Chord Progression");
    progressionPanel.addAndMakeVisible (progressionEditor);
    progressionPanel.addAndMakeVisible (closeProgressionButton);
    closeProgressionButton.addListener (this);
    closeProgressionButton.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    progressionEditor.setMultiLine (false);
    // Single line: Return does not insert a line break into the progression text.
    progressionEditor.setReturnKeyStartsNewLine (false);
    // Filled without a change message, so loading the processor's progression does not trigger the
    // text-change handling.
    progressionEditor.setText (processor.getProgression(), false);
    progressionEditor.addListener (this);

    addChildComponent (modalScrim);
    addChildComponent (confirmationDialog);
    // A dismissed confirmation clears any pending take-over and lays out again without the dialog.
    confirmationDialog.onDismissed = [this]
    {
        takeOverPending = false;
        updateLayout();
    };

    // Closes the scale popover once it exists; nothing else is closed by a click beside an overlay.
    modalScrim.onClick = [] (const juce::MouseEvent&) {};

    // Chips are drag sources: the editor listens to their mouse events, and the cursor shows a
    // dragging hand.
    const auto makeChip = [this] (const juce::String& name)
    {
        auto chip = std::make_unique<juce::DrawableButton> (name, juce::DrawableButton::ImageFitted);
        addAndMakeVisible (*chip);
        chip->addMouseListener (this, false);
        chip->setMouseCursor (juce::MouseCursor::DraggingHandCursor);
        chip->setEdgeIndent (2);
        return chip;
    };

    bassChip = makeChip ("Bass");
    bodyChip = makeChip ("Body");
    shimmerChip = makeChip ("Shimmer");
}

void VeltraneEditor::setUpKnob (ArrangementKnob& knob, juce::ComboBox& box, double minimum, double maximum,
                                const juce::String& tooltip, bool octave)
{
    addAndMakeVisible (knob);
    knob.setLookAndFeel (&customLookAndFeel);
    knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    knob.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    // A step of 1.0 allows whole values only: octaves -4 to 4 and voicing styles 1 to 7.
    knob.setRange (minimum, maximum, 1.0);
    knob.setTooltip (tooltip + "; right-click for quick choices");
    knob.textFromValueFunction = octave ? [] (double v) { return KnobChoices::octaveText (v); }
                                        : [] (double v) { return KnobChoices::voicingText (v); };
    // The lambda holds references to the knob and its combo box; both are editor members, so they
    // outlive the knob that stores it.
    knob.onRightClick = [this, &knob, &box] (const juce::MouseEvent&) { showKnobQuickChoices (knob, box); };
    knob.addListener (this);
    knob.addMouseListener (this, false);
    knob.setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void VeltraneEditor::buildArrangementControls()
{
    // All three role tabs share the role-tab look-and-feel, which the destructor detaches again.
    for (auto* tab : { &bassTab, &bodyTab, &shimmerTab })
        tab->setLookAndFeel (&roleTabLookAndFeel);

    setUpButton (bassTab, "Show Bass arrangement controls.", false);
    setUpButton (bodyTab, "Show Body arrangement controls.", false);
    setUpButton (shimmerTab, "Show Shimmer arrangement controls.", false);
    // The tabs are stacked vertically: the top one joins below, the middle one on both sides, the
    // bottom one above.
    bassTab.setConnectedEdges (juce::Button::ConnectedOnTop);
    bodyTab.setConnectedEdges (juce::Button::ConnectedOnTop | juce::Button::ConnectedOnBottom);
    shimmerTab.setConnectedEdges (juce::Button::ConnectedOnBottom);
    updateVoiceTabs();

    setUpButton (bassAddOctaveToggle, "Bass: Add a lower octave for extra weight.", true);
    setUpButton (bassAddFifthToggle, "Bass: Add the fifth for power-chord or cinematic weight.", true);
    setUpButton (bodyAddRootToggle, "Body: Include the root in the chord layer.", true);
    setUpButton (bodyAddFifthToggle, "Body: Include the fifth in the chord layer.", true);
    setUpButton (bodyShimmerTonesToggle, "Body: Include written Shimmer color tones.", true);
    // Initial states come from the processor without notification, so listeners do not write the
    // same values back during construction.
    bassAddOctaveToggle.setToggleState (processor.getArrangeBassAddOctave(), juce::dontSendNotification);
    bassAddFifthToggle.setToggleState (processor.getArrangeBassAddFifth(), juce::dontSendNotification);
    bodyAddRootToggle.setToggleState (processor.getArrangeBodyAddRoot(), juce::dontSendNotification);
    bodyAddFifthToggle.setToggleState (processor.getArrangeBodyAddFifth(), juce::dontSendNotification);
    bodyShimmerTonesToggle.setToggleState (processor.getArrangeBodyWithShimmer(), juce::dontSendNotification);

    setUpButton (shimmerOffButton, "No separate Shimmer lane.", false);
    setUpButton (shimmerTopButton, "One high note from the voicing.", false);
    setUpButton (shimmerColorButton, "Written 7ths, 9ths, 11ths, 13ths, #11s, etc.", false);
    setUpButton (shimmerHaloButton, "Color notes plus an extra shimmer chord anchor.", false);
    // The four shimmer modes form one horizontal segmented row, joined on their inner edges.
    shimmerOffButton.setConnectedEdges (juce::Button::ConnectedOnRight);
    shimmerTopButton.setConnectedEdges (juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight);
    shimmerColorButton.setConnectedEdges (juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight);
    shimmerHaloButton.setConnectedEdges (juce::Button::ConnectedOnLeft);

    // Octaves: the hidden combo boxes hold the value, the knobs show it.
    struct OctaveRow { juce::Label& label; juce::ComboBox& box; ArrangementKnob& knob; const char* layer; int octave; };
    // One row per layer ties its label, hidden combo box, knob, display name and stored octave
    // together.
    const OctaveRow octaves[] {
        { bassOctaveLabel, bassOctaveCombo, bassOctaveKnob, "Bass", processor.getBassOctave() },
        { bodyOctaveLabel, bodyOctaveCombo, bodyOctaveKnob, "Body", processor.getBodyOctave() },
        { shimmerOctaveLabel, shimmerOctaveCombo, shimmerOctaveKnob, "Shimmer", processor.getShimmerOctave() },
    };

    for (const auto& row : octaves)
    {
        addAndMakeVisible (row.label);
        row.label.setText (juce::String (row.layer) + " Octave:", juce::dontSendNotification);
        addChildComponent (row.box);

        // Nine items, octaves -4 to +4; ids come from octaveComboId because a JUCE combo box item
        // id cannot be 0, which octave 0 would need.
        for (int octave = -4; octave <= 4; ++octave)
            row.box.addItem (KnobChoices::octaveText (octave), KnobChoices::octaveComboId (octave));

        // Selected without notification for the same reason as the toggles above.
        row.box.setSelectedId (KnobChoices::octaveComboId (row.octave), juce::dontSendNotification);
        row.box.addListener (this);
        setUpKnob (row.knob, row.box, -4.0, 4.0, "Drag to set " + juce::String (row.layer) + " octave", true);
    }

    updateShimmerControls();

    setUpButton (legatoToggle, "Tie common notes for the selected voice", true);
    updateLegatoToggle (processor.getWorkspaceSection());

    struct VoicingRow { juce::Label& label; juce::ComboBox& box; ArrangementKnob& knob; const char* text; const char* layer; int style; };
    const VoicingRow voicings[] {
        { bodyVoicingLabel, bodyVoicingCombo, bodyVoicingKnob, "Body:", "Body", processor.getBodyVoicing() },
        { shimmerVoicingLabel, shimmerVoicingCombo, shimmerVoicingKnob, "Shimmer:", "Shimmer", processor.getShimmerVoicing() },
    };

    for (const auto& row : voicings)
    {
        addAndMakeVisible (row.label);
        row.label.setText (row.text, juce::dontSendNotification);
        addChildComponent (row.box);
        // Style names get ids from 1 upwards; voicingComboId maps the stored style onto those ids.
        row.box.addItemList (voicingStyleNames(), 1);
        row.box.setSelectedId (KnobChoices::voicingComboId (row.style), juce::dontSendNotification);
        row.box.addListener (this);
        setUpKnob (row.knob, row.box, 1.0, 7.0, "Drag to set " + juce::String (row.layer) + " voicing", false);
    }

    // Runs after every combo box holds its processor value, so the knobs start from the same
    // values.
    syncKnobsFromCombos();

    for (auto* label : { &bassOctaveLabel, &bodyOctaveLabel, &shimmerOctaveLabel, &bodyVoicingLabel, &shimmerVoicingLabel })
        setLabelFont (*label, 12.0f, false, juce::Justification::centredLeft);

    // Outputs and the piano roll's frame.
    addAndMakeVisible (outputsLabel);
    outputsLabel.setText ("Outputs", juce::dontSendNotification);
    addAndMakeVisible (outputDescriptionLabel);

    // All four output pills share one tooltip.
    const auto pillTip = outputPillTooltip();

    for (auto* pill : { &outputAllPill, &outputBassPill, &outputBodyPill, &outputShimmerPill })
    {
        pill->setLookAndFeel (&outputPillLookAndFeel);
        setUpButton (*pill, pillTip, false);
    }

    // The pills form one horizontal segmented row like the shimmer buttons.
    outputAllPill.setConnectedEdges (juce::Button::ConnectedOnRight);
    outputBassPill.setConnectedEdges (juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight);
    outputBodyPill.setConnectedEdges (juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight);
    outputShimmerPill.setConnectedEdges (juce::Button::ConnectedOnLeft);
    updateOutputControls (processor.getOutputLayerMode(), false);

    addAndMakeVisible (pianoRollTitle);
    pianoRollTitle.setText ("Piano Roll", juce::dontSendNotification);
    addChildComponent (followPlayingToggle);
    followPlayingToggle.setTooltip ("Show the section that is playing");
    followPlayingToggle.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    addAndMakeVisible (pianoRollCaption);

    dragMidiButton = std::make_unique<juce::DrawableButton> ("DragMIDI", juce::DrawableButton::ImageFitted);
    addAndMakeVisible (*dragMidiButton);
    dragMidiButton->addMouseListener (this, false);
    updateClipTooltips();

    addAndMakeVisible (pianoRollViewport);
    // Scroll bars stay hidden in both directions; the thickness still applies if they are shown
    // later.
    pianoRollViewport.setScrollBarsShown (false, false, false, false);
    pianoRollViewport.setScrollBarThickness (10);

    setLabelFont (outputsLabel, 12.0f, true, juce::Justification::centredLeft);
    setLabelFont (pianoRollTitle, 12.0f, true, juce::Justification::centredLeft);
    setLabelFont (outputDescriptionLabel, 10.5f, true, juce::Justification::centredRight);
    setLabelFont (pianoRollCaption, 10.5f, true, juce::Justification::centredRight);
    pianoRollCaption.setMinimumHorizontalScale (0.72f);

    // These labels ignore mouse presses so that clicks fall through to what lies beneath them.
    for (auto* label : { &outputDescriptionLabel, &pianoRollTitle, &pianoRollCaption })
        label->setInterceptsMouseClicks (false, false);
}

void VeltraneEditor::buildHeaderAndDialogs()
{
    addAndMakeVisible (statusLabel);
    statusLabel.setText ("Status: Idle", juce::dontSendNotification);
    statusLabel.addMouseListener (this, false);
    setLabelFont (statusLabel, 12.0f, true, juce::Justification::centredLeft);
    statusLabel.setMinimumHorizontalScale (0.72f);
    addAndMakeVisible (dockTipLabel);
    dockTipLabel.setMouseCursor (juce::MouseCursor::NormalCursor);
    dockTipLabel.addMouseListener (this, false);
    // Every change of the dock tip text re-checks which status line is visible.
    dockTipLabel.onTextChanged = [this] { updateStatusLineVisibility(); };

    // Key, scale, tempo and sync.
    keyLabel.setText ("Key:", juce::dontSendNotification);
    scaleLabel.setText ("Scale:", juce::dontSendNotification);
    bpmLabel.setText ("BPM:", juce::dontSendNotification);
    syncLabel.setText ("Sync:", juce::dontSendNotification);

    for (auto* label : { &keyLabel, &scaleLabel, &bpmLabel, &syncLabel })
    {
        addAndMakeVisible (*label);
        setLabelFont (*label, 11.0f, true, juce::Justification::centredRight);
    }

    // Key and scale share one tooltip.
    const auto keyTip = "Song key and scale. Sections follow it unless they have their own";

    for (auto* box : { &keyCombo, &scaleCombo })
    {
        addAndMakeVisible (*box);
        box->setTooltip (keyTip);
        box->setMouseCursor (juce::MouseCursor::PointingHandCursor);
        box->addListener (this);
    }

    // Note names get ids from 1, so id 0 still means no selection.
    keyCombo.addItemList (noteNameList(), 1);

    // Scale ids are table index plus one for the same reason: scale 0 has id 1.
    for (int i = 0; i < scaleTable().size(); ++i)
        scaleCombo.addItem (scaleTable()[i].name, i + 1);

    addAndMakeVisible (bpmValueLabel);
    bpmValueLabel.setText (formatBpmRange (processor.getCurrentSuggestedBpm(), {}), juce::dontSendNotification);
    bpmValueLabel.setTooltip ("Recommended range only; DAW tempo is unchanged");
    bpmValueLabel.setMouseCursor (juce::MouseCursor::NormalCursor);
    bpmValueLabel.addMouseListener (this, false);
    setLabelFont (bpmValueLabel, 15.0f, true, juce::Justification::centredLeft);
    bpmValueLabel.setMinimumHorizontalScale (0.72f);

    setUpButton (syncOffButton, "Keep this Veltrane instance independent.", false);
    setUpButton (syncLeaderButton, "Publish progression, key, scale, BPM, and sections to followers.", false);
    setUpButton (syncFollowerButton, "Follow the shared musical context from the active leader.", false);
    syncOffButton.setConnectedEdges (juce::Button::ConnectedOnRight);
    syncLeaderButton.setConnectedEdges (juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight);
    syncFollowerButton.setConnectedEdges (juce::Button::ConnectedOnLeft);
    setSyncButtons (processor.getSyncMode());

    setUpButton (moodGeneratorButton, "Open mood-based chord generator", false);
    rememberedProjectReplaced = processor.getProjectReplacedCount();

    setUpButton (helpButton, "Show help, privacy & tips", false);
    addChildComponent (helpComponent);
    helpComponent.setMcpInstanceId (processor.getMcpInstanceId());
    helpComponent.onClose = [this]
    {
        helpComponent.setVisible (false);
        updateLayout();
    };
    // The toggle is set from the client's actual state, not from the requested one, so a change
    // the client does not take shows correctly; telemetry is started only when enabled.
    helpComponent.onTelemetryChanged = [this] (bool enabled)
    {
        auto& telemetry = processor.getTelemetryClient();
        telemetry.setTelemetryEnabled (enabled);
        helpComponent.setTelemetryToggle (telemetry.isTelemetryEnabled());

        if (enabled)
            processor.startTelemetry();
    };
    // Help is hidden and the support dialog shown over the full design area; closing the support
    // dialog brings help back in front.
    helpComponent.onContactSupport = [this]
    {
        helpComponent.setVisible (false);

        if (supportDialog != nullptr)
        {
            supportDialog->setBounds (0, 0, editorContentWidth, editorContentHeight);
            supportDialog->show ({});
        }

        updateLayout();
    };

    // The host-name lambda holds this reference to the processor's telemetry client.
    auto& telemetry = processor.getTelemetryClient();
    tavrin::SupportDialog::Config support;
    support.productId = "veltrane";
    support.productName = "Veltrane";
    support.version = "1.3.7";
    support.format = pluginFormatFor (processor.wrapperType);
    support.projectToggleText = "Include current project JSON";
    support.endpoint = makerServiceEndpoint ("/api/plugin-support");
    support.hostNameProvider = [&telemetry] { return telemetry.getDawName(); };
    supportDialog = std::make_unique<tavrin::SupportDialog> (std::move (support));
    // projectLibraryService is created by buildProjectLibrary further down; the lambda
    // dereferences it only when the dialog asks for a snapshot.
    supportDialog->getProjectJson = [this] { return projectLibraryService->makeSupportSnapshot(); };
    supportDialog->onClose = [this]
    {
        helpComponent.setVisible (true);
        helpComponent.toFront (true);
        updateLayout();
    };
    addChildComponent (*supportDialog);

    tavrin::WelcomeDialog::Config welcome;
    welcome.summary = "Veltrane turns chords into layered arrangements. MIDI only. Place it before an instrument. "
                      "Use ? for details.";
    welcome.termsUrl = tavrin::MakerLinks::termsPage;
    welcome.productName = "Veltrane";
    welcomeDialog = std::make_unique<tavrin::WelcomeDialog> (telemetry, std::move (welcome));
    // As in help, the toggle shows the client's real state after the dialog; telemetry starts only
    // when the user consented.
    welcomeDialog->onContinue = [this] (bool consent)
    {
        helpComponent.setTelemetryToggle (processor.getTelemetryClient().isTelemetryEnabled());

        if (consent)
            processor.startTelemetry();

        updateLayout();
    };
    addChildComponent (*welcomeDialog);

    addChildComponent (arrangementHelp);
    arrangementHelp.onClose = [this]
    {
        arrangementHelp.setVisible (false);
        updateLayout();
    };

    setUpButton (chordPresetButton, "Import/export chord preset as JSON", false);
    setUpButton (projectsButton, "Save, load, or delete local projects", false);
    buildProjectLibrary();

    // A shared auto-advance from the processor resyncs the controls; the destructor clears this
    // before anything else.
    processor.onSharedAutoAdvanceApplied = [this] { syncControlsFromProcessor (true); };
    addAndMakeVisible (autoAdvanceButton);
    autoAdvanceButton.setTitle ("Auto-Advance section playback");
    autoAdvanceButton.addMouseListener (this, false);
    // Starts from the processor's choice without notification.
    autoAdvanceButton.setToggleState (processor.isAutoAdvanceSelected(), juce::dontSendNotification);

    sectionsLabel.setText ("Sections", juce::dontSendNotification);

    for (auto* label : { &sectionsLabel, &sectionHoverLabel, &sectionSummaryLabel })
        addAndMakeVisible (*label);

    setLabelFont (sectionsLabel, 12.0f, true, juce::Justification::centredLeft);
    setLabelFont (sectionHoverLabel, 10.5f, true, juce::Justification::centredRight);
    setLabelFont (sectionSummaryLabel, 12.5f, true, juce::Justification::centred);

    // Both labels shrink text down to 72 % width before truncating, and let clicks pass through.
    for (auto* label : { &sectionHoverLabel, &sectionSummaryLabel })
    {
        label->setMinimumHorizontalScale (0.72f);
        label->setInterceptsMouseClicks (false, false);
    }

    // Built last in this step, after the widgets it may have to track exist.
    focusTracker = std::make_unique<tavrin::KeyboardNavigationFocus::Tracker> (*this);
}

void VeltraneEditor::registerNamedComponents()
{
    // Names map to raw component pointers; entries from unique_ptr members are null if built
    // before their objects, which the constructor's order avoids.
    namedComponents = {
        { "projectLibrary", &projectLibrary },
        { "brandTitle", &brandTitle }, { "progressionPanel", &progressionPanel },
        { "progressionEditor", &progressionEditor }, { "closeProgressionButton", &closeProgressionButton },
        { "modalScrim", &modalScrim }, { "confirmationDialog", &confirmationDialog },
        { "bassTab", &bassTab }, { "bodyTab", &bodyTab }, { "shimmerTab", &shimmerTab },
        { "bassChip", bassChip.get() }, { "bodyChip", bodyChip.get() }, { "shimmerChip", shimmerChip.get() },
        { "bassAddFifthToggle", &bassAddFifthToggle }, { "bodyAddRootToggle", &bodyAddRootToggle },
        { "bodyAddFifthToggle", &bodyAddFifthToggle }, { "bodyShimmerTonesToggle", &bodyShimmerTonesToggle },
        { "shimmerOffButton", &shimmerOffButton }, { "shimmerTopButton", &shimmerTopButton },
        { "shimmerColorButton", &shimmerColorButton }, { "shimmerHaloButton", &shimmerHaloButton },
        { "bassOctaveLabel", &bassOctaveLabel }, { "bodyOctaveLabel", &bodyOctaveLabel },
        { "shimmerOctaveLabel", &shimmerOctaveLabel }, { "bassOctaveCombo", &bassOctaveCombo },
        { "bodyOctaveCombo", &bodyOctaveCombo }, { "shimmerOctaveCombo", &shimmerOctaveCombo },
        { "bassOctaveKnob", &bassOctaveKnob }, { "bodyOctaveKnob", &bodyOctaveKnob },
        { "shimmerOctaveKnob", &shimmerOctaveKnob }, { "legatoToggle", &legatoToggle },
        { "bodyVoicingLabel", &bodyVoicingLabel }, { "shimmerVoicingLabel", &shimmerVoicingLabel },
        { "bodyVoicingCombo", &bodyVoicingCombo }, { "shimmerVoicingCombo", &shimmerVoicingCombo },
        { "bodyVoicingKnob", &bodyVoicingKnob }, { "shimmerVoicingKnob", &shimmerVoicingKnob },
        { "outputsLabel", &outputsLabel }, { "outputDescriptionLabel", &outputDescriptionLabel },
        { "outputAllPill", &outputAllPill }, { "outputBassPill", &outputBassPill },
        { "outputBodyPill", &outputBodyPill }, { "outputShimmerPill", &outputShimmerPill },
        { "bassAddOctaveToggle", &bassAddOctaveToggle }, { "keyLabel", &keyLabel }, { "keyCombo", &keyCombo },
        { "scaleLabel", &scaleLabel }, { "scaleCombo", &scaleCombo }, { "bpmLabel", &bpmLabel },
        { "bpmValueLabel", &bpmValueLabel }, { "syncLabel", &syncLabel }, { "syncOffButton", &syncOffButton },
        { "syncLeaderButton", &syncLeaderButton }, { "syncFollowerButton", &syncFollowerButton },
        { "pianoRollTitle", &pianoRollTitle }, { "pianoRollCaption", &pianoRollCaption },
        { "followPlayingToggle", &followPlayingToggle }, { "dragMidiButton", dragMidiButton.get() },
        { "pianoRollViewport", &pianoRollViewport }, { "statusLabel", &statusLabel },
        { "dockTipLabel", &dockTipLabel }, { "helpButton", &helpButton }, { "helpComponent", &helpComponent },
        { "supportDialog", supportDialog.get() }, { "welcomeDialog", welcomeDialog.get() },
        { "arrangementHelp", &arrangementHelp }, { "moodGeneratorButton", &moodGeneratorButton },
        { "chordPresetButton", &chordPresetButton }, { "projectsButton", &projectsButton },
        { "sectionsLabel", &sectionsLabel }, { "sectionHoverLabel", &sectionHoverLabel },
        { "sectionSummaryLabel", &sectionSummaryLabel }, { "autoAdvanceButton", &autoAdvanceButton },
        { "displayMenu", displayMenu.get() }, { "themeButton", &displayMenu->getThemeButton() },
        { "chordEditPopover", &chordEditPopover }, { "progressionStrip", &progressionStrip },
    };
}

// Linear scan; the first entry whose key matches wins, and an unknown name gives nullptr.
juce::Component* VeltraneEditor::findNamed (const std::string& name) const
{
    for (const auto& [key, component] : namedComponents)
        if (key == name)
            return component;

    return nullptr;
}

std::string VeltraneEditor::nameOf (const juce::Component* component) const
{
    // A null component is rejected before the scan, so it can never match an entry whose pointer
    // is null.
    if (component != nullptr)
        for (const auto& [key, c] : namedComponents)
            if (c == component)
                return key;

    return {};
}

//==============================================================================
void VeltraneEditor::paint (juce::Graphics& g)
{
    // The whole editor, including any area outside the scaled content, is filled with the theme's
    // base colour.
    g.fillAll (EditorDrawing::themeColour (tavrin::theme::base));
}

void VeltraneEditor::resized()
{
    // A resize from the host or the corner pushes the new scale to editorScaling; resizes caused
    // by setScale itself are skipped so the two do not call each other forever.
    if (editorScaling != nullptr && editorScaling->isActive() && ! editorScaling->isInsideSetScale())
        editorScaling->setScale ((double) getWidth() / (double) editorContentWidth);

    // The wrapper keeps design size and is drawn through a transform: a width 1.25 times
    // editorContentWidth gives scale 1.25.
    const auto scale = (float) getWidth() / (float) editorContentWidth;
    contentWrapper.setTransform (juce::AffineTransform::scale (scale));
    contentWrapper.setBounds (0, 0, editorContentWidth, editorContentHeight);
    updateLayout();

    if (resizeCorner != nullptr)
    {
        // An 18 px square in the real bottom-right corner, brought to front without taking focus.
        resizeCorner->setBounds (getWidth() - 18, getHeight() - 18, 18, 18);
        resizeCorner->toFront (false);
    }

    // The welcome dialog is kept above everything laid out during the resize.
    if (welcomeDialog != nullptr && welcomeDialog->isVisible())
        welcomeDialog->toFront (true);
}

// Uses the replacement clock when one is set, else JUCE's millisecond counter.
juce::uint32 VeltraneEditor::nowMs() const
{
    return millisecondClock != nullptr ? millisecondClock() : juce::Time::getMillisecondCounter();
}

// Same choice for the high-resolution clock.
double VeltraneEditor::nowHiResMs() const
{
    return highResolutionClock != nullptr ? highResolutionClock() : juce::Time::getMillisecondCounterHiRes();
}

// Both clocks are replaced together; passing empty functions makes nowMs and nowHiResMs fall back
// to the real counters.
void VeltraneEditor::setClocksForTests (std::function<juce::uint32()> milliseconds, std::function<double()> highResolution)
{
    millisecondClock = std::move (milliseconds);
    highResolutionClock = std::move (highResolution);
}
