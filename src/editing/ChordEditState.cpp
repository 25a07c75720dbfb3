/*
 * Holds the chord being edited in four choice lists and turns their selections back into chord
 * text, a preview caption, a summary, a key-fit answer and bass chip rows. setKey only stores the
 * key; the lists are reordered for it by the next setChordParts, which rebuilds the root, bass and
 * quality lists and then lets selectQuality refill the extension list for the chosen family.
 * loadToken only selects within the lists as they stand. Every reader trims the list text, and
 * "None" stands for no bass throughout.
 */
#include "editing/ChordEditState.h"

#include "editing/ChordLength.h"
#include "editing/ChordVocabulary.h"
#include "harmony/ProgressionTokens.h"
#include "processor/model/ScaleTable.h"

#include <algorithm>

namespace
{
    const juce::String noBass { "None" };

    bool contains (const std::vector<int>& tones, int tone)
    {
        return std::find (tones.begin(), tones.end(), tone) != tones.end();
    }

    juce::String noteAbove (int rootClass, int semitones)
    {
        // The modulo wraps past the last name: a root class of 9 plus a major third of 4 gives 13
        // % 12 = 1, the second name in the list.
        return noteNameList()[(rootClass + semitones) % 12];
    }
}

ChordEditState::ChordEditState()
{
    // Fills the lists for the default key, then selects the first item of each list outright,
    // whatever the text selections chose.
    setChordParts ("C", {}, noBass);
    rootList.setSelectedIndex (0);
    qualityList.setSelectedIndex (0);
    extensionList.setSelectedIndex (0);
    bassList.setSelectedIndex (0);
}

void ChordEditState::setKey (const juce::String& newKeyRoot, const juce::String& newScaleName)
{
    // A root whose pitch class comes back negative is no note name and falls back to "C"; a valid
    // root is stored trimmed.
    keyRoot = noteNameToPitchClass (newKeyRoot) >= 0 ? newKeyRoot.trim() : juce::String ("C");
    scaleName = normaliseScaleName (newScaleName);
}

void ChordEditState::fillNotes (ChoiceList& list, int firstId)
{
    const auto& names = noteNameList();
    int id = firstId;

    // Two passes put the notes that fit the key first and the rest after, while the ids keep
    // counting across both, so each note gets one id with no gap; the bass list starts at 2
    // because id 1 is already "None".
    for (const bool fitting : { true, false })
        for (int pitchClass = 0; pitchClass < names.size(); ++pitchClass)
            if (noteFitsKey (keyRoot, scaleName, pitchClass) == fitting)
                list.addItem (names[pitchClass], id++);
}

void ChordEditState::setChordParts (const juce::String& root, const juce::String& suffix, const juce::String& bassNote)
{
    rootList.clear();
    // The root list must be filled and selected before the quality list, because the quality fit
    // test below reads the selected root.
    fillNotes (rootList, 1);
    const auto trimmedRoot = root.trim();
    rootList.selectText (trimmedRoot.isEmpty() ? juce::String ("C") : trimmedRoot);

    bassList.clear();
    bassList.addItem (noBass, 1);
    // "None" takes id 1 and the notes follow from id 2, so no bass is always the first bass item.
    fillNotes (bassList, 2);
    const auto trimmedBass = bassNote.trim();
    bassList.selectText (trimmedBass.isEmpty() ? noBass : trimmedBass);

    qualityList.clear();
    int id = 1;

    // The quality families are ordered the same way, fitting ones first; `this->` reaches the
    // member function, which the `root` parameter hides.
    for (const bool fitting : { true, false })
        for (const auto& family : qualityFamilyOrder())
            if (chordFitsKey (keyRoot, scaleName, this->root(), family) == fitting)
                qualityList.addItem (family, id++);

    // Comes last because it selects in the quality list just filled, and it rebuilds the extension
    // list for that family.
    selectQuality (suffix);
}

void ChordEditState::selectQuality (const juce::String& suffix)
{
    // A known suffix selects its table row's family and extension; otherwise the normalised suffix
    // becomes the family, and an empty one becomes "major".
    if (const auto* row = findSuffixRow (suffix))
    {
        qualityList.selectText (row->family);
        fillExtensionChoices (row->family, row->extension);
        return;
    }

    auto familyText = normaliseChordSuffix (suffix);

    if (familyText.isEmpty())
        familyText = "major";

    qualityList.selectText (familyText);
    fillExtensionChoices (familyText, "None");
}

void ChordEditState::fillExtensionChoices (const juce::String& familyText, const juce::String& extensionText)
{
    extensionList.clear();
    int id = 1;

    // Only rows of the family are added, in table order, so a family with no rows leaves the
    // extension list empty.
    for (const auto& row : chordSuffixTable())
        if (row.family == familyText)
            extensionList.addItem (row.extension, id++);

    extensionList.selectText (extensionText);
}

void ChordEditState::loadToken (const ProgressionToken& token)
{
    explicitDuration = token.hasExplicitDuration;
    markerText = token.marker;
    rest = token.isRest;
    rootList.selectText (token.root.trim());
    selectQuality (token.quality);
    bassList.selectText (token.slashBass.trim().isEmpty() ? noBass : token.slashBass.trim());
    // A token with no length reads as "1", the length composeChordText leaves out unless the token
    // wrote it.
    durationText = token.duration.trim().isEmpty() ? juce::String ("1") : token.duration.trim();
}

juce::String ChordEditState::bass() const
{
    const auto text = bassList.getText().trim();
    return text.isEmpty() ? noBass : text;
}

juce::String ChordEditState::selectedSuffix() const
{
    const auto familyText = family();
    const auto extensionText = extension();

    for (const auto& row : chordSuffixTable())
        if (row.family == familyText && row.extension == extensionText)
            return row.suffix;

    // Without a matching row, major gives an empty suffix and any other family gives its own text,
    // so an unknown family such as "foo" comes back out unchanged.
    return familyText == "major" ? juce::String() : familyText;
}

juce::String ChordEditState::composeChordText (const juce::String& chordRoot, const juce::String& suffix, bool isRest,
                                               const juce::String& fieldText) const
{
    juce::String text;

    if (isRest)
    {
        text = "R";
    }
    else
    {
        text = chordRoot + suffix;

        if (bass() != noBass)
            text << "/" << bass();

        text << markerText;
    }

    const auto length = durationInForce (fieldText, durationText);

    // A length the token wrote is kept even when it is "1", so "C:1" stays "C:1", while an
    // unwritten "1" is left off.
    if (explicitDuration || length != "1")
        text << ":" << length;

    return text;
}

juce::String ChordEditState::chordText (const juce::String& fieldText) const
{
    return composeChordText (root(), selectedSuffix(), rest, fieldText);
}

juce::String ChordEditState::previewCaption() const
{
    if (rest)
        return "REST";

    auto caption = root() + selectedSuffix();

    if (bass() != noBass)
        caption << "/" << bass();

    return caption + markerText;
}

juce::String ChordEditState::summary() const
{
    if (rest)
        return "Silence";

    auto familyLabel = family();

    // A family with no chip keeps its raw text as its label.
    for (const auto& chip : qualityFamilies())
        if (chip.family == familyLabel)
            familyLabel = chip.label;

    auto text = root() + " + " + familyLabel;

    if (extension() != "None")
        text << " + " << extension();

    return text;
}

bool ChordEditState::fitsKey() const
{
    if (rest)
        return true;

    if (! chordFitsKey (keyRoot, scaleName, root(), selectedSuffix()))
        return false;

    // The bass is tested by its pitch class, apart from the chord tones.
    return bass() == noBass || noteFitsKey (keyRoot, scaleName, noteNameToPitchClass (bass()));
}

std::vector<BassChipChoice> ChordEditState::bassChoices() const
{
    const auto rootClass = noteNameToPitchClass (root());

    if (rest || rootClass < 0)
        return {};

    const auto tones = chordPitchClasses (selectedSuffix());
    std::vector<BassChipChoice> rows { { "Root", noBass, "Keep the root in the bass" } };

    // The major third (4 semitones) wins over the minor third (3) when the suffix has both.
    if (contains (tones, 4) || contains (tones, 3))
    {
        const auto note = noteAbove (rootClass, contains (tones, 4) ? 4 : 3);
        rows.push_back ({ "3rd " + note, note, "Third in the bass (first inversion)" });
    }

    // A fifth row is offered only when the chord has no seventh; with a seventh, the minor seventh
    // (10) wins over the major (11) and takes the fifth's place.
    if (! contains (tones, 10) && ! contains (tones, 11))
    {
        if (contains (tones, 7))
        {
            const auto note = noteAbove (rootClass, 7);
            rows.push_back ({ "5th " + note, note, "Fifth in the bass" });
        }
    }
    else
    {
        const auto note = noteAbove (rootClass, contains (tones, 10) ? 10 : 11);
        rows.push_back ({ "7th " + note, note, "Seventh in the bass" });
    }

    // The tonic by its sharp name, like every bass list item, so its chip can select one.
    const auto keyClass = noteNameToPitchClass (keyRoot);

    // No pedal row when the key's tonic is the chord root, which the "Root" row already covers.
    if (keyClass >= 0 && keyClass != rootClass)
    {
        const auto tonic = noteNameList()[keyClass];
        const bool used = std::any_of (rows.begin(), rows.end(), [&] (const BassChipChoice& row) { return row.note == tonic; });

        if (! used)
            rows.push_back ({ "Pedal " + tonic, tonic, "Hold the key's tonic in the bass" });
    }

    // "Other" carries an empty note, which asks for any note, and always closes the list.
    rows.push_back ({ "Other", {}, "Choose any bass note" });
    return rows;
}
