#pragma once

#include "editing/ChordEditPopoverLayout.h"
#include "editing/ChordEditState.h"
#include "editing/ContextualChordSuggestionButton.h"
#include "editing/PopoverButtons.h"
#include "editing/PopoverSuggestions.h"
#include "editing/PanelComponent.h"
#include "editing/SnapshotHistory.h"
#include "editing/ChordVocabulary.h"
#include "harmony/ProgressionTokens.h"
#include "mood/MoodTable.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

/** The panel in which a musician builds or changes one chord ("Chord Builder"): the chord as a large
    caption between its neighbours; in "Easy" mode five ranked ideas, in "Expert" mode chips for root,
    character and colour and the key's quick chords; in both a bass row, a length that can be stepped,
    typed or picked, "Rest", add before/after and "Remove", hold-to-preview, undo/redo, "Apply & Close"
    and "Cancel".

    It never changes the song: it reports the chord text through its callbacks and the editor keeps the
    draft. The editor owns one for its whole life, places it, installs the callbacks and opens it with
    `openForChord` or `openWithoutChord`. Message thread only; menu results hold a safe pointer. */
class ChordEditPopover : public PanelComponent,
                         private juce::Button::Listener
{
public:
    ChordEditPopover();
    ~ChordEditPopover() override;

    //==============================================================================
    /** The editor's callbacks; each is called only when set. */
    std::function<void (int chordIndex, const juce::String& chordText)> onApply;
    /** No control of the popover fires it; kept for the editor's handler. */
    std::function<void (int chordIndex, const juce::String& chordText, bool before)> onInsert;
    std::function<void()> onCancel;
    std::function<void (int chordIndex, const juce::String& chordText)> onDraftChanged;
    std::function<void (bool redo)> onUndoRedo;
    std::function<void()> onLayoutChanged;
    std::function<void()> onHoldStart;
    std::function<void()> onHoldEnd;
    std::function<void (int chordIndex, const juce::String& chordText)> onPreview;
    std::function<void()> onStopPreview;
    std::function<void (int chordIndex, bool before)> onInsertBeside;
    std::function<void (int chordIndex)> onRemove;

    //==============================================================================
    /** Shows the popover for one chord token; hideEditActions is set for a new chord not yet in the draft. */
    void openForChord (int chordIndex, const ProgressionToken& token, bool hideEditActions);

    /** Shows the "No chord selected" state. */
    void openWithoutChord();

    /** The key for fit tests, quick chords and ideas (an invalid root becomes "C"). */
    void setKey (const juce::String& keyRoot, const juce::String& scaleName);

    /** The draft around the edited chord: the tokens, where the chord stands, whether it replaces the
        token there (else it is inserted there) and the mood the ideas follow. */
    void setSuggestionContext (const std::vector<ProgressionToken>& tokens, int tokenPosition, bool editingExisting,
                               const juce::String& moodName);

    /** Rebuilds the ranked ideas for the current context and key. */
    void rebuildSuggestions();

    /** The chord token text of the current controls. */
    juce::String getChordText() const;

    /** Re-colours every control from the current theme (the editor calls it on every theme change). */
    void applyTheme();

    //==============================================================================
    /** Where the ranked ideas come from; by default the popover's own mood table. */
    void setSuggestionSource (SuggestionSource source);

    /** How text is measured for the layout; by default the fonts it draws with. */
    void setTextWidthMeasure (TextWidthMeasure measure);

    /** Shows a popup menu anchored to a target and hands its result on; by default asynchronously, placed
        inside the editor with placePopupInHost. */
    using MenuPresenter = std::function<void (const juce::PopupMenu& menu, juce::Component& target,
                                              std::function<void (int result)> onResult)>;
    void setMenuPresenter (MenuPresenter presenter);

    //==============================================================================
    /** The menus and what their results do (result k picks entry k - 1). */
    juce::PopupMenu buildQuickChordsMenu() const;
    juce::PopupMenu buildBassMenu() const;
    juce::PopupMenu buildMoreColoursMenu() const;
    juce::PopupMenu buildDurationMenu() const;
    void applyQuickChord (int index);
    void selectBassChoice (int index);
    void selectMoreColour (int index);
    void selectDurationChip (int index);

    //==============================================================================
    int getChordIndex() const noexcept { return chordIndex; }
    bool hasChordSelected() const noexcept { return hasChord; }
    bool isExpertMode() const noexcept { return expertMode; }
    int getSuggestionOffset() const noexcept { return suggestionOffset; }
    const ChordEditState& getState() const noexcept { return state; }
    const std::vector<BassChipChoice>& getBassChoices() const noexcept { return bassChoices; }
    const std::vector<ChordChoice>& getQuickChoices() const noexcept { return quickChoices; }
    const std::vector<PopoverSuggestion>& getSuggestions() const noexcept { return suggestions; }
    const ChordEditLayout& getLayout() const noexcept { return layout; }

    /** The popover's own chord-text history (used by the keys when the editor installs no onUndoRedo). */
    using History = SnapshotHistory<juce::String, std::equal_to<juce::String>>;
    const History& getHistory() const noexcept { return history; }

    /** The neighbours' texts shown beside the caption ("Rest" for a rest, empty when there is none). */
    juce::String previousNeighbourText() const;
    juce::String nextNeighbourText() const;

    //==============================================================================
    void paint (juce::Graphics& g) override;
    void resized() override;
    bool keyPressed (const juce::KeyPress& key) override;

    //==============================================================================
    // The controls, public so the editor's tests and screenshots can reach them.
    ShortcutTextButton shorterButton { juce::String::fromUTF8 ("\xe2\x88\x92") };
    ShortcutTextEditor lengthField;
    ShortcutTextButton longerButton { "+" };
    QuietChipButton restButton { "Rest" };
    std::array<ContextualChordSuggestionButton, 5> suggestionRows;
    juce::TextButton moreIdeasButton { juce::String::fromUTF8 ("More ideas \xe2\x80\xba") };
    QuietChipButton addBeforeButton { "+" }, addAfterButton { "+" }, removeButton { "Remove" };
    std::array<QuietChipButton, 5> bassChips;
    std::array<juce::TextButton, 12> rootChips;
    std::array<juce::TextButton, 7> qualityChips;
    std::array<juce::TextButton, 7> extensionChipButtons; ///< the six extension chips, then "More"
    juce::TextButton easyButton { "Easy" }, expertButton { "Expert" };
    juce::TextButton quickChordsButton { "Quick chords in C Major" };
    HoldToPreviewButton previewButton;
    juce::TextButton applyButton { "Apply & Close" }, cancelButton { "Cancel" };

private:
    void buttonClicked (juce::Button* button) override;

    // Opening, visibility and state
    void setRestSilently (bool rest);
    void updateControlVisibility (bool showChord);
    void updateRestState();
    void rebuildPickerChips();
    void refreshChipStates();
    void refreshBassChoices();
    void refreshQuickChords();
    void refreshSuggestions();
    void afterPartsChanged();

    // Ideas
    void applySuggestion (int row);
    void holdSuggestion (int row);
    void showMoreIdeas();
    void endSuggestionHolds();

    // Length
    juce::String currentDurationText() const;
    void stepDuration (bool up);
    void setDuration (const juce::String& text);
    void updateDurationControls();
    void commitDurationText();
    void showLengthAsTyped();

    // Changes, history, commit
    void notifyDraftChanged();
    bool stepHistory (bool redo);
    void resetHistory();
    void loadChordText (const juce::String& text);
    void commit();
    void showMenu (const juce::PopupMenu& menu, juce::Component& target, std::function<void (int)> onResult);

    ChordEditLayoutInput layoutInput() const;

    //==============================================================================
    ChordEditState state;
    std::vector<BassChipChoice> bassChoices;
    std::vector<PopoverSuggestion> suggestions;
    std::vector<ChordChoice> quickChoices;

    MoodTable moodTable;
    SuggestionSource suggestionSource;
    TextWidthMeasure textWidth;
    MenuPresenter menuPresenter;

    SuggestionDraft draft; ///< tokens, position, mood (the key is the state's)

    int chordIndex = -1;
    int suggestionOffset = 0;
    bool hideEditActions = false;
    bool expertMode = false;
    bool hasChord = true;
    bool suppressDraftNotify = false;
    bool suppressComboNotify = false;
    bool loadingChordText = false;

    History history;
    ChordEditLayout layout;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChordEditPopover)
};
