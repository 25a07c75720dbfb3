#pragma once

#include "editing/ChordEditState.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <functional>
#include <vector>

/** Measures one line of text: its width in logical pixels at a height, bold or plain. */
using TextWidthMeasure = std::function<float (const juce::String& text, float height, bool bold)>;

/** The measure the popover draws with (JUCE 7 fonts, through the kit's font adaptor). */
TextWidthMeasure fontTextWidth();

/** What the chord edit popover's layout depends on. */
struct ChordEditLayoutInput
{
    int width = 0, height = 0;
    bool hasChord = true;
    bool expertMode = false;
    bool removeVisible = true;
    juce::String caption;                 ///< the preview button's caption
    std::vector<BassChipChoice> bassChoices;  ///< "Other" last
    juce::String bass { "None" };         ///< the current bass note
};

/** Every rectangle of the chord edit popover, in its own logical pixels; an empty rectangle hides a
    control's place. Chip arrays follow their tables: root chips by pitch class, quality chips in
    `qualityFamilies` order, extension chips in `extensionChips` order with "More" last. */
struct ChordEditLayout
{
    juce::Rectangle<int> cancel, apply, easy, expert;
    int contentX = 0, contentWidth = 0, offset = 0;

    juce::Rectangle<int> preview, addBefore, addAfter;
    juce::Rectangle<int> remove, rest, lengthGroup, shorter, lengthField, longer, lengthLabel, bassLabel;

    std::array<juce::Rectangle<int>, 5> bassChips;
    juce::String otherText;   ///< the "Other" chip's text
    bool otherOn = false;     ///< the chosen bass is on no placed chip

    std::array<juce::Rectangle<int>, 12> rootChips;
    std::array<juce::Rectangle<int>, 7> qualityChips, extensionChips;
    juce::Rectangle<int> quickChords;

    juce::Rectangle<int> moreIdeas;
    std::array<juce::Rectangle<int>, 5> suggestionRows;
};

/** The layout for a size, mode and chord. Pure: text widths come only from the measure.
    Message thread in practice. */
ChordEditLayout layOutChordEditPopover (const ChordEditLayoutInput& input, const TextWidthMeasure& measure);

/** The width of a quiet chip for its text: the text at 12.5 px plus 18. */
int quietChipWidth (const juce::String& text, const TextWidthMeasure& measure);
