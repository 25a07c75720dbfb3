/*
 * Turns the draft around the edit point into the popover's chord ideas. makeSuggestionContext
 * reads the key, the scale and the neighbouring chords into the context that is put to the source.
 * buildPopoverSuggestions labels each returned suggestion with a roman numeral for an in-scale
 * degree, or with chromaticDegreeLabel for a root outside the scale, and describes it with
 * describeSuggestionRole. It then appends the key's diatonic chords whose roots were not yet
 * offered.
 */
#include "editing/PopoverSuggestions.h"

#include "editing/ChordVocabulary.h"
#include "processor/model/ScaleTable.h"

namespace
{
    // Maps any integer, negative ones too, into 0..11 (-3 gives 9), since % alone keeps the sign.
    int wrap12 (int value)
    {
        return ((value % 12) + 12) % 12;
    }

    bool isScaleDegree (int degree, const juce::Array<int>& intervals)
    {
        return juce::isPositiveAndBelow (degree, intervals.size());
    }

    // "m" and "m7" count as lower case and "maj7" does not; "dim" counts wherever it appears.
    bool lowerCaseQuality (const juce::String& quality)
    {
        return (quality.startsWith ("m") && ! quality.startsWith ("maj")) || quality.contains ("dim");
    }

    /** The suggested quality as a chord suffix, when the table knows it ("major" is written as nothing). */
    bool knownSuffix (const juce::String& suggested, juce::String& suffix)
    {
        if (suggested.isEmpty() || findSuffixRow (suggested) == nullptr)
            return false;

        suffix = normaliseChordSuffix (suggested);

        // Writing "major" as nothing makes root + suffix read "C" rather than "Cmajor".
        if (suffix == "major")
            suffix = {};

        return true;
    }
}

//==============================================================================
const ProgressionToken* SuggestionDraft::neighbour (bool next) const
{
    // The position is clamped to 0..count first. The token before the edit point is always p - 1.
    // The token after it is p + 1 when the token at p is being replaced, else p itself, since an
    // insertion goes in front of it. With 4 tokens and p = 2, editing gives 1 and 3, and inserting
    // gives 1 and 2.
    const auto count = (int) tokens.size();
    const auto p = juce::jlimit (0, count, tokenPosition);
    const auto index = next ? (editingExisting ? p + 1 : p) : p - 1;
    return juce::isPositiveAndBelow (index, count) ? &tokens[(size_t) index] : nullptr;
}

juce::String SuggestionDraft::neighbourText (bool next) const
{
    const auto* token = neighbour (next);

    if (token == nullptr)
        return {};

    return token->isRest ? juce::String ("Rest") : tokenText (*token);
}

//==============================================================================
bool makeSuggestionContext (const SuggestionDraft& draft, SuggestionContext& context)
{
    // Both lookups must succeed before the context is reset and filled, so a false return leaves
    // it untouched.
    const auto* scale = findScale (normaliseScaleName (draft.scaleName));
    const auto key = noteNameToPitchClass (draft.keyRoot);

    if (scale == nullptr || key < 0)
        return false;

    context = {};
    context.moodName = draft.moodName;
    context.scaleIntervals.assign (scale->intervals.begin(), scale->intervals.end());
    context.maxCount = scale->intervals.size();

    // Roots are kept relative to the key, in 0..11: in key D (2) a chord on A (9) gives 7. Rests,
    // non-chords and unreadable roots give -1 and leave that neighbour unset.
    const auto chordRoot = [key] (const ProgressionToken* token)
    {
        if (token == nullptr || ! token->isChord || token->isRest)
            return -1;

        const auto root = noteNameToPitchClass (token->root);
        return root < 0 ? -1 : wrap12 (root - key);
    };

    if (const auto previous = chordRoot (draft.neighbour (false)); previous >= 0)
    {
        context.previousRoot = previous;
        context.previousQuality = draft.neighbour (false)->quality;
    }

    if (const auto next = chordRoot (draft.neighbour (true)); next >= 0)
    {
        context.nextRoot = next;
        context.nextQuality = draft.neighbour (true)->quality;
    }

    const auto p = juce::jlimit (0, (int) draft.tokens.size(), draft.tokenPosition);

    // Only chords before the edit point count as recent. A root whose offset from the key is one
    // of the scale's intervals adds that interval's index: G in C with intervals 0, 2, 4, 5, 7, 9,
    // 11 gives 7, so degree 4.
    for (int i = 0; i < p; ++i)
    {
        const auto& token = draft.tokens[(size_t) i];

        if (token.isRest || ! token.isChord)
            continue;

        const auto root = noteNameToPitchClass (token.root);
        const auto degree = root < 0 ? -1 : scale->intervals.indexOf (wrap12 (root - key));

        if (degree >= 0)
            context.recentDegrees.push_back (degree);
    }

    return true;
}

std::vector<PopoverSuggestion> buildPopoverSuggestions (const SuggestionDraft& draft, const SuggestionSource& source)
{
    std::vector<PopoverSuggestion> list;
    SuggestionContext context;

    if (! makeSuggestionContext (draft, context))
        return list;

    // makeSuggestionContext succeeded, so the key is known and findScale returns a scale here.
    const auto key = noteNameToPitchClass (draft.keyRoot);
    const auto& intervals = findScale (normaliseScaleName (draft.scaleName))->intervals;

    // A null source yields no ranked ideas, but the diatonic chords below are still added.
    for (const auto& suggestion : source != nullptr ? source (context) : std::vector<ChordSuggestion> {})
    {
        const auto inScale = isScaleDegree (suggestion.degree, intervals);
        juce::String quality;

        // A quality the suffix table knows is used as it is. Otherwise only an in-scale degree can
        // fall back to the quality the scale builds on it, and an out-of-scale suggestion with no
        // known quality is dropped.
        if (! knownSuffix (suggestion.quality, quality))
        {
            if (! inScale)
                continue;

            quality = scaleDegreeQuality (intervals, suggestion.degree);
        }

        if (quality == skipDegreeQuality)
            continue;

        PopoverSuggestion entry;

        if (inScale)
        {
            entry.label = romanNumeral (suggestion.degree, quality);
            // The root comes from rootOffset above the key, not from the degree's interval; offset
            // 7 in key D (2) gives pitch class 9.
            entry.root = noteNameList()[wrap12 (suggestion.rootOffset + key)];
        }
        else
        {
            const auto chromatic = chromaticDegreeLabel (draft.keyRoot, intervals, suggestion.rootOffset, quality);
            entry.label = chromatic.label;
            entry.root = chromatic.root;
        }

        entry.quality = quality;
        entry.chordName = entry.root + quality;
        entry.description = describeSuggestionRole (suggestion, draft);
        entry.outsideKey = ! inScale;
        list.push_back (entry);
    }

    // Diatonic chords fill in after the ranked ideas; a chord whose root text is already in the
    // list is not added again, and only the first word of its label is kept.
    for (const auto& choice : diatonicChordChoices (draft.keyRoot, draft.scaleName, intervals.size()))
    {
        const auto taken = std::any_of (list.begin(), list.end(), [&] (const PopoverSuggestion& s) { return s.root == choice.root; });

        if (taken)
            continue;

        PopoverSuggestion entry;
        entry.label = choice.label.upToFirstOccurrenceOf (" ", false, false);
        entry.root = choice.root;
        entry.quality = choice.quality;
        entry.chordName = choice.root + choice.quality;
        // The difference can be negative (key A, root C gives -9), which describeIntervalFromHome
        // wraps to 3.
        entry.description = describeIntervalFromHome (noteNameToPitchClass (choice.root) - key);
        list.push_back (entry);
    }

    return list;
}

//==============================================================================
juce::String describeSuggestionRole (const ChordSuggestion& suggestion, const SuggestionDraft& draft)
{
    // Either text is empty when that side has no neighbour, and the sentence is built with it as
    // it stands.
    const auto previous = draft.neighbourText (false);
    const auto next = draft.neighbourText (true);

    switch (suggestion.role)
    {
        case SuggestionRole::Tonic:            return "Home chord";
        case SuggestionRole::ResolvesHome:     return "Leads home to " + next;
        case SuggestionRole::LeadsToNext:      return "Sets up " + next;
        case SuggestionRole::FollowsPrevious:  return "Natural after " + previous;
        case SuggestionRole::SharedTones:
            // The count is followed by the next neighbour's name when the suggestion shares more
            // with it, else by the previous one's.
            return juce::String (suggestion.sharedTones) + " notes shared with " + (suggestion.sharesMoreWithNext ? next : previous);
        case SuggestionRole::ChromaticMediant: return "Cinematic shift, one shared note";
        case SuggestionRole::SignatureCadence: return "Borrowed turn into " + next;
        case SuggestionRole::None:
        default:                               break;
    }

    return describeIntervalFromHome (suggestion.rootOffset);
}

juce::String describeIntervalFromHome (int semitones)
{
    // Wrapping lets negative and large offsets in: -5 and 19 both read as 7, "Builds tension
    // toward home". Steps 1, 6 and 10 fall to the default.
    switch (wrap12 (semitones))
    {
        case 0:                         return "Home chord";
        case 2: case 5:                 return "Gentle move away from home";
        case 3: case 4: case 8: case 9: return "Softer colour close to home";
        case 7: case 11:                return "Builds tension toward home";
        default:                        return "Bold colour, far from home";
    }
}

DegreeLabel chromaticDegreeLabel (const juce::String& keyRoot, const juce::Array<int>& intervals, int semitones,
                                  const juce::String& quality)
{
    // Each semitone step maps to a degree index and a default accidental: step 8 maps to degree 5
    // with a flat, which reads "bVI".
    static constexpr int nearestDegree[12] { 0, 1, 1, 2, 2, 3, 3, 4, 5, 5, 6, 6 };
    static constexpr int accidentalOf[12] { 0, -1, 0, -1, 0, 0, 1, 0, -1, 0, -1, 0 };

    const auto i = wrap12 (semitones);
    const auto d = nearestDegree[i];
    auto accidental = accidentalOf[i];

    // For a seven-note scale the accidental is instead the step's signed distance from that
    // degree's own interval, kept only when it is -1, 0 or 1. If degree 5's interval is 8, step 8
    // gets no accidental and reads "VI".
    if (intervals.size() == 7)
    {
        const auto e = wrap12 (i - intervals[d] + 6) - 6;

        if (std::abs (e) < 2)
            accidental = e;
    }

    auto numeral = romanNumerals()[d];

    if (lowerCaseQuality (quality))
        numeral = numeral.toLowerCase();

    DegreeLabel result;
    result.label = (accidental < 0 ? "b" : accidental > 0 ? "#" : "") + numeral;

    const auto key = noteNameToPitchClass (keyRoot);
    // An unknown key (-1) is treated as 0 when the pitch class is worked out.
    const auto rootClass = wrap12 (i + juce::jmax (0, key));
    result.root = noteNameList()[rootClass];

    if (key >= 0)
    {
        static const juce::String letters { "CDEFGAB" };
        static constexpr int naturals[7] { 0, 2, 4, 5, 7, 9, 11 };
        // The root takes the letter d places after the key's letter, with a sharp or flat, when
        // that letter's natural lies within a semitone. In key C, step 8 gives letter A (natural
        // 9) and offset -1, so the root is "Ab"; otherwise the name from noteNameList stays.
        const auto keyLetter = letters.indexOfChar (juce::CharacterFunctions::toUpperCase (keyRoot.trim()[0]));

        if (keyLetter >= 0)
        {
            const auto letter = (keyLetter + d) % 7;
            const auto offset = wrap12 (rootClass - naturals[letter] + 6) - 6;

            if (std::abs (offset) <= 1)
                result.root = juce::String::charToString (letters[letter]) + (offset < 0 ? "b" : offset > 0 ? "#" : "");
        }
    }

    return result;
}
