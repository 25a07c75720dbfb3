/*
 * Lays out, draws and drives the JSON preset overlay. forBounds derives every rectangle from the
 * size alone, and both resized and paint call it, so the status bar that is drawn and the label
 * placed on it stay together. Text reaches the field by setJsonText, by the Paste button, or by
 * typing through WrapGuard; each path tests suitsField and suitsWordWrap, so text the field can't
 * show quickly is held or refused and long unbroken runs switch wrapping off. APPLY reads
 * getJsonText, parses it, lets checkPresets refuse it, hands it to a callback and hides; every
 * failure goes to reportError.
 */
#include "editing/ChordJsonOverlay.h"

#include "kit/interface/ColourRules.h"
#include "kit/juce7/Fonts.h"

#include <limits>

namespace
{
    constexpr int margin = 30;         // scrim around the panel
    constexpr int contentInset = 50;   // panel edge to content
    constexpr int headerHeight = 55;
    constexpr int statusRowHeight = 32;
    constexpr int fieldToStatusGap = 8;
    constexpr int pasteColumnWidth = 28;
    constexpr int pasteButtonSize = 22;

    using tavrin::themeColour;
}

//==============================================================================
ChordJsonOverlayLayout ChordJsonOverlayLayout::forBounds (juce::Rectangle<int> bounds)
{
    const auto x = bounds.getX();
    const auto y = bounds.getY();
    // The panel content sits 50 in from each side and never goes below zero: an overlay 400 wide
    // gets a content width of 300.
    const auto contentWidth = juce::jmax (bounds.getWidth() - 2 * contentInset, 0);
    const auto innerHeight = juce::jmax (bounds.getHeight() - 2 * margin, 0);
    // The header shrinks with a short overlay but never exceeds 55.
    const auto header = juce::jmin (innerHeight, headerHeight);
    const auto left = x + contentInset;
    const auto right = left + contentWidth;

    ChordJsonOverlayLayout layout;

    const auto buttonTop = y + 44;
    // With the full 55 header the buttons are 27 high, starting 44 below the top, that is 14 into
    // the panel.
    const auto buttonHeight = juce::jmax (header - 28, 0);
    const auto closeWidth = juce::jmin (70, contentWidth);
    layout.closeButton = { right - closeWidth, buttonTop, closeWidth, buttonHeight };

    // APPLY is at most 90 wide and gets only what is left after Close and a 10 gap; with a content
    // width of 300 it is 90 and ends 80 left of the content's right edge.
    const auto applyWidth = juce::jlimit (0, 90, contentWidth - closeWidth - 10);
    layout.applyButton = { layout.closeButton.getX() - 10 - applyWidth, buttonTop, applyWidth, buttonHeight };

    const auto fieldTop = y + 44 + header;
    // Worked for a 400 by 400 overlay: inner height 340, header 55, body 340 - 55 - 28 = 257, so
    // the field is 257 - 32 - 8 = 217 high and the status row starts 225 below the field's top,
    // leaving the 8 gap.
    const auto body = juce::jmax (innerHeight - header - 28, 0);
    layout.textField = { left, fieldTop, contentWidth, juce::jmax (body - statusRowHeight - fieldToStatusGap, 0) };

    const auto rowHeight = juce::jmin (statusRowHeight, body);
    layout.statusRow = { left, fieldTop + body - rowHeight, contentWidth, rowHeight };

    // The paste column is the last 28 pixels of the status row, clamped so it never starts left of
    // the content.
    const auto pasteColumn = layout.statusRow.withLeft (juce::jmax (left, right - pasteColumnWidth));
    layout.pasteButton = juce::Rectangle<int> (pasteButtonSize, pasteButtonSize).withCentre (pasteColumn.getCentre());

    // The label starts 8 in and stops short of the paste column with 16 to spare.
    const auto labelWidth = contentWidth - pasteColumnWidth - 8 - 16;
    layout.statusLabel = { left + 8, layout.statusRow.getY(), juce::jmax (labelWidth, 0), rowHeight };

    // The hint, 112 by 22, sits 6 left of the Paste button and is centred on it vertically.
    layout.pasteHint = { layout.pasteButton.getX() - 6 - 112, layout.pasteButton.getCentreY() - 11, 112, 22 };
    return layout;
}

//==============================================================================
ChordJsonOverlay::ChordJsonOverlay()
{
    jsonEditor.setMultiLine (true, true);
    jsonEditor.setReturnKeyStartsNewLine (true);
    jsonEditor.setScrollbarsShown (true);
    jsonEditor.setFont (tavrin::makeMonospacedFont (13.0f));
    jsonEditor.onEscapeKey = [this] { closeOverlay(); };
    // The filter is not handed over (false): wrapGuard is a member, and the overlay owns it.
    jsonEditor.setInputFilter (&wrapGuard, false);
    // setJsonText writes without notification, so this runs only for the user's own edits; those
    // drop the held text unless the field still shows the note.
    jsonEditor.onTextChange = [this]
    {
        // Typing over the note about held text starts a text of the user's own.
        if (jsonEditor.getText() != heldNote)
        {
            heldText = {};
            heldNote = {};
        }

        // Wrapping is switched back on here once the edited text has no run too long for it;
        // WrapGuard only ever switches it off.
        if (! wordWrap && suitsWordWrap (jsonEditor.getText()))
            setWordWrap (true);
    };
    addAndMakeVisible (jsonEditor);

    for (auto* button : { &applyButton, &closeButton })
    {
        button->setMouseCursor (juce::MouseCursor::PointingHandCursor);
        addAndMakeVisible (*button);
    }

    applyButton.onClick = [this] { parseChordPresetJson(); };
    closeButton.onClick = [this] { closeOverlay(); };

    pasteButton.setTooltip ("Paste recognized Veltrane JSON from clipboard");
    pasteButton.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    pasteButton.onClick = [this] { pasteFromClipboard(); };
    // The hint follows the button's hover state, so it needs no timer.
    pasteButton.onStateChange = [this] { updatePasteHint(); };
    addAndMakeVisible (pasteButton);

    pasteHint.setText ("Paste from clipboard", juce::dontSendNotification);
    pasteHint.setFont (tavrin::makeFont (12.0f));
    pasteHint.setJustificationType (juce::Justification::centred);
    pasteHint.setInterceptsMouseClicks (false, false);
    // Added hidden; updatePasteHint shows it while the pointer is over Paste.
    addChildComponent (pasteHint);

    statusLabel.setFont (tavrin::makeFont (14.0f, true));
    statusLabel.setJustificationType (juce::Justification::centredLeft);
    addAndMakeVisible (statusLabel);

    // Runs last, when every child it colours exists.
    applyTheme();
}

ChordJsonOverlay::~ChordJsonOverlay()
{
    // The outline timer holds a safe pointer, so nothing else calls back into a closed overlay.
    pasteButton.onStateChange = nullptr;
    // wrapGuard is declared after jsonEditor and so is destroyed first; detaching it and the
    // callbacks keeps the editor from reaching a destroyed filter or the overlay while it is torn
    // down.
    jsonEditor.onEscapeKey = nullptr;
    jsonEditor.onTextChange = nullptr;
    jsonEditor.setInputFilter (nullptr, false);
}

//==============================================================================
namespace
{
    /** Whether no unbroken run of the text is longer than maxRun characters, and the text not longer
        than maxLength. */
    bool withinRuns (const juce::String& text, int maxRun, int maxLength)
    {
        int run = 0, length = 0;

        for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
        {
            // run counts non-space characters since the last whitespace: for "ab cd" with maxRun 2
            // it goes 1, 2, 0, 1, 2 and passes, while "abc" fails at its third letter.
            run = p.isWhitespace() ? 0 : run + 1;

            if (run > maxRun || ++length > maxLength)
                return false;
        }

        return true;
    }
}

bool ChordJsonOverlay::suitsWordWrap (const juce::String& text)
{
    // The length limit is the largest int, so only the run length decides.
    return withinRuns (text, maxWrappedRun, std::numeric_limits<int>::max());
}

bool ChordJsonOverlay::suitsField (const juce::String& text)
{
    return withinRuns (text, maxShownRun, maxShownLength);
}

juce::String ChordJsonOverlay::WrapGuard::filterNewText (juce::TextEditor& editor, const juce::String& newInput)
{
    // Typed or pasted with the keyboard: text the field could not take quickly is refused whole (the
    // Paste button holds a recognised preset of any accepted size).
    const auto resulting = editor.getTotalNumChars() - editor.getHighlightedRegion().getLength() + newInput.length();

    if (resulting > maxShownLength || ! suitsField (newInput))
    {
        owner.reportError ("Too large to paste into the field. Use the Paste button.");
        // The field puts back what was selected, so the refused paste changes nothing.
        return editor.getHighlightedText();
    }

    // Wrap is turned off before the long run goes in, so the editor never has to wrap it.
    if (owner.wordWrap && ! suitsWordWrap (newInput))
        owner.setWordWrap (false);

    return newInput;
}

void ChordJsonOverlay::setWordWrap (bool shouldWrap)
{
    wordWrap = shouldWrap;
    // The second argument of setMultiLine is word wrap; the field always stays multi-line.
    jsonEditor.setMultiLine (true, wordWrap);
}

void ChordJsonOverlay::setJsonText (const juce::String& text)
{
    const auto shown = suitsField (text);
    heldText = shown ? juce::String() : text;
    heldNote = shown ? juce::String()
                     : "This text is too large to show here (" + juce::String ((text.getNumBytesAsUTF8() + 1023) / 1024)
                         + " KB). APPLY reads it as it is; typing here replaces it.";

    const auto& fieldText = shown ? text : heldNote;
    const auto wrap = suitsWordWrap (fieldText);

    // Wrapping is switched on only once the old text is gone: it may be the long run itself.
    if (wrap != wordWrap)
        jsonEditor.clear();

    setWordWrap (wrap);
    // No notification, so onTextChange does not fire and cannot drop the held text just stored.
    jsonEditor.setText (fieldText, false);
}

bool ChordJsonOverlay::isHoldingText() const
{
    // Only while the field still shows the note: text set into the field directly replaces the held text.
    return heldText.isNotEmpty() && jsonEditor.getText() == heldNote;
}

juce::String ChordJsonOverlay::getJsonText() const
{
    return isHoldingText() ? heldText : jsonEditor.getText();
}

//==============================================================================
void ChordJsonOverlay::parseChordPresetJson()
{
    const auto reading = readChordPresetText (getJsonText());

    if (reading.error.isNotEmpty())
    {
        reportError (reading.error);
        return;
    }

    // checkPresets is optional; without it, every text that parses is handed on.
    if (checkPresets)
        if (const auto refusal = checkPresets (reading.presets, reading.isPalette); refusal.isNotEmpty())
        {
            reportError (refusal);
            return;
        }

    if (reading.isPalette)
    {
        if (onPaletteApplied)
            onPaletteApplied (reading.presets);
    }
    else if (onPresetApplied)
    {
        onPresetApplied (reading.presets.front());
    }

    // The overlay hides only after a successful APPLY; every error path above returns with it
    // open.
    closeOverlay();
}

void ChordJsonOverlay::pasteFromClipboard()
{
    // Without a clipboardText callback the text read is empty.
    const auto text = clipboardText ? clipboardText() : juce::String();

    if (! isRecognizedPresetJson (text))
    {
        reportError ("Clipboard JSON is not recognized by Veltrane.");
        jsonEditor.grabKeyboardFocus();
        return;
    }

    statusLabel.setText ({}, juce::dontSendNotification);
    // Bumping the count stops a pending outline timer from acting, and the outline is cleared at
    // once.
    ++errorCount;
    setErrorOutline (false);
    // Goes through setJsonText rather than the keyboard path, so WrapGuard's size limit does not
    // apply: a recognised preset of any size is taken, and held when the field cannot show it.
    setJsonText (text);
    jsonEditor.grabKeyboardFocus();
    resized();
}

void ChordJsonOverlay::reportError (const juce::String& message)
{
    statusLabel.setText (message, juce::dontSendNotification);
    setErrorOutline (true);

    // Each report gets its own number, and its timer clears the outline only if no report came
    // after: with two errors 200 ms apart, the first timer finds the count moved on and the
    // outline stays red until 500 ms after the second.
    const auto report = ++errorCount;
    juce::Timer::callAfterDelay (errorOutlineMilliseconds, [safe = juce::Component::SafePointer<ChordJsonOverlay> (this), report]
    {
        if (safe != nullptr && safe->errorCount == report)
            safe->setErrorOutline (false);
    });
}

void ChordJsonOverlay::setErrorOutline (bool shouldShowError)
{
    errorOutline = shouldShowError;

    // The field has the focus after Paste, and a focused field draws its focus outline: both turn red,
    // or the error would not show where the user is looking.
    const auto outline = errorOutline ? themeColour (tavrin::theme::red) : themeColour (tavrin::theme::surface2);
    const auto focused = errorOutline ? themeColour (tavrin::theme::red) : tavrin::focusRingColour();
    jsonEditor.setColour (juce::TextEditor::outlineColourId, outline);
    jsonEditor.setColour (juce::TextEditor::focusedOutlineColourId, focused);
    jsonEditor.repaint();
}

void ChordJsonOverlay::closeOverlay()
{
    // Hidden first, so onClosed already sees the overlay hidden.
    setVisible (false);

    if (onClosed)
        onClosed();
}

void ChordJsonOverlay::updatePasteHint()
{
    const auto over = pasteButton.isOver();
    pasteHint.setVisible (over);

    // toFront (false) raises the hint above the field without taking keyboard focus.
    if (over)
        pasteHint.toFront (false);
}

//==============================================================================
juce::String ChordJsonOverlay::pasteIconSvg (juce::Colour stroke)
{
    // The colour's hex text goes in without alpha and in lower case; the paths are fixed.
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\" fill=\"none\""
           " stroke=\"#" + stroke.toDisplayString (false).toLowerCase() + "\" stroke-width=\"2\""
           " stroke-linecap=\"round\" stroke-linejoin=\"round\">"
           "<path d=\"M9 4h6\"/>"
           "<path d=\"M10 2h4a2 2 0 0 1 2 2v2H8V4a2 2 0 0 1 2-2Z\"/>"
           "<path d=\"M8 5H6a2 2 0 0 0-2 2v12a2 2 0 0 0 2 2h12a2 2 0 0 0 2-2V7a2 2 0 0 0-2-2h-2\"/>"
           "<path d=\"M8 12h8\"/>"
           "<path d=\"M8 16h5\"/>"
           "</svg>";
}

void ChordJsonOverlay::rebuildPasteIcon()
{
    juce::XmlDocument document (pasteIconSvg (themeColour (tavrin::theme::text)));

    // If the SVG does not parse, the previous icon stays.
    if (const auto svg = document.getDocumentElement())
        pasteIcon = juce::Drawable::createFromSVG (*svg);

    pasteButton.setImages (pasteIcon.get());
}

void ChordJsonOverlay::applyTheme()
{
    using namespace tavrin::theme;
    const auto surface = themeColour (surface0);

    jsonEditor.setColour (juce::TextEditor::backgroundColourId, themeColour (mantle));
    const auto fieldText = tavrin::ensureContrast (themeColour (mauve), surface, 4.5f);
    jsonEditor.setColour (juce::TextEditor::textColourId, fieldText);
    // setColour only colours new text, so the text already in the field is recoloured too.
    jsonEditor.applyColourToAllText (fieldText);
    // Reapplies the outline colours for the new theme and keeps whatever error state is showing.
    setErrorOutline (errorOutline);

    applyButton.setColour (juce::TextButton::buttonColourId, surface);
    applyButton.setColour (juce::TextButton::textColourOffId, tavrin::accentTextColour());
    applyButton.setColour (juce::TextButton::textColourOnId, tavrin::accentTextColour());

    const auto closeText = tavrin::readableTextColour (themeColour (text), surface, { surface }, 4.5f, 1.0f);
    closeButton.setColour (juce::TextButton::buttonColourId, surface);
    closeButton.setColour (juce::TextButton::textColourOffId, closeText);
    closeButton.setColour (juce::TextButton::textColourOnId, closeText);

    statusLabel.setColour (juce::Label::textColourId, tavrin::ensureContrast (themeColour (red), surface, 4.5f));

    pasteHint.setColour (juce::Label::backgroundColourId, surface);
    pasteHint.setColour (juce::Label::outlineColourId, themeColour (overlay2));
    pasteHint.setColour (juce::Label::textColourId, themeColour (text));

    pasteButton.setColour (juce::DrawableButton::backgroundColourId, juce::Colours::transparentBlack);
    pasteButton.setColour (juce::DrawableButton::backgroundOnColourId, juce::Colours::transparentBlack);
    // The stroke colour is written into the SVG, so the icon is rebuilt on each theme change.
    rebuildPasteIcon();

    repaint();
}

//==============================================================================
void ChordJsonOverlay::paint (juce::Graphics& g)
{
    using namespace tavrin::theme;
    const auto& theme = tavrin::currentTheme();
    const auto bounds = getLocalBounds();
    const auto x = (float) bounds.getX();
    const auto y = (float) bounds.getY();
    const auto w = (float) bounds.getWidth();
    const auto h = (float) bounds.getHeight();

    // The scrim is the mantle colour at 94% in a dark theme and the text colour at 42% in a light
    // one.
    g.fillAll (theme.isDark ? theme.colour (mantle).withAlpha (0.94f) : theme.colour (text).withAlpha (0.42f));

    const juce::Rectangle<float> panel (x + margin, y + margin, juce::jmax (w - 2 * margin, 0.0f), juce::jmax (h - 2 * margin, 0.0f));
    g.setColour (theme.colour (mantle));
    g.fillRoundedRectangle (panel, 6.0f);

    // The band is rounded on top only: a rounded band, then its lower part square.
    g.setColour (theme.colour (base));
    g.fillRoundedRectangle (panel.withHeight ((float) headerHeight), 6.0f);
    // y + 36 is the panel top plus the 6 corner radius, and 49 more reaches the band's 55, so the
    // square part covers only the band's lower corners.
    g.fillRect (panel.getX(), y + 36.0f, panel.getWidth(), 49.0f);

    g.setColour (theme.colour (text));
    g.setFont (tavrin::makeFont (24.0f, true));
    g.drawText ("JSON Chord Preset", juce::Rectangle<float> (x + contentInset, y + margin, juce::jmax (w - 2 * contentInset, 0.0f), (float) headerHeight),
                juce::Justification::centredLeft, true);

    // Takes the status row from the same layout resized uses, so the bar lies under the label and
    // the Paste button.
    const auto statusBar = ChordJsonOverlayLayout::forBounds (bounds).statusRow.toFloat();
    g.setColour (theme.colour (surface0));
    g.fillRoundedRectangle (statusBar, 6.0f);
    g.setColour (theme.colour (overlay2));
    // Reduced by half a pixel so the 1-pixel stroke stays inside the bar.
    g.drawRoundedRectangle (statusBar.reduced (0.5f), 6.0f, 1.0f);

    // Still in overlay2: a 2-pixel panel border inset 1 from the panel, whose 62 is twice the
    // margin plus the inset on both sides.
    g.drawRoundedRectangle (x + margin + 1, y + margin + 1, juce::jmax (w - 62.0f, 0.0f), juce::jmax (h - 62.0f, 0.0f), 5.0f, 2.0f);
}

void ChordJsonOverlay::resized()
{
    const auto layout = ChordJsonOverlayLayout::forBounds (getLocalBounds());
    closeButton.setBounds (layout.closeButton);
    applyButton.setBounds (layout.applyButton);
    jsonEditor.setBounds (layout.textField);
    pasteButton.setBounds (layout.pasteButton);
    statusLabel.setBounds (layout.statusLabel);
    pasteHint.setBounds (layout.pasteHint);
}
