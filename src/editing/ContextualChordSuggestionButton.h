#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** One row of the chord edit popover's ideas: a roman-numeral label, the chord, a short reason and a
    badge. A quick click uses the idea; a press held for 250 ms plays it in context instead, until the
    release (which then does not click) or until the row hides.
    Message thread only; the hold timer is a message-thread timer. */
class ContextualChordSuggestionButton : public juce::TextButton,
                                        public juce::Timer
{
public:
    /** Badges, in the order the popover prefers them. */
    enum Badge
    {
        noBadge = 0,
        bestFit = 1,
        current = 2,
        outsideKey = 3
    };

    static constexpr int holdDelayMs = 250;

    ContextualChordSuggestionButton() = default;
    ~ContextualChordSuggestionButton() override;

    /** Called when a hold starts and when it ends. */
    std::function<void()> onHoldStart, onHoldEnd;

    void setTexts (const juce::String& label, const juce::String& chord, const juce::String& description);
    void setBadge (int newBadge);

    const juce::String& getLabelText() const noexcept { return labelText; }
    const juce::String& getChordText() const noexcept { return chordText; }
    const juce::String& getDescriptionText() const noexcept { return descriptionText; }
    int getBadge() const noexcept { return badge; }
    bool isHolding() const noexcept { return holding; }

    /** The badge's text: "Best fit", "Current", "Outside key", or empty. */
    static juce::String badgeText (int badge);

    /** Stops a pending hold and ends a running one (its release handler runs). */
    void endHold();

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void visibilityChanged() override;
    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;
    void timerCallback() override;

private:
    juce::String labelText, chordText, descriptionText;
    int badge = noBadge;
    bool holding = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ContextualChordSuggestionButton)
};

/** The colours of a suggestion row in a state. Message thread only (reads the theme). */
struct SuggestionButtonColours
{
    juce::Colour fill, backdrop, label, chord, description;
};

SuggestionButtonColours suggestionButtonColours (bool toggled, bool highlighted, bool down, bool holding);
