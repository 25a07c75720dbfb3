#pragma once

#include "editing/ChordPreset.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

/** Where the overlay's parts sit for a given size, in the overlay's own coordinates. */
struct ChordJsonOverlayLayout
{
    juce::Rectangle<int> closeButton, applyButton, textField, statusRow, pasteButton, statusLabel, pasteHint;

    /** The rectangles for an overlay of the given bounds; pure. */
    static ChordJsonOverlayLayout forBounds (juce::Rectangle<int> bounds);
};

/** The full-window overlay in which a chord preset, or a palette of them, is typed or pasted as JSON,
    checked and handed to the editor. The editor also fills it with the song as JSON when it opens it,
    so the song can be copied out. Bad text only ever gives a message in the status row and a short red
    outline; nothing is applied and the overlay stays open.

    The overlay changes nothing itself: it reports through the callbacks and hides itself after a
    successful APPLY, "Close" or Escape. Message thread only. */
class ChordJsonOverlay : public juce::Component
{
public:
    ChordJsonOverlay();
    ~ChordJsonOverlay() override;

    /** A single preset was read (APPLY). */
    std::function<void (const ChordPreset&)> onPresetApplied;
    /** An array was read (APPLY); every element is a valid preset, and the list may be empty. */
    std::function<void (const std::vector<ChordPreset>&)> onPaletteApplied;
    /** Checks what APPLY read (the presets, and whether they came as an array) before it is handed on: a
        non-empty answer is shown as the error, nothing is handed on and the overlay stays open. */
    std::function<juce::String (const std::vector<ChordPreset>&, bool)> checkPresets;
    /** The overlay hid itself. */
    std::function<void()> onClosed;

    /** Where Paste reads its text: the system clipboard unless replaced. */
    std::function<juce::String()> clipboardText { [] { return juce::SystemClipboard::getTextFromClipboard(); } };

    /** Puts text into the field without notification (the editor's song, or a paste). Use this rather
        than the field's setText: it keeps word wrap off for text with long unbroken runs, and text the
        field cannot take quickly (see suitsField) is held instead, with a note in the field saying so;
        APPLY then reads the held text. */
    void setJsonText (const juce::String& text);

    /** The text APPLY reads: the held text when there is one, else the field's. */
    juce::String getJsonText() const;

    /** Whether setJsonText held its text instead of showing it. */
    bool isHoldingText() const;

    /** Whether text may be word-wrapped: JUCE's text editor wraps unbroken runs in time that grows with
        their length (256 KiB of 1000-character runs take over a third of a second), so text holding a
        run longer than maxWrappedRun is shown unwrapped. Pure. */
    static bool suitsWordWrap (const juce::String& text);

    /** Whether the field can take the text in well under 100 ms (the benchmark
        setLargestAcceptedPresetText measures the largest text a paste may hold: close to a second): at
        most maxShownLength characters and no unbroken run over maxShownRun (an unwrapped run of 64 000
        letters takes JUCE seconds to lay out). Pure. */
    static bool suitsField (const juce::String& text);

    /** The longest unbroken run that is still word-wrapped. */
    static constexpr int maxWrappedRun = 128;
    /** The most characters the field shows. */
    static constexpr int maxShownLength = 256 * 1024;
    /** The longest unbroken run the field shows. */
    static constexpr int maxShownRun = 16 * 1024;

    /** Reads the field's text and applies it: the APPLY button. */
    void parseChordPresetJson();

    /** Reads the clipboard and takes its text when it is a preset or a palette: the Paste button. */
    void pasteFromClipboard();

    /** Re-colours everything from the current theme; the editor calls it on every theme change. */
    void applyTheme();

    /** Whether the field wraps its lines (see suitsWordWrap). */
    bool isWordWrapping() const noexcept { return wordWrap; }

    /** Whether the field's outline shows a recent error. */
    bool isShowingErrorOutline() const noexcept { return errorOutline; }

    void paint (juce::Graphics& g) override;
    void resized() override;

    //==============================================================================
    /** The JSON text field. */
    juce::TextEditor jsonEditor;
    juce::TextButton applyButton { "APPLY" };
    juce::TextButton closeButton { "Close" };
    juce::DrawableButton pasteButton { "Paste", juce::DrawableButton::ImageFitted };
    /** "Paste from clipboard", shown only while the pointer is over the Paste button. */
    juce::Label pasteHint;
    /** The last error, or nothing. */
    juce::Label statusLabel;

    /** The Paste icon, a clipboard with two lines of text, as an SVG document stroked in `stroke`. Pure. */
    static juce::String pasteIconSvg (juce::Colour stroke);

    /** How long a reported error keeps the outline red. */
    static constexpr int errorOutlineMilliseconds = 500;

private:
    void reportError (const juce::String& message);
    void setErrorOutline (bool shouldShowError);
    void closeOverlay();
    void updatePasteHint();
    void rebuildPasteIcon();

    /** Turns word wrap off before text with a very long run goes into the field (typing, pasting). */
    struct WrapGuard : juce::TextEditor::InputFilter
    {
        explicit WrapGuard (ChordJsonOverlay& overlay) : owner (overlay) {}
        juce::String filterNewText (juce::TextEditor& editor, const juce::String& newInput) override;
        ChordJsonOverlay& owner;
    };

    void setWordWrap (bool shouldWrap);

    WrapGuard wrapGuard { *this };
    bool wordWrap = true;
    /** Text too large for the field, read by APPLY, and the note the field shows in its place; both empty
        when the field holds the text. */
    juce::String heldText, heldNote;

    bool errorOutline = false;
    /** Counts reports, so only the newest one's timer puts the outline back. */
    int errorCount = 0;
    std::unique_ptr<juce::Drawable> pasteIcon;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChordJsonOverlay)
};
