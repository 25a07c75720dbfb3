/*
 * A full-size overlay that lists saved projects as buttons in a scrolling view and edits a name
 * and description beside them. It touches no files itself: every request goes out through onSave,
 * onLoad, onDelete or onOpenFolder. State lives in rows, selectedRow and the confirming flag with
 * its pendingAction. Each change refills the fields and recolours the rows, calls updateControls()
 * to show and enable controls, then calls resized(). Like paint(), resized() takes every rectangle
 * from computeProjectLibraryLayout with the current confirming flag.
 */
#include "editor/ProjectLibraryOverlay.h"

#include "editor/ProjectLibraryLayout.h"
#include "kit/interface/ColourRules.h"
#include "kit/interface/DialogFrame.h"
#include "kit/juce7/Fonts.h"

namespace
{
    // Colours are read from the theme at the moment they are set, so a theme change needs
    // applyThemeColours() to set them again.
    constexpr auto role = &tavrin::themeColour;

    void colourButton (juce::TextButton& button, juce::Colour fill)
    {
        using namespace tavrin::theme;
        button.setColour (juce::TextButton::buttonColourId, fill);
        button.setColour (juce::TextButton::textColourOnId, tavrin::accentTextColour());
        // Idle text starts from the theme's text colour and is adjusted for a 4.5 contrast against
        // the button's fill.
        button.setColour (juce::TextButton::textColourOffId,
                          tavrin::readableTextColour (role (text), fill, { role (mantle), role (base) }, 4.5f, 1.0f));
    }

    void colourField (juce::TextEditor& field)
    {
        using namespace tavrin::theme;
        field.setColour (juce::TextEditor::backgroundColourId, role (base));
        field.setColour (juce::TextEditor::textColourId, role (text));
        field.setColour (juce::TextEditor::outlineColourId, role (overlay2));
        field.setColour (juce::TextEditor::focusedOutlineColourId, role (mauve));
        // Also recolours text already in the field, which setting textColourId alone leaves in its
        // old colour.
        field.applyColourToAllText (role (text));
    }
}

ProjectLibraryOverlay::ProjectLibraryOverlay()
{
    // Keyboard focus lets keyPressed() see Escape and Return when no text field holds the focus.
    setWantsKeyboardFocus (true);
    // The overlay takes clicks on itself and its children; since it covers the parent's bounds,
    // clicks never reach the editor beneath it.
    setInterceptsMouseClicks (true, true);

    for (auto* label : { &nameLabel, &descriptionLabel })
    {
        label->setFont (tavrin::makeFont (12.0f, true));
        label->setJustificationType (juce::Justification::centredLeft);
        addAndMakeVisible (*label);
    }

    nameField.setJustification (juce::Justification::centredLeft);
    nameField.setIndents (10, 5);
    // Return in the name field saves, while the description field takes Return as a new line.
    nameField.onReturnKey = [this] { save(); };
    nameField.onEscapeKey = [this] { close(); };
    addAndMakeVisible (nameField);

    descriptionField.setMultiLine (true, true);
    descriptionField.setReturnKeyStartsNewLine (true);
    descriptionField.setIndents (10, 6);
    descriptionField.onEscapeKey = [this] { close(); };
    addAndMakeVisible (descriptionField);

    // Only a vertical scroll bar; rows are laid out to the list's width.
    list.setScrollBarsShown (true, false);
    // The viewport does not own listContent, which is a member; the destructor detaches it.
    list.setViewedComponent (&listContent, false);
    addAndMakeVisible (list);

    folderLink.setFont (tavrin::makeFont (11.5f).withStyle (juce::Font::underlined), false, juce::Justification::centredRight);
    folderLink.setTooltip ("Open the project folder in your file manager");
    folderLink.onClick = [this] { if (onOpenFolder) onOpenFolder(); };
    addAndMakeVisible (folderLink);

    emptyLabel.setJustificationType (juce::Justification::centred);
    // Added hidden; updateControls() shows it in place of the list when there are no rows.
    addChildComponent (emptyLabel);

    confirmLabel.setFont (tavrin::makeFont (13.0f, true));
    confirmLabel.setJustificationType (juce::Justification::centredLeft);
    addChildComponent (confirmLabel);

    messageLabel.setFont (tavrin::makeFont (12.0f, true));
    addAndMakeVisible (messageLabel);

    saveButton.onClick = [this] { save(); };
    loadButton.onClick = [this] { load(); };
    deleteButton.onClick = [this] { askDelete(); };
    confirmButton.onClick = [this] { confirmPending(); };
    cancelButton.onClick = [this] { endConfirmation(); };
    closeButton.onClick = [this] { close(); };

    for (auto* button : { &saveButton, &loadButton, &deleteButton, &closeButton })
    {
        button->setMouseCursor (juce::MouseCursor::PointingHandCursor);
        addAndMakeVisible (*button);
    }

    for (auto* button : { &confirmButton, &cancelButton })
    {
        button->setMouseCursor (juce::MouseCursor::PointingHandCursor);
        addChildComponent (*button);
    }

    // Starts hidden until open() shows it over the parent.
    setVisible (false);
    applyThemeColours();
    // Gives the hidden confirmation controls and the empty label their starting visibility.
    updateControls();
}

ProjectLibraryOverlay::~ProjectLibraryOverlay()
{
    // Drops any pending action, and whatever it captured, before the children are torn down.
    pendingAction = nullptr;
    // listContent is destroyed before the viewport member, so the viewport is detached from it
    // first.
    list.setViewedComponent (nullptr, false);
    rowButtons.clear();
}

void ProjectLibraryOverlay::open (const std::vector<ProjectFiles::ProjectEntry>& newRows, const juce::File& select)
{
    nameField.setText ({}, false);
    descriptionField.setText ({}, false);
    // Opening always starts fresh, with no message line and no pending question.
    showMessage ({}, false);
    confirming = false;
    pendingAction = nullptr;

    // A default File stands for no selection and maps to an empty path, which installRows() never
    // matches.
    installRows (newRows, select == juce::File() ? juce::String() : select.getFullPathName());

    // Covers the whole parent, so the scrim drawn in paint() dims the editor around the panel.
    if (auto* parent = getParentComponent())
        setBounds (parent->getLocalBounds());

    setVisible (true);
    toFront (true);
    // Called directly because setBounds() only triggers resized() when the size changes, and
    // confirming may just have been cleared.
    resized();
    repaint();

    // Focus can only go to a field that is on screen; if the parent is not showing yet, focus
    // stays where it is.
    if (isShowing())
        nameField.grabKeyboardFocus();
}

void ProjectLibraryOverlay::setProjects (const std::vector<ProjectFiles::ProjectEntry>& newRows, const juce::File& select)
{
    // Leaves the message line and any pending question as they are; the fields are refilled from
    // the new selection.
    installRows (newRows, select.getFullPathName());
}

void ProjectLibraryOverlay::refreshProjects (const std::vector<ProjectFiles::ProjectEntry>& newRows)
{
    // The path is read before the rows are replaced; if no new row has it, nothing is selected.
    const auto selectedPath = juce::isPositiveAndBelow (selectedRow, (int) rows.size()) ? rows[(size_t) selectedRow].path
                                                                                       : juce::String();
    installRows (newRows, selectedPath);
}

void ProjectLibraryOverlay::installRows (const std::vector<ProjectFiles::ProjectEntry>& newRows, const juce::String& selectPath)
{
    rows = newRows;
    selectedRow = -1;

    // An empty path selects nothing, and with duplicate paths the first matching row wins.
    if (selectPath.isNotEmpty())
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].path == selectPath)
            {
                selectedRow = (int) i;
                break;
            }

    // Clearing the OwnedArray deletes the old buttons, which takes them off listContent before the
    // new ones are added.
    rowButtons.clear();
    for (size_t i = 0; i < rows.size(); ++i)
    {
        auto* button = rowButtons.add (std::make_unique<juce::TextButton> (rows[i].name));
        button->setMouseCursor (juce::MouseCursor::PointingHandCursor);
        button->setTooltip (rows[i].description);
        // Each button captures its index, which stays valid until the next installRows() replaces
        // every button.
        button->onClick = [this, index = (int) i] { selectRow (index); };
        listContent.addAndMakeVisible (button);
    }

    // The order matters: the fields and colours follow the new selection, then visibility is set,
    // then resized() places the new buttons and sizes listContent.
    fillFieldsFromSelection();
    colourRows();
    updateControls();
    resized();
}

void ProjectLibraryOverlay::selectRow (int index)
{
    // Choosing a row drops a pending question and overwrites whatever was typed with that row's
    // name and description.
    selectedRow = index;
    confirming = false;
    pendingAction = nullptr;
    fillFieldsFromSelection();
    colourRows();
    updateControls();
    resized();
    repaint();
}

void ProjectLibraryOverlay::fillFieldsFromSelection()
{
    // With -1, or an index past the rows, both fields end up empty.
    const auto selected = juce::isPositiveAndBelow (selectedRow, (int) rows.size());
    nameField.setText (selected ? rows[(size_t) selectedRow].name : juce::String(), false);
    descriptionField.setText (selected ? rows[(size_t) selectedRow].description : juce::String(), false);
}

void ProjectLibraryOverlay::showMessage (const juce::String& text, bool isError)
{
    messageIsError = isError;
    messageLabel.setText (text, juce::dontSendNotification);
    // Red or green, adjusted to a 4.5 contrast against surface0.
    messageLabel.setColour (juce::Label::textColourId,
                            tavrin::ensureContrast (role (isError ? tavrin::theme::red : tavrin::theme::green),
                                                    role (tavrin::theme::surface0), 4.5f));
}

void ProjectLibraryOverlay::confirmOverwrite (const juce::String& name, std::function<void()> action)
{
    // Not destructive, so the Confirm button keeps the plain surface0 fill.
    showConfirmation ("Overwrite existing project \"" + name + "\"?", "Overwrite", std::move (action), false);
}

void ProjectLibraryOverlay::showConfirmation (const juce::String& message, const juce::String& buttonText,
                                              std::function<void()> action, bool isDestructive)
{
    // confirming is set before updateControls() and resized(), so both switch to the confirmation
    // layout, where Save, Load and Delete get empty rectangles.
    confirming = true;
    destructive = isDestructive;
    confirmLabel.setText (message, juce::dontSendNotification);
    confirmButton.setButtonText (buttonText);
    colourButton (confirmButton, destructive ? role (tavrin::theme::red).withAlpha (0.36f) : role (tavrin::theme::surface0));
    pendingAction = std::move (action);
    // Clears any earlier message so the question stands alone.
    showMessage ({}, false);
    updateControls();

    // The question may arrive while the overlay is hidden, so it is placed and shown here too;
    // toFront (false) leaves the focus where it is.
    if (auto* parent = getParentComponent())
        setBounds (parent->getLocalBounds());

    setVisible (true);
    toFront (false);
    resized();
    repaint();
}

void ProjectLibraryOverlay::endConfirmation()
{
    confirming = false;
    pendingAction = nullptr;
    updateControls();
    resized();
    repaint();
}

void ProjectLibraryOverlay::confirmPending()
{
    // The action is taken out and the state reset before it runs, so the action may open a new
    // question or replace the rows without its changes being wiped afterwards.
    auto action = std::move (pendingAction);
    // A moved-from std::function is left valid but unspecified, so it is emptied explicitly.
    pendingAction = nullptr;
    confirming = false;
    updateControls();
    resized();
    repaint();

    // Cancel, Escape, close() and selecting a row all empty pendingAction, so the action runs at
    // most once.
    if (action)
        action();
}

void ProjectLibraryOverlay::save()
{
    // Nothing new starts while a question is open; the name field is also disabled then.
    if (confirming)
        return;

    // Leading and trailing spaces are dropped, so a name of only spaces counts as empty.
    const auto name = nameField.getText().trim();
    if (name.isEmpty())
    {
        showMessage ("Name cannot be empty.", true);
        return;
    }

    // The overlay stays open, leaving the owner to ask about an overwrite, refresh the rows or
    // show a message.
    if (onSave)
        onSave (name, descriptionField.getText().trim());
}

void ProjectLibraryOverlay::load()
{
    if (confirming)
        return;

    if (! juce::isPositiveAndBelow (selectedRow, (int) rows.size()))
    {
        showMessage ("Choose a project first.", true);
        return;
    }

    // Copied before close() and the callback run, so the path stays valid even if onLoad replaces
    // the rows.
    const auto path = rows[(size_t) selectedRow].path;
    close();

    if (onLoad)
        onLoad (path);
}

void ProjectLibraryOverlay::askDelete()
{
    if (confirming)
        return;

    if (! juce::isPositiveAndBelow (selectedRow, (int) rows.size()))
    {
        showMessage ("Choose a project first.", true);
        return;
    }

    // A copy of the row, so the question and the later delete refer to this row even if the rows
    // change in between.
    const auto row = rows[(size_t) selectedRow];
    // The delete runs later, from Confirm; the SafePointer turns it into a no-op once the overlay
    // has been deleted.
    juce::Component::SafePointer<ProjectLibraryOverlay> self (this);
    showConfirmation ("Delete \"" + row.name + "\" from the local project library?", "Delete",
                      [self, path = row.path]
                      {
                          if (self != nullptr && self->onDelete)
                              self->onDelete (path);
                      },
                      true);
}

void ProjectLibraryOverlay::close()
{
    // Closing drops any question; the rows, the selection and the field text stay until the next
    // open().
    confirming = false;
    pendingAction = nullptr;
    setVisible (false);
}

void ProjectLibraryOverlay::updateControls()
{
    const auto hasRows = ! rows.empty();
    const auto selected = juce::isPositiveAndBelow (selectedRow, (int) rows.size());

    // The list and the empty label share one rectangle, and only one of them shows.
    list.setVisible (hasRows);
    emptyLabel.setVisible (! hasRows);

    saveButton.setEnabled (! confirming);
    nameField.setEnabled (! confirming);
    descriptionField.setEnabled (! confirming);

    // During a question, Load and Delete hide and Cancel/Confirm take their place; Save and the
    // fields stay but are disabled.
    loadButton.setVisible (! confirming);
    deleteButton.setVisible (! confirming);
    // Load and Delete need a selected row, while save() needs only a name.
    loadButton.setEnabled (selected);
    deleteButton.setEnabled (selected);

    confirmLabel.setVisible (confirming);
    confirmButton.setVisible (confirming);
    cancelButton.setVisible (confirming);
}

void ProjectLibraryOverlay::colourRows()
{
    using namespace tavrin::theme;
    // Under the palette named "catppuccin-mocha", mauve row text is only pushed to a 4.5 contrast;
    // other palettes pass it through readableTextColour instead.
    const auto isMocha = tavrin::theme::currentPaletteIs ("catppuccin-mocha");

    for (int i = 0; i < rowButtons.size(); ++i)
    {
        auto* button = rowButtons[i];
        const auto selected = i == selectedRow;
        const auto fill = role (selected ? surface1 : surface0);

        const auto onText = isMocha ? tavrin::ensureContrast (role (mauve), role (surface0), 4.5f)
                                    : tavrin::readableTextColour (role (mauve), role (surface0), { role (surface0) }, 4.5f, 1.0f);
        // A selected row gets a surface1 fill with mauve text; the others get a surface0 fill with
        // the theme's text colour, passed with 0.88.
        const auto offText = selected
            ? (isMocha ? tavrin::ensureContrast (role (mauve), role (surface1), 4.5f)
                       : tavrin::readableTextColour (role (mauve), role (surface1), { role (surface1) }, 4.5f, 1.0f))
            : tavrin::readableTextColour (role (text), role (surface0), { role (surface0) }, 4.5f, 0.88f);

        button->setColour (juce::TextButton::buttonColourId, fill);
        button->setColour (juce::TextButton::textColourOnId, onText);
        button->setColour (juce::TextButton::textColourOffId, offText);
    }
}

void ProjectLibraryOverlay::applyThemeColours()
{
    using namespace tavrin::theme;

    nameLabel.setColour (juce::Label::textColourId, role (subtext1));
    descriptionLabel.setColour (juce::Label::textColourId, role (subtext1));
    emptyLabel.setColour (juce::Label::textColourId, role (subtext0));
    confirmLabel.setColour (juce::Label::textColourId, role (text));
    // Re-applies the current message so its colour follows the new theme.
    showMessage (messageLabel.getText(), messageIsError);

    colourField (nameField);
    colourField (descriptionField);
    folderLink.setColour (juce::HyperlinkButton::textColourId,
                          tavrin::ensureContrast (role (mauve), role (surface0), 4.5f));

    for (auto* button : { &saveButton, &loadButton, &cancelButton, &closeButton })
        colourButton (*button, role (surface0));

    colourButton (deleteButton, role (red).withAlpha (0.36f));
    // Follows whichever question is open, using the red fill for Delete.
    colourButton (confirmButton, destructive ? role (red).withAlpha (0.36f) : role (surface0));
    colourRows();
    repaint();
}

void ProjectLibraryOverlay::resized()
{
    const auto l = computeProjectLibraryLayout (getWidth(), getHeight(), confirming);

    closeButton.setBounds (l.close);
    folderLink.setBounds (l.folderLink);
    list.setBounds (l.list);
    emptyLabel.setBounds (l.list);
    nameLabel.setBounds (l.nameLabel);
    nameField.setBounds (l.nameField);
    descriptionLabel.setBounds (l.descriptionLabel);
    descriptionField.setBounds (l.descriptionField);
    messageLabel.setBounds (l.message);
    saveButton.setBounds (l.save);
    loadButton.setBounds (l.load);
    deleteButton.setBounds (l.remove);
    confirmLabel.setBounds (l.confirmLabel);
    confirmButton.setBounds (l.confirm);
    cancelButton.setBounds (l.cancel);

    // 18 px narrower than the list, leaving room for the vertical scroll bar, and never below 1.
    const auto rowWidth = juce::jmax (l.list.getWidth() - 18, 1);
    // Rows sit 34 px apart and are 28 px tall, leaving 6 px between them; row 3, for example,
    // spans 102 to 130.
    for (int i = 0; i < rowButtons.size(); ++i)
        rowButtons[i]->setBounds (0, ProjectLibraryLayout::rowPitch * i, rowWidth, ProjectLibraryLayout::rowHeight);

    // Never shorter than the list: with the 405 px list of a 520 px panel, 3 rows keep 405 px,
    // while 20 rows need 680 px and scroll.
    listContent.setSize (rowWidth, juce::jmax (l.list.getHeight(), ProjectLibraryLayout::rowPitch * rowButtons.size()));
}

void ProjectLibraryOverlay::paint (juce::Graphics& g)
{
    using namespace tavrin::theme;
    // Uses the same layout as resized(), so the drawing lines up with the children.
    const auto l = computeProjectLibraryLayout (getWidth(), getHeight(), confirming);
    const auto panel = l.panel.toFloat();

    // The scrim fills the whole overlay, which is the parent's area around the panel.
    g.fillAll (tavrin::DialogFrame::scrimColour());

    g.setColour (role (mantle));
    g.fillRoundedRectangle (panel, 6.0f);

    g.setColour (role (base));
    // A rounded header plus a square fill from 6 px down, so only the header's top corners are
    // rounded.
    g.fillRoundedRectangle (panel.withHeight ((float) ProjectLibraryLayout::headerHeight), 6.0f);
    g.fillRect (panel.getX(), panel.getY() + 6.0f, panel.getWidth(), (float) ProjectLibraryLayout::headerHeight - 6.0f);

    g.setColour (role (text));
    g.setFont (tavrin::makeFont (24.0f, true));
    g.drawText ("Project Library", l.panel.getX() + 25, l.panel.getY(), l.panel.getWidth() - 50,
                ProjectLibraryLayout::headerHeight, juce::Justification::centredLeft, true);

    g.setColour (role (subtext0));
    g.setFont (tavrin::makeFont (10.5f, true));
    g.drawText ("PROJECTS", l.caption, juce::Justification::left, false);

    g.setColour (role (surface2).withAlpha (0.42f));
    // dividerX sits 10 px right of the list, halfway across the 20 px gap before the right column.
    g.drawVerticalLine (l.dividerX, (float) l.dividerTop, (float) l.dividerBottom);

    g.setColour (role (overlay2));
    g.drawRoundedRectangle (panel.reduced (1.0f), 5.0f, 2.0f);
}

void ProjectLibraryOverlay::paintOverChildren (juce::Graphics& g)
{
    // Nothing to fade while the empty label shows.
    if (! list.isVisible())
        return;

    // The visible width leaves out the scroll bar, so the fades never cover it.
    const auto area = list.getBounds().withWidth (list.getMaximumVisibleWidth()).toFloat();
    const auto fade = role (tavrin::theme::mantle);
    // The top fade shows once the list is scrolled down, and the bottom fade while rows lie below
    // the visible part.
    const auto top = list.getViewPositionY() > 0;
    const auto below = list.getViewPositionY() + list.getMaximumVisibleHeight() < listContent.getHeight();

    if (top)
    {
        // Fades from mantle at the edge to transparent 8 px in, matching the panel so the rows
        // seem to slide under it.
        g.setGradientFill ({ fade, 0.0f, area.getY() + 1.0f, fade.withAlpha (0.0f), 0.0f, area.getY() + 8.0f, false });
        g.fillRect (area.withHeight (8.0f));
    }

    if (below)
    {
        g.setGradientFill ({ fade, 0.0f, area.getBottom() - 1.0f, fade.withAlpha (0.0f), 0.0f, area.getBottom() - 8.0f, false });
        g.fillRect (area.withTrimmedTop (area.getHeight() - 8.0f));
    }
}

bool ProjectLibraryOverlay::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    // Keys with modifiers are passed on, so shortcuts still reach the editor.
    if (mods.isShiftDown() || mods.isCtrlDown() || mods.isAltDown())
        return false;

    if (key.getKeyCode() == juce::KeyPress::escapeKey)
    {
        // Escape first cancels an open question and closes the overlay only when no question is
        // open.
        if (confirming)
            endConfirmation();
        else
            close();
        return true;
    }

    // Return confirms only during a question; otherwise it falls through and false is returned.
    if (key.getKeyCode() == juce::KeyPress::returnKey && confirming)
    {
        confirmPending();
        return true;
    }

    return false;
}
