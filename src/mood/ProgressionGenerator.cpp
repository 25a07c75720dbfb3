/*
 * Turns a mood, key and bar count into progression text and wraps that text into a full section.
 * generateProgressionText builds 32 candidates through buildCandidate, which goes rhythm, then
 * degrees, then qualities, then closing formula, then slash basses. It parses and scores each
 * candidate against the mood's recent history, picks among the best three, records the pick and
 * only then applies the harmonic options. Every random choice draws from the table's one generator
 * in a fixed order, so a seeded table repeats whole progressions. The history map is the only
 * state kept between calls.
 */
#include "mood/ProgressionGenerator.h"

#include "harmony/ChordEngine.h"
#include "harmony/NoteMath.h"
#include "mood/CandidateScore.h"
#include "mood/HarmonicColour.h"
#include "mood/MoodMenu.h"
#include "processor/model/ScaleTable.h"

#include <algorithm>
#include <cmath>

namespace
{
// Tolerance for comparing bar lengths held as floats.
constexpr float nearlyEqual = 0.001f;
constexpr int candidatesPerGeneration = 32;
// How many past progressions per mood stay in history for scoring against repeats.
constexpr size_t historyLength = 6;

int wrapDegree (int degree, int count)
{
    return count == 0 ? 0 : ((degree % count) + count) % count;
}

// value & (value - 1) clears the lowest set bit, so the result is zero only for a single bit. For
// example, 4 gives 100 & 011 = 0.
bool isPowerOfTwo (int value)
{
    return value > 0 && (value & (value - 1)) == 0;
}

int countChords (const std::vector<std::vector<float>>& phrases)
{
    int count = 0;
    for (const auto& phrase : phrases)
        count += static_cast<int> (phrase.size());
    return count;
}
} // namespace

//==============================================================================
std::vector<float> splitDuration (float length)
{
    // A whole length of 3 or more that is three times a power of two splits into thirds, so 6
    // gives {2, 2, 2} and 3 gives {1, 1, 1}. An odd whole length splits into the largest lower
    // power of two plus the rest, so 7 gives {4, 3} and 9 gives {8, 1}. Anything else halves, so 8
    // gives {4, 4} and 1.5 gives {0.75, 0.75}.
    const auto n = static_cast<int> (std::nearbyint (length));

    if (std::abs (length - static_cast<float> (n)) <= nearlyEqual && n >= 3)
    {
        if (n % 3 == 0 && isPowerOfTwo (n / 3))
            return { length / 3.0f, length / 3.0f, length / 3.0f };

        if (n % 2 == 1)
        {
            int power = 1;
            while (power * 2 <= n - 1)
                power *= 2;

            return { static_cast<float> (power), length - static_cast<float> (power) };
        }
    }

    return { length / 2.0f, length / 2.0f };
}

int keyPitchClassOf (const juce::String& keyName)
{
    const auto pitchClass = noteNameToPitchClass (keyName);
    // A negative pitch class from an unrecognised key name falls back to 0.
    return pitchClass < 0 ? 0 : pitchClass;
}

juce::String lengthText (float bars)
{
    // The cast truncates toward zero, and the tolerance accepts values just above a whole number.
    const auto whole = static_cast<int> (bars);
    if (std::abs (bars - static_cast<float> (whole)) <= nearlyEqual)
        return juce::String (whole);

    for (auto common : { "0.25", "0.5", "0.75", "1.5" })
        if (std::abs (bars - juce::String (common).getFloatValue()) <= nearlyEqual)
            return common;

    // Other lengths print with two decimals and trailing zeros and the dot are trimmed, so 1.1
    // becomes "1.10" and then "1.1".
    auto text = juce::String (bars, 2);
    if (text.containsChar ('.'))
        text = text.trimCharactersAtEnd ("0").trimCharactersAtEnd (".");

    return text;
}

juce::String slotsToProgressionText (const std::vector<ChordSlot>& slots, int keyPitchClass)
{
    juce::StringArray tokens;

    for (const auto& slot : slots)
    {
        // Each token is the root name in sharp spelling followed by the quality, an optional
        // "/bass", the marker text and ":" plus the length. This is the text that ChordEngine
        // parses back for scoring.
        auto token = noteNameSharp (keyPitchClass + slot.rootOffset) + slot.quality;
        if (slot.slashBass.isNotEmpty())
            token << "/" << slot.slashBass;
        token << harmonicMarkerText (slot.marker) << ":" << lengthText (slot.bars);
        tokens.add (token);
    }

    return tokens.joinIntoString (" ");
}

//==============================================================================
const MoodProfile* MoodTable::generatorProfileFor (const juce::String& moodName) const
{
    // An unknown name falls back to the "Space" profile. The result is null only if that profile
    // is absent too.
    auto found = profiles.find (moodName);
    if (found == profiles.end())
        found = profiles.find ("Space");

    return found != profiles.end() ? &found->second : nullptr;
}

SectionMode::SectionData MoodTable::generateMoodSection (const juce::String& moodName, const juce::String& keyName,
                                                         int bars, HarmonicOptions options)
{
    SectionMode::SectionData section;
    const auto* profile = generatorProfileFor (moodName);

    if (profile == nullptr)
        return section;

    // The section keeps the requested name even when Space's profile generated it.
    section.name = moodName;
    section.progression = generateProgressionText (moodName, keyName, bars, options);

    const auto& styles = voicingStyleNames();
    // An out-of-range voicing index falls back to "Bassist", and the same style goes to every
    // layer.
    const auto style = profile->voicingStyle >= 0 && profile->voicingStyle < styles.size()
                           ? styles[profile->voicingStyle]
                           : juce::String ("Bassist");
    section.voicing = style;
    section.bassVoicing = style;
    section.bodyVoicing = style;
    section.shimmerVoicing = style;

    section.baseOctave = 3;
    section.scale = profile->scaleName;
    section.rootKey = keyName;
    section.ownScale = false;

    // Only an exact mood name gets its own tempo range, for example 70 and 90 giving "70-90 BPM".
    // A fallback to Space reports the default text instead of Space's range.
    section.suggestedBpm = profiles.count (moodName) > 0
                               ? juce::String (profile->bpmLow) + "-" + juce::String (profile->bpmHigh) + " BPM"
                               : juce::String ("70-90 BPM");

    // This runs before the shift below, which then moves whatever layer octaves the section holds
    // at that point.
    applyMoodFeel (moodName, section);

    // Register 3 means no shift. With register 2, a bass octave of 0 becomes -1. Octaves are
    // clamped to [-4, 4] both before and after the shift.
    const auto shift = profile->octaveRegister - 3;
    for (auto* octave : { &section.bassOctave, &section.bodyOctave, &section.shimmerOctave })
        *octave = juce::jlimit (-4, 4, juce::jlimit (-4, 4, *octave) + shift);

    return section;
}

juce::String MoodTable::generateProgressionText (const juce::String& moodName, const juce::String& keyName,
                                                 int bars, HarmonicOptions options)
{
    const auto* profile = generatorProfileFor (moodName);

    if (profile == nullptr)
        return "C:4";

    if (bars <= 0)
        return {};

    const auto key = keyPitchClassOf (keyName);
    // History is keyed by the profile actually used, so unknown names share Space's history.
    // operator[] creates the entry on first use.
    auto& recent = history[profile->name];

    ChordEngine engine;
    std::vector<ScoredCandidate> candidates;
    candidates.reserve (candidatesPerGeneration);

    for (int i = 0; i < candidatesPerGeneration; ++i)
    {
        auto slots = buildCandidate (*profile, static_cast<float> (bars), key, options);
        // Each candidate is rendered and parsed into chord events so that scoring can judge the
        // voiced result, not only the degrees.
        const auto events = engine.parseProgression (slotsToProgressionText (slots, key), 4,
                                                     VoicingStyle::Smooth, "1", BassMotion::Balanced);
        const auto score = scoreCandidate (slots, *profile, events, recent);
        candidates.push_back ({ score, std::move (slots) });
    }

    // A stable sort keeps generation order among equal scores, which keeps seeded output
    // repeatable.
    std::stable_sort (candidates.begin(), candidates.end(),
                      [] (const ScoredCandidate& a, const ScoredCandidate& b) { return a.score > b.score; });

    // The best three are drawn 3:2:1, about 50%, 33% and 17%. The resize and std::max guard a
    // shorter list or a -1 index.
    std::vector<float> weights { 3.0f, 2.0f, 1.0f };
    weights.resize (std::min (weights.size(), candidates.size()));
    const auto picked = std::max (0, weightedIndex (weights));

    auto chosen = std::move (candidates[(size_t) picked].slots);

    // History records the degree keys before the harmonic options alter the chords. Past six
    // entries, the oldest is dropped.
    recent.push_back (degreeKeys (chosen));
    if (recent.size() > historyLength)
        recent.erase (recent.begin());

    applyHarmonicOptions (chosen, *profile, options);
    return slotsToProgressionText (chosen, key);
}

//==============================================================================
std::vector<ChordSlot> MoodTable::buildCandidate (const MoodProfile& profile, float bars, int keyPitchClass,
                                                  HarmonicOptions options)
{
    auto phrases = buildRhythm (profile, bars);

    // If any phrase has fewer than three chords, all phrases merge into one. For example, phrases
    // of 3 and 2 chords become one 5-chord phrase, closed only once.
    const auto anyShort = std::any_of (phrases.begin(), phrases.end(),
                                       [] (const std::vector<float>& phrase) { return phrase.size() < 3; });

    // A two-chord phrase is too short to open and close on its own.
    if (phrases.size() >= 2 && anyShort)
    {
        std::vector<float> joined;
        for (const auto& phrase : phrases)
            joined.insert (joined.end(), phrase.begin(), phrase.end());
        phrases = { joined };
    }

    std::vector<int> counts;
    for (const auto& phrase : phrases)
        counts.push_back (static_cast<int> (phrase.size()));

    const auto degrees = chooseDegreeSequence (profile, counts);

    std::vector<ChordSlot> slots;
    size_t index = 0;

    for (size_t p = 0; p < phrases.size(); ++p)
    {
        for (auto length : phrases[p])
        {
            ChordSlot slot;
            // degrees holds one entry per chord, because the counts were taken from these same
            // phrases.
            slot.degree = degrees[index++];
            slot.rootOffset = scaleIntervalAt (profile, slot.degree);
            slot.bars = length;
            slot.phrase = static_cast<int> (p);
            slots.push_back (slot);
        }
    }

    // Qualities come before the closing formula, which may overwrite the last chords. Slash basses
    // come last so they see the final roots.
    assignQualities (slots, profile);
    insertSignatureCadence (slots, profile);

    if (options.slashChords)
        assignSlashBasses (slots, profile, keyPitchClass);

    return slots;
}

std::vector<std::vector<float>> MoodTable::buildRhythm (const MoodProfile& profile, float bars)
{
    // Without chord lengths, every statistic is 2 bars.
    float mean = 2.0f, minimum = 2.0f, maximum = 2.0f;

    if (! profile.chordLengths.isEmpty())
    {
        float sum = 0.0f;
        minimum = std::numeric_limits<float>::max();
        maximum = 0.0f;

        for (const auto& text : profile.chordLengths)
        {
            // Lengths below 0.25, including text that parses to 0, count as 0.25.
            const auto length = std::max (0.25f, text.getFloatValue());
            sum += length;
            minimum = std::min (minimum, length);
            maximum = std::max (maximum, length);
        }

        mean = sum / static_cast<float> (profile.chordLengths.size());
    }

    std::vector<float> phraseLengths;

    // Under 8 bars the whole length is one phrase. Otherwise there are two phrases, with an odd
    // whole count split unevenly (9 gives {5, 4}) and anything else halved (8 gives {4, 4}).
    if (bars < 8.0f)
    {
        phraseLengths = { bars };
    }
    else
    {
        const auto whole = static_cast<int> (std::nearbyint (bars));
        if (std::abs (bars - static_cast<float> (whole)) <= nearlyEqual && whole % 2 != 0)
            phraseLengths = { static_cast<float> ((whole + 1) / 2), static_cast<float> ((whole - 1) / 2) };
        else
            phraseLengths = { bars / 2.0f, bars / 2.0f };
    }

    std::vector<std::vector<float>> phrases;

    for (size_t i = 0; i < phraseLengths.size(); ++i)
    {
        // A second phrase as long as the first reuses the first phrase's rhythm 65% of the time.
        // The draw is made only when the lengths match.
        if (i > 0 && std::abs (phraseLengths[i] - phraseLengths[0]) <= nearlyEqual && unitDraw() < 0.65f)
            phrases.push_back (phrases[0]);
        else
            phrases.push_back (subdivideDuration (phraseLengths[i], mean, minimum, maximum));
    }

    // Too few chords sound static: keep splitting the longest until there are more than three.
    while (countChords (phrases) <= 3)
    {
        // Example: a single 4-bar chord splits to {2, 2}, then {1, 1, 2}, then {1, 1, 1, 1}, where
        // the loop stops at four chords. The strict comparison makes the earliest of equal chords
        // split first.
        size_t longestPhrase = 0, longestChord = 0;
        float longest = -1.0f;

        for (size_t p = 0; p < phrases.size(); ++p)
        {
            for (size_t c = 0; c < phrases[p].size(); ++c)
            {
                if (phrases[p][c] > longest + nearlyEqual)
                {
                    longest = phrases[p][c];
                    longestPhrase = p;
                    longestChord = c;
                }
            }
        }

        // Chords shorter than half a bar are not split again, which ends the loop even with three
        // or fewer chords.
        if (longest < 0.5f)
            break;

        auto& phrase = phrases[longestPhrase];
        const auto parts = splitDuration (longest);
        phrase.erase (phrase.begin() + (long) longestChord);
        phrase.insert (phrase.begin() + (long) longestChord, parts.begin(), parts.end());
    }

    return phrases;
}

std::vector<float> MoodTable::subdivideDuration (float length, float mean, float minimum, float maximum)
{
    const auto parts = splitDuration (length);
    const auto smallest = *std::min_element (parts.begin(), parts.end());

    const auto ratio = length / mean;
    // With a mean of 2, a length of 8 (ratio 4) splits 98% of the time, while a length of 2 (ratio
    // 1) falls into the 0.2 band.
    const auto splitChance = ratio >= 4.0f ? 0.98f
                           : ratio >= 2.0f ? 0.9f
                           : ratio > 1.0f  ? 0.55f
                           : ratio > 0.6f  ? 0.2f
                                           : 0.05f;

    const auto subdivideParts = [&]
    {
        std::vector<float> result;
        for (auto part : parts)
        {
            const auto sub = subdivideDuration (part, mean, minimum, maximum);
            result.insert (result.end(), sub.begin(), sub.end());
        }
        return result;
    };

    // Longer than the mood's longest chord means always split, and the split parts are checked
    // again recursively. If splitting would make a part shorter than the mood's shortest chord,
    // the length is kept whole. Only when neither rule decides is a draw spent.
    if (length > maximum + nearlyEqual)
        return subdivideParts();

    if (minimum > smallest + nearlyEqual)
        return { length };

    if (unitDraw() < splitChance)
        return subdivideParts();

    return { length };
}

std::vector<int> MoodTable::chooseDegreeSequence (const MoodProfile& profile, const std::vector<int>& chordCounts)
{
    const auto usable = usableDegrees (profile);
    const auto scaleSize = static_cast<int> (profile.scaleIntervals.size());

    std::vector<int> templateDegrees;
    // Half the time a template shapes the first phrase. Its degrees are wrapped into the scale,
    // and unusable ones are dropped, which shortens it.
    if (! profile.phraseTemplates.empty() && unitDraw() < 0.5f)
    {
        const auto& chosen = profile.phraseTemplates[(size_t) uniformIndex ((int) profile.phraseTemplates.size())];
        for (auto degree : chosen)
        {
            const auto wrapped = wrapDegree (degree, scaleSize);
            if (NoteMath::contains (usable, wrapped))
                templateDegrees.push_back (wrapped);
        }
    }

    // With two or more phrases, later phrases copy the first phrase's degrees 70% of the time.
    const auto repeatFirstPhrase = chordCounts.size() >= 2 && unitDraw() < 0.7f;

    std::vector<int> sequence;
    const auto lastPhrase = chordCounts.size() - 1;

    for (size_t i = 0; i < chordCounts.size(); ++i)
    {
        const auto count = chordCounts[i];
        const auto closingType = i == lastPhrase ? 2 : 1;

        for (int p = 0; p < count; ++p)
        {
            const auto previous = sequence.empty() ? 0 : sequence.back();
            int degree;

            // Every phrase opens on the tonic, except a one-chord last phrase after earlier
            // chords, which is picked as the closing chord instead.
            if (p == 0 && ! (count == 1 && i == lastPhrase && ! sequence.empty()))
            {
                degree = 0;
            }
            else if (p == count - 1)
            {
                degree = chooseNextDegree (profile, usable, previous, sequence, closingType);
            }
            else if (i == 0)
            {
                // Templates are indexed by chord position, so a template's first entry lines up
                // with the forced tonic and is never read.
                degree = p < (int) templateDegrees.size() ? templateDegrees[(size_t) p]
                                                          : chooseNextDegree (profile, usable, previous, sequence, 0);
            }
            else if (repeatFirstPhrase && p < chordCounts[0]
                     && ! (count >= 4 && p == count - 2 && unitDraw() < 0.5f))
            {
                // This copies the first phrase's degree at the same position, which sits at the
                // same index because the first phrase starts at 0. With four or more chords, the
                // next-to-last one is redrawn half the time, and that draw is made only at that
                // position.
                degree = sequence[(size_t) p];
            }
            else
            {
                degree = chooseNextDegree (profile, usable, previous, sequence, 0);
            }

            sequence.push_back (degree);
        }
    }

    return sequence;
}

int MoodTable::chooseNextDegree (const MoodProfile& profile, const std::vector<int>& usable, int previous,
                                 const std::vector<int>& sequence, int closingType)
{
    std::vector<float> weights;
    weights.reserve (usable.size());

    for (auto d : usable)
    {
        const auto degreeWeight = d >= 0 && d < (int) profile.degreeWeights.size() ? profile.degreeWeights[(size_t) d] : 0.5f;
        // For example, a first-choice move (1.0) to a degree weighted 0.9 scores 1.0 * (0.54 +
        // 0.4) = 0.94. The 0.4 floor keeps rarely weighted degrees reachable.
        auto w = transitionWeight (profile, previous, d) * (0.6f * degreeWeight + 0.4f);

        if (d == previous)
            w *= 0.05f;
        else if (sequence.size() >= 2 && d == sequence[sequence.size() - 2])
            w *= 0.35f;

        // Closing chords never land on the tonic. A phrase close is scaled by the pull back to the
        // tonic plus 0.4, and the final close by the pull alone, so degrees that lead home
        // dominate.
        if (closingType == 1 || closingType == 2)
        {
            if (d == 0)
                w = 0.0f;
            else if (closingType == 1)
                w *= transitionWeight (profile, d, 0) + 0.4f;
            else
                w *= transitionWeight (profile, d, 0);
        }

        weights.push_back (w);
    }

    const auto picked = weightedIndex (weights);
    if (picked >= 0)
        return usable[(size_t) picked];

    // If every weight is zero, the choice is uniform among degrees other than the previous one
    // (and other than the tonic when closing). It repeats the previous degree only if nothing else
    // remains.
    std::vector<int> pool;
    for (auto d : usable)
        if (d != previous && ! (closingType != 0 && d == 0))
            pool.push_back (d);

    if (pool.empty())
        return previous;

    return pool[(size_t) uniformIndex ((int) pool.size())];
}

void MoodTable::assignQualities (std::vector<ChordSlot>& slots, const MoodProfile& profile)
{
    std::map<int, juce::String> firstChoice;
    std::vector<int> previousTones;

    for (auto& slot : slots)
    {
        const auto options = profile.degreeQualities.find (slot.degree);
        const auto stored = firstChoice.find (slot.degree);
        const auto known = stored != firstChoice.end();
        // From the second phrase on, a degree already seen is redrawn 20% of the time. The draw is
        // made only for such slots.
        const auto varying = slot.phrase > 0 && known && unitDraw() < 0.2f;

        if (options == profile.degreeQualities.end() || options->second.isEmpty())
        {
            slot.quality = {};
        }
        else if (! known || varying)
        {
            const auto& qualities = options->second;
            std::vector<float> weights;

            for (const auto& quality : qualities)
            {
                // The weight runs from 1 with no shared tones to 3 with all shared tones. The
                // first slot has no previous tones, so its options are equally likely.
                auto w = 2.0f * commonToneRatio (previousTones, chordPitchClasses (slot.rootOffset, quality)) + 1.0f;
                // When redrawing, the earlier choice is quartered so a variation is likely.
                if (varying && quality == stored->second)
                    w *= 0.25f;
                weights.push_back (w);
            }

            slot.quality = qualities[std::max (0, weightedIndex (weights))];

            if (! known)
                firstChoice[slot.degree] = slot.quality;
        }
        else
        {
            slot.quality = stored->second;
        }

        // The tones of each chord become the reference for the next slot, including chords with an
        // empty quality.
        previousTones = chordPitchClasses (slot.rootOffset, slot.quality);
    }
}
