/*
 * Compiles a section's progression text into a snapshot of bass, body and shimmer notes for each
 * chord. compileSection wraps compileUnguarded so that a failure still returns a snapshot.
 * compileUnguarded parses the text with ChordEngine, once for the body style and again for bass
 * and shimmer where their styles differ. It then drafts each chord's layers, leads bass and body
 * from the previous chord, and revoices the first valid chord towards the second. Where the
 * shimmer style searches, it voices the shimmer across the whole section, and last it builds the
 * note list for each layer mode. isStale is checked between chords, and a stopped compile hands
 * back the previous snapshot.
 */
#include "processor/compile/SectionCompiler.h"

#include "harmony/ChordEngine.h"
#include "harmony/PitchClasses.h"
#include "processor/compile/SectionBank.h"
#include "processor/compile/VoicingSearch.h"
#include "processor/model/PortableProjectValidation.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

using VoicingSearch::fitNotesToWindow;
using VoicingSearch::fitToOctave;
using VoicingSearch::meanOf;
using VoicingSearch::normaliseNotes;

namespace SectionCompiler
{
namespace
{
    bool containsPitchClass (const Notes& notes, int wanted)
    {
        // True when any note shares the wanted pitch class.
        return std::any_of (notes.begin(), notes.end(), [wanted] (int n) { return pitchClass (n) == wanted; });
    }

    // Octave offsets are clamped by the compiler; the wide type keeps a hostile caller from overflowing.
    Notes shiftedClamped (const Notes& notes, int octaves)
    {
        // Each octave moves every note 12 semitones, clamped to 0-127: note 120 raised one octave
        // becomes 127, so clamped notes cannot be restored by the reverse shift.
        Notes result (notes);
        if (octaves != 0)
            for (auto& n : result)
                n = (int) std::clamp ((long long) n + 12LL * octaves, 0LL, 127LL);
        return result;
    }
}

Notes addBassOctave (const Notes& notes, bool enabled)
{
    auto result = normaliseNotes (notes);
    // The added note is 12 below the note at front(), and front() must be above 11 so the new note
    // is at least 0. For example, {40, 47} gains 28.
    if (enabled && ! result.empty() && result.front() > 11)
    {
        result.push_back (result.front() - 12);
        result = normaliseNotes (result);
    }
    return result;
}

Notes applyOctaveOffset (const Notes& notes, int octaves)
{
    return shiftedClamped (notes, octaves);
}

Notes removeOctaveOffset (const Notes& notes, int octaves)
{
    // This reverses applyOctaveOffset except for notes that were clamped.
    return shiftedClamped (notes, -octaves);
}

Notes removeAddedBassOctave (const Notes& notes, bool enabled)
{
    auto result = normaliseNotes (notes);
    // Any bottom pair exactly an octave apart is collapsed, whether addBassOctave added it or the
    // voicing already held it.
    if (enabled && result.size() >= 2 && result[1] - result[0] == 12)
        result.erase (result.begin());
    return result;
}

Notes replaceByPitchClass (const Notes& notes, const Notes& reference)
{
    // Empty input is returned as given, without normalising.
    if (notes.empty() || reference.empty())
        return notes;

    auto result = notes;
    for (auto r : reference)
    {
        // The first note of each reference pitch class is moved to the reference's exact pitch:
        // notes {62, 69} with reference {57} give {57, 62}.
        const auto match = std::find_if (result.begin(), result.end(), [r] (int n) { return pitchClass (n) == pitchClass (r); });
        if (match != result.end())
            *match = r;
    }
    return normaliseNotes (result);
}

Notes lowerColorSevenths (const Notes& colourNotes, const Notes& colourIntervals, int rootClass, int low, int width)
{
    bool sevenths[12] = {};
    bool anySeventh = false;
    bool otherExtension = false;
    // Intervals with pitch class 10 or 11 mark a seventh. Any other interval above 11, such as 14,
    // counts as a further extension that stops the lowering.
    for (auto iv : colourIntervals)
    {
        const auto pc = pitchClass (iv);
        if (pc == 10 || pc == 11)
            anySeventh = sevenths[pc] = true;
        else if (iv > 11)
            otherExtension = true;
    }

    // Nothing is lowered without a known root, without a seventh, or when another extension is
    // present.
    if (rootClass < 0 || ! anySeventh || otherExtension)
        return normaliseNotes (colourNotes);

    auto result = colourNotes;
    for (auto& c : result)
    {
        // Measured from the chord's own root, so the chord's seventh is found on any root.
        if (! sevenths[pitchClass (c - rootClass)])
            continue;
        const auto lowered = c - 12;
        // A negative low means there is no window, so the only limit is staying at 0 or above.
        if (lowered >= 0 && (low < 0 || VoicingSearch::isInWindow (lowered, low, width)))
            c = lowered;
    }
    return normaliseNotes (result);
}

Notes placeBassLine (const Notes& notes, const Notes& previous, int target, int anchor)
{
    if (notes.empty())
        return {};
    // Notes that cannot be fitted around the anchor yield no bass line at all.
    const auto base = fitToOctave (notes, anchor);
    if (base.empty())
        return {};

    const auto baseMean = meanOf (base);
    const auto prevMean = meanOf (previous);

    auto bestCost = std::numeric_limits<double>::infinity();
    Notes best;
    // Octave shifts from -2 to +2 are tried. A candidate is dropped if any note leaves 0-127 or,
    // when there is an anchor, leaves [anchor, anchor + 12).
    for (int i = -2; i <= 2; ++i)
    {
        Notes candidate (base);
        bool fits = true;
        for (auto& n : candidate)
        {
            n += 12 * i;
            if (n < 0 || n > 127 || (anchor >= 0 && (n < anchor || n >= anchor + 12)))
                fits = false;
        }
        if (! fits)
            continue;

        // front() and back() are taken as the lowest and highest notes of the candidate.
        const auto lowest = candidate.front();
        const auto highest = candidate.back();
        const auto span = highest - lowest;
        const auto mean = meanOf (candidate);

        // Spans over 8 semitones cost 5 per semitone. With a previous chord, moving the outer
        // voices costs a lot beyond 5 (low) or 6 (high): a low move of 7 costs 1.25 x 7 + 5 x 2 =
        // 18.75.
        double cost = 0.0;
        if (span > 8)
            cost += 5.0 * (span - 8);
        cost += 3.5 * std::abs (mean - baseMean);
        if (previous.empty())
        {
            cost += 0.75 * std::abs (mean - baseMean);
        }
        else
        {
            const auto dLow = std::abs (previous.front() - lowest);
            const auto dHigh = std::abs (highest - previous.back());
            cost += 2.0 * std::abs (mean - prevMean);
            cost += 1.25 * dLow;
            cost += 0.9 * dHigh;
            if (dLow > 5)
                cost += 5.0 * (dLow - 5);
            if (dHigh > 6)
                cost += 5.5 * (dHigh - 6);
        }
        if (target >= 0)
            cost += 4.0 * std::abs (mean - target);
        // A small cost per octave moved breaks near ties in favour of no shift. With exact ties
        // the earlier i wins because the test is a strict less-than.
        cost += 0.5 * std::abs (i);

        if (cost < bestCost)
        {
            bestCost = cost;
            best = std::move (candidate);
        }
    }
    // If no shift fits, the fitted notes are returned unmoved.
    return best.empty() ? base : best;
}

Notes mergeColorTonesIntoBody (const Notes& body, const Notes& colourNotes)
{
    auto result = body;
    for (auto c : colourNotes)
    {
        // A colour tone whose pitch class the body already has is skipped.
        if (containsPitchClass (result, pitchClass (c)))
            continue;

        int bestSpaced = -1, bestSpacedCost = std::numeric_limits<int>::max();
        int bestAny = -1, bestAnyCost = std::numeric_limits<int>::max();
        // Each colour tone is tried from one octave below to three above its given pitch.
        for (int k = -1; k <= 3; ++k)
        {
            const auto l = c + 12 * k;
            if (l < 0 || l > 127)
                continue;

            // Each octave moved costs 9. A clash within a semitone of the body costs 1000 and
            // marks the placement unspaced, and a whole tone costs 12. For body {48, 52, 55}, c =
            // 62 costs 0, while 50 costs 9 + 12 = 21.
            int cost = 9 * std::abs (k);
            bool spaced = true;
            if (! result.empty())
            {
                int m = std::numeric_limits<int>::max();
                for (auto b : result)
                    m = std::min (m, std::abs (l - b));
                spaced = m > 1;
                cost += (m <= 1 ? 1000 : (m == 2 ? 12 : 0))
                      + 5 * std::max (0, result.front() - l - 7)
                      + 4 * std::max (0, l - result.back() - 12);
            }

            if (spaced && cost < bestSpacedCost)
            {
                bestSpacedCost = cost;
                bestSpaced = l;
            }
            if (cost < bestAnyCost)
            {
                bestAnyCost = cost;
                bestAny = l;
            }
        }

        // A spaced placement is preferred, then any placement in range. If neither exists, the
        // tone is clamped into MIDI range.
        result.push_back (bestSpaced >= 0 ? bestSpaced : (bestAny >= 0 ? bestAny : std::clamp (c, 0, 127)));
        // Normalising after each insertion keeps front() and back() right for the next colour
        // tone.
        result = normaliseNotes (result);
    }
    return result;
}

int rootClassOf (const ChordEvent& event)
{
    const auto pc = ChordEngine::noteNameToPitchClass (event.root);
    return pc.has_value() ? *pc : -1;
}

int chooseHaloGuideTone (const ChordEvent& shimmerEvent, const Notes& shimmer, const Notes& colourNotes,
                         const Notes& colourIntervals)
{
    // -1 means no guide tone, for example when there is no valid shimmer chord or no colour tone.
    if (! shimmerEvent.valid || shimmerEvent.voicedNotes.empty() || colourNotes.empty())
        return -1;

    bool hasSeventh = false, hasExtension = false;
    for (auto iv : colourIntervals)
    {
        const auto pc = pitchClass (iv);
        if (pc == 10 || pc == 11)
            hasSeventh = true;
        else if (iv > 11)
            hasExtension = true;
    }
    // A seventh without a higher extension puts the guide above the lowest colour note; otherwise
    // it goes below.
    const auto aboveMode = hasSeventh && ! hasExtension;

    const auto rootClass = rootClassOf (shimmerEvent);
    const auto cur = normaliseNotes (shimmer);
    const auto col = normaliseNotes (colourNotes);
    const auto mean = cur.empty() ? meanOf (shimmerEvent.voicedNotes) : meanOf (cur);

    // h is the interval above the root. With a seventh the order is third, fifth, then root; with
    // only extensions it is fifth, third, then root; with neither every interval ranks -1 and no
    // guide is found.
    const auto rankOf = [&] (int h)
    {
        const bool third = h == 3 || h == 4;
        const bool fifth = h >= 6 && h <= 8;
        if (hasSeventh)
            return third ? 0 : (fifth ? 1 : (h == 0 ? 2 : -1));
        if (hasExtension)
            return fifth ? 0 : (third ? 1 : (h == 0 ? 2 : -1));
        return -1;
    };

    // Ranks are tried in order, and the first rank with any candidate wins, whatever its cost.
    for (int rank = 0; rank <= 2; ++rank)
    {
        auto bestCost = std::numeric_limits<double>::infinity();
        int best = -1;

        for (auto v : shimmerEvent.voicedNotes)
        {
            const auto pc = pitchClass (v);
            // Chord tones already present as colour pitch classes are never chosen as the guide.
            if (containsPitchClass (colourNotes, pc) || rankOf ((pc - rootClass + 12) % 12) != rank)
                continue;

            // Each allowed tone is tried within 3 octaves, skipping pitches out of range or
            // already in the shimmer.
            for (int j = -3; j <= 3; ++j)
            {
                const auto J = v + 12 * j;
                if (J < 0 || J > 127 || std::find (cur.begin(), cur.end(), J) != cur.end())
                    continue;

                auto cost = 0.25 * std::abs (j);
                cost += std::abs (J - mean);
                if (! col.empty())
                {
                    const auto lowCol = col.front();
                    // In above mode with lowest colour 74, J = 76 adds 0.5 while J = 72 adds 30,
                    // so a wrong-side guide is heavily penalised.
                    if (aboveMode)
                        cost += J > lowCol ? (J - lowCol) * 0.25 : (lowCol - J + 1) * 10.0;
                    else
                        cost += J < lowCol ? (lowCol - J) * 0.25 : (J - lowCol + 1) * 10.0;
                }
                if (! cur.empty())
                {
                    if (J < cur.front() - 12)
                        cost += 2.0 * (cur.front() - J - 12);
                    if (J > cur.back() + 12)
                        cost += 1.5 * (J - cur.back() - 12);
                    if (! col.empty() && J > col.back() + 12)
                        cost += 1.5 * (J - col.back() - 12);
                    int nearest = std::numeric_limits<int>::max();
                    for (auto n : cur)
                        nearest = std::min (nearest, std::abs (J - n));
                    // A guide a semitone or a whole tone from a shimmer note costs 12 or 4.
                    if (nearest == 1)
                        cost += 12.0;
                    else if (nearest == 2)
                        cost += 4.0;
                }

                if (cost < bestCost)
                {
                    bestCost = cost;
                    best = J;
                }
            }
        }

        if (best >= 0)
            return best;
    }
    return -1;
}

void buildLayerModeNoteLists (CompiledChord& chord, const SectionMode::SectionData& section)
{
    // Every mode's list is built ahead of time, so playback only has to read it.
    for (int mode = 0; mode < compiledLayerModeCount; ++mode)
        chord.layerModeEvents[(size_t) mode] = noteEventsForLayerMode (chord, mode, section);
}
}

//==============================================================================
namespace
{
    using namespace SectionCompiler;

    // These values are derived once per compile from the section, so every chord of the section
    // uses the same octaves, windows and styles.
    struct CompileSettings
    {
        int baseOctave, bassOctave, bodyOctave, shimmerOctave;
        int bodyStyle, shimmerStyle, bassMotion;
        int cLow, cMid, rootLow, rootMid;
        bool instrumentBody, bodySearch, shimmerSearch;
        int bodyAnchor, bodyWidth, shimmerAnchor, shimmerWidth;
    };

    CompileSettings makeSettings (const SectionMode::SectionData& section)
    {
        CompileSettings s {};
        // A hostile record must not overflow 12 x octave + 24; the model keeps these ranges anyway.
        s.baseOctave = std::clamp (section.baseOctave, minBaseOctave, maxBaseOctave);
        s.bassOctave = std::clamp (section.bassOctave, minLayerOctave, maxLayerOctave);
        s.bodyOctave = std::clamp (section.bodyOctave, minLayerOctave, maxLayerOctave);
        s.shimmerOctave = std::clamp (section.shimmerOctave, minLayerOctave, maxLayerOctave);

        s.bodyStyle = bodyVoicingIndexOf (section);
        s.shimmerStyle = shimmerVoicingIndexOf (section);
        s.bassMotion = bassMotionIndexOf (section);

        // With baseOctave 3, cLow is 48 and cMid is 60. Key D (class 2) then gives rootLow 50 and
        // rootMid 62, and an unparsable key gives -1 for both.
        s.cLow = 12 * (s.baseOctave - 1) + 24;
        s.cMid = 12 * s.baseOctave + 24;
        const auto key = ChordEngine::noteNameToPitchClass (section.rootKey.trim());
        s.rootLow = key.has_value() ? *key + s.cLow : -1;
        s.rootMid = key.has_value() ? *key + s.cMid : -1;

        // Instrument body styles keep the engine's own placement. Only Smooth and Bassist run the
        // body search, and Bassist gets a two-octave window.
        s.instrumentBody = s.bodyStyle == VoicingStyle::Guitarist || s.bodyStyle == VoicingStyle::Pianist
                        || s.bodyStyle == VoicingStyle::Jazz;
        s.bodySearch = s.bodyStyle == VoicingStyle::Smooth || s.bodyStyle == VoicingStyle::Bassist;
        // Shimmer styles with an index above 1 search across the section and are windowed from
        // cLow. The others get anchor -1, meaning no window.
        s.shimmerSearch = s.shimmerStyle > 1;
        s.bodyAnchor = s.bodySearch ? s.cMid : -1;
        s.bodyWidth = s.bodyStyle == VoicingStyle::Bassist ? 24 : 12;
        s.shimmerAnchor = s.shimmerStyle > 1 ? s.cLow : -1;
        s.shimmerWidth = s.shimmerStyle == VoicingStyle::Smooth ? 36 : 24;
        return s;
    }

    Notes allNotesOf (const CompiledChord& chord)
    {
        // All three layers are pooled for allNotes, after the octave offsets have been applied.
        Notes all (chord.bassNotes);
        all.insert (all.end(), chord.bodyNotes.begin(), chord.bodyNotes.end());
        all.insert (all.end(), chord.shimmerNotes.begin(), chord.shimmerNotes.end());
        return normaliseNotes (all);
    }

    /** What a compile stopped for a newer request gives: the caller drops it unseen. */
    SectionCompileOutput stoppedOutput (const CompiledSnapshotPtr& previous, const juce::StringArray& tokens)
    {
        // With a previous snapshot the result is that snapshot with status 3. Without one it is a
        // new empty snapshot with status 2.
        return { previous != nullptr ? previous : std::make_shared<CompiledSnapshot>(), { previous != nullptr ? 3 : 2, tokens } };
    }

    /** The progression parsed for the layers whose voicing style differs from the body's: the bass line
        always follows the Smooth parse, the shimmer its own style; a parse is reused where styles agree. */
    struct LayerEvents
    {
        std::vector<ChordEvent> bass, shimmer;
    };

    LayerEvents parseLayerEvents (ChordEngine& engine, const SectionMode::SectionData& section, const CompileSettings& s,
                                  const juce::String& defaultDuration, const std::vector<ChordEvent>& bodyEvents)
    {
        // Both layers start as copies of the body parse and are replaced only where the styles
        // differ.
        LayerEvents layers { bodyEvents, bodyEvents };

        if (s.bodyStyle != VoicingStyle::Smooth)
            layers.bass = engine.parseProgression (section.progression, s.baseOctave, VoicingStyle::Smooth, defaultDuration, s.bassMotion);

        // A Smooth shimmer reuses the bass parse, which is already Smooth, so the progression is
        // never parsed more than three times.
        if (s.shimmerStyle != s.bodyStyle)
            layers.shimmer = s.shimmerStyle == VoicingStyle::Smooth
                           ? layers.bass
                           : engine.parseProgression (section.progression, s.baseOctave, s.shimmerStyle, defaultDuration, s.bassMotion);

        return layers;
    }

    Notes layerOf (const SectionMode::SectionData& section, const CompileSettings& s, const ChordEvent& e, int role)
    {
        return ChordEngine::layerNotes (e, role, s.baseOctave, section.arrangeBassAddFifth, section.arrangeBodyAddRoot,
                                        section.arrangeBodyAddFifth, false, section.arrangeBodyWithShimmer);
    }

    /** One chord's layers as the arrangement asks for them, before any voice leading: the bass and body
        fitted to their octaves, the shimmer's top note and colour tones in its window, and the colour
        tones alone (empty when the shimmer takes none) for the section-wide shimmer search. */
    struct ChordDraft
    {
        Notes bass, body, shimmer, colours;
    };

    ChordDraft draftChord (const SectionMode::SectionData& section, const CompileSettings& s,
                           const ChordEvent& ev, const ChordEvent& bassEv, const ChordEvent& shimmerEv)
    {
        ChordDraft draft;
        // The bass comes from the Smooth-parsed event and is fitted around cMid.
        draft.bass = fitToOctave (normaliseNotes (layerOf (section, s, bassEv, LayerRole::Bass)), s.cMid);

        draft.body = normaliseNotes (layerOf (section, s, ev, LayerRole::Body));
        if (! s.instrumentBody)
            draft.body = fitToOctave (draft.body, s.bodyAnchor);

        Notes top;
        // The top note is placed in the shimmer window, and a shimmer anchor of -1 means no
        // window.
        if (section.arrangeShimmerTopNoteEnabled)
            top = fitNotesToWindow (layerOf (section, s, shimmerEv, LayerRole::Shimmer), s.shimmerAnchor, 24);
        auto shimmer = top;

        const auto colourIntervals = ChordEngine::colorToneIntervals (shimmerEv, s.baseOctave - 1);
        // Colour tones come from the shimmer event and have their sevenths lowered where allowed.
        const auto colours = lowerColorSevenths (ChordEngine::colorTonePitches (shimmerEv, s.baseOctave - 1),
                                                 colourIntervals, rootClassOf (shimmerEv), s.shimmerAnchor, 24);
        const auto bodyColours = ChordEngine::colorTonePitches (ev, s.baseOctave - 1);

        const auto useColour = section.arrangeShimmerColorNotesEnabled && ! colours.empty();
        const auto mergeBody = ! s.instrumentBody && section.arrangeBodyWithShimmer && ! bodyColours.empty();

        // With colour only, top is empty and the shimmer is just the colours; with the top note
        // only, it is just top. The block below rebuilds the case where both are enabled.
        if (useColour)
            shimmer.insert (shimmer.end(), colours.begin(), colours.end());

        if (section.arrangeShimmerTopNoteEnabled && useColour)
        {
            shimmer = colours;
            const auto guide = chooseHaloGuideTone (shimmerEv, shimmer, colours, colourIntervals);
            // When no guide tone is found, the top note takes its place beside the colours.
            if (guide < 0)
                shimmer.insert (shimmer.end(), top.begin(), top.end());
            else
                shimmer.push_back (guide);
        }

        draft.shimmer = fitNotesToWindow (shimmer, s.shimmerAnchor, 24);

        // The body takes colour tones from its own event, not the shimmer's, and is refitted to
        // its octave afterwards.
        if (mergeBody)
            draft.body = fitToOctave (mergeColorTonesIntoBody (draft.body, bodyColours), s.bodyAnchor);

        // Left empty when colours are unused, so the section-wide colour search has nothing to
        // keep for that chord.
        if (useColour)
            draft.colours = colours;

        return draft;
    }

    /** Leads a chord's bass and body from the previous chord's (the bass line, then the body search and
        refinement of the styles that use them). */
    void leadVoices (const CompileSettings& s, Notes& bass, Notes& body, const Notes& previousBass, const Notes& previousBody)
    {
        bass = normaliseNotes (placeBassLine (bass, previousBass, s.rootMid, s.cMid));
        if (s.bodySearch)
            body = normaliseNotes (VoicingSearch::voiceBodyLayer (body, previousBody, s.bodyStyle, s.rootMid, s.bodyAnchor, s.bodyWidth));
        // Refinement also runs for non-instrument styles that skip the search.
        if (! s.instrumentBody)
            body = VoicingSearch::refineBodyVoicing (body, previousBody, false, s.bodyAnchor, s.bodyWidth, s.rootMid);
    }

    /** The first chord had no neighbour before it: voices its bass and body again towards the chord
        that follows (given as its drafts before voice leading). */
    void revoiceFirstChord (const SectionMode::SectionData& section, const CompileSettings& s, CompiledChord& first,
                            const CompiledChord& second, const Notes& firstRawBass, const Notes& firstRawBody)
    {
        // The second chord is stored with its octave offset and any added octave, so both are
        // removed to compare in the same space as the drafts.
        const auto nextBass = removeAddedBassOctave (removeOctaveOffset (second.bassNotes, s.bassOctave),
                                                     section.arrangeBassAddOctave);
        first.bassNotes = applyOctaveOffset (addBassOctave (normaliseNotes (placeBassLine (firstRawBass, nextBass, s.rootMid, s.cMid)),
                                                            section.arrangeBassAddOctave),
                                             s.bassOctave);

        // Only search styles revoice the first body; other styles keep the body from the main
        // loop.
        if (s.bodySearch)
        {
            const auto nextBody = removeOctaveOffset (second.bodyNotes, s.bodyOctave);
            const auto voiced = normaliseNotes (VoicingSearch::voiceBodyLayer (firstRawBody, nextBody, s.bodyStyle, s.rootMid,
                                                                               s.bodyAnchor, s.bodyWidth));
            first.bodyNotes = applyOctaveOffset (VoicingSearch::refineBodyVoicing (voiced, nextBody, false, s.bodyAnchor,
                                                                                   s.bodyWidth, s.rootMid),
                                                 s.bodyOctave);
        }
        // allNotes is rebuilt here because the bass and body may have changed.
        first.allNotes = allNotesOf (first);
    }

    /** Voices the shimmer across the whole section at once, keeping the colour tones the colour search
        placed, for the styles that search. */
    void voiceShimmerAcrossSection (const CompileSettings& s, std::vector<CompiledChord>& chords,
                                    const std::vector<Notes>& shimmerInputs, const std::vector<Notes>& colourInputs)
    {
        // Two searches run: one for the full shimmer and one for the colour tones alone.
        const auto voiced = VoicingSearch::chooseVoicings (shimmerInputs, s.shimmerStyle, s.rootLow, s.shimmerAnchor, s.shimmerWidth);
        const auto colourVoiced = VoicingSearch::chooseVoicings (colourInputs, s.shimmerStyle, s.rootLow, s.shimmerAnchor, s.shimmerWidth);
        for (size_t i = 0; i < std::min (voiced.size(), chords.size()); ++i)
        {
            auto notes = voiced[i];
            // Colour tones replace notes of the same pitch class, so their placement from the
            // colour search wins.
            if (i < colourVoiced.size())
                notes = replaceByPitchClass (notes, colourVoiced[i]);
            chords[i].shimmerNotes = applyOctaveOffset (notes, s.shimmerOctave);
            chords[i].allNotes = allNotesOf (chords[i]);
        }
    }

    SectionCompileOutput compileUnguarded (const SectionMode::SectionData& section, const juce::String& defaultDuration,
                                           juce::int64 generation, const CompiledSnapshotPtr& previous,
                                           const std::function<bool()>& isStale, juce::StringArray& tokens)
    {
        const auto s = makeSettings (section);

        auto snapshot = std::make_shared<CompiledSnapshot>();
        snapshot->section = section;
        snapshot->generation = generation;
        snapshot->defaultDuration = defaultDuration;

        // The song keeps its text as stored; only the first chords a document may hold are voiced, and a
        // newer request stops the work between chords.
        ChordEngine engine;
        engine.maxVoicedTokens = maxProgressionTokens;
        // The engine receives the same stop callback, so a long parse can also end early.
        engine.shouldStop = isStale;
        const auto stale = [&] { return isStale != nullptr && isStale(); };

        snapshot->events = engine.parseProgression (section.progression, s.baseOctave, s.bodyStyle, defaultDuration, s.bassMotion);
        // Tokens are copied right after the body parse, so invalid tokens from the bass and
        // shimmer parses are not reported.
        tokens = engine.invalidTokens;
        const auto& events = snapshot->events;
        snapshot->lengthBeats = totalLengthBeats (events);
        const auto anyValid = std::any_of (events.begin(), events.end(), [] (const ChordEvent& e) { return e.valid; });
        const auto layerEvents = parseLayerEvents (engine, section, s, defaultDuration, events);

        // This is the first stop check, made after as many as three parses.
        if (stale())
            return stoppedOutput (previous, tokens);

        auto& chords = snapshot->chords;
        chords.reserve (events.size());
        Notes prevBass, prevBody;
        std::vector<Notes> shimmerInputs, colourInputs;
        // These track the first two valid chords that have a body. The first one's drafts from
        // before voice leading are kept for revoicing.
        int firstValid = -1, secondValid = -1;
        Notes firstRawBass, firstRawBody;

        for (size_t i = 0; i < events.size(); ++i)
        {
            if (stale())
                return stoppedOutput (previous, tokens);

            const auto& ev = events[i];
            // A layer parse shorter than the body parse falls back to the body event.
            const auto& bassEv = i < layerEvents.bass.size() ? layerEvents.bass[i] : ev;
            const auto& shimmerEv = i < layerEvents.shimmer.size() ? layerEvents.shimmer[i] : ev;

            auto draft = draftChord (section, s, ev, bassEv, shimmerEv);
            shimmerInputs.push_back (draft.shimmer);
            colourInputs.push_back (draft.colours);

            if (ev.valid && ! draft.body.empty())
            {
                if (firstValid < 0)
                {
                    firstValid = (int) i;
                    firstRawBody = draft.body;
                    firstRawBass = draft.bass;
                }
                else if (secondValid < 0)
                {
                    secondValid = (int) i;
                }
            }

            // Each chord, valid or not, leads from the previous chord's led notes, kept before any
            // added octave or octave offset.
            leadVoices (s, draft.bass, draft.body, prevBass, prevBody);
            prevBass = draft.bass;
            prevBody = draft.body;

            CompiledChord chord;
            chord.event = ev;
            // The added octave comes first and the layer offset after it, the order that
            // revoiceFirstChord undoes in reverse.
            chord.bassNotes = applyOctaveOffset (addBassOctave (draft.bass, section.arrangeBassAddOctave), s.bassOctave);
            chord.bodyNotes = applyOctaveOffset (draft.body, s.bodyOctave);
            chord.shimmerNotes = applyOctaveOffset (draft.shimmer, s.shimmerOctave);
            chord.allNotes = allNotesOf (chord);
            chords.push_back (std::move (chord));
        }

        // Revoicing needs a valid chord after the first. With only one valid chord, it keeps its
        // notes from the main loop.
        if (firstValid >= 0 && secondValid >= 0)
            revoiceFirstChord (section, s, chords[(size_t) firstValid], chords[(size_t) secondValid], firstRawBass, firstRawBody);

        if (s.shimmerSearch && ! shimmerInputs.empty())
            voiceShimmerAcrossSection (s, chords, shimmerInputs, colourInputs);

        // Status is 0 with no invalid tokens and 2 otherwise.
        auto status = tokens.isEmpty() ? 0 : 2;

        // Text that is not blank but holds no valid chord returns the previous snapshot when there
        // is one; otherwise the new snapshot goes out with status 2.
        if (section.progression.trim().isNotEmpty() && ! anyValid)
        {
            if (previous != nullptr)
                return { previous, { 3, tokens } };
            status = 2;
        }

        // The mode lists are built last, so they see the revoiced first chord and the searched
        // shimmer.
        for (auto& chord : chords)
            buildLayerModeNoteLists (chord, section);

        return { std::move (snapshot), { status, tokens } };
    }
}

SectionCompileOutput compileSection (const SectionMode::SectionData& section, const juce::String& defaultDuration,
                                     juce::int64 generation, const CompiledSnapshotPtr& previous,
                                     const std::function<bool()>& isStale)
{
    juce::StringArray tokens;
    try
    {
        // tokens is filled by reference, so tokens found before an exception are still reported
        // below.
        return compileUnguarded (section, defaultDuration, generation, previous, isStale, tokens);
    }
    catch (...)
    {
    }

    // The text defeated the engine: treat it as holding no valid chord, so the generation thread goes on.
    try
    {
        if (previous != nullptr)
            return { previous, { 3, tokens } };

        auto empty = std::make_shared<CompiledSnapshot>();
        empty->section = section;
        empty->generation = generation;
        empty->defaultDuration = defaultDuration;
        return { std::move (empty), { 2, tokens } };
    }
    catch (...)
    {
        // If building the fallback throws too, the previous snapshot (possibly null) is returned
        // with no tokens.
        return { previous, { previous != nullptr ? 3 : 2, {} } };
    }
}

CompiledProgression compileProgression (const SectionMode::SectionData& section, const juce::String& defaultDuration,
                                        juce::int64 generation)
{
    // No stale callback is given, so the compile runs to the end.
    const auto output = compileSection (section, defaultDuration, generation, nullptr);

    CompiledProgression result;

    // The snapshot is null only when both attempts in compileSection threw, since there is no
    // previous snapshot here.
    if (output.snapshot == nullptr)
        return result;

    result.events = output.snapshot->events;

    // The layers are copied with octave offsets and any added bass octave already applied.
    for (const auto& chord : output.snapshot->chords)
        result.layers.push_back ({ chord.bassNotes, chord.bodyNotes, chord.shimmerNotes });

    return result;
}
