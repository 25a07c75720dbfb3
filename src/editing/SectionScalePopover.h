#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The small popover under a section's chip that gives the section a scale of its own ("Apply" with the root
    and scale chosen in the two combo boxes) or lets it follow the song's scale again ("Song scale").
    Escape closes it, Return applies. Every close hides it, forgets the section and the user's combo choice,
    and calls onClosed; the owner changes the song in onApply. Message thread only. */
class SectionScalePopover : public juce::Component,
                            private juce::Button::Listener,
                            private juce::ComboBox::Listener
{
public:
    SectionScalePopover();
    ~SectionScalePopover() override;

    /** The section's scale is to change: its own root and scale (ownScale true), or the song's (false). */
    std::function<void (int sectionIndex, bool ownScale, const juce::String& root, const juce::String& scale)> onApply;

    /** The popover hid itself. */
    std::function<void()> onClosed;

    /** The section the popover edits (-1 for none). */
    void setSectionIndex (int index) noexcept { sectionIndex = index; }
    int getSectionIndex() const noexcept { return sectionIndex; }

    /** The heading drawn at the top, e.g. "Section B scale"; also the accessible title. */
    void setTitle (const juce::String& text);
    const juce::String& getHeading() const noexcept { return title; }

    /** Fills the popover from the section's key and the song's (called before showing and after changes of
        the song while shown). Roots that are not note names read "C", scale names are normalised. The combos
        follow the section's key unless the user has changed them since the popover opened. */
    void setScaleState (bool ownScale, const juce::String& sectionRootKey, const juce::String& sectionScaleName,
                        const juce::String& songRootKey, const juce::String& songScaleName);

    /** True when the combos name another key than the section has now. */
    bool hasChanges() const;

    /** True once the user changed a combo since the popover was filled. */
    bool hasUserChangedSelection() const noexcept { return userChangedSelection; }

    const juce::String& getSongRoot() const noexcept { return songRoot; }
    const juce::String& getSongScale() const noexcept { return songScale; }
    const juce::String& getSectionRoot() const noexcept { return sectionRoot; }
    const juce::String& getSectionScale() const noexcept { return sectionScale; }

    /** Hides the popover, forgets the section and the user's choice, and calls onClosed. */
    void close();

    /** Takes the keyboard focus when the popover shows and nothing in it has the focus. */
    void takeFocusIfNeeded();

    /** Recolours the buttons and combos from the current theme (the editor calls it on theme changes). */
    void applyTheme();

    juce::TextButton songScaleButton { "Song scale" };
    juce::TextButton applyButton { "Apply" };
    juce::ComboBox rootCombo;
    juce::ComboBox scaleCombo;

    /** The popover's size. */
    static constexpr int popoverWidth = 248, popoverHeight = 112;

    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void resized() override;

private:
    void buttonClicked (juce::Button* button) override;
    void comboBoxChanged (juce::ComboBox* box) override;
    void applyChoice();
    void followSongScale();
    void colourApplyButton();

    int sectionIndex = -1;
    bool sectionHasOwnScale = false;
    bool userChangedSelection = false;
    juce::String title;
    juce::String songRoot { "C" }, songScale { "Major" };
    juce::String sectionRoot { "C" }, sectionScale { "Major" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SectionScalePopover)
};

/** Where the popover goes in the editor's 600 x 860 content: under the anchor (the section's chip, or the row
    when the chip is hidden), 6 px below it, or 118 px above its top when it would pass 852; x kept within
    8..344 so it stays inside the content. */
juce::Rectangle<int> sectionScalePopoverBounds (juce::Rectangle<int> anchor);
