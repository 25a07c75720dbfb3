#pragma once

#include "harmony/ChordEvent.h"
#include "harmony/ProgressionTokens.h"
#include "processor/compile/CompiledTypes.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

/** A token-by-token copy of the selected section's progression with the compiled chords' spans, kept in step
    with the piano roll. The editor keeps it as a hidden child with empty bounds, so it draws nothing and takes
    no input; it holds what it is fed, and its callbacks (wired by the editor) are never called by it.
    Message thread only. */
class ProgressionStripComponent : public juce::Component
{
public:
    ProgressionStripComponent();
    ~ProgressionStripComponent() override;

    /** One compiled chord's place in the section, in bars. */
    struct ChordSpan
    {
        float startBars = 0.0f;
        float lengthBars = 0.0f;

        bool operator== (const ChordSpan& other) const noexcept
        {
            return startBars == other.startBars && lengthBars == other.lengthBars;
        }
    };

    //==============================================================================
    std::function<void (int index, juce::Component* source, juce::Point<int> position)> onChordPressed;
    std::function<void (int index, juce::Component* source, juce::Point<int> position)> onChordDragged;
    std::function<void (int index, juce::Component* source, juce::Point<int> position)> onChordReleased;
    std::function<void (int index)> onHoverChanged;
    std::function<void (int index)> onChordActivated;
    std::function<void (int index, juce::Component* source, juce::Point<int> screenPosition)> onChordContextMenu;
    std::function<void()> onEmptyStripClicked;

    //==============================================================================
    /** Replaces the tokens; a selection that no longer names a token is cleared. */
    void setTokens (std::vector<ProgressionToken> newTokens);
    /** One span per chord of a compiled draft. */
    void setChordSpans (const CompiledProgression& compiled);
    /** One span per chord event (the tick's rebuild from the viewed section's chords). */
    void setChordSpans (const std::vector<ChordEvent>& events);
    /** The width the piano roll's chord columns have; repaints when it changes. */
    void setMaxContentWidth (int width);
    /** Set by the editor's hover and selection code; the editor repaints. */
    void setHoveredIndex (int index)   { hoveredIndex = index; }
    void setSelectedIndex (int index)  { selectedIndex = index; }
    /** Set with the component's enabled state by the sync-mode controls. */
    void setInteractive (bool shouldTakeClicks)   { interactive = shouldTakeClicks; }

    const std::vector<ProgressionToken>& getTokens() const noexcept   { return tokens; }
    const std::vector<ChordSpan>& getChordSpans() const noexcept       { return chordSpans; }
    int getMaxContentWidth() const noexcept                            { return maxContentWidth; }
    int getHoveredIndex() const noexcept                               { return hoveredIndex; }
    int getSelectedIndex() const noexcept                              { return selectedIndex; }
    bool isInteractive() const noexcept                                { return interactive; }

private:
    std::vector<ProgressionToken> tokens;
    std::vector<ChordSpan> chordSpans;
    int maxContentWidth = 0;
    int hoveredIndex = -1, selectedIndex = -1;
    bool interactive = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ProgressionStripComponent)
};
