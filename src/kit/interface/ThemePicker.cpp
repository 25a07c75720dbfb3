/*
 * Lets the user try theme families and modes, and either keeps one or goes back to the theme that
 * was active before. The constructor stores the current setting as `remembered`. Each call to
 * select sets the process-wide theme and passes the choice to the sibling share at once. The first
 * call to finish either writes and keeps `selection`, or restores the siblings and `remembered`;
 * the destructor cancels if finish never ran. The open-picker counter and the listener
 * registration are made in the constructor and undone in the destructor. Layout (rowBounds,
 * rightColumnX, resized) is derived from `rowHeight`, which fitAndPlace chooses, and hitTestRow
 * and paint use the same geometry.
 */
#include "kit/interface/ThemePicker.h"

#include "kit/interface/ColourRules.h"

namespace tavrin
{

namespace
{
    // Listed in theme::Mode order (dark 0, light 1, system 2), so a mode value can index this
    // array directly.
    const char* const modeNames[] { "Dark", "Light", "Follow system" };
    constexpr int numModes = 3;
    // Width of the area at the left of each row that holds the selection mark.
    constexpr int tickWidth = 22;
    // Width kept at the right of each family row for five swatches: at the largest side of 11 with
    // a 3 px step, they end at 4 × 14 + 11 = 67.
    constexpr int swatchWidth = 76;

}

// `remembered` and `selection` both start from the current setting; `remembered` is what a cancel
// goes back to.
ThemePicker::ThemePicker (ThemeMenu& owningMenu, std::vector<SiblingProduct> siblings)
    : menu (owningMenu),
      share (std::move (siblings), owningMenu.getSettingsLocationOverride()),
      remembered (currentTheme().setting()),
      selection (remembered)
{
    cancelButton.setName ("Cancel theme");
    cancelButton.setTooltip ("Go back to the theme you had. Escape does the same.");
    cancelButton.onClick = [this] { finish (false); };
    applyButton.setName ("Apply theme");
    applyButton.setTooltip ("Keep this theme. A click anywhere else keeps it too.");
    applyButton.onClick = [this] { finish (true); };
    addAndMakeVisible (cancelButton);
    addAndMakeVisible (applyButton);

    setName ("Theme picker");
    setWantsKeyboardFocus (true);
    // Stays raised until the destructor lowers it, so attachments do not poll during the preview.
    ++theme::themePickersOpen();
    theme::addListener (this);

    // The toggle is only added as a child when there are siblings; hasShareToggle tests for a
    // parent, so resized only leaves room for it in that case.
    if (! share.isEmpty())
    {
        shareToggle.setName ("Share theme");
        shareToggle.setTooltip ("Each theme you try shows in your other open TAVRIN plugins too; Cancel puts theirs back.");
        shareToggle.setToggleState (true, juce::dontSendNotification);
        // Passes the current selection along with the new on or off state.
        shareToggle.onClick = [this] { share.setEnabled (shareToggle.getToggleState(), selection); };
        addAndMakeVisible (shareToggle);
    }

    // Set once here and again on every themeChanged, because the accent and surfaces follow the
    // previewed palette.
    setButtonColours();
}

// The listener is removed before the cancel below, so setTheme does not call themeChanged on a
// picker that is being destroyed.
ThemePicker::~ThemePicker()
{
    --theme::themePickersOpen();
    theme::removeListener (this);

    // Closing without a choice (the editor went away) is a cancel.
    if (! finished)
        finish (false);
}

// A second call does nothing, so Escape followed by destruction, or Apply followed by a click
// elsewhere, acts only once.
void ThemePicker::finish (bool apply)
{
    if (finished)
        return;

    // Set before onClose runs, so if the callback destroys the picker, its destructor does not
    // call finish again.
    finished = true;

    if (apply)
    {
        // The setting is written first, then the theme is set, then the same selection is sent to
        // the siblings, as select does.
        writeThemeSetting (menu.getSettingsStore(), selection);
        theme::setTheme (selection, theme::systemDarkModeActive());
        share.preview (selection);
    }
    else
    {
        // Siblings are put back before our own theme returns to `remembered`.
        share.restore();
        theme::setTheme (remembered, theme::systemDarkModeActive());
    }

    if (onClose)
        onClose (apply);
}

// Previews only; nothing is written until finish(true).
void ThemePicker::select (ThemeSetting newSelection)
{
    selection = newSelection;
    theme::setTheme (selection, theme::systemDarkModeActive());
    share.preview (selection);
    // A repaint is needed even when setTheme returns false. For example, on a dark system, moving
    // from dark to "Follow system" keeps the same palette, so no listener runs, but the selected
    // row still changes.
    repaint();
}

// The font is 0.6 of the row height, rounded: 24 gives 14, and 18 gives 10.8, which rounds to 11.
juce::Font ThemePicker::rowFont (int height) const
{
    return juce::Font ((float) juce::roundToInt (0.6 * height));
}

int ThemePicker::familyColumnWidth (int height) const
{
    const auto font = rowFont (height);
    auto widest = 0;

    for (const auto& family : theme::families())
        widest = juce::jmax (widest, juce::roundToInt (font.getStringWidthFloat (family.displayName())));

    // The widest family name plus 118: 22 for the mark, 76 for the swatches and 20 of padding.
    return widest + 118;
}

int ThemePicker::modeColumnWidth (int height) const
{
    const auto font = rowFont (height);
    auto widest = 0;

    for (auto* name : modeNames)
        widest = juce::jmax (widest, juce::roundToInt (font.getStringWidthFloat (name)));

    // At least 178. When the widest mode name is over 108 px, the width is that name plus 70; for
    // example, 100 gives 178 and 120 gives 190.
    return widest + 42 > 150 ? widest + 70 : 178;
}

juce::Rectangle<int> ThemePicker::preferredSize (int height) const
{
    const auto width = familyColumnWidth (height) + modeColumnWidth (height);
    // The taller of ten family rows and the right column (three mode rows above the buttons, which
    // need 70, or 116 with the share toggle), plus 8 px margins at top and bottom. At row height
    // 24 with siblings: max (240, 188) + 16 = 256.
    const auto rows = juce::jmax (10 * height, (share.isEmpty() ? 70 : 116) + 3 * height) + 16;
    return { width, rows };
}

void ThemePicker::fitAndPlace (juce::Rectangle<int> area, juce::Rectangle<int> button)
{
    // The space below and above the button, each keeping a 4 px gap.
    const auto below = area.getBottom() - (button.getBottom() + 4);
    const auto above = (button.getY() - 4) - area.getY();
    const auto available = juce::jmax (0, below, above);

    rowHeight = 24;
    auto size = preferredSize (rowHeight);

    // Shrinks the rows one pixel at a time but stops at 18, even if the picker still does not fit.
    while (size.getHeight() > available && rowHeight > 18)
        size = preferredSize (--rowHeight);

    // When neither side has any room, the height is limited to the whole area instead.
    const auto height = juce::jmin (size.getHeight(), juce::jmax (available, 0) > 0 ? available : area.getHeight());
    const auto width = juce::jmin (area.getWidth(), size.getWidth());

    // Lines up the right edges of the picker and the button unless centring in the area would put
    // it further right. The clamp then keeps the picker inside the area.
    auto x = juce::jmax (button.getRight() - width, area.getX() + (area.getWidth() - width) / 2);
    x = juce::jlimit (area.getX(), juce::jmax (area.getX(), area.getRight() - width), x);

    int y;

    // Below the button first, then above it, else at the top of the area.
    if (button.getBottom() + 4 + height <= area.getBottom())
        y = button.getBottom() + 4;
    else if (button.getY() - 4 - height >= area.getY())
        y = button.getY() - 4 - height;
    else
        y = area.getY();

    y = juce::jlimit (area.getY(), juce::jmax (area.getY(), area.getBottom() - height), y);
    setBounds (x, y, width, height);
}

// Must stay in step with resized and paint, which cut the family column and the gap of up to 12 in
// the same way. For example, width 400, inner 384 and family column 250 give 8 + 250 + 12 = 270.
int ThemePicker::rightColumnX() const
{
    const auto inner = getLocalBounds().reduced (8);
    const auto left = juce::jmin (familyColumnWidth (rowHeight), inner.getWidth());
    const auto gap = juce::jmin (12, inner.getWidth() - left);
    return inner.getX() + left + gap;
}

juce::Rectangle<int> ThemePicker::rowBounds (int column, int index) const
{
    // Both columns start 8 px from the top, so the mode rows line up with the first three family
    // rows.
    const auto y = 8 + index * rowHeight;

    // Family rows use the full family width, which is not clamped to the picker's width.
    if (column == 0)
        return { 8, y, familyColumnWidth (rowHeight), rowHeight };

    const auto x = rightColumnX();
    return { x, y, getWidth() - 8 - x, rowHeight };
}

void ThemePicker::resized()
{
    // Keep these cuts matched to rightColumnX so the buttons sit under the mode rows.
    auto inner = getLocalBounds().reduced (8);
    inner.removeFromLeft (juce::jmin (familyColumnWidth (rowHeight), inner.getWidth()));
    inner.removeFromLeft (juce::jmin (12, inner.getWidth()));

    auto right = inner;
    // The right column is filled from the bottom up: Apply, a 6 px gap, Cancel, then the toggle.
    // Each jmin keeps heights from going negative when the picker is small.
    applyButton.setBounds (right.removeFromBottom (juce::jmin (26, right.getHeight())));
    right.removeFromBottom (juce::jmin (6, right.getHeight()));
    cancelButton.setBounds (right.removeFromBottom (juce::jmin (26, right.getHeight())));

    if (hasShareToggle())
    {
        right.removeFromBottom (juce::jmin (6, right.getHeight()));
        shareToggle.setBounds (right.removeFromBottom (juce::jmin (40, right.getHeight())));
    }
}

ThemePicker::Cell ThemePicker::hitTestRow (juce::Point<int> position) const
{
    // Modes are tested first, so where an unclamped family row overlaps the mode column, the mode
    // wins.
    for (int column : { 1, 0 })
        for (int i = 0; i < (column == 0 ? theme::numFamilies : numModes); ++i)
            if (rowBounds (column, i).contains (position))
                return { column, i };

    // Matches a default Cell, which is the "no row" value used by hover.
    return { 1, -1 };
}

void ThemePicker::setButtonColours()
{
    // Colours are checked against mantle because that is the picker's background. Text needs a
    // contrast of 4.5 and marks need 3.
    const auto accent = currentTheme().accentColour;
    const auto mantle = themeColour (theme::mantle);

    cancelButton.setColour (juce::TextButton::buttonColourId, themeColour (theme::surface0));
    cancelButton.setColour (juce::TextButton::textColourOffId, ensureContrast (themeColour (theme::text), themeColour (theme::surface0), 4.5f));
    applyButton.setColour (juce::TextButton::buttonColourId, accent);
    applyButton.setColour (juce::TextButton::textColourOffId, contrastingTextColour (accent, 4.5f));
    shareToggle.setColour (juce::ToggleButton::textColourId, ensureContrast (themeColour (theme::subtext1), mantle, 4.5f));
    shareToggle.setColour (juce::ToggleButton::tickColourId, ensureContrast (accent, mantle, 3.0f));
    shareToggle.setColour (juce::ToggleButton::tickDisabledColourId, ensureContrast (themeColour (theme::overlay1), mantle, 3.0f));
}

// Runs after every palette change, including those caused by this picker's own previews.
void ThemePicker::themeChanged()
{
    setButtonColours();
    repaint();
}

void ThemePicker::paint (juce::Graphics& g)
{
    // Inset by half a pixel so the 1 px outline falls on whole pixels.
    const auto outline = getLocalBounds().toFloat().reduced (0.5f);
    g.setColour (themeColour (theme::mantle));
    g.fillRoundedRectangle (outline, 6.0f);
    g.setColour (themeColour (theme::overlay2));
    g.drawRoundedRectangle (outline, 6.0f, 1.0f);
    g.setFont (rowFont (rowHeight));

    for (int i = 0; i < theme::numFamilies; ++i)
        paintRow (g, 0, i);

    for (int i = 0; i < numModes; ++i)
        paintRow (g, 1, i);

    const auto familyWidth = familyColumnWidth (rowHeight);
    const auto inner = getLocalBounds().reduced (8);
    // The same gap that rightColumnX uses, so the divider sits between the two columns.
    const auto gap = juce::jmin (12, inner.getWidth() - juce::jmin (familyWidth, inner.getWidth()));

    // The platform families sit under a line of their own.
    g.setColour (themeColour (theme::surface1));
    // y is the top of family row 8; the line starts after the mark area.
    g.drawHorizontalLine (8 + 8 * rowHeight, (float) (8 + tickWidth), (float) (8 + familyWidth));
    g.drawVerticalLine (familyWidth + gap + 2, 10.0f, (float) getHeight() - 10.0f);
    // Sits 6 px under the third mode row (8 + 3 × rowHeight + 6).
    g.drawHorizontalLine (3 * rowHeight + 14, (float) rightColumnX(), (float) getWidth() - 8.0f);
}

void ThemePicker::paintRow (juce::Graphics& g, int column, int index)
{
    auto row = rowBounds (column, index);
    const auto selected = index == (column == 0 ? selection.family : selection.mode);
    const auto hovered = hover == Cell { column, index };
    // Unselected rows that are not hovered use mantle, the panel colour, so they get no fill.
    const auto background = selected ? themeColour (theme::surface1) : hovered ? themeColour (theme::surface0) : themeColour (theme::mantle);

    if (selected || hovered)
    {
        g.setColour (background);
        g.fillRoundedRectangle (row.toFloat().reduced (1.0f), 2.0f);
    }

    // The mark area is cut first, so the swatches and label come after it.
    const auto tick = row.removeFromLeft (juce::jmin (tickWidth, row.getWidth()));

    if (selected)
    {
        // The accent is adjusted against this row's actual background.
        g.setColour (ensureContrast (currentTheme().accentColour, background, 3.0f));
        g.drawText (juce::String (juce::CharPointer_UTF8 ("\xe2\x9c\x93")), tick, juce::Justification::centred, false);
    }

    juce::String label = column == 0 ? theme::families()[(size_t) index].displayName() : juce::String (modeNames[index]);

    if (column == 0)
    {
        const auto swatchArea = row.removeFromRight (juce::jmin (swatchWidth, row.getWidth()));
        // Each family shows the palette that matches the current darkness, so all swatches change
        // when the mode flips.
        const auto& palette = theme::paletteFor (index, currentTheme().isDark);
        // The swatch side is capped at 11; at row height 18 it is 8.28.
        const auto side = juce::jmin (0.46f * (float) rowHeight, 11.0f);
        auto x = (float) swatchArea.getX();

        for (auto slot : { theme::base, theme::surface0, theme::mauve, theme::teal, theme::peach })
        {
            const juce::Rectangle<float> square (x, (float) swatchArea.getCentreY() - side / 2.0f, side, side);
            g.setColour (palette.colour (slot));
            g.fillRoundedRectangle (square, 2.0f);
            g.setColour (themeColour (theme::overlay0).withAlpha (0.7f));
            g.drawRoundedRectangle (square, 2.0f, 0.5f);
            x += side + 3.0f;
        }
    }

    // Clipped with an ellipsis if the label is too long for what is left of the row.
    g.setColour (ensureContrast (themeColour (theme::text), background, 4.5f));
    g.drawText (label, row, juce::Justification::centredLeft, true);
}

// Up and down cycle families, and left and right cycle modes; both wrap. Adding count − 1 modulo
// the count steps back by one without going negative, so family 0 up gives 9 and mode 0 left gives
// 2. Any other key returns false so it passes on.
bool ThemePicker::keyPressed (const juce::KeyPress& key)
{
    const auto code = key.getKeyCode();

    if (code == juce::KeyPress::escapeKey)
        finish (false);
    else if (code == juce::KeyPress::returnKey)
        finish (true);
    else if (code == juce::KeyPress::downKey || code == juce::KeyPress::upKey)
        select ({ (selection.family + (code == juce::KeyPress::downKey ? 1 : theme::numFamilies - 1)) % theme::numFamilies,
                  selection.mode });
    else if (code == juce::KeyPress::rightKey || code == juce::KeyPress::leftKey)
        select ({ selection.family,
                  (selection.mode + (code == juce::KeyPress::rightKey ? 1 : numModes - 1)) % numModes });
    else
        return false;

    return true;
}

void ThemePicker::mouseMove (const juce::MouseEvent& e)
{
    // The hand cursor is shown over any row. A repaint happens only when the hovered cell changes.
    const auto cell = hitTestRow (e.getPosition());
    setMouseCursor (cell.index >= 0 ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);

    if (cell != hover)
    {
        hover = cell;
        repaint();
    }
}

void ThemePicker::mouseExit (const juce::MouseEvent&)
{
    setMouseCursor (juce::MouseCursor::NormalCursor);

    // Clears the highlight once the mouse leaves.
    if (hover != Cell {})
    {
        hover = {};
        repaint();
    }
}

void ThemePicker::mouseDown (const juce::MouseEvent& e)
{
    const auto cell = hitTestRow (e.getPosition());

    if (cell.index < 0)
        return;

    // A click changes only its own column's part of the selection.
    select (cell.column == 0 ? ThemeSetting { cell.index, selection.mode } : ThemeSetting { selection.family, cell.index });
}

// The first click has already selected the row through mouseDown; the double click then applies
// it.
void ThemePicker::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (hitTestRow (e.getPosition()).index >= 0)
        finish (true);
}

} // namespace tavrin
