/*
 * Supplies the mood menu's items, descriptions, bar suggestions and slash-chord tips. It also
 * builds a Generic MoodProfile for any bare scale. makeGenericProfile takes degree weights from a
 * fixed interval table, qualities from seventhQuality's stacked thirds, and transitions by ranking
 * root motions with rootMotionWeight.
 */
#include "mood/MoodMenu.h"

#include "harmony/NoteMath.h"
#include "harmony/PitchClasses.h"

#include "mood/MoodTable.h"

#include <algorithm>
#include <cmath>

namespace
{
// Weights by semitone distance from the tonic; all twelve pitch classes 0 to 11 are present, so
// at() in makeGenericProfile finds any value in that range.
const std::map<int, float>& genericIntervalWeights()
{
    static const std::map<int, float> weights { { 0, 1.0f }, { 5, 0.9f }, { 7, 0.9f }, { 8, 0.8f },
                                                { 9, 0.8f }, { 2, 0.7f }, { 3, 0.7f }, { 10, 0.6f },
                                                { 4, 0.5f }, { 11, 0.4f }, { 1, 0.4f }, { 6, 0.3f } };
    return weights;
}
} // namespace

// The names must match the stored profile names exactly for lookups such as getDescription to find
// them; the "---" entries split the list into groups of six, five and five.
juce::StringArray moodMenuItems()
{
    return { "Space", "Forest", "Water", "Desert", "Night", "Aurora", "---",
             "Tribal", "Meadow", "Fog", "Smoke", "Sands", "---",
             "Velvet", "Noir", "Rust", "Glass", "Ember" };
}

// Returns an empty string for an unknown mood.
juce::String MoodTable::getDescription (const juce::String& moodName) const
{
    const auto found = profiles.find (moodName);
    return found != profiles.end() ? found->second.description : juce::String();
}

// Takes eight times the mean chord length and snaps it to the nearest listed bar count; unknown
// moods, or moods with no lengths, get 16. Because the test is a strict <, a tie keeps the smaller
// count: target 20 stays at 16 rather than 24.
int MoodTable::suggestedBars (const juce::String& moodName) const
{
    const auto found = profiles.find (moodName);

    if (found == profiles.end() || found->second.chordLengths.isEmpty())
        return 16;

    const auto& lengths = found->second.chordLengths;
    double sum = 0.0;
    for (const auto& length : lengths)
        sum += length.getDoubleValue();

    const auto target = 8.0 * sum / lengths.size();
    int best = 16;

    for (auto choice : { 4, 8, 12, 16, 24, 32, 48, 64 })
        if (std::abs (choice - target) < std::abs (best - target))
            best = choice;

    return best;
}

// Any name not in the table gets the general tip at the end.
juce::String slashChordTip (const juce::String& moodName)
{
    static const std::map<juce::String, const char*> tips {
        { "Space", "Slash Chords: Pedal Tone - tonic drone beneath Lydian harmony." },
        { "Desert", "Slash Chords: Pedal Tone - Phrygian drone creates hypnotic darkness." },
        { "Tribal", "Slash Chords: Drone Pedal - primal tonic heartbeat under pentatonic motion." },
        { "Fog", "Slash Chords: Horror Drone - bass never releases, creating static dread." },
        { "Sands", "Slash Chords: Ancient Drone - suspended harmony over tonic pedal." },
        { "Rust", "Slash Chords: Tonic Anchor - pins bass to prevent Locrian collapse." },
        { "Forest", "Slash Chords: Stepwise Descent - bass walks down for pastoral voice leading." },
        { "Water", "Slash Chords: Stepwise Descent - flowing bass motion mirrors Mixolydian pull." },
        { "Night", "Slash Chords: Stepwise Descent - bass descends through natural minor." },
        { "Smoke", "Slash Chords: Walking Bass - blues turnaround inversions for classic walkdown." },
        { "Aurora", "Slash Chords: Color Bass - jazz inversions brighten major with unexpected lows." },
        { "Meadow", "Slash Chords: Pastoral Pedal - warm tonic anchor with gentle folk resolution." },
        { "Velvet", "Slash Chords: Filtered Inversions - deep house bass walks under melodic minor." },
        { "Noir", "Slash Chords: Chromatic Drift - slow bass descent for Ombrel-esque atmosphere." },
        { "Glass", "Slash Chords: Contrary Motion - bass dissolves whole-tone symmetry." },
        { "Ember", "Slash Chords: Gothic Counterpoint - dramatic tension against harmony." }
    };

    const auto found = tips.find (moodName);
    if (found != tips.end())
        return found->second;

    return "Slash Chords: Uses a different bass note under the chord for deeper voice separation.";
}

// Scores a root move by its pitch class: 5 scores highest, then 8 and 9, down to 7 at 0.4; 0, 6
// and anything unlisted get 0.15.
float rootMotionWeight (int interval)
{
    switch (pitchClass (interval))
    {
        case 5:           return 1.0f;
        case 8: case 9:   return 0.75f;
        case 1: case 2:   return 0.6f;
        case 10: case 11: return 0.55f;
        case 3: case 4:   return 0.45f;
        case 7:           return 0.4f;
        default:          return 0.15f;
    }
}

// Builds the chord on a degree by stacking scale steps 2, 4 and 6 above it, wrapping round the
// seven degrees. Other scale sizes, out-of-range degrees or unlisted third and fifth shapes return
// empty. Example: major scale, degree 0 gives third 4, fifth 7, seventh 11, so "maj7".
juce::String seventhQuality (const std::vector<int>& scaleIntervals, int degree)
{
    if (scaleIntervals.size() != 7 || degree < 0 || degree >= 7)
        return {};

    const auto above = [&] (int steps)
    {
        return pitchClass (scaleIntervals[(size_t) ((degree + steps) % 7)] - scaleIntervals[(size_t) degree]);
    };

    const auto third = above (2), fifth = above (4), seventh = above (6);

    if (third == 4 && fifth == 7)  return seventh == 11 ? "maj7" : "7";
    if (third == 4 && fifth == 8)  return "maj7#5";
    if (third == 3 && fifth == 7)  return seventh == 11 ? "m(maj7)" : "m7";
    if (third == 3 && fifth == 6)  return seventh == 9 ? "dim7" : "m7b5";

    return {};
}

MoodProfile makeGenericProfile (const std::vector<int>& scaleIntervals)
{
    MoodProfile profile;
    profile.name = "Generic";
    profile.scaleIntervals = scaleIntervals;
    // Cleared so the vector ends up with exactly one weight per scale interval, lined up with the
    // degrees.
    profile.degreeWeights.clear();

    const auto& weights = genericIntervalWeights();
    const auto n = static_cast<int> (scaleIntervals.size());

    for (int i = 0; i < n; ++i)
    {
        profile.degreeWeights.push_back (weights.at (pitchClass (scaleIntervals[(size_t) i])));

        const auto quality = seventhQuality (scaleIntervals, i);
        // Degrees with no recognised seventh get no degreeQualities entry.
        if (quality.isNotEmpty())
            profile.degreeQualities[i] = juce::StringArray (quality);

        std::vector<int> others;
        for (int j = 0; j < n; ++j)
            if (j != i)
                others.push_back (j);

        // stable_sort keeps ascending degree order among equal weights. On degree 0 of the major
        // scale the weights are 0.6, 0.45, 1.0, 0.4, 0.75 and 0.55, so the top three are degrees
        // 3, 5 and 1.
        std::stable_sort (others.begin(), others.end(), [&] (int a, int b)
        {
            return rootMotionWeight (scaleIntervals[(size_t) a] - scaleIntervals[(size_t) i])
                 > rootMotionWeight (scaleIntervals[(size_t) b] - scaleIntervals[(size_t) i]);
        });

        // At most three successors are kept; scales of four or fewer notes keep all of theirs.
        if (others.size() > 3)
            others.resize (3);

        profile.degreeTransitions[i] = others;
    }

    // A scale holding 4 gets Aurora's cadence shapes; otherwise one holding 3 gets minor-style
    // shapes; a scale with neither keeps the default.
    if (NoteMath::contains (scaleIntervals, 4))
        profile.signatureCadences = { { { 8, "maj7" }, { 10, "add9" } }, { { 5, "m7" }, { 10, "9" } } };
    else if (NoteMath::contains (scaleIntervals, 3))
        profile.signatureCadences = { { { 8, "maj7" }, { 10, "6" } }, { { 8, "maj7" }, { 7, "7" } } };

    return profile;
}
