/*
 * Runs a popover that edits one chord token of a progression. The chord's parts live in `state`,
 * in choice lists. Easy mode shows guided suggestion rows; expert mode shows root, quality and
 * extension chips instead. Bass chips, a length field and step buttons are shown in both modes.
 * `openForChord` loads a token and refreshes every control. Each user change then goes into
 * `state`, through `rebuildPickerChips` and `refreshChipStates` to redraw the controls, and into
 * `notifyDraftChanged`, which records the chord text in `history` and reports it through
 * `onDraftChanged`. Layout comes from `layOutChordEditPopover` fed with a snapshot of this
 * popover, and `paint` draws its labels inside the bounds that layout returns. The suggestion
 * source, text measure and menu presenter can be replaced through setters.
 */
#include "editing/ChordEditPopover.h"

#include "editing/ChordEditKeys.h"
#include "editing/ChordLength.h"
#include "editing/DurationLabels.h"
#include "editing/TickLength.h"
#include "kit/interface/ColourRules.h"
#include "kit/interface/PopupMenuPlacement.h"
#include "kit/juce7/Fonts.h"
#include "processor/model/ScaleTable.h"

namespace
{
    const juce::String popoverTitle { "Chord Progression Editor" };

    // `role` is a pointer to `tavrin::themeColour`, called like a function to look up each theme
    // slot.
    constexpr auto role = &tavrin::themeColour;

    juce::Colour onSurface0 (tavrin::theme::ColourSlot slot)
    {
        // Asks `ensureContrast` for a ratio of 4.5 against `surface0`, the fill used by the chips
        // and most buttons below.
        return tavrin::ensureContrast (role (slot), role (tavrin::theme::surface0), 4.5f);
    }

    /** Text on a chip whose chord part fits the key, or (dimmed peach) one that leaves it. */
    juce::Colour chipTextColour (bool fits)
    {
        using namespace tavrin::theme;

        // The two cases differ only in their base colour (theme text versus contrast-adjusted
        // peach) and in their final argument (1.0 versus 0.86); both are checked against
        // `surface0`.
        if (fits)
            return tavrin::readableTextColour (role (text), role (surface0), { role (surface0) }, 4.5f, 1.0f);

        return tavrin::readableTextColour (onSurface0 (peach), role (surface0), { role (surface0) }, 4.5f, 0.86f);
    }

    void applyChipColours (juce::TextButton& chip)
    {
        using namespace tavrin::theme;
        // A toggled-on chip has a translucent mauve fill, so its text colour is checked against
        // `mantle` and `base` too, the colours `paint` draws beneath the chips.
        const auto onFill = role (mauve).withAlpha (0.32f);
        chip.setColour (juce::TextButton::buttonColourId, role (surface0));
        chip.setColour (juce::TextButton::buttonOnColourId, onFill);
        chip.setColour (juce::TextButton::textColourOffId, chipTextColour (true));
        chip.setColour (juce::TextButton::textColourOnId,
                        tavrin::readableTextColour (role (text), onFill, { role (mantle), role (base) }, 4.5f, 1.0f));
    }

    void applyPlainColours (juce::TextButton& button, juce::Colour fill, juce::Colour textColour)
    {
        // Uses the same fill and text for on and off, so a toggle state never changes how these
        // buttons look.
        button.setColour (juce::TextButton::buttonColourId, fill);
        button.setColour (juce::TextButton::buttonOnColourId, fill);
        button.setColour (juce::TextButton::textColourOffId, textColour);
        button.setColour (juce::TextButton::textColourOnId, textColour);
    }

    juce::String fitWord (bool fits)
    {
        // Padded with spaces on both sides because tooltips are joined as note + word + key, e.g.
        // "D" + " fits " + "C Dorian".
        return fits ? " fits " : " is outside ";
    }

    void showMenuAsync (const juce::PopupMenu& menu, juce::Component& target, std::function<void (int)> onResult)
    {
        // `showMenuAsync` is a non-const member, so the const menu is copied first; the options
        // anchor the menu to `target`, use 24 px items in a single column, and pass through
        // `placePopupInHost`.
        juce::PopupMenu shown (menu);
        shown.showMenuAsync (tavrin::placePopupInHost (juce::PopupMenu::Options()
                                                           .withTargetComponent (&target)
                                                           .withStandardItemHeight (24)
                                                           .withMaximumNumColumns (1)),
                             std::move (onResult));
    }
}

//==============================================================================
ChordEditPopover::ChordEditPopover()
    : suggestionSource ([this] (const SuggestionContext& context) { return moodTable.suggestChords (context); }),
      textWidth (fontTextWidth()),
      menuPresenter (showMenuAsync)
{
    setTitle (popoverTitle);
    // Lets the popover hold keyboard focus so that `keyPressed` receives Return and Ctrl+Z.
    setWantsKeyboardFocus (true);

    // Every button shares this popover as its listener; `buttonClicked` tells them apart by
    // address.
    for (auto* button : std::initializer_list<juce::Button*> { &shorterButton, &longerButton, &restButton, &moreIdeasButton,
                                                               &addBeforeButton, &addAfterButton, &removeButton, &easyButton,
                                                               &expertButton, &quickChordsButton, &applyButton, &cancelButton })
    {
        addAndMakeVisible (button);
        button->addListener (this);
    }

    addAndMakeVisible (lengthField);
    addAndMakeVisible (previewButton);

    for (auto* group : { &bassChips })
        for (auto& chip : *group)
        {
            addAndMakeVisible (chip);
            chip.addListener (this);
        }

    // Root, quality and extension chips and the suggestion rows are added hidden;
    // `updateControlVisibility` and `refreshSuggestions` decide later which of them appear.
    for (auto& chip : rootChips)
    {
        addChildComponent (chip);
        chip.addListener (this);
    }

    for (auto& chip : qualityChips)
    {
        addChildComponent (chip);
        chip.addListener (this);
    }

    for (auto& chip : extensionChipButtons)
    {
        addChildComponent (chip);
        chip.addListener (this);
    }

    for (size_t i = 0; i < suggestionRows.size(); ++i)
    {
        auto& row = suggestionRows[i];
        addChildComponent (row);
        row.addListener (this);
        // Each row captures its own index, so holding it previews that row's suggestion; releasing
        // it stops the preview whichever row it was.
        row.onHoldStart = [this, i] { holdSuggestion ((int) i); };
        row.onHoldEnd = [this]
        {
            if (onStopPreview != nullptr)
                onStopPreview();
        };
    }

    // A click keeps the keyboard focus where it was, so Return still applies and Ctrl+Z still undoes after
    // a chip was clicked; Tab still reaches every button.
    for (auto* child : getChildren())
        if (auto* button = dynamic_cast<juce::Button*> (child))
            button->setMouseClickGrabsKeyboardFocus (false);

    // Tooltips and texts.
    shorterButton.setTooltip ("Shorter chord; right-click for shortcuts");
    longerButton.setTooltip ("Longer chord; right-click for shortcuts");
    lengthField.setTooltip ("Type any positive bar length; right-click for shortcuts");
    restButton.setTooltip ("Turn this chord into a rest");
    // The rest button toggles on click; `buttonClicked` then copies its toggle state into
    // `state.rest`.
    restButton.setClickingTogglesState (true);
    moreIdeasButton.setTooltip ("Show more chord ideas");
    addBeforeButton.setTooltip ("Add a chord before this one");
    addAfterButton.setTooltip ("Add a chord after this one");
    removeButton.setTooltip ("Remove this chord from the progression");
    easyButton.setTooltip ("Guided chord suggestions");
    expertButton.setTooltip ("Detailed chord controls");
    // The two mode buttons toggle on click, but `buttonClicked` resets both toggles afterwards so
    // exactly one of them stays on.
    easyButton.setClickingTogglesState (true);
    expertButton.setClickingTogglesState (true);
    easyButton.setConnectedEdges (juce::Button::ConnectedOnRight);
    expertButton.setConnectedEdges (juce::Button::ConnectedOnLeft);
    quickChordsButton.setTooltip ("Choose a chord from the current key");
    previewButton.setTooltip ("Hold to hear this chord in context");

    // Accepts at most 8 characters, taken only from digits, '.', 'T' and 't'.
    lengthField.setInputRestrictions (8, "0123456789.Tt");
    lengthField.setJustification (juce::Justification::centred);
    lengthField.setFont (tavrin::makeFont (13.0f));
    // This text stays until `openForChord` puts the opened chord's length label in its place.
    lengthField.setText ("1 bar", false);

    // Handlers.
    lengthField.onTextChange = [this]
    {
        // Only the first word is checked, so the initial "1 bar" is read as "1". Invalid text
        // changes nothing and sends nothing, so an entry that is only half typed is never
        // recorded.
        const auto typed = firstWordOf (lengthField.getText());

        if (isValidDuration (typed))
        {
            state.durationText = upperCaseTickLengths (typed);
            notifyDraftChanged();
        }
    };
    lengthField.onReturnKey = [this]
    {
        // The typed length is stored and the label redrawn before `commit` reports `getChordText`.
        commitDurationText();
        commit();
    };
    // Leaving the field turns it back into a label; entering it shows the raw length, fully
    // selected, so that typing replaces it.
    lengthField.onFocusLost = [this] { commitDurationText(); };
    lengthField.onFocusGained = [this] { showLengthAsTyped(); };

    for (auto* target : std::initializer_list<juce::Component*> { &shorterButton, &longerButton, &lengthField })
    {
        // The three length controls share one right-click menu. Its ids start at 1, so `result -
        // 1` indexes `durationChips`; `showMenu` already drops a dismissed menu.
        auto open = [this, target] { showMenu (buildDurationMenu(), *target, [this] (int result) { selectDurationChip (result - 1); }); };

        // The field has its own right-click hook; the other two targets are cast to
        // `ShortcutTextButton`, which both step buttons are.
        if (target == &lengthField)
            lengthField.onRightClick = open;
        else
            static_cast<ShortcutTextButton*> (target)->onRightClick = open;
    }

    previewButton.onHoldStart = [this]
    {
        // The hold plays the chord only when there is a chord, it is not a rest and `onPreview` is
        // set; otherwise the hold goes to `onHoldStart`. Releasing always stops any preview and
        // then calls `onHoldEnd`.
        if (onPreview != nullptr && hasChord && ! state.rest)
            onPreview (chordIndex, getChordText());
        else if (onHoldStart != nullptr)
            onHoldStart();
    };
    previewButton.onHoldEnd = [this]
    {
        if (onStopPreview != nullptr)
            onStopPreview();

        if (onHoldEnd != nullptr)
            onHoldEnd();
    };

    // Chip labels.
    for (size_t i = 0; i < rootChips.size(); ++i)
        rootChips[i].setButtonText (noteNameList()[(int) i]);

    for (size_t i = 0; i < qualityChips.size(); ++i)
        qualityChips[i].setButtonText (qualityFamilies()[i].label);

    // Only the first six extension chips are named from `extensionChips()`; the seventh opens a
    // menu of the family's other extensions.
    for (size_t i = 0; i < 6; ++i)
        extensionChipButtons[i].setButtonText (extensionChips()[(int) i]);

    extensionChipButtons[6].setButtonText ("More");

    // Colours are set first, because `applyTheme`'s call to `rebuildPickerChips` recolours chips
    // by how they fit the key. The mode toggles are then set quietly to easy before visibility and
    // suggestions are worked out.
    applyTheme();
    refreshQuickChords();
    refreshChipStates();
    easyButton.setToggleState (true, juce::dontSendNotification);
    expertButton.setToggleState (false, juce::dontSendNotification);
    updateControlVisibility (true);
    refreshSuggestions();
    refreshQuickChords();
}

ChordEditPopover::~ChordEditPopover()
{
    // The widgets outlive the popover's own state: nothing they do on the way out may reach it.
    lengthField.onTextChange = nullptr;
    lengthField.onReturnKey = nullptr;
    lengthField.onFocusLost = nullptr;
    lengthField.onFocusGained = nullptr;
    previewButton.onHoldStart = nullptr;
    previewButton.onHoldEnd = nullptr;

    for (auto& row : suggestionRows)
    {
        // Each row's timer is stopped so that no pending hold fires after the popover is gone.
        row.stopTimer();
        row.onHoldStart = nullptr;
        row.onHoldEnd = nullptr;
    }
}

//==============================================================================
void ChordEditPopover::setSuggestionSource (SuggestionSource source)
{
    suggestionSource = std::move (source);
}

void ChordEditPopover::setTextWidthMeasure (TextWidthMeasure measure)
{
    // A null measure restores the font-based default, and `resized` lays the controls out again
    // with the new measure.
    textWidth = measure != nullptr ? std::move (measure) : fontTextWidth();
    resized();
}

void ChordEditPopover::setMenuPresenter (MenuPresenter presenter)
{
    // A null presenter restores the default `showMenuAsync`.
    menuPresenter = presenter != nullptr ? std::move (presenter) : MenuPresenter (showMenuAsync);
}

//==============================================================================
void ChordEditPopover::openForChord (int newChordIndex, const ProgressionToken& token, bool hideActions)
{
    // Kept set while the token loads, so none of the refreshes below record history or call
    // `onDraftChanged`. It is cleared only after `resetHistory` has taken the loaded chord as its
    // starting point.
    suppressDraftNotify = true;
    hasChord = true;
    chordIndex = newChordIndex;
    hideEditActions = hideActions;

    setTitle (popoverTitle);
    applyButton.setVisible (true);
    updateControlVisibility (true);

    state.loadToken (token);
    // Syncs the rest toggle without a notification, so `buttonClicked` is not run by the load.
    setRestSilently (state.rest);
    lengthField.setText (durationChipLabel (state.durationText), false);

    updateRestState();
    refreshQuickChords();
    rebuildSuggestions();
    rebuildPickerChips();
    refreshBassChoices();

    setVisible (true);
    toFront (false);

    // Focus is taken only when the popover is actually on screen, so that Return and the undo keys
    // reach it straight away.
    if (isShowing())
        grabKeyboardFocus();

    resetHistory();
    suppressDraftNotify = false;
}

void ChordEditPopover::openWithoutChord()
{
    // With `hasChord` false and `chordIndex` at -1, the chip, rest and history methods return
    // early or clear themselves, and `paint` shows the "No chord selected" message.
    suppressDraftNotify = true;
    state.explicitDuration = false;
    hasChord = false;
    chordIndex = -1;
    hideEditActions = false;
    state.markerText = {};

    setTitle (popoverTitle);
    applyButton.setVisible (true);
    updateControlVisibility (false);
    refreshSuggestions();

    setVisible (true);
    toFront (false);
    resetHistory();
    suppressDraftNotify = false;

    resized();
    repaint();
}

void ChordEditPopover::setKey (const juce::String& keyRoot, const juce::String& scaleName)
{
    // Everything that depends on the key is refreshed: quick chords, suggestions, and the chips'
    // fit colours through `rebuildPickerChips`.
    state.setKey (keyRoot, scaleName);
    refreshQuickChords();
    rebuildSuggestions();
    rebuildPickerChips();
}

void ChordEditPopover::setSuggestionContext (const std::vector<ProgressionToken>& tokens, int position,
                                             bool replacesToken, const juce::String& mood)
{
    // Stores the neighbouring tokens the suggestions are built from. Setting the offset back to 0
    // makes the first row the best fit again.
    draft.tokens = tokens;
    draft.tokenPosition = position;
    draft.editingExisting = replacesToken;
    draft.moodName = mood;
    suggestionOffset = 0;
    rebuildSuggestions();
}

juce::String ChordEditPopover::getChordText() const
{
    // The field's current text is passed through, so the returned chord text follows the field as
    // it is shown or being typed.
    return state.chordText (lengthField.getText());
}

//==============================================================================
void ChordEditPopover::applyTheme()
{
    using namespace tavrin::theme;

    tavrin::applyTintedButtonColours (easyButton, role (subtext1));
    tavrin::applyTintedButtonColours (expertButton, role (subtext1));

    lengthField.setColour (juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
    lengthField.setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    lengthField.setColour (juce::TextEditor::focusedOutlineColourId, role (mauve));
    lengthField.setColour (juce::TextEditor::textColourId, role (text));
    lengthField.applyColourToAllText (role (text));

    applyPlainColours (applyButton, role (surface0), tavrin::accentTextColour());
    applyPlainColours (cancelButton, role (surface0),
                       tavrin::readableTextColour (role (text), role (surface0), { role (surface0) }, 4.5f, 1.0f));

    for (auto* group : { &rootChips })
        for (auto& chip : *group)
            applyChipColours (chip);

    for (auto* group : { &qualityChips, &extensionChipButtons })
        for (auto& chip : *group)
            applyChipColours (chip);

    applyPlainColours (shorterButton, juce::Colours::transparentBlack, role (subtext1));
    applyPlainColours (longerButton, juce::Colours::transparentBlack, role (subtext1));

    applyChipColours (quickChordsButton);
    quickChordsButton.setColour (juce::TextButton::textColourOffId,
                                 tavrin::readableTextColour (role (text), role (surface0), { role (surface0) }, 4.5f, 0.88f));

    applyPlainColours (moreIdeasButton, juce::Colours::transparentBlack, onSurface0 (mauve));

    // `applyChipColours` has just given every chip the "fits" text colour. The rebuild puts back
    // each chip's own fit colour, with the flag set so that `setChordParts` is not run again.
    suppressComboNotify = true;
    rebuildPickerChips();
    suppressComboNotify = false;
    repaint();
}

//==============================================================================
void ChordEditPopover::setRestSilently (bool rest)
{
    state.rest = rest;
    restButton.setToggleState (rest, juce::dontSendNotification);
}

void ChordEditPopover::updateControlVisibility (bool showChord)
{
    // Controls that belong to one chord show only while one is open. The picker chips and quick
    // chords also need expert mode, and add or remove also need `hideEditActions` to be false.
    for (auto* c : std::initializer_list<juce::Component*> { &shorterButton, &lengthField, &longerButton, &restButton,
                                                             &easyButton, &expertButton, &previewButton })
        c->setVisible (showChord);

    for (auto& chip : bassChips)
        chip.setVisible (showChord);

    quickChordsButton.setVisible (showChord && expertMode);

    for (auto* group : { &qualityChips, &extensionChipButtons })
        for (auto& chip : *group)
            chip.setVisible (showChord && expertMode);

    for (auto& chip : rootChips)
        chip.setVisible (showChord && expertMode);

    for (auto* c : std::initializer_list<juce::Component*> { &addBeforeButton, &addAfterButton, &removeButton })
        c->setVisible (showChord && ! hideEditActions);

    // The suggestion rows decide their own visibility from `hasChord` and `expertMode`.
    refreshSuggestions();
}

void ChordEditPopover::updateRestState()
{
    // Without a chord there is nothing to enable or disable.
    if (! hasChord)
        return;

    // A rest disables the preview, the bass chips and, through `refreshChipStates`, every picker
    // chip.
    const auto enabled = ! state.rest;
    previewButton.setEnabled (enabled);

    for (auto& chip : bassChips)
        chip.setEnabled (enabled);

    refreshChipStates();
}

void ChordEditPopover::rebuildPickerChips()
{
    if (! hasChord)
        return;

    if (! suppressComboNotify)
    {
        const juce::ScopedValueSetter<bool> quiet (suppressComboNotify, true);
        // Feeds the current root, selected suffix and bass back through `setChordParts`. The
        // `ScopedValueSetter` keeps the flag set for that call, so any nested `rebuildPickerChips`
        // skips this step, and it restores the flag on exit.
        state.setChordParts (state.root(), state.selectedSuffix(), state.bass());
    }

    refreshSuggestions();
    refreshChipStates();
}

void ChordEditPopover::refreshChipStates()
{
    if (! hasChord)
        return;

    const auto enabled = ! state.rest;
    const auto& keyRoot = state.keyRoot;
    const auto& scaleName = state.scaleName;
    // Used in tooltips such as "D fits C Dorian".
    const auto keyName = keyRoot + " " + scaleName;
    const auto root = state.root();

    for (size_t i = 0; i < rootChips.size(); ++i)
    {
        auto& chip = rootChips[i];
        const auto& name = noteNameList()[(int) i];
        // A root chip is on only when its name equals the chord's root text, so a root held as
        // free text (e.g. "Bb") may leave every chip off.
        const auto fits = noteFitsKey (keyRoot, scaleName, (int) i);
        chip.setEnabled (enabled);
        chip.setToggleState (name == root, juce::dontSendNotification);
        chip.setTooltip (name + fitWord (fits) + keyName);
        chip.setColour (juce::TextButton::textColourOffId, chipTextColour (fits));
    }

    for (size_t i = 0; i < qualityChips.size(); ++i)
    {
        auto& chip = qualityChips[i];
        const auto& family = qualityFamilies()[i];
        const auto fits = chordFitsKey (keyRoot, scaleName, root, family.family);
        chip.setEnabled (enabled);
        chip.setToggleState (family.family == state.family(), juce::dontSendNotification);
        chip.setTooltip (family.label + fitWord (fits) + keyName);
        chip.setColour (juce::TextButton::textColourOffId, chipTextColour (fits));
    }

    const auto family = state.family();
    const auto extension = state.extension();
    bool hasMoreColours = false;

    // `hasMoreColours` becomes true once any suffix row of the current family has an extension
    // outside the six chips; that is what enables "More".
    for (const auto& row : chordSuffixTable())
        if (row.family == family && ! extensionChips().contains (row.extension))
            hasMoreColours = true;

    for (size_t i = 0; i < 6; ++i)
    {
        auto& chip = extensionChipButtons[i];
        const auto& chipExtension = extensionChips()[(int) i];
        const ChordSuffixRow* match = nullptr;

        // Takes the first table row of this family with the chip's extension. With no such row the
        // chip is disabled, and `fits` stays true so the chip is not coloured as outside the key.
        for (const auto& row : chordSuffixTable())
            if (row.family == family && row.extension == chipExtension)
            {
                match = &row;
                break;
            }

        const auto fits = match == nullptr || chordFitsKey (keyRoot, scaleName, root, match->suffix);
        chip.setEnabled (enabled && match != nullptr);
        chip.setToggleState (chipExtension == extension, juce::dontSendNotification);
        chip.setTooltip (chipExtension + fitWord (fits) + keyName);
        chip.setColour (juce::TextButton::textColourOffId, chipTextColour (fits));
    }

    auto& more = extensionChipButtons[6];
    // "More" shows as on whenever the current extension is not one of the six chips, and its
    // tooltip then names that extension.
    const auto extensionOnChip = extensionChips().contains (extension);
    more.setEnabled (enabled && hasMoreColours);
    more.setToggleState (! extensionOnChip, juce::dontSendNotification);
    more.setTooltip (extensionOnChip ? juce::String ("More colors") : "More colors; selected: " + extension);
    more.setColour (juce::TextButton::textColourOffId, chipTextColour (true));

    // The length label and the two step buttons are refreshed too, because this runs after every
    // chord or rest change.
    updateDurationControls();
    repaint();
}

void ChordEditPopover::refreshBassChoices()
{
    const auto caption = state.previewCaption();

    // The caption is reassigned, and the preview repainted, only when its text has really changed.
    if (caption != previewButton.captionText)
    {
        previewButton.captionText = caption;
        previewButton.setButtonText (caption); // what screen readers announce; the caption draws itself
        previewButton.repaint();
    }

    // The chips are filled in order from the choices; chips past the last choice are blanked and
    // switched off.
    bassChoices = state.bassChoices();

    for (size_t i = 0; i < bassChips.size(); ++i)
    {
        auto& chip = bassChips[i];

        if (i < bassChoices.size())
        {
            const auto& choice = bassChoices[i];
            chip.setButtonText (choice.label);
            chip.setTooltip (choice.tooltip);

            // A choice with an empty note leaves its chip's toggle alone; `resized` sets the last
            // choice's chip text and toggle from the layout.
            if (choice.note.isNotEmpty())
                chip.setToggleState (choice.note == state.bass(), juce::dontSendNotification);
        }
        else
        {
            chip.setButtonText ({});
            chip.setTooltip ({});
            chip.setToggleState (false, juce::dontSendNotification);
        }
    }

    // The caption and the bass choices are inputs to the layout, so the controls are laid out
    // again.
    resized();
    repaint();
}

void ChordEditPopover::refreshQuickChords()
{
    quickChoices = diatonicChordChoices (state.keyRoot, state.scaleName, 7);
    const auto keyName = state.keyRoot + " " + state.scaleName;
    quickChordsButton.setButtonText ("Quick chords in " + keyName);
    // With no diatonic choices for the key, the quick-chords button is disabled.
    quickChordsButton.setEnabled (! quickChoices.empty());
    quickChordsButton.setTooltip ("Choose a chord from " + keyName);

    // No layout runs while the width is still 0, as it is when the constructor calls this.
    if (getWidth() > 0)
        resized();

    repaint();
}

void ChordEditPopover::afterPartsChanged()
{
    // Picking any chord part ends a rest: the rest toggle is cleared quietly before the chips and
    // the draft are refreshed.
    setRestSilently (false);
    updateRestState();
    rebuildPickerChips();
    repaint();
    notifyDraftChanged();
}

//==============================================================================
void ChordEditPopover::rebuildSuggestions()
{
    draft.keyRoot = state.keyRoot;
    draft.scaleName = state.scaleName;
    // The suggestions are built from the stored context plus the current key, and the offset goes
    // back to 0.
    suggestions = buildPopoverSuggestions (draft, suggestionSource);
    suggestionOffset = 0;
    refreshSuggestions();
}

void ChordEditPopover::refreshSuggestions()
{
    // Rows show only in easy mode with a chord open; rows past the number of suggestions are
    // cleared and hidden.
    const auto shown = hasChord && ! expertMode;
    const auto count = (int) suggestions.size();
    const auto root = state.root();
    const auto suffix = state.selectedSuffix();

    for (int i = 0; i < (int) suggestionRows.size(); ++i)
    {
        auto& row = suggestionRows[(size_t) i];

        if (! shown || i >= count)
        {
            row.setVisible (false);
            row.setTexts ({}, {}, {});
            row.setButtonText ({});
            row.setTooltip ({});
            row.setBadge (ContextualChordSuggestionButton::noBadge);
            row.setToggleState (false, juce::dontSendNotification);
            continue;
        }

        // The row's entry wraps around the list: with 8 suggestions and an offset of 5, row 4
        // shows entry (4 + 5) % 8 = 1.
        const auto g = (i + suggestionOffset) % count;
        const auto& entry = suggestions[(size_t) g];
        const auto isCurrent = root == entry.root && suffix == entry.quality && ! state.rest;

        auto badge = ContextualChordSuggestionButton::noBadge;

        // The badges are chosen in priority order: current chord, then best fit (entry 0), then
        // outside the key. A rest is never "current".
        if (isCurrent)
            badge = ContextualChordSuggestionButton::current;
        else if (g == 0)
            badge = ContextualChordSuggestionButton::bestFit;
        else if (entry.outsideKey)
            badge = ContextualChordSuggestionButton::outsideKey;

        row.setBadge (badge);
        row.setButtonText (entry.label + " " + entry.chordName);
        row.setTooltip ((entry.description.isNotEmpty() ? entry.description + ". " : juce::String())
                        + "Click to use, hold to hear it in context.");
        row.setTexts (entry.label, entry.chordName, entry.description);
        row.setToggleState (isCurrent, juce::dontSendNotification);
        row.setVisible (true);
    }

    // "More ideas" appears only when there are at least 6 suggestions.
    moreIdeasButton.setVisible (shown && count >= 6);
}

void ChordEditPopover::applySuggestion (int rowIndex)
{
    // The empty check also keeps the modulo below from dividing by zero.
    if (suggestions.empty())
        return;

    // Uses the same wrapped index as `refreshSuggestions`, so the row that was clicked applies the
    // entry it shows; `selectText` keeps a root that no item has.
    const auto& entry = suggestions[(size_t) ((rowIndex + suggestionOffset) % (int) suggestions.size())];
    state.rootList.selectText (entry.root);
    state.selectQuality (entry.quality);
    setRestSilently (false);
    updateRestState();
    rebuildPickerChips();
    notifyDraftChanged();
}

void ChordEditPopover::holdSuggestion (int rowIndex)
{
    // A row index at or past the count, which includes every row when there are no suggestions,
    // previews nothing.
    if (rowIndex >= (int) suggestions.size() || onPreview == nullptr)
        return;

    // The preview button's hold is ended first so that only one preview plays. The held chord is
    // built with rest false and the field's current length.
    previewButton.endHold();
    const auto& entry = suggestions[(size_t) ((rowIndex + suggestionOffset) % (int) suggestions.size())];
    onPreview (chordIndex, state.composeChordText (entry.root, entry.quality, false, lengthField.getText()));
}

void ChordEditPopover::showMoreIdeas()
{
    if (suggestions.empty())
        return;

    // Holds are ended before rows change entries, so that no preview keeps playing a chord the row
    // no longer shows.
    endSuggestionHolds();
    // Steps the offset by 5 around the list: with 8 suggestions it goes 0, 5, 2, 7.
    suggestionOffset = (suggestionOffset + 5) % (int) suggestions.size();
    refreshSuggestions();
}

void ChordEditPopover::endSuggestionHolds()
{
    for (auto& row : suggestionRows)
        row.endHold();
}

//==============================================================================
juce::String ChordEditPopover::currentDurationText() const
{
    // The length in force is worked out by `durationInForce` from the field's text and the stored
    // `durationText`.
    return durationInForce (lengthField.getText(), state.durationText);
}

void ChordEditPopover::stepDuration (bool up)
{
    setDuration (steppedDuration (currentDurationText(), up));
}

void ChordEditPopover::setDuration (const juce::String& text)
{
    state.durationText = text;
    // While the field has focus it shows the raw value, as `showLengthAsTyped` does; otherwise it
    // shows the label.
    lengthField.setText (lengthField.hasKeyboardFocus (true) ? text : durationChipLabel (text), false);
    updateDurationControls();
    notifyDraftChanged();
}

void ChordEditPopover::updateDurationControls()
{
    const auto length = currentDurationText();

    // The field is never rewritten while the user is typing in it.
    if (! lengthField.hasKeyboardFocus (true))
        lengthField.setText (durationChipLabel (length), false);

    shorterButton.setEnabled (canShortenDuration (length));
    longerButton.setEnabled (canLengthenDuration (length));
}

void ChordEditPopover::commitDurationText()
{
    const auto typed = firstWordOf (lengthField.getText());

    // Invalid text is dropped; the field then shows the label of the length still in force, which
    // restores the last valid one.
    if (isValidDuration (typed))
        state.durationText = upperCaseTickLengths (typed);

    lengthField.setText (durationChipLabel (currentDurationText()), false);
    updateDurationControls();
}

void ChordEditPopover::showLengthAsTyped()
{
    lengthField.setText (currentDurationText(), false);
    lengthField.selectAll();
}

juce::PopupMenu ChordEditPopover::buildDurationMenu() const
{
    juce::PopupMenu menu;
    // Menu ids are index + 1 because 0 means a dismissed menu. The chip matching the current
    // length is ticked.
    const auto ticked = durationChipIndex (currentDurationText());
    const auto& chips = durationChips();

    for (int i = 0; i < (int) chips.size(); ++i)
        menu.addItem (i + 1, chips[(size_t) i].label, true, i == ticked);

    return menu;
}

void ChordEditPopover::selectDurationChip (int index)
{
    // An out-of-range index is ignored.
    if (juce::isPositiveAndBelow (index, (int) durationChips().size()))
        setDuration (durationChips()[(size_t) index].value);
}

//==============================================================================
juce::PopupMenu ChordEditPopover::buildQuickChordsMenu() const
{
    juce::PopupMenu menu;
    const auto root = state.root();
    const auto suffix = state.selectedSuffix();

    for (int i = 0; i < (int) quickChoices.size(); ++i)
    {
        const auto& choice = quickChoices[(size_t) i];
        // Ticks the choice whose root and quality match the chord.
        menu.addItem (i + 1, choice.label, true, choice.root == root && choice.quality == suffix);
    }

    return menu;
}

void ChordEditPopover::applyQuickChord (int index)
{
    // Does the same work as `applySuggestion`, but for the key's quick-chord list; a stale index
    // or no open chord does nothing.
    if (! hasChord || ! juce::isPositiveAndBelow (index, (int) quickChoices.size()))
        return;

    const auto& choice = quickChoices[(size_t) index];
    state.rootList.selectText (choice.root);
    state.selectQuality (choice.quality);
    setRestSilently (false);
    updateRestState();
    rebuildPickerChips();
    notifyDraftChanged();
}

juce::PopupMenu ChordEditPopover::buildBassMenu() const
{
    juce::PopupMenu menu;
    const auto& list = state.bassList;

    for (int i = 0; i < list.size(); ++i)
        menu.addItem (i + 1, list.getItemText (i), true, i == list.getSelectedIndex());

    return menu;
}

void ChordEditPopover::selectBassChoice (int index)
{
    // `indexOfText` returns -1 for a note the list lacks, and -1 is rejected here.
    if (! juce::isPositiveAndBelow (index, state.bassList.size()))
        return;

    // Selected without a notification, so `onChange` does not run; the popover refreshes itself
    // below.
    state.bassList.setSelectedIndex (index);
    rebuildPickerChips();
    updateDurationControls();
    repaint();
    notifyDraftChanged();
}

juce::PopupMenu ChordEditPopover::buildMoreColoursMenu() const
{
    juce::PopupMenu menu;
    const auto family = state.family();
    const auto extension = state.extension();
    // Ids count up over only the family's rows whose extensions are not chips. `selectMoreColour`
    // walks the same rows in the same order, so id n + 1 maps back to index n.
    int id = 1;

    for (const auto& row : chordSuffixTable())
        if (row.family == family && ! extensionChips().contains (row.extension))
            menu.addItem (id++, row.extension, true, row.extension == extension);

    return menu;
}

void ChordEditPopover::selectMoreColour (int index)
{
    const auto family = state.family();
    int n = 0;

    for (const auto& row : chordSuffixTable())
    {
        // This must skip exactly the rows `buildMoreColoursMenu` skips, or the chosen index would
        // land on another row.
        if (row.family != family || extensionChips().contains (row.extension))
            continue;

        if (n++ == index)
        {
            state.extensionList.selectText (row.extension);
            afterPartsChanged();
            return;
        }
    }
}

void ChordEditPopover::showMenu (const juce::PopupMenu& menu, juce::Component& target, std::function<void (int)> onResult)
{
    // The menu answers later. The `SafePointer` drops a result that arrives after the popover is
    // deleted, and a result of 0 or less, a dismissed menu, is dropped too.
    juce::Component::SafePointer<ChordEditPopover> safeThis (this);

    menuPresenter (menu, target, [safeThis, onResult] (int result)
    {
        if (safeThis != nullptr && result > 0)
            onResult (result);
    });
}

//==============================================================================
void ChordEditPopover::buttonClicked (juce::Button* button)
{
    if (button == &easyButton || button == &expertButton)
    {
        // The mode is set by which button was clicked, so clicking the active one keeps it on even
        // though it toggles on click. `onLayoutChanged` is told because the set of visible
        // controls changes.
        expertMode = button == &expertButton;
        easyButton.setToggleState (! expertMode, juce::dontSendNotification);
        expertButton.setToggleState (expertMode, juce::dontSendNotification);
        updateControlVisibility (hasChord);
        refreshQuickChords();
        resized();
        repaint();

        if (onLayoutChanged != nullptr)
            onLayoutChanged();

        return;
    }

    if (button == &quickChordsButton)
    {
        if (! quickChoices.empty())
            showMenu (buildQuickChordsMenu(), quickChordsButton, [this] (int result) { applyQuickChord (result - 1); });

        return;
    }

    // Suggestion rows are matched before the other buttons; each branch returns once its button is
    // found.
    for (size_t i = 0; i < suggestionRows.size(); ++i)
        if (button == &suggestionRows[i])
            return applySuggestion ((int) i);

    if (button == &moreIdeasButton)
        return showMoreIdeas();

    if (button == &addBeforeButton || button == &addAfterButton || button == &removeButton)
    {
        // All holds end before the owner is asked to insert or remove, since that changes the
        // progression around this chord.
        endSuggestionHolds();
        previewButton.endHold();

        if (button == &removeButton)
        {
            if (onRemove != nullptr)
                onRemove (chordIndex);
        }
        else if (onInsertBeside != nullptr)
        {
            onInsertBeside (chordIndex, button == &addBeforeButton);
        }

        return;
    }

    for (size_t i = 0; i < bassChips.size(); ++i)
    {
        // Chips past the current choices do nothing.
        if (button != &bassChips[i] || i >= bassChoices.size())
            continue;

        const auto& note = bassChoices[i].note;

        // A chip with a note selects that note directly. A chip with an empty note opens the full
        // bass menu, but not while the chord is a rest.
        if (note.isNotEmpty())
            selectBassChoice (state.bassList.indexOfText (note));
        else if (! state.rest)
            showMenu (buildBassMenu(), bassChips[i], [this] (int result) { selectBassChoice (result - 1); });

        return;
    }

    for (size_t i = 0; i < rootChips.size(); ++i)
    {
        if (button == &rootChips[i])
        {
            state.rootList.selectText (noteNameList()[(int) i]);
            return afterPartsChanged();
        }
    }

    for (size_t i = 0; i < qualityChips.size(); ++i)
    {
        if (button == &qualityChips[i])
        {
            const auto& family = qualityFamilies()[i].family;
            // Choosing a family also refills the extension choices for that family before the
            // parts are applied.
            state.qualityList.selectText (family);
            state.fillExtensionChoices (family, "None");
            return afterPartsChanged();
        }
    }

    for (size_t i = 0; i < 6; ++i)
    {
        if (button == &extensionChipButtons[i])
        {
            state.extensionList.selectText (extensionChips()[(int) i]);
            return afterPartsChanged();
        }
    }

    if (button == &extensionChipButtons[6])
    {
        showMenu (buildMoreColoursMenu(), extensionChipButtons[6], [this] (int result) { selectMoreColour (result - 1); });
        return;
    }

    if (button == &restButton)
    {
        // `state.rest` follows the toggle the click has just flipped.
        state.rest = restButton.getToggleState();
        updateRestState();
        refreshSuggestions(); // a rest is no idea's chord: "Current" goes
        repaint();
        notifyDraftChanged();
        return;
    }

    if (button == &cancelButton)
    {
        previewButton.endHold();
        endSuggestionHolds();
        // Cancel hides the popover itself; `commit` leaves hiding to whoever receives `onApply`.
        setVisible (false);

        if (onCancel != nullptr)
            onCancel();

        return;
    }

    if (button == &applyButton)
        return commit();

    // The longer button steps the length up and the shorter one steps it down.
    if (button == &shorterButton || button == &longerButton)
        stepDuration (button == &longerButton);
}

//==============================================================================
void ChordEditPopover::notifyDraftChanged()
{
    // The bass chips and the caption follow every change, even one that goes unrecorded.
    if (hasChord)
        refreshBassChoices();

    // Loads and opens return here, so they are neither recorded in history nor reported as edits.
    if (suppressDraftNotify || loadingChordText || ! hasChord)
        return;

    history.record (getChordText());

    if (onDraftChanged != nullptr)
        onDraftChanged (chordIndex, getChordText());
}

bool ChordEditPopover::keyPressed (const juce::KeyPress& key)
{
    switch (chordEditKeyFor (key))
    {
        case ChordEditKey::undo:
        case ChordEditKey::redo:
        {
            // Undo and redo share this branch, so the key is read again to tell them apart. An
            // owner with `onUndoRedo` handles the undo; otherwise the local history does. The key
            // is consumed in both cases.
            const auto redo = chordEditKeyFor (key) == ChordEditKey::redo;

            if (onUndoRedo != nullptr)
                onUndoRedo (redo);
            else
                stepHistory (redo);

            return true;
        }

        case ChordEditKey::commit:
            commit();
            return true;

        case ChordEditKey::notConsumed:
            break;
    }

    return false;
}

bool ChordEditPopover::stepHistory (bool redo)
{
    if (! hasChord)
        return false;

    juce::String restored;
    const auto current = getChordText();

    // When there is nothing to undo or redo, nothing changes.
    if (! (redo ? history.redo (current, restored) : history.undo (current, restored)))
        return false;

    loadChordText (restored);
    // The baseline is taken from `getChordText` after loading, not from `restored`, so it matches
    // what the controls now produce.
    history.setBaseline (getChordText());
    return true;
}

void ChordEditPopover::resetHistory()
{
    // With no chord open, the history is emptied rather than given a starting text.
    if (hasChord)
        history.reset (getChordText());
    else
        history.clear();
}

void ChordEditPopover::loadChordText (const juce::String& text)
{
    {
        // Recording is suppressed only while the controls reload; the owner is then told once
        // about the restored chord.
        const juce::ScopedValueSetter<bool> loading (loadingChordText, true);
        state.loadToken (parseProgressionToken (text));
        setRestSilently (state.rest);
        lengthField.setText (durationChipLabel (state.durationText), false);
        updateRestState();
        refreshQuickChords();
        rebuildPickerChips();
        refreshBassChoices();
    }

    if (onDraftChanged != nullptr)
        onDraftChanged (chordIndex, getChordText());
}

void ChordEditPopover::commit()
{
    previewButton.endHold();
    endSuggestionHolds();

    if (onApply != nullptr)
        onApply (chordIndex, hasChord ? getChordText() : juce::String());
}

//==============================================================================
juce::String ChordEditPopover::previousNeighbourText() const
{
    return draft.neighbourText (false);
}

juce::String ChordEditPopover::nextNeighbourText() const
{
    return draft.neighbourText (true);
}

// The layout sees only this snapshot, so anything that changes these inputs needs a fresh
// `resized`.
ChordEditLayoutInput ChordEditPopover::layoutInput() const
{
    ChordEditLayoutInput input;
    input.width = getWidth();
    input.height = getHeight();
    input.hasChord = hasChord;
    input.expertMode = expertMode;
    input.removeVisible = removeButton.isVisible();
    input.caption = previewButton.captionText;
    input.bassChoices = bassChoices;
    input.bass = state.bass();
    return input;
}

void ChordEditPopover::resized()
{
    // Kept as a member because `paint` reads `contentX`, `offset` and the label bounds from it.
    layout = layOutChordEditPopover (layoutInput(), textWidth);

    cancelButton.setBounds (layout.cancel);
    applyButton.setBounds (layout.apply);
    easyButton.setBounds (layout.easy);
    expertButton.setBounds (layout.expert);

    previewButton.setBounds (layout.preview);
    addBeforeButton.setBounds (layout.addBefore);
    addAfterButton.setBounds (layout.addAfter);
    removeButton.setBounds (layout.remove);
    restButton.setBounds (layout.rest);
    shorterButton.setBounds (layout.shorter);
    lengthField.setBounds (layout.lengthField);
    longerButton.setBounds (layout.longer);

    for (size_t i = 0; i < bassChips.size(); ++i)
        bassChips[i].setBounds (layout.bassChips[i]);

    // The last choice's chip takes its text and toggle from the layout; with no choices, or more
    // choices than chips, this is skipped.
    if (! bassChoices.empty() && bassChoices.size() <= bassChips.size())
    {
        auto& other = bassChips[bassChoices.size() - 1];
        other.setButtonText (layout.otherText);
        other.setToggleState (layout.otherOn, juce::dontSendNotification);
    }

    for (size_t i = 0; i < rootChips.size(); ++i)
        rootChips[i].setBounds (layout.rootChips[i]);

    for (size_t i = 0; i < qualityChips.size(); ++i)
        qualityChips[i].setBounds (layout.qualityChips[i]);

    for (size_t i = 0; i < extensionChipButtons.size(); ++i)
        extensionChipButtons[i].setBounds (layout.extensionChips[i]);

    quickChordsButton.setBounds (layout.quickChords);
    moreIdeasButton.setBounds (layout.moreIdeas);

    for (size_t i = 0; i < suggestionRows.size(); ++i)
        suggestionRows[i].setBounds (layout.suggestionRows[i]);
}

//==============================================================================
void ChordEditPopover::paint (juce::Graphics& g)
{
    using namespace tavrin::theme;
    const auto w = getWidth();
    const auto bounds = getLocalBounds().toFloat();

    g.setColour (role (mantle));
    g.fillRoundedRectangle (bounds, 6.0f);

    // The header band: rounded on top, square below.
    g.setColour (role (base));
    // The header band is 45 px tall with rounded corners; the rectangle from y 6 squares off its
    // lower corners.
    g.fillRoundedRectangle (0.0f, 0.0f, (float) w, 45.0f, 6.0f);
    g.fillRect (0.0f, 6.0f, (float) w, 39.0f);

    g.setColour (role (text));
    g.setFont (tavrin::makeFont (22.0f, true));
    g.drawText ("Chord Builder", juce::Rectangle<int> (25, 0, w - 50, 45), juce::Justification::centredLeft, true);

    g.setColour (role (surface2).withAlpha (0.14f));
    g.drawRoundedRectangle (bounds.reduced (1.0f), 6.0f, 1.0f);

    // Without a chord, only the empty-state message is drawn.
    if (! hasChord)
    {
        g.setColour (role (subtext1));
        g.setFont (tavrin::makeFont (15.0f, true));
        g.drawText ("No chord selected", juce::Rectangle<int> (25, 73, w - 50, 20), juce::Justification::centred, true);
        g.setColour (role (subtext0));
        g.setFont (tavrin::makeFont (12.0f));
        g.drawText ("Choose a chord or add one from the timeline.", juce::Rectangle<int> (25, 98, w - 50, 18),
                    juce::Justification::centred, true);
        return;
    }

    const auto x = layout.contentX;
    const auto c = layout.contentWidth;
    const auto l = layout.offset;
    const auto button = layout.preview;

    // The neighbours, joined to the caption.
    if (! button.isEmpty())
    {
        const auto previous = previousNeighbourText();
        const auto next = nextNeighbourText();

        g.setFont (tavrin::makeFont (15.0f));
        g.setColour (role (subtext1));
        // The neighbour texts sit left and right of the preview button, each leaving a 68 px gap
        // for its connector.
        g.drawText (previous, juce::Rectangle<int> (x, button.getY(), button.getX() - x - 68, button.getHeight()),
                    juce::Justification::centredRight, true);
        g.drawText (next, juce::Rectangle<int> (button.getRight() + 68, button.getY(), x + c - button.getRight() - 68, button.getHeight()),
                    juce::Justification::centredLeft, true);

        const auto cy = (float) button.getCentreY();
        const auto drawConnector = [&] (float from, float to, bool arrow)
        {
            g.setColour (role (subtext0));
            g.drawLine (from, cy, to, cy, 1.2f);

            if (arrow)
            {
                juce::Path head;
                head.addTriangle (to - 5.0f, cy - 3.5f, to - 5.0f, cy + 3.5f, to, cy);
                g.fillPath (head);
            }
        };

        // A connector runs from 56 px to 8 px beside the button when there is a neighbour or an
        // add button. It gets a 5 px arrowhead, tip at `to`, only when there is a neighbour.
        if (previous.isNotEmpty() || addBeforeButton.isVisible())
            drawConnector ((float) button.getX() - 56.0f, (float) button.getX() - 8.0f, previous.isNotEmpty());

        if (next.isNotEmpty() || addAfterButton.isVisible())
            drawConnector ((float) button.getRight() + 8.0f, (float) button.getRight() + 56.0f, next.isNotEmpty());
    }

    const auto outsideColour = onSurface0 (peach);
    g.setFont (tavrin::makeFont (11.5f));

    // Expert mode draws the chord summary, the key-fit line, the row labels and an "Outside key"
    // legend with a peach dot; easy mode draws a hint and the "Ideas" heading instead.
    if (expertMode)
    {
        g.setColour (role (subtext1));
        g.drawText (state.summary(), juce::Rectangle<int> (x, 97, c / 2 - 8, 14), juce::Justification::centredRight, true);

        const auto fits = state.fitsKey();
        g.setColour (fits ? role (subtext0) : outsideColour);
        g.drawText ((fits ? "Fits " : "Outside ") + state.keyRoot + " " + state.scaleName,
                    juce::Rectangle<int> (l + c / 2 + 33, 97, c / 2 - 8, 14), juce::Justification::centredLeft, true);

        g.setColour (role (subtext1));
        g.drawText ("Root", juce::Rectangle<int> (x, 116, 84, 20), juce::Justification::centredLeft, true);
        g.drawText ("Character", juce::Rectangle<int> (x, 172, 84, 24), juce::Justification::centredLeft, true);
        g.drawText ("Colour", juce::Rectangle<int> (x, 202, 84, 24), juce::Justification::centredLeft, true);

        g.setColour (outsideColour.withAlpha (0.9f));
        g.fillEllipse ((float) x, 149.0f, 5.0f, 5.0f);
        g.setColour (role (subtext0));
        g.setFont (tavrin::makeFont (10.0f));
        g.drawText ("Outside key", juce::Rectangle<int> (l + 34, 144, 84, 14), juce::Justification::centredLeft, true);
    }
    else
    {
        g.setColour (role (subtext0));
        g.drawText ("Click an idea to use it. Hold any chord to hear it in context.", juce::Rectangle<int> (x, 97, c, 14),
                    juce::Justification::centred, true);
        g.setColour (role (subtext1));
        g.drawText ("Ideas", juce::Rectangle<int> (x, 116, 120, 18), juce::Justification::centredLeft, true);
    }

    g.setColour (role (surface2).withAlpha (0.4f));
    // A divider across the content width at y 285.
    g.drawHorizontalLine (285, (float) x, (float) (x + c));

    g.setColour (role (subtext1));
    g.setFont (tavrin::makeFont (11.5f));
    g.drawText ("Bass", layout.bassLabel, juce::Justification::centredLeft, true);
    g.drawText ("Length", layout.lengthLabel, juce::Justification::centredRight, true);

    const auto group = layout.lengthGroup.toFloat();
    // The group is inset by half a pixel so that its 1 px outline falls on pixel centres.
    const juce::Rectangle<float> groupArea (group.getX() + 0.5f, group.getY() + 0.5f, group.getWidth() - 1.0f, group.getHeight() - 1.0f);
    g.setColour (role (surface0));
    g.fillRoundedRectangle (groupArea, 4.0f);

    const auto line = role (surface2).withAlpha (0.6f);
    g.setColour (line);
    g.drawRoundedRectangle (groupArea, 4.0f, 1.0f);
    // Two separators sit 28 px inside the group's left and right edges, stopping 4 px short of its
    // top and bottom.
    g.drawVerticalLine ((int) group.getX() + 28, group.getY() + 4.0f, group.getBottom() - 4.0f);
    g.drawVerticalLine ((int) group.getRight() - 28, group.getY() + 4.0f, group.getBottom() - 4.0f);
}
