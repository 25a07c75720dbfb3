/*
 * Fills a MoodProfileMap with sixteen fixed mood profiles. Each builder fills a fresh MoodProfile
 * and passes it to store, which files it under its name. buildMoodTable is the only function
 * outside the anonymous namespace, and it calls the builders in the same order that moodMenuItems
 * lists the moods. Each profile ties a scale, given as semitone offsets from the tonic, to chord
 * qualities, weights, transitions and slash-bass options keyed by scale degree. It also carries
 * tempo, register and voicing numbers.
 */
#include "mood/MoodProfile.h"

namespace
{
// Assigns through operator[], so a profile whose name is already in the map replaces the earlier
// one instead of adding a second entry; the key and profile.name always agree for entries stored
// here.
void store (MoodProfileMap& profiles, const MoodProfile& profile)
{
    profiles[profile.name] = profile;
}

// In this builder and every one below, degree numbers are indexes into scaleIntervals, so a
// seven-note scale like this one has degrees 0 to 6.
void addSpace (MoodProfileMap& profiles)
{
    MoodProfile p;
    p.name = "Space";
    p.description = "Think cosmic ambient: weightless pads, suspended Lydian glow, wide-open arcs.";
    p.scaleName = "Lydian";
    // Semitones above the tonic, ascending from 0; how many entries there are decides how many
    // degrees exist and so which keys the degree-indexed fields below may use.
    p.scaleIntervals = { 0, 2, 4, 6, 7, 9, 11 };
    // Each degree maps to the quality suffixes its chord may take; every degree of this seven-note
    // scale has an entry.
    p.degreeQualities = { { 0, { "maj9", "maj7", "add9", "sus2" } },
                          { 1, { "9", "sus4" } },
                          { 2, { "m7", "m9" } },
                          { 3, { "m7b5", "dim" } },
                          { 4, { "maj9", "maj7", "add9", "sus4" } },
                          { 5, { "m7", "m9" } },
                          { 6, { "m7", "m", "sus4" } } };
    // Lengths are numeric strings; MoodTable::suggestedBars averages them, so 4, 4, 2, 8 (sum 18,
    // mean 4.5) gives a target of 36 and a suggestion of 32 bars.
    p.chordLengths = { "4", "4", "2", "8" };
    p.voicingStyle = 5;
    p.octaveRegister = 3;
    // Tempo range in BPM, lower bound first.
    p.bpmLow = 60;
    p.bpmHigh = 80;
    // One weight per degree in degree order, so the vector is as long as scaleIntervals; degree 0
    // gets 1.0 and every other degree less, as in every mood in this file.
    p.degreeWeights = { 1.0f, 0.4f, 0.3f, 0.9f, 0.5f, 0.8f, 0.1f };
    // Each template is a sequence of degrees; every template in this file starts on degree 0.
    p.phraseTemplates = { { 0, 1, 4 }, { 0, 5, 4, 1 }, { 0, 4, 5, 1 } };
    // For each degree, the degrees that may follow it, in listed order; here all seven degrees
    // have an entry.
    p.degreeTransitions = { { 0, { 3, 5, 4 } }, { 1, { 4, 0 } }, { 2, { 5, 3 } }, { 3, { 0, 4, 5 } },
                            { 4, { 0, 5 } }, { 5, { 3, 4, 0 } }, { 6, { 0, 5 } } };
    // Keyed by chord degree, each holding pairs of an integer and a weight between 0 and 1;
    // degrees not listed, here four of the seven, have no slash-bass option.
    p.slashBassOptions = { { 1, { { 0, 0.3f } } }, { 3, { { 0, 0.35f } } }, { 5, { { 4, 0.25f } } } };
    // Uses the same numbers as the bass-line kinds documented for bassMotionCost; across this
    // file, moods whose slashChordTip names a pedal or drone take 1 and the stepwise-descent moods
    // take 3.
    p.slashBassLine = 1;
    // A list of cadence shapes, each a sequence of an integer paired with a quality; this mood has
    // one two-chord shape.
    p.signatureCadences = { { { 8, "maj7" }, { 10, "maj9" } } };
    store (profiles, p);
}

void addForest (MoodProfileMap& profiles)
{
    MoodProfile p;
    p.name = "Forest";
    p.description = "Think Sylvarra: moss, filtered sunlight, organic Dorian movement, grounded voicings.";
    p.scaleName = "Dorian";
    p.scaleIntervals = { 0, 2, 3, 5, 7, 9, 10 };
    // Degree 0 offers only minor-seventh-family suffixes, which fits the Dorian tonic having a
    // minor third (3) and minor seventh (10) in scaleIntervals.
    p.degreeQualities = { { 0, { "m7", "m9", "m(add9)" } },
                          { 1, { "m7", "m", "sus4" } },
                          { 2, { "maj7", "maj9" } },
                          { 3, { "7", "9", "7sus4" } },
                          { 4, { "m7", "m9" } },
                          { 5, { "m7b5" } },
                          { 6, { "maj7", "6" } } };
    // These lengths sum to 9, so suggestedBars aims at 18 and settles on 16, which is 2 away,
    // ahead of 24, which is 6 away.
    p.chordLengths = { "2", "2", "4", "1" };
    p.voicingStyle = 2;
    p.octaveRegister = 3;
    p.bpmLow = 70;
    p.bpmHigh = 95;
    p.degreeWeights = { 1.0f, 0.5f, 0.7f, 0.8f, 0.6f, 0.3f, 0.6f };
    p.phraseTemplates = { { 0, 3, 6 }, { 0, 6, 3, 4 }, { 0, 2, 3 }, { 0, 4, 6, 3 } };
    p.degreeTransitions = { { 0, { 3, 6, 4 } }, { 1, { 4, 0 } }, { 2, { 5, 0 } }, { 3, { 0, 6 } },
                            { 4, { 0, 3 } }, { 5, { 6, 0 } }, { 6, { 0, 3 } } };
    p.slashBassOptions = { { 2, { { 0, 0.3f } } }, { 3, { { 6, 0.35f } } }, { 4, { { 2, 0.25f } } } };
    p.slashBassLine = 3;
    p.signatureCadences = { { { 8, "maj7" }, { 10, "6" } } };
    store (profiles, p);
}

void addWater (MoodProfileMap& profiles)
{
    MoodProfile p;
    p.name = "Water";
    p.description = "Think liquid downtempo: ripples, suspended dominant colors, flowing cadences.";
    p.scaleName = "Mixolydian";
    p.scaleIntervals = { 0, 2, 4, 5, 7, 9, 10 };
    // The tonic takes dominant suffixes such as 7 and 9 because the Mixolydian scale pairs a major
    // third (4) with a minor seventh (10).
    p.degreeQualities = { { 0, { "7", "9", "add9", "sus2" } },
                          { 1, { "m7", "m9" } },
                          { 2, { "m7b5" } },
                          { 3, { "maj7", "maj9", "6" } },
                          { 4, { "m7", "m9" } },
                          { 5, { "m7", "m", "sus4" } },
                          { 6, { "maj7", "add9" } } };
    // Same length set as Forest in a different order, so suggestedBars also gives 16 here.
    p.chordLengths = { "2", "2", "1", "4" };
    p.voicingStyle = 6;
    p.octaveRegister = 3;
    p.bpmLow = 75;
    p.bpmHigh = 100;
    p.degreeWeights = { 1.0f, 0.5f, 0.2f, 0.9f, 0.6f, 0.7f, 0.8f };
    p.phraseTemplates = { { 0, 6, 3 }, { 0, 3, 6, 5 }, { 0, 5, 3, 6 }, { 0, 4, 6 } };
    p.degreeTransitions = { { 0, { 3, 6, 5 } }, { 1, { 4, 0 } }, { 2, { 5, 3 } }, { 3, { 0, 6 } },
                            { 4, { 0, 6 } }, { 5, { 3, 6 } }, { 6, { 0, 3 } } };
    p.slashBassOptions = { { 0, { { 6, 0.3f } } }, { 3, { { 2, 0.25f } } }, { 6, { { 5, 0.3f } } } };
    p.slashBassLine = 3;
    p.signatureCadences = { { { 8, "maj7" }, { 10, "add9" } } };
    store (profiles, p);
}

void addDesert (MoodProfileMap& profiles)
{
    MoodProfile p;
    p.name = "Desert";
    p.description = "Think ancient desert film cue: sparse Phrygian tension, heat, drones.";
    p.scaleName = "Phrygian";
    // The 1 right after the tonic is the half step that marks Phrygian; degree 1 sits on it and
    // gets weight 0.9, the highest after the tonic.
    p.scaleIntervals = { 0, 1, 3, 5, 7, 8, 10 };
    p.degreeQualities = { { 0, { "m7", "sus4", "7sus4" } },
                          { 1, { "maj7", "maj9" } },
                          { 2, { "7", "9" } },
                          { 3, { "m7", "m9" } },
                          { 4, { "m7b5", "dim" } },
                          { 5, { "maj7", "6" } },
                          { 6, { "m7", "m9" } } };
    p.chordLengths = { "4", "4", "8", "2" };
    p.voicingStyle = 4;
    p.octaveRegister = 3;
    p.bpmLow = 50;
    p.bpmHigh = 70;
    p.degreeWeights = { 1.0f, 0.9f, 0.3f, 0.6f, 0.4f, 0.7f, 0.5f };
    // Templates may be as short as two degrees; this one just alternates the tonic with degree 1.
    p.phraseTemplates = { { 0, 1 }, { 0, 5, 1 }, { 0, 3, 1 }, { 0, 1, 5, 3 } };
    p.degreeTransitions = { { 0, { 1, 5, 3 } }, { 1, { 0, 5 } }, { 2, { 5, 0 } }, { 3, { 0, 1 } },
                            { 4, { 0, 5 } }, { 5, { 0, 1 } }, { 6, { 0, 1 } } };
    p.slashBassOptions = { { 1, { { 0, 0.45f } } }, { 3, { { 0, 0.35f } } }, { 5, { { 0, 0.3f } } } };
    p.slashBassLine = 1;
    // A three-chord cadence shape, longer than the two-chord shapes most moods use.
    p.signatureCadences = { { { 10, "sus4" }, { 8, "maj7" }, { 7, "7" } } };
    store (profiles, p);
}

void addNight (MoodProfileMap& profiles)
{
    MoodProfile p;
    p.name = "Night";
    p.description = "Think nocturnal introspection: low minor colors, slow shadows, melancholic pull.";
    p.scaleName = "Minor";
    p.scaleIntervals = { 0, 2, 3, 5, 7, 8, 10 };
    p.degreeQualities = { { 0, { "m9", "m7", "m(add9)" } },
                          { 1, { "m7b5", "dim" } },
                          { 2, { "maj7", "maj9" } },
                          { 3, { "m7", "m9" } },
                          { 4, { "m7", "m", "sus4" } },
                          { 5, { "maj7", "6" } },
                          { 6, { "7", "add9", "6" } } };
    p.chordLengths = { "4", "4", "2", "8" };
    p.voicingStyle = 5;
    // Register 2 puts this mood lower than the register-3 moods above; the register values in this
    // file run from 2 to 4.
    p.octaveRegister = 2;
    p.bpmLow = 55;
    p.bpmHigh = 75;
    p.degreeWeights = { 1.0f, 0.3f, 0.6f, 0.8f, 0.5f, 0.7f, 0.6f };
    p.phraseTemplates = { { 0, 5, 3, 4 }, { 0, 2, 6, 5 }, { 0, 3, 5, 6 }, { 0, 6, 5, 3 } };
    p.degreeTransitions = { { 0, { 5, 3, 6 } }, { 1, { 4, 0 } }, { 2, { 5, 0 } }, { 3, { 5, 6, 0 } },
                            { 4, { 0, 5 } }, { 5, { 3, 6 } }, { 6, { 0, 5 } } };
    p.slashBassOptions = { { 2, { { 4, 0.3f } } }, { 3, { { 2, 0.3f } } }, { 5, { { 4, 0.25f } } } };
    p.slashBassLine = 3;
    // Two cadence shapes, one of three chords and one of two, so a mood may offer several shapes
    // of different lengths.
    p.signatureCadences = { { { 10, "add9" }, { 8, "maj7" }, { 7, "7sus4" } },
                            { { 8, "maj7" }, { 10, "6" } } };
    store (profiles, p);
}

void addAurora (MoodProfileMap& profiles)
{
    MoodProfile p;
    p.name = "Aurora";
    p.description = "Think sunrise lift: bright major glow, lifted voicings, hopeful motion.";
    p.scaleName = "Major";
    p.scaleIntervals = { 0, 2, 4, 5, 7, 9, 11 };
    p.degreeQualities = { { 0, { "maj9", "maj7", "add9" } },
                          { 1, { "m9", "m7" } },
                          { 2, { "m7", "m", "sus4" } },
                          { 3, { "maj7", "maj9", "add9" } },
                          { 4, { "9", "7sus4", "add9" } },
                          { 5, { "m7", "m9" } },
                          { 6, { "m7b5" } } };
    p.chordLengths = { "2", "2", "1", "4" };
    p.voicingStyle = 2;
    // The highest register in this file, shared with Meadow and Glass.
    p.octaveRegister = 4;
    p.bpmLow = 85;
    p.bpmHigh = 110;
    p.degreeWeights = { 1.0f, 0.7f, 0.4f, 0.9f, 0.6f, 0.8f, 0.2f };
    p.phraseTemplates = { { 0, 3, 5, 4 }, { 0, 1, 3, 4 }, { 0, 5, 3, 4 }, { 0, 4, 5, 3 } };
    // The degree-0 successors 3, 5, 1 are the same three that makeGenericProfile ranks first for
    // this major scale using rootMotionWeight.
    p.degreeTransitions = { { 0, { 3, 5, 1 } }, { 1, { 4, 0 } }, { 2, { 5, 3 } }, { 3, { 0, 4, 1 } },
                            { 4, { 0, 5 } }, { 5, { 3, 1, 4 } }, { 6, { 0, 5 } } };
    p.slashBassOptions = { { 0, { { 2, 0.25f } } }, { 3, { { 0, 0.35f } } }, { 4, { { 3, 0.2f } } } };
    // Kind 2, which bassMotionCost prices as stepwise; only this mood, Velvet and Glass use it.
    p.slashBassLine = 2;
    p.signatureCadences = { { { 8, "maj7" }, { 10, "add9" } }, { { 5, "m7" }, { 10, "9" } } };
    store (profiles, p);
}

void addTribal (MoodProfileMap& profiles)
{
    MoodProfile p;
    p.name = "Tribal";
    p.description = "Think ritual pulse: raw pentatonic minor, implied drums, hypnotic loops.";
    p.scaleName = "Pent. Minor";
    // A five-note scale, so degrees run 0 to 4 and degreeWeights holds five entries.
    p.scaleIntervals = { 0, 3, 5, 7, 10 };
    p.degreeQualities = { { 0, { "m7", "m", "sus4" } },
                          { 1, { "", "6", "add9" } },
                          { 2, { "sus4", "sus2", "5" } },
                          { 4, { "sus4", "sus2", "5" } } };
    // Lengths 1, 2, 1, 2 sum to 6, so suggestedBars targets 12 and returns exactly 12.
    p.chordLengths = { "1", "2", "1", "2" };
    p.voicingStyle = 4;
    p.octaveRegister = 2;
    p.bpmLow = 90;
    p.bpmHigh = 120;
    p.degreeWeights = { 1.0f, 0.7f, 0.8f, 0.6f, 0.9f };
    // Limits chords to these degrees; degree 3 is left out, and degreeQualities has keys only for
    // the four allowed ones.
    p.allowedDegrees = { 0, 1, 2, 4 };
    p.phraseTemplates = { { 0, 4, 2 }, { 0, 1, 4 }, { 0, 2, 4 }, { 0, 4, 1 } };
    p.degreeTransitions = { { 0, { 4, 2, 1 } }, { 1, { 0, 4 } }, { 2, { 0, 4 } }, { 3, { 0, 1 } },
                            { 4, { 0, 2 } } };
    p.slashBassOptions = { { 1, { { 0, 0.45f } } }, { 2, { { 0, 0.4f } } }, { 4, { { 0, 0.35f } } } };
    p.slashBassLine = 1;
    store (profiles, p);
}

void addMeadow (MoodProfileMap& profiles)
{
    MoodProfile p;
    p.name = "Meadow";
    p.description = "Think pastoral folk: open air, major-pentatonic warmth, acoustic calm.";
    p.scaleName = "Pent. Major";
    p.scaleIntervals = { 0, 2, 4, 7, 9 };
    p.degreeQualities = { { 0, { "add9", "6", "" } },
                          { 1, { "sus4", "sus2", "5" } },
                          { 3, { "sus4", "sus2", "5" } },
                          { 4, { "m7", "m", "sus4" } } };
    p.chordLengths = { "2", "2", "4", "1" };
    p.voicingStyle = 2;
    p.octaveRegister = 4;
    p.bpmLow = 75;
    p.bpmHigh = 100;
    p.degreeWeights = { 1.0f, 0.6f, 0.4f, 0.9f, 0.7f };
    // Degree 2 is left out of the allowed set, and degreeQualities has no entry for it.
    p.allowedDegrees = { 0, 1, 3, 4 };
    p.phraseTemplates = { { 0, 3, 4 }, { 0, 1, 3 }, { 0, 4, 3, 1 }, { 0, 3, 1 } };
    p.degreeTransitions = { { 0, { 3, 4, 1 } }, { 1, { 3, 0 } }, { 2, { 0, 3 } }, { 3, { 0, 4 } },
                            { 4, { 0, 1 } } };
    p.slashBassOptions = { { 1, { { 0, 0.3f } } }, { 3, { { 0, 0.35f } } }, { 4, { { 3, 0.25f } } } };
    p.slashBassLine = 1;
    p.signatureCadences = { { { 8, "add9" }, { 10, "6" } } };
    store (profiles, p);
}

void addFog (MoodProfileMap& profiles)
{
    MoodProfile p;
    p.name = "Fog";
    p.description = "Think haunted minimalism: half-seen shapes, Hirajoshi unease, slow suspense.";
    p.scaleName = "Hirajoshi";
    // Only three of the five degrees are allowed below, so quality, transition and slash-bass data
    // stay within degrees 0, 3 and 4.
    p.scaleIntervals = { 0, 2, 3, 7, 8 };
    p.degreeQualities = { { 0, { "m(add9)", "m9" } },
                          { 3, { "7sus4", "9sus4" } },
                          { 4, { "maj7", "maj9", "add9" } } };
    p.chordLengths = { "4", "8", "4", "8" };
    p.voicingStyle = 5;
    p.octaveRegister = 2;
    p.bpmLow = 45;
    p.bpmHigh = 65;
    p.degreeWeights = { 1.0f, 0.5f, 0.8f, 0.4f, 0.7f };
    p.allowedDegrees = { 0, 3, 4 };
    // A template may repeat a degree back to back, as the opening 0, 0 here does.
    p.phraseTemplates = { { 0, 4, 3, 4 }, { 0, 0, 4, 3 }, { 0, 4, 0, 4 } };
    p.degreeTransitions = { { 0, { 4, 3 } }, { 3, { 0, 4 } }, { 4, { 0, 3 } } };
    // The only mood with a single slash-bass option.
    p.slashBassOptions = { { 4, { { 0, 0.35f } } } };
    p.slashBassLine = 1;
    store (profiles, p);
}

void addSmoke (MoodProfileMap& profiles)
{
    MoodProfile p;
    p.name = "Smoke";
    p.description = "Think late-night club: blue notes, soft neon, smoky Osvenne/jazz harmony.";
    p.scaleName = "Blues";
    // Six notes, so degrees 0 to 5 and six weights; the allowed set skips 3 and 4.
    p.scaleIntervals = { 0, 3, 5, 6, 7, 10 };
    p.degreeQualities = { { 0, { "m7", "m", "sus4" } },
                          { 1, { "m(add9)", "m6", "6" } },
                          { 2, { "5", "sus4", "sus2" } },
                          { 5, { "5", "sus4", "sus2" } } };
    p.chordLengths = { "2", "2", "4", "1" };
    p.voicingStyle = 6;
    p.octaveRegister = 3;
    p.bpmLow = 60;
    p.bpmHigh = 85;
    p.degreeWeights = { 1.0f, 0.5f, 0.9f, 0.3f, 0.8f, 0.7f };
    p.allowedDegrees = { 0, 1, 2, 5 };
    p.phraseTemplates = { { 0, 2, 5 }, { 0, 1, 2 }, { 0, 5, 2 }, { 0, 2, 5, 1 } };
    p.degreeTransitions = { { 0, { 2, 1, 5 } }, { 1, { 2, 0 } }, { 2, { 0, 5 } }, { 5, { 0, 2 } } };
    p.slashBassOptions = { { 0, { { 5, 0.3f } } }, { 2, { { 0, 0.35f } } } };
    p.slashBassLine = 3;
    p.signatureCadences = { { { 7, "9" }, { 5, "9" } } };
    store (profiles, p);
}

void addSands (MoodProfileMap& profiles)
{
    MoodProfile p;
    p.name = "Sands";
    p.description = "Think ancient ruins: Egyptian pentatonic, suspended drones, sun-baked mystery.";
    p.scaleName = "Egyptian";
    p.scaleIntervals = { 0, 2, 5, 7, 10 };
    p.degreeQualities = { { 0, { "5", "sus2", "sus4" } },
                          { 2, { "5", "sus4", "sus2" } },
                          { 3, { "5", "sus4", "m" } },
                          { 4, { "5", "6", "add9" } } };
    // Lengths sum to 12, so suggestedBars targets 24 and returns it exactly.
    p.chordLengths = { "4", "2", "4", "2" };
    p.voicingStyle = 4;
    p.octaveRegister = 3;
    p.bpmLow = 55;
    p.bpmHigh = 80;
    p.degreeWeights = { 1.0f, 0.7f, 0.9f, 0.6f, 0.8f };
    // Degree 1 is left out; its weight of 0.7 still sits in degreeWeights, because that vector
    // stays aligned to every scale degree.
    p.allowedDegrees = { 0, 2, 3, 4 };
    p.phraseTemplates = { { 0, 4, 2 }, { 0, 2, 3, 2 }, { 0, 4, 3 }, { 0, 2, 4 } };
    p.degreeTransitions = { { 0, { 4, 2, 3 } }, { 2, { 0, 4 } }, { 3, { 0, 2 } }, { 4, { 0, 2 } } };
    p.slashBassOptions = { { 2, { { 0, 0.45f } } }, { 3, { { 0, 0.35f } } }, { 4, { { 0, 0.4f } } } };
    p.slashBassLine = 1;
    p.signatureCadences = { { { 10, "5" }, { 8, "5" }, { 7, "sus4" } } };
    store (profiles, p);
}

void addVelvet (MoodProfileMap& profiles)
{
    MoodProfile p;
    p.name = "Velvet";
    p.description = "Think 90s deep house: filtered pads, glossy melodic minor, warm club haze.";
    p.scaleName = "Melodic Min.";
    p.scaleIntervals = { 0, 2, 3, 5, 7, 9, 11 };
    p.degreeQualities = { { 0, { "mM7", "m(maj9)", "m(add9)" } },
                          { 1, { "7sus4", "9sus4", "m7" } },
                          { 2, { "maj7#5", "maj9#5", "maj13(#5)" } },
                          { 3, { "7", "9", "13" } },
                          { 4, { "7", "9" } },
                          { 5, { "m7b5", "m9b5" } },
                          { 6, { "m7b5", "m9b5", "7alt" } } };
    // Same lengths as Tribal, giving a 12-bar suggestion.
    p.chordLengths = { "1", "2", "1", "2" };
    p.voicingStyle = 6;
    p.octaveRegister = 3;
    // The narrowest and fastest tempo range in the file.
    p.bpmLow = 118;
    p.bpmHigh = 128;
    p.degreeWeights = { 1.0f, 0.5f, 0.4f, 0.9f, 0.8f, 0.3f, 0.2f };
    p.phraseTemplates = { { 0, 3, 4 }, { 0, 2, 3, 4 }, { 0, 3, 1, 4 } };
    p.degreeTransitions = { { 0, { 3, 4, 1 } }, { 1, { 3, 0 } }, { 2, { 0, 5 } }, { 3, { 4, 0 } },
                            { 4, { 0, 3 } }, { 5, { 0, 3 } }, { 6, { 0, 3 } } };
    p.slashBassOptions = { { 2, { { 0, 0.25f } } }, { 3, { { 0, 0.4f } } }, { 4, { { 3, 0.3f } } } };
    p.slashBassLine = 2;
    p.signatureCadences = { { { 5, "9" }, { 10, "13" } } };
    store (profiles, p);
}

void addNoir (MoodProfileMap& profiles)
{
    MoodProfile p;
    p.name = "Noir";
    p.description = "Think Quorvani noir: chromatic lounge tension, slow rain, dreamlike menace.";
    p.scaleName = "Lydian Dom.";
    p.scaleIntervals = { 0, 2, 4, 6, 7, 9, 10 };
    p.degreeQualities = { { 0, { "7#11", "9#11", "13" } },
                          { 1, { "9", "7", "7sus4" } },
                          { 2, { "m7b5", "m9b5" } },
                          { 3, { "m7b5", "m9b5", "7alt" } },
                          { 4, { "m(maj9)", "m(maj7)", "m9" } },
                          { 5, { "m7", "m9", "m11" } },
                          { 6, { "maj7#5", "maj9#5", "maj13(#5)" } } };
    // Long lengths sum to 24, so suggestedBars targets 48 and returns it exactly.
    p.chordLengths = { "4", "8", "4", "8" };
    p.voicingStyle = 5;
    p.octaveRegister = 3;
    p.bpmLow = 50;
    p.bpmHigh = 70;
    p.degreeWeights = { 1.0f, 0.5f, 0.3f, 0.2f, 0.8f, 0.7f, 0.9f };
    p.phraseTemplates = { { 0, 4, 6 }, { 0, 1, 4 }, { 0, 6, 5, 4 } };
    p.degreeTransitions = { { 0, { 6, 5, 4 } }, { 1, { 4, 0 } }, { 2, { 5, 0 } }, { 3, { 0, 4 } },
                            { 4, { 0, 6 } }, { 5, { 4, 6, 0 } }, { 6, { 0, 5 } } };
    p.slashBassOptions = { { 4, { { 0, 0.35f } } }, { 5, { { 4, 0.3f } } }, { 6, { { 5, 0.3f } } } };
    p.slashBassLine = 3;
    p.signatureCadences = { { { 5, "m9" }, { 10, "13" } } };
    store (profiles, p);
}

void addRust (MoodProfileMap& profiles)
{
    MoodProfile p;
    p.name = "Rust";
    p.description = "Think cyberpunk decay: industrial Locrian grind, corroded beauty, unstable resolve.";
    p.scaleName = "Locrian";
    p.scaleIntervals = { 0, 1, 3, 5, 6, 8, 10 };
    // Degree 0 takes only half-diminished or diminished suffixes, since the Locrian tonic has a
    // minor third (3) and a flat fifth (6).
    p.degreeQualities = { { 0, { "m7b5", "dim" } },
                          { 1, { "maj7", "maj9" } },
                          { 2, { "m7", "m9" } },
                          { 3, { "m7", "m", "sus4" } },
                          { 4, { "maj13(#11)", "maj9(#11)", "maj7(#11)" } },
                          { 5, { "6", "13", "9" } },
                          { 6, { "m7", "m9" } } };
    p.chordLengths = { "4", "8", "4", "8" };
    p.voicingStyle = 5;
    p.octaveRegister = 2;
    p.bpmLow = 55;
    p.bpmHigh = 80;
    p.degreeWeights = { 1.0f, 0.8f, 0.5f, 0.6f, 0.4f, 0.7f, 0.5f };
    p.phraseTemplates = { { 0, 1, 3 }, { 0, 4, 1 }, { 0, 2, 3, 1 } };
    p.degreeTransitions = { { 0, { 1, 5, 3 } }, { 1, { 0, 5 } }, { 2, { 0, 1 } }, { 3, { 0, 5 } },
                            { 4, { 0, 1 } }, { 5, { 0, 1, 3 } }, { 6, { 0, 1 } } };
    // Four slash-bass entries, the most of any mood here.
    p.slashBassOptions = { { 1, { { 0, 0.5f } } }, { 3, { { 0, 0.55f } } }, { 4, { { 0, 0.5f } } },
                           { 5, { { 2, 0.35f } } } };
    // No signatureCadences is set for this mood, so, as with Tribal, Fog and Glass, the field
    // keeps MoodProfile's default.
    p.slashBassLine = 1;
    store (profiles, p);
}

void addGlass (MoodProfileMap& profiles)
{
    MoodProfile p;
    p.name = "Glass";
    p.description = "Think Ilvanet refractions: crystalline whole-tone drift, delicate unresolved sparkle.";
    p.scaleName = "Whole Tone";
    // A six-note whole-tone scale: each degree is 2 semitones above the one before, so degrees run
    // 0 to 5.
    p.scaleIntervals = { 0, 2, 4, 6, 8, 10 };
    // Every degree offers the same two augmented-dominant suffixes and only their order changes,
    // which suits a scale where each degree has the same shape.
    p.degreeQualities = { { 0, { "7#5", "9#5" } },
                          { 1, { "7#5", "9#5" } },
                          { 2, { "9#5", "7#5" } },
                          { 3, { "7#5", "9#5" } },
                          { 4, { "9#5", "7#5" } },
                          { 5, { "7#5", "9#5" } } };
    // Sums to 24 like Noir and Rust, so suggestedBars also suggests 48 here.
    p.chordLengths = { "8", "4", "8", "4" };
    p.voicingStyle = 5;
    p.octaveRegister = 4;
    p.bpmLow = 55;
    p.bpmHigh = 75;
    p.degreeWeights = { 1.0f, 0.8f, 0.9f, 0.8f, 0.9f, 0.8f };
    p.phraseTemplates = { { 0, 2, 4, 2 }, { 0, 1, 3, 5 }, { 0, 4, 3, 1 } };
    p.degreeTransitions = { { 0, { 1, 5, 2 } }, { 1, { 2, 0 } }, { 2, { 3, 1 } }, { 3, { 4, 2 } },
                            { 4, { 5, 0 } }, { 5, { 0, 4 } } };
    p.slashBassOptions = { { 1, { { 5, 0.3f } } }, { 3, { { 0, 0.35f } } }, { 4, { { 1, 0.25f } } } };
    p.slashBassLine = 2;
    store (profiles, p);
}

void addEmber (MoodProfileMap& profiles)
{
    MoodProfile p;
    p.name = "Ember";
    p.description = "Think gothic romance: Hungarian minor fire, dramatic augmented intervals, smoldering tension.";
    p.scaleName = "Hungarian Min.";
    // The steps of 3 between 3 and 6, and between 8 and 11, are the augmented seconds that set
    // this scale apart.
    p.scaleIntervals = { 0, 2, 3, 6, 7, 8, 11 };
    p.degreeQualities = { { 0, { "mM7", "m(maj9)", "m(add9)" } },
                          { 2, { "maj7#5", "maj9#5" } },
                          { 4, { "maj7#5", "maj7", "maj9#5" } },
                          { 5, { "maj7", "7#11", "m7" } },
                          { 6, { "m(maj7)", "m(maj9)", "7#11" } } };
    p.chordLengths = { "4", "4", "2", "8" };
    p.voicingStyle = 2;
    p.octaveRegister = 3;
    p.bpmLow = 65;
    p.bpmHigh = 90;
    p.degreeWeights = { 1.0f, 0.4f, 0.5f, 0.3f, 0.9f, 0.7f, 0.6f };
    // Degrees 1 and 3 are left out, and the quality, transition and template data keep to the
    // remaining five.
    p.allowedDegrees = { 0, 2, 4, 5, 6 };
    p.phraseTemplates = { { 0, 4, 5 }, { 0, 2, 5, 4 }, { 0, 6, 4 }, { 0, 5, 2, 4 } };
    p.degreeTransitions = { { 0, { 4, 5, 6 } }, { 2, { 5, 0 } }, { 4, { 0, 5 } }, { 5, { 4, 2 } },
                            { 6, { 0, 4 } } };
    p.slashBassOptions = { { 4, { { 0, 0.4f } } }, { 5, { { 4, 0.3f } } }, { 6, { { 0, 0.35f } } } };
    p.slashBassLine = 3;
    p.signatureCadences = { { { 8, "maj7" }, { 7, "7" } } };
    store (profiles, p);
}
} // namespace

// Adds the sixteen moods without clearing the map, so entries under other names stay and a second
// call only replaces the same sixteen; a mood added here reaches the menu only if moodMenuItems
// lists it too.
void buildMoodTable (MoodProfileMap& profiles)
{
    addSpace (profiles);
    addForest (profiles);
    addWater (profiles);
    addDesert (profiles);
    addNight (profiles);
    addAurora (profiles);
    addTribal (profiles);
    addMeadow (profiles);
    addFog (profiles);
    addSmoke (profiles);
    addSands (profiles);
    addVelvet (profiles);
    addNoir (profiles);
    addRust (profiles);
    addGlass (profiles);
    addEmber (profiles);
}
