#pragma once

#include "editing/ChoiceList.h"

#include <juce_core/juce_core.h>

#include <vector>

struct ProgressionToken;

/** One bass choice of the chord edit popover: its chip label, the bass note it writes ("None" keeps the
    root, empty asks for any note) and its tooltip. */
struct BassChipChoice
{
    juce::String label;
    juce::String note;
    juce::String tooltip;

    bool operator== (const BassChipChoice& other) const
    {
        return label == other.label && note == other.note && tooltip == other.tooltip;
    }
};

/** The chord the popover is editing, held in four choice lists (root, quality family, extension, bass)
    with its rest flag, length, marker and the key it is judged in; and the chord text, caption, summary
    and bass choices they give. The popover's widgets only mirror it.

    Every list is filled with the notes or families that fit the key first, so what belongs to the key
    comes first wherever they are offered. Pure data and functions; message thread only. */
class ChordEditState
{
public:
    /** Lists filled for a C major chord with no bass, in C Major, first items selected. */
    ChordEditState();

    //==============================================================================
    /** The key for fit tests: a root that is no note name becomes "C"; the scale name is normalised. */
    void setKey (const juce::String& newKeyRoot, const juce::String& newScaleName);

    /** Refills all four lists for the key and selects the given parts (empty root "C", empty bass "None"). */
    void setChordParts (const juce::String& root, const juce::String& suffix, const juce::String& bass);

    /** Selects the family and extension of a suffix. An unknown suffix becomes a family of its own, so the
        text survives ("foo" stays "foo"), with the extension "None". */
    void selectQuality (const juce::String& suffix);

    /** Refills the extension list with the family's extensions in table order and selects one. */
    void fillExtensionChoices (const juce::String& family, const juce::String& extension);

    /** Takes a parsed token's parts: rest, root, quality, bass, length, marker and whether it wrote its
        length. The lists keep their order until the next setChordParts. */
    void loadToken (const ProgressionToken& token);

    //==============================================================================
    juce::String root() const { return rootList.getText().trim(); }
    juce::String family() const { return qualityList.getText().trim(); }
    juce::String extension() const { return extensionList.getText().trim(); }
    /** The bass list's text, "None" when empty. */
    juce::String bass() const;

    /** The suffix the family and extension give: the table row's suffix; without a row, empty for the
        major family and the family text itself otherwise. */
    juce::String selectedSuffix() const;

    /** A chord text from parts, with this state's bass, marker and length: "R" for a rest, else root,
        suffix, "/" + bass, marker; then ":" + length when the token wrote one or it is not "1". */
    juce::String composeChordText (const juce::String& chordRoot, const juce::String& suffix, bool isRest,
                                   const juce::String& fieldText) const;

    /** The chord text of the current parts; `fieldText` is what the length field shows. */
    juce::String chordText (const juce::String& fieldText) const;

    /** The preview button's caption: "REST", or the chord without its length. */
    juce::String previewCaption() const;

    /** "C + Min + 7" (the extension left out when "None"), "Silence" for a rest. */
    juce::String summary() const;

    /** Whether the chord belongs to the key: a rest does; else its tones and its bass note must. */
    bool fitsKey() const;

    /** The bass chips' rows for the current chord: root, third, fifth or seventh, the key's tonic as a
        pedal, and "Other" last. Empty for a rest or a root that is no note name. */
    std::vector<BassChipChoice> bassChoices() const;

    //==============================================================================
    ChoiceList rootList, qualityList, extensionList, bassList;

    bool rest = false;
    juce::String durationText { "1" };
    bool explicitDuration = false;
    juce::String markerText;

    juce::String keyRoot { "C" };
    juce::String scaleName { "Major" };

private:
    void fillNotes (ChoiceList& list, int firstId);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChordEditState)
};
